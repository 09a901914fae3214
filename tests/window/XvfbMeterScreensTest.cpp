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

#include <algorithm>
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
// window; after each picture the test reads them through the accessibility bus as a
// screen reader does (the charge of the tick that began a new unit, every tab's
// values, the info bar's fields in each layout, the options' controls). The
// pictures are evidence for a person.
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
    for (const QString& handOver : out.entryList({QStringLiteral("*.shown"), QStringLiteral("*.read")}, QDir::Files))
        QFile::remove(out.filePath(handOver));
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
    // The shown labels of the program after a step; the tree goes into the dump file.
    const auto labelsAt = [&](const char* point) {
        const AtNode app = reader.waitFor([&] { return reader.application(pid); });
        dumps.write(QByteArray("== ") + point + '\n' + app.dump(30, 3000).toUtf8());
        return shownLabels(reader, pid);
    };
    const auto after = [](const QStringList& labels, const char* caption) {
        const qsizetype at = labels.indexOf(QString::fromUtf8(caption));
        return at < 0 ? QStringLiteral("(no %1)").arg(QString::fromUtf8(caption)) : labels.value(at + 1);
    };

    // The meter window at the tick that began the 63rd minute: the charge is that
    // of 63 minutes at 1.52 cents, not the 62 of the tick before.
    atPoint("meter", [&] {
        const QStringList labels = labelsAt("meter");
        const std::string all = labels.join(u'|').toStdString();
        EXPECT_EQ(after(labels, "Verbindungsziel:"), QStringLiteral("T-Online DSL")) << all;
        // "01:02:00": the 63rd unit of 60 seconds began.
        const QTime duration = QTime::fromString(after(labels, "Verbindungsdauer:"), QStringLiteral("hh:mm:ss"));
        ASSERT_TRUE(duration.isValid()) << all;
        const int units = duration.msecsSinceStartOfDay() / 60000 + 1;
        EXPECT_EQ(units, 63) << all;
        EXPECT_TRUE(after(labels, "Einheiten à 60 sek:").startsWith(QString::number(units) + u' ')) << all;
        EXPECT_NEAR(numberIn(after(labels, "Gebühren:")), units * 0.0152, 0.0006) << all;
        EXPECT_EQ(reader.application(pid).unnamedControls().join(u'\n').toStdString(), "");
    });
    // After every other picture, what a user sees there: the window's labels in
    // order (whole-text patterns; or the value beside a caption where the clock of
    // the PC shows), the selected tab, and whether the info bar's tool bar is unfolded.
    const QString meterWindow = QStringLiteral("Vantrel - \\[Verbunden\\]");
    const QString infoBar = QStringLiteral("InfoBar");
    const QString helpText = QStringLiteral("Stellt sicher, dass die laufende Verbindung nicht abgebrochen wird, indem alle "
                                            "30 Sekunden ein kurzer Kontakt mit dem Server Ihres Providers aufgenommen wird.");
    struct Seen {
        const char* point;
        QString window;
        const char* tab;
        QStringList labels;
        std::vector<std::pair<const char*, const char*>> pairs;
        bool toolBar = false;
    };
    const Seen steps[] = {
        {"tab-V", meterWindow, "Verbindung", {},
         {{"Verbindungsziel:", "T-Online DSL"}, {"Verbindungsdauer:", "01:02:00"},
          {"Einheiten à 60 sek:", "63  ·  Restzeit: 60 sek"}, {"Gebühren:", "0,958 €"}, {"Gesamtgebühren:", "0,96 €"}}},
        {"tab-PR", meterWindow, "Tarif", {"Tarif:", "Surf-Tarif Spar", "Aktuelle Kosten:", "1,52 Cent pro Minute"}, {}},
        {"tab-D", meterWindow, "Datenvolumen",
         {"Gesendet:", "3,38 MB", "Empfangen:", "41,00 MB", "Gesamt:", "44,38 MB", "IP-Adresse:", "217.80.14.2"}, {}},
        {"tab-B", meterWindow, "Budgets",
         {"Für diesen Monat wurde kein Budget festgelegt.", "Für diese Woche wurde kein Budget festgelegt."}, {}},
        {"tab-A", meterWindow, "Aktionen",
         {"Vantrel bietet Ihnen während der Verbindung folgende Aktionen an.\nWelche Aktion möchten Sie jetzt ausführen\\?",
          "", "\\(Zeigen Sie mit der Maus auf eine der obigen Schaltflächen, um Informationen über die betreffende Aktion zu "
              "erhalten.\\)"},
         {}},
        {"tab-K", meterWindow, "Kommentar", {}, {}},
        {"tab-A-help", meterWindow, "Aktionen",
         {"Vantrel bietet Ihnen während der Verbindung folgende Aktionen an.\nWelche Aktion möchten Sie jetzt ausführen\\?",
          "Verbindung aufrechterhalten", helpText},
         {}},
        // The clock moves 1.4 s for each layout; the rest of the unit goes with the time.
        {"infobar-sum-rest", infoBar, nullptr, {"01:02:0\\d", "0,96", "0,96", "Heute", "Rest: \\d+ sek"}, {}},
        {"infobar-sum-rest-unfolded", infoBar, nullptr, {"01:02:0\\d", "0,96", "0,96", "Heute", "Rest: \\d+ sek"}, {}, true},
        {"infobar-rest", infoBar, nullptr, {"01:02:0\\d", "0,96", "Rest: \\d+ sek"}, {}},
        {"infobar-rest-unfolded", infoBar, nullptr, {"01:02:0\\d", "0,96", "Rest: \\d+ sek"}, {}, true},
        {"infobar-sum", infoBar, nullptr, {"01:02:0\\d", "0,96", "0,96", "Heute"}, {}},
        {"infobar-sum-unfolded", infoBar, nullptr, {"01:02:0\\d", "0,96", "0,96", "Heute"}, {}, true},
        {"infobar-none", infoBar, nullptr, {"01:02:0\\d", "0,96"}, {}},
        {"infobar-none-unfolded", infoBar, nullptr, {"01:02:0\\d", "0,96"}, {}, true},
    };
    for (const Seen& step : steps)
        atPoint(step.point, [&] {
            SCOPED_TRACE(step.point);
            labelsAt(step.point);
            const AtNode w = reader.window(pid, step.window);
            ASSERT_TRUE(w.valid()) << reader.application(pid).dump().toStdString();
            const QStringList labels = w.labelTexts();
            const std::string all = labels.join(u'|').toStdString();
            if (!step.labels.isEmpty()) {
                bool match = labels.size() == step.labels.size();
                for (qsizetype i = 0; match && i < labels.size(); ++i)
                    match = QRegularExpression(QRegularExpression::anchoredPattern(step.labels[i])).match(labels[i]).hasMatch();
                EXPECT_TRUE(match) << all << "\n  expected " << step.labels.join(u'|').toStdString();
            }
            // "01:02:ss" and "Rest: r sek" of a unit of 60 s: ss + r = 60.
            const QStringList rest = labels.filter(QRegularExpression(QStringLiteral("^Rest: \\d+ sek$")));
            const QStringList time = labels.filter(QRegularExpression(QStringLiteral("^01:02:\\d\\d$")));
            if (!rest.isEmpty() && !time.isEmpty())
                EXPECT_EQ(rest.first().section(u' ', 1, 1).toInt() + time.first().right(2).toInt(), 60) << all;
            for (const auto& [caption, value] : step.pairs)
                EXPECT_EQ(after(labels, caption), QString::fromUtf8(value)) << caption << " in " << all;
            if (step.tab) {
                // The tab list is named after its current tab.
                const AtNode tabs = w.find([](const AtNode& n) { return n.role() == QLatin1String("page tab list"); });
                EXPECT_EQ(tabs.name(), QString::fromUtf8(step.tab)) << w.dump().toStdString();
                // The comment's edit shows on its tab only, empty and open for typing.
                const AtNode comment = w.findByName(QStringLiteral("Kommentar"), QStringLiteral("text"));
                EXPECT_EQ(comment.valid(), QByteArray(step.tab) == "Kommentar") << w.dump().toStdString();
                if (comment.valid())
                    EXPECT_TRUE(comment.text().isEmpty() && comment.has(QStringLiteral("editable")));
            } else {
                const AtNode tools = w.findByName(QStringLiteral("InfoBar anpassen"), QStringLiteral("push button"));
                EXPECT_EQ(tools.valid() && tools.has(QStringLiteral("showing")), step.toolBar) << w.dump().toStdString();
            }
            EXPECT_EQ(reader.application(pid).unnamedControls().join(u'\n').toStdString(), "");
        });
    // The options window: its sample of the info bar with fixed values, folded, then
    // unfolded with its tool bar; then the balloon over the sample's rest field.
    const QStringList sample = {"Allgemein", "Beispielansicht der InfoBar:", "00:58:41", "1,24", "5,48", "Heute",
                                "Frei: 12h, 4 min"};
    atPoint("options", [&] {
        labelsAt("options");
        const AtNode options = reader.window(pid, QStringLiteral("InfoBar anpassen"));
        ASSERT_TRUE(options.valid()) << reader.application(pid).dump().toStdString();
        EXPECT_EQ(options.labelTexts().mid(0, sample.size()), sample) << options.labelTexts().join(u'|').toStdString();
        EXPECT_FALSE(options.findByName(QStringLiteral("InfoBar ausblenden"), QStringLiteral("push button")).valid());
        const AtNode onTouch = options.findByName(QStringLiteral("Symbolleiste bei Mausberührung einblenden"));
        EXPECT_TRUE(onTouch.valid() && onTouch.has(QStringLiteral("checked"))) << options.dump().toStdString();
        EXPECT_EQ(reader.application(pid).unnamedControls().join(u'\n').toStdString(), "");
    });
    atPoint("options-unfolded", [&] {
        labelsAt("options-unfolded");
        const AtNode options = reader.window(pid, QStringLiteral("InfoBar anpassen"));
        ASSERT_TRUE(options.valid());
        EXPECT_EQ(options.labelTexts().mid(0, sample.size()), sample) << options.labelTexts().join(u'|').toStdString();
        const AtNode hide = options.findByName(QStringLiteral("InfoBar ausblenden"), QStringLiteral("push button"));
        EXPECT_TRUE(hide.valid() && hide.has(QStringLiteral("showing"))) << options.dump().toStdString();
        EXPECT_EQ(reader.application(pid).unnamedControls().join(u'\n').toStdString(), "");
    });
    atPoint("balloon", [&] {
        labelsAt("balloon");
        const AtNode options = reader.window(pid, QStringLiteral("InfoBar anpassen"));
        ASSERT_TRUE(options.valid());
        EXPECT_TRUE(options.has(QStringLiteral("showing")));
        EXPECT_EQ(reader.application(pid).unnamedControls().join(u'\n').toStdString(), "");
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
