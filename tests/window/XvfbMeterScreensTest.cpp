#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>

#include "XServer.h"
#include "support/TestEnv.h"

using vantrel::test::XServer;

namespace {

// Whether a picture shows anything but one colour (a window that never painted does not).
bool showsSomething(const QImage& image)
{
    if (image.isNull())
        return false;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != first)
                return true;
    return false;
}

} // namespace

// A connection recorded by the counter's runtime on a real X server: the helper
// program saves the meter window's tabs, the info bar in its four layouts and the
// options window; a person looks at them in the test output folder.
TEST(WindowXvfb, RunningConnectionScreens)
{
    XServer x;
    if (!x.start())
        GTEST_SKIP() << "no Xvfb";
    const QDir out(vantrel::test::outputDir());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), x.display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("VANTREL_RAS_SCRIPT"), vantrel::test::homeDir() + QStringLiteral("/ras-xvfb.txt"));
    QProcess helper;
    helper.setProcessEnvironment(env);
    helper.setProcessChannelMode(QProcess::ForwardedChannels);
    helper.start(QStringLiteral(VANTREL_BIN_DIR "/window_xvfb_meter"), {out.absolutePath()});
    ASSERT_TRUE(helper.waitForStarted(5000));
    if (!helper.waitForFinished(120000)) {
        helper.kill();
        helper.waitForFinished(5000);
        FAIL() << "the helper did not finish";
    }
    ASSERT_EQ(helper.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(helper.exitCode(), 0);

    QStringList expected;
    for (const char* tab : {"V", "PR", "D", "B", "A", "K", "A-help"})
        expected << QStringLiteral("window-xvfb-meter-tab-%1.png").arg(QLatin1String(tab));
    for (const char* layout : {"sum-rest", "rest", "sum", "none"}) {
        expected << QStringLiteral("window-xvfb-infobar-%1.png").arg(QLatin1String(layout));
        expected << QStringLiteral("window-xvfb-infobar-%1-unfolded.png").arg(QLatin1String(layout));
    }
    expected << QStringLiteral("window-xvfb-infobar-options.png") << QStringLiteral("window-xvfb-infobar-options-unfolded.png")
             << QStringLiteral("window-xvfb-infobar-options-balloon.png");
    for (const QString& name : expected) {
        const QImage image(out.filePath(name));
        EXPECT_TRUE(showsSomething(image)) << name.toStdString();
    }
    // Folded and unfolded differ in height; the four layouts differ in width.
    const QImage folded(out.filePath(QStringLiteral("window-xvfb-infobar-sum-rest.png")));
    const QImage unfolded(out.filePath(QStringLiteral("window-xvfb-infobar-sum-rest-unfolded.png")));
    EXPECT_LT(folded.height(), unfolded.height());
    EXPECT_GT(folded.width(), QImage(out.filePath(QStringLiteral("window-xvfb-infobar-none.png"))).width());
}
