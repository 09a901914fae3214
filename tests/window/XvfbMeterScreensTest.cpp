#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>

#include "XServer.h"
#include "support/AtSpi.h"
#include "support/TestEnv.h"

#include <QRegularExpression>
#include <QTime>

#include <cmath>
#include <functional>

using vantrel::test::AccessibilityBus;
using vantrel::test::AtNode;
using vantrel::test::AtSpiReader;
using vantrel::test::XServer;

namespace {

// The labels of a program's shown windows, in tree order.
QStringList shownLabels(const AtSpiReader& reader, qint64 pid)
{
    return reader.application(pid).labelTexts();
}

// The number in a money or count text ("0,96 €" → 0.96); NaN when there is none.
double numberIn(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("[^0-9,]")));
    bool ok = false;
    const double v = text.replace(u',', u'.').toDouble(&ok);
    return ok ? v : std::nan("");
}

} // namespace

// A connection recorded by the counter's runtime on a real X server: the helper
// program shows the meter window, the info bar in its four layouts and the options
// window; at three points the test reads them through the accessibility bus as a
// screen reader does (the charge of the tick that began a new unit, the target, the
// info bar's fields, the options' controls). The pictures are evidence for a person.
TEST(WindowXvfb, RunningConnectionScreens)
{
    XServer x;
    if (!x.start())
        GTEST_SKIP() << "no Xvfb";
    AccessibilityBus bus;
    ASSERT_TRUE(bus.start()) << "needs dbus-daemon";
    const AtSpiReader reader(bus);
    ASSERT_TRUE(reader.connected()) << "needs the accessibility bus launcher (at-spi2-core)";
    const QDir out(vantrel::test::outputDir());
    for (const char* point : {"meter", "infobar", "options"})
        for (const char* end : {".shown", ".read"})
            QFile::remove(out.filePath(QLatin1String(point) + QLatin1String(end)));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), x.display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("VANTREL_RAS_SCRIPT"), vantrel::test::homeDir() + QStringLiteral("/ras-xvfb.txt"));
    bus.addTo(env);
    QProcess helper;
    helper.setProcessEnvironment(env);
    helper.setProcessChannelMode(QProcess::ForwardedChannels);
    helper.start(QStringLiteral(VANTREL_BIN_DIR "/window_xvfb_meter"), {out.absolutePath()});
    ASSERT_TRUE(helper.waitForStarted(5000));
    const qint64 pid = helper.processId();
    // Waits for the helper to show `point`, reads, and lets it go on.
    const auto atPoint = [&](const char* point, const std::function<void()>& read) {
        const QString shown = out.filePath(QLatin1String(point) + QStringLiteral(".shown"));
        ASSERT_TRUE(vantrel::test::serveUntil(
            [&] { return QFileInfo::exists(shown) || helper.state() == QProcess::NotRunning; }, 60000))
            << point;
        ASSERT_TRUE(QFileInfo::exists(shown)) << "the helper ended before " << point;
        read();
        QFile done(out.filePath(QLatin1String(point) + QStringLiteral(".read")));
        ASSERT_TRUE(done.open(QIODevice::WriteOnly));
    };
    QFile dumps(out.filePath(QStringLiteral("window-xvfb-tree.txt")));
    dumps.open(QIODevice::WriteOnly);

    // The meter window at the tick that began the 63rd minute: the charge is that
    // of 63 minutes at 1.52 cents, not the 62 of the tick before.
    atPoint("meter", [&] {
        const AtNode app = reader.waitFor([&] { return reader.application(pid); });
        ASSERT_TRUE(app.valid());
        dumps.write(app.dump(30, 3000).toUtf8());
        const QStringList labels = shownLabels(reader, pid);
        const auto after = [&](const char* caption) { return labels.value(labels.indexOf(QString::fromUtf8(caption)) + 1); };
        EXPECT_EQ(after("Verbindungsziel:"), QStringLiteral("T-Online DSL")) << labels.join(u'|').toStdString();
        // "01:02:00": the 63rd unit of 60 seconds began.
        const QTime duration = QTime::fromString(after("Verbindungsdauer:"), QStringLiteral("hh:mm:ss"));
        ASSERT_TRUE(duration.isValid()) << labels.join(u'|').toStdString();
        const int units = duration.msecsSinceStartOfDay() / 60000 + 1;
        EXPECT_EQ(units, 63) << labels.join(u'|').toStdString();
        EXPECT_TRUE(after("Einheiten à 60 sek:").startsWith(QString::number(units) + u' ')) << labels.join(u'|').toStdString();
        EXPECT_NEAR(numberIn(after("Gebühren:")), units * 0.0152, 0.0006) << labels.join(u'|').toStdString();
        EXPECT_EQ(app.unnamedControls().join(u'\n').toStdString(), "");
    });
    // The info bar with sum and rest: the duration, the charge, today's sum, the rest of the unit.
    atPoint("infobar", [&] {
        const AtNode app = reader.application(pid);
        dumps.write(app.dump(30, 3000).toUtf8());
        const QStringList labels = shownLabels(reader, pid);
        EXPECT_TRUE(labels.contains(QStringLiteral("Heute"))) << labels.join(u'|').toStdString();
        EXPECT_FALSE(labels.filter(QRegularExpression(QStringLiteral("^Rest: \\d+ sek$"))).isEmpty()) << labels.join(u'|').toStdString();
        EXPECT_FALSE(labels.filter(QRegularExpression(QStringLiteral("^01:02:\\d\\d$"))).isEmpty()) << labels.join(u'|').toStdString();
        EXPECT_TRUE(labels.contains(QStringLiteral("0,96"))) << labels.join(u'|').toStdString();
    });
    atPoint("options", [&] {
        const AtNode app = reader.application(pid);
        dumps.write(app.dump(30, 3000).toUtf8());
        const AtNode options = reader.window(pid, QStringLiteral("InfoBar anpassen"));
        ASSERT_TRUE(options.valid()) << app.dump().toStdString();
        EXPECT_TRUE(options.labelTexts().contains(QStringLiteral("Beispielansicht der InfoBar:")))
            << options.labelTexts().join(u'|').toStdString();
        EXPECT_EQ(app.unnamedControls().join(u'\n').toStdString(), "");
    });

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
        EXPECT_FALSE(image.isNull()) << name.toStdString();
    }
    // Folded and unfolded differ in height; the four layouts differ in width.
    const QImage folded(out.filePath(QStringLiteral("window-xvfb-infobar-sum-rest.png")));
    const QImage unfolded(out.filePath(QStringLiteral("window-xvfb-infobar-sum-rest-unfolded.png")));
    EXPECT_LT(folded.height(), unfolded.height());
    EXPECT_GT(folded.width(), QImage(out.filePath(QStringLiteral("window-xvfb-infobar-none.png"))).width());
}
