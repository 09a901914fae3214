// The tariff area's main road with the real programs on a private X server:
// the counter (scripted Remote Access) starts the management program with its
// session; keys typed into the real window switch to "Tarife" (the hint about
// grey rows is given once), remove a tariff through the confirmation dialog and
// open another in the real tariff editor, whose stored change reaches the list.
// The info bar shows a tariff and its comments page from a server of the test.
// Every step saves the screen for a person to look at.
#include "TariffFixture.h"

#include "AtSpi.h"
#include "RoutedHttpServer.h"
#include "XDesktop.h"

#include "ipc/MessageLinker.h"
#include "settings/SettingsStore.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

using namespace vantrel;
using vantrel::ipc::MessageLinker;
using vantrel::test::serveUntil;

namespace {

const QString kExpiring = QStringLiteral("0 Xvfb Auslauftarif");
const QString kKept = QStringLiteral("0 Xvfb Tarif");

class TariffAreaMainRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!x.start())
            GTEST_SKIP() << "needs Xvfb and xdotool";
        home = vantrel::test::homeDir();
        const QString script = home + "/ras.txt";
        QSaveFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[entry]\nname = Büro\nip = 10.1.2.3\n");
        ASSERT_TRUE(f.commit());
        x.env.insert("VANTREL_RAS_SCRIPT", script);
        x.env.insert("VANTREL_MESSAGEBOX_LOG", home + "/counter-boxes.log");
        x.env.insert("VANTREL_MESSAGEBOX_ANSWERS", "yes");
        ASSERT_TRUE(bus.start()) << "needs dbus-daemon";
        bus.addTo(x.env);
        reader = std::make_unique<vantrel::test::AtSpiReader>(bus);
        ASSERT_TRUE(reader->connected()) << "needs the accessibility bus launcher (at-spi2-core)";
    }

    void TearDown() override
    {
        if (counter.state() != QProcess::NotRunning) {
            counter.kill();
            counter.waitForFinished(5000);
        }
        if (!counterHandle.isEmpty())
            vantrel::test::killByCommandLine(QStringLiteral(VANTREL_BIN_DIR "/VNApp .*/hWnd ") + counterHandle);
        vantrel::test::killByCommandLine(QStringLiteral(VANTREL_BIN_DIR "/Ratesmith /Prop ") + kKept);
    }

    // The provider database as the counter would create it, with two tariffs of ours
    // that sort first: one being withdrawn, one kept.
    static QString providerWithOurTariffs()
    {
        const QString path = userdb::ProviderDatabase::defaultPath();
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile::remove(path);
        EXPECT_TRUE(userdb::ProviderDatabase::BuildProviderDB2000(path, QDate::currentDate()).ok);
        db::Database db = db::Database::open(path);
        test::addTariff(db, kExpiring, {{QStringLiteral("Ablaufend"), db::Value(true)},
                                        {QStringLiteral("Verfügbarkeit"), db::Value(QString())}});
        test::addTariff(db, kKept, {{QStringLiteral("Ablaufend"), db::Value(false)},
                                    {QStringLiteral("Nutzbarkeit"), db::Value(1)},
                                    {QStringLiteral("Grundgebühr"), db::Value(Currency::fromDouble(9.9))},
                                    {QStringLiteral("Abschlusstag"), db::Value(1)},
                                    {QStringLiteral("NächsterAbschlusstermin"),
                                     db::Value(OleDate::fromDate(QDate::currentDate().addMonths(1)))}});
        for (const QString& name : {kExpiring, kKept})
            for (bool weekend : {false, true})
                test::addRate(db, weekend, name, 0, 24, 0.0150, 1, db::Value(60.0));
        return path;
    }

    static bool tariffStored(const QString& path, const QString& name)
    {
        try {
            db::Database db = db::Database::open(path, {false, true, false});
            return !db.scalar(QStringLiteral("SELECT Providername FROM Provider WHERE Providername = ?"), {db::Value(name)})
                        .isNull();
        } catch (const db::DbError&) {
            return true;   // being compacted: ask again
        }
    }

    QString boxLog() const
    {
        QFile f(home + "/counter-boxes.log");
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // Returns once the management program handled what came before it: it answers
    // the accessibility bus from its event loop only.
    void settle() const
    {
        if (appPid > 0)
            reader->application(appPid).childCount();
    }

    // Keys to a window, each after the program handled the previous one.
    void keys(const QString& window, const QStringList& names)
    {
        x.run({"windowfocus", "--sync", window});
        settle();
        for (const QString& k : names) {
            x.run({"key", "--clearmodifiers", k});
            settle();
        }
    }

    // A click (`times` clicks) in the middle of `node` where it shows on the screen.
    bool clickOn(const vantrel::test::AtNode& node, int times = 1)
    {
        const auto at = node.extents();
        if (!at)
            return false;
        x.moveMouseTo((*at)[0] + (*at)[2] / 2, (*at)[1] + (*at)[3] / 2);
        x.run({"click", "--repeat", QString::number(times), "--delay", "80", "1"});
        settle();
        return true;
    }

    // The first shown node below the main window named `name` (blanks around it aside)
    // in one of `roles`, waiting for it.
    vantrel::test::AtNode named(const QString& name, const QStringList& roles) const
    {
        return reader->waitFor([&] {
            return mainNode.find([&](const vantrel::test::AtNode& n) {
                return n.name().trimmed() == name
                       && (roles.isEmpty() ? n.role() != QLatin1String("label") && n.role() != QLatin1String("menu item") : roles.contains(n.role()));
            });
        });
    }

    vantrel::test::AtNode tool(const QString& name) const
    {
        return named(name, {});
    }

    // The text of the list's cell.
    QString cell(int row, int column = 0) const { return mainNode.table().cell(row, column).name(); }

    bool labelShown(const QString& text) const
    {
        return reader->waitUntil([&] { return mainNode.labelTexts().contains(text); });
    }

    // Starts the counter, waits for the management window and switches it to "Tarife";
    // the shown main window's id, empty when a step failed.
    QString startAndSwitchToTariffs()
    {
        counter.setProcessEnvironment(x.env);
        counter.setProcessChannelMode(QProcess::ForwardedChannels);
        counter.start(QStringLiteral(VANTREL_BIN_DIR "/Vantrel"), {});
        if (!counter.waitForStarted(5000))
            return {};
        counterHandle = QString::number(counter.processId() * 100 + 1);
        const QString mainBox = MessageLinker::runtimeDir() + "/" + MessageLinker::wellKnownHandle("Mein Vantrel");
        if (!serveUntil([&] { return QFileInfo::exists(mainBox); }, 30000)) {
            ADD_FAILURE() << "VNApp did not get its session";
            return {};
        }
        // The shown main window (Qt may keep other, unmapped windows with that title).
        QString main;
        serveUntil([&] {
            main = x.run({"search", "--onlyvisible", "--name", "^Mein Vantrel$"}).section('\n', -1);
            return !main.isEmpty();
        }, 20000);
        if (main.isEmpty())
            return {};
        {
            QProcess pgrep;
            pgrep.start("pgrep", {"-f", QStringLiteral(VANTREL_BIN_DIR "/VNApp .*/hWnd ") + counterHandle});
            pgrep.waitForFinished(5000);
            appPid = QString::fromLatin1(pgrep.readAllStandardOutput()).section('\n', 0, 0).toLongLong();
        }
        mainNode = reader->waitFor([&] { return reader->window(appPid, QStringLiteral("Mein Vantrel")); });
        if (!mainNode.valid()) {
            ADD_FAILURE() << "the main window is not on the accessibility bus";
            return {};
        }

        // "Wechseln zu" > "Tarife": the list is filled, and the one-time hint about grey rows
        // goes to the box log of this unattended run.
        // A busy machine may still be drawing the window: the keys are typed again then.
        bool switched = false;
        for (int attempt = 0; attempt < 4 && !switched; ++attempt) {
            keys(main, {"Escape", "alt+w", "t"});
            switched = serveUntil([&] { return boxLog().contains("werden hellgrau in der Liste dargestellt"); }, 20000);
        }
        if (!switched) {
            x.picture("tariffs_xvfb_switch_failed.png");
            ADD_FAILURE() << boxLog().toStdString();
            return {};
        }
        return main;
    }

    vantrel::test::XDesktop x;
    QString home, counterHandle;
    QProcess counter;
    vantrel::test::AccessibilityBus bus;
    std::unique_ptr<vantrel::test::AtSpiReader> reader;
    vantrel::test::AtNode mainNode;   // the main window as a screen reader reads it
    qint64 appPid = 0;
};

} // namespace

TEST_F(TariffAreaMainRoad, ListRemoveAndEditThroughTheRealWindows)
{
    const QString provider = providerWithOurTariffs();

    const QString main = startAndSwitchToTariffs();
    ASSERT_FALSE(main.isEmpty());
    // The header names the area; our two tariffs sort first.
    EXPECT_TRUE(labelShown(QStringLiteral("Tarife"))) << mainNode.labelTexts().join(u'|').toStdString();
    EXPECT_TRUE(reader->waitUntil([&] { return cell(0) == kExpiring && cell(1) == kKept; }))
        << cell(0).toStdString() << " / " << cell(1).toStdString();
    EXPECT_EQ(mainNode.unnamedControls().join(u'\n').toStdString(), "");
    ASSERT_TRUE(x.picture("tariffs_xvfb_area.png"));

    // The editor's notice: new prices, and the list takes the keyboard.
    const QString appBox = [&] {
        QProcess pgrep;
        pgrep.start("pgrep", {"-f", QStringLiteral(VANTREL_BIN_DIR "/VNApp .*/hWnd ") + counterHandle});
        pgrep.waitForFinished(5000);
        return QString::number(QString::fromLatin1(pgrep.readAllStandardOutput()).section('\n', 0, 0).toLongLong() * 100 + 2);
    }();
    ASSERT_EQ(MessageLinker::send(appBox, "INTERNET-TARIFE_AKTUALISIEREN", QString(), 10000), 1);

    // Delete on the first row (the expiring tariff) asks; "Entfernen" removes it.
    keys(main, {"Home"});
    // The first row is the current one.
    const auto current = [&](int row) {
        const vantrel::test::AtNode c = mainNode.table().cell(row, 0);
        return c.has(QStringLiteral("selected")) || c.has(QStringLiteral("focused"));
    };
    EXPECT_TRUE(reader->waitUntil([&] { return current(0); })) << mainNode.dump().toStdString();
    EXPECT_FALSE(current(1));
    ASSERT_TRUE(x.picture("tariffs_xvfb_selected.png"));
    keys(main, {"Delete"});
    const QString confirm = x.windowNamed("Entfernen bestätigen", 20000);
    ASSERT_FALSE(confirm.isEmpty()) << "no confirmation";
    {
        const vantrel::test::AtNode confirmWindow = reader->waitFor([&] { return reader->window(appPid, QStringLiteral("Entfernen bestätigen")); });
        ASSERT_TRUE(confirmWindow.valid());
        EXPECT_TRUE(confirmWindow.labelTexts().join(u'|').contains(kExpiring)) << confirmWindow.dump().toStdString();
        EXPECT_EQ(confirmWindow.unnamedControls().join(u'\n').toStdString(), "");
    }
    ASSERT_TRUE(x.picture("tariffs_xvfb_confirm.png"));
    keys(confirm, {"Return"});
    ASSERT_TRUE(serveUntil([&] { return !tariffStored(provider, kExpiring); }, 20000));
    EXPECT_TRUE(tariffStored(provider, kKept));
    EXPECT_TRUE(reader->waitUntil([&] { return cell(0) == kKept; })) << cell(0).toStdString();
    ASSERT_TRUE(x.picture("tariffs_xvfb_removed.png"));

    // "Datei" > "Eigenschaften" on the first row opens the real tariff editor on it.
    QString editor;
    for (int attempt = 0; attempt < 3 && editor.isEmpty(); ++attempt) {
        keys(main, {"Escape", "Home", "alt+d", "i"});
        editor = x.windowNamed("Eigenschaften von " + kKept, 20000);
    }
    if (editor.isEmpty())
        x.picture("tariffs_xvfb_editor_failed.png");
    ASSERT_FALSE(editor.isEmpty()) << "the tariff editor did not open; boxes: " << boxLog().toStdString();
    const QString editorTitle = QStringLiteral("Eigenschaften von ") + kKept;
    const vantrel::test::AtNode editorWindow = reader->waitFor([&] { return reader->anyWindow(QRegularExpression::escape(editorTitle)); });
    ASSERT_TRUE(editorWindow.valid());
    EXPECT_TRUE(editorWindow.find([](const vantrel::test::AtNode& n) { return n.text() == kKept && n.role() != QLatin1String("frame"); }).valid())
        << editorWindow.dump().toStdString();
    ASSERT_TRUE(x.picture("tariffs_xvfb_editor.png"));
    // "OK" stores the tariff; the editor's notice makes the list read it again.
    keys(editor, {"Return"});
    EXPECT_TRUE(reader->waitUntil([&] { return !reader->anyWindow(QRegularExpression::escape(editorTitle)).valid(); }))
        << "the editor stayed open";
    EXPECT_TRUE(reader->waitUntil([&] { return cell(0) == kKept; })) << cell(0).toStdString();
    ASSERT_TRUE(x.picture("tariffs_xvfb_after_edit.png"));

    // The tool "Filtern" (a click on the tool bar) shows the filter pane above the list.
    const auto criteria = [&] {
        return mainNode.find([](const vantrel::test::AtNode& n) { return n.name() == QLatin1String("Filterkriterien") && n.role() != QLatin1String("label"); });
    };
    EXPECT_FALSE(criteria().valid()) << "the filter pane shows before the tool";
    ASSERT_TRUE(clickOn(tool(QStringLiteral("Filtern"))));
    EXPECT_TRUE(reader->waitFor(criteria).valid()) << "the filter pane did not open\n" << mainNode.dump().toStdString();
    EXPECT_TRUE(mainNode.labelTexts().contains(QStringLiteral("Nur Tarife anzeigen,"))) << mainNode.labelTexts().join(u'|').toStdString();
    EXPECT_EQ(mainNode.unnamedControls().join(u'\n').toStdString(), "");
    ASSERT_TRUE(x.picture("tariffs_xvfb_filter.png"));

    // The counter's end closes the program; the area stores its state as it unloads.
    ASSERT_EQ(MessageLinker::send(counterHandle, "BEENDEN", QString(), 10000), 1);
    ASSERT_TRUE(serveUntil([&] { return counter.state() == QProcess::NotRunning; }, 15000));
    ASSERT_TRUE(serveUntil([&] { return !MessageLinker::exists(appBox); }, 15000));
    settings::SettingsStore settings(settings::SettingsStore::defaultFilePath());
    EXPECT_EQ(settings.get("CurrentSettings", "ProviderTypesVisible"), "1");
    EXPECT_EQ(settings.get("CurrentSettings", "ProviderlistSorting2"), "1");
    EXPECT_EQ(settings.get("CurrentSettings", "ProviderColumnSequence2").size(), 50);
}

TEST_F(TariffAreaMainRoad, InfoBarAndCommentsPageThroughTheRealWindows)
{
    const QString provider = providerWithOurTariffs();
    {
        db::Database db = db::Database::open(provider);
        db.execute(QStringLiteral("UPDATE Provider SET Webseite = 'www.xvfb-tarif.de', Freisekunden = 36000, "
                                  "Einrichtungsgebühr = 19.9 WHERE Providername = ?"),
                   {db::Value(kKept)});
        db.execute(QStringLiteral("INSERT INTO Providerbewertungen (Providername, Bewertungsdatum, Stimmenanzahl, "
                                  "WertungErreichbarkeit, WertungGeschwindigkeit) VALUES (?, ?, 27, 2.2, 4.1)"),
                   {db::Value(kKept), db::Value(OleDate::fromDate(QDate::currentDate().addDays(-3)))});
    }
    // The maker's server is a server of this test on 127.0.0.1.
    test::RoutedHttpServer server;
    const QByteArray commentsPath = "/pqt7redirects/dynamic/vn2000/kommentare.pl?Tarifbezeichnung=0%20Xvfb%20Tarif";
    server.routes[commentsPath] = {200,
                                   "<html><body><h3>Nutzerkommentare</h3><p>Schnelle Einwahl, nie besetzt.</p>"
                                   "<p>Abrechnung stimmt.</p></body></html>",
                                   false};
    {
        settings::SettingsStore settings(settings::SettingsStore::defaultFilePath());
        settings.save("Global", "WebServer", server.host());
        settings.save("Global", "WebServerScheme", "http");
        settings.sync();
    }

    const QString main = startAndSwitchToTariffs();
    ASSERT_FALSE(main.isEmpty());

    // The second row is ours; a double click on it shows the info bar with its overview.
    EXPECT_TRUE(reader->waitUntil([&] { return cell(1) == kKept; })) << cell(1).toStdString();
    ASSERT_TRUE(clickOn(mainNode.table().cell(1, 0), 2));
    EXPECT_TRUE(labelShown(QStringLiteral("Verfügbar:"))) << mainNode.labelTexts().join(u'|').toStdString();
    EXPECT_TRUE(mainNode.labelTexts().contains(kKept)) << mainNode.labelTexts().join(u'|').toStdString();
    EXPECT_EQ(mainNode.unnamedControls().join(u'\n').toStdString(), "");
    ASSERT_TRUE(x.picture("tariffs_xvfb_infobar.png"));

    // The page selector of the bar names the shown page; its popup has the four pages.
    const auto selector = [&] { return named(QStringLiteral("Überblick"), {}); };
    const auto mappedWindows = [&] {
        return x.run({"search", "--onlyvisible", "--pid", QString::number(appPid)}).split(u'\n', Qt::SkipEmptyParts).size();
    };
    // The one-time tip points at the selector a while later (it is noted as shown); Esc closes it.
    EXPECT_TRUE(serveUntil([&] {
        settings::SettingsStore s(settings::SettingsStore::defaultFilePath());
        return !s.get("DontShow", "BalloonTipProviderFields").isEmpty();
    }, 20000));
    ASSERT_TRUE(x.picture("tariffs_xvfb_infobar_tip.png"));
    keys(main, {"Escape"});
    const qsizetype before = mappedWindows();
    ASSERT_TRUE(clickOn(selector()));
    EXPECT_TRUE(serveUntil([&] { return mappedWindows() > before; }, 20000)) << "no page popup";
    ASSERT_TRUE(x.picture("tariffs_xvfb_infobar_pages.png"));
    x.run({"key", "Escape"});
    settle();
    // Each page through the popup; the selector then names it and the page shows its captions.
    const auto choosePage = [&](const QString& shown, const QStringList& keys, const QString& page, const QString& caption) {
        ASSERT_TRUE(clickOn(named(shown, {})));
        ASSERT_TRUE(serveUntil([&] { return mappedWindows() > before; }, 20000)) << "no page popup";
        for (const QString& k : keys) {
            x.run({"key", k});
            settle();
        }
        EXPECT_TRUE(named(page, {}).valid()) << page.toStdString();
        if (!caption.isEmpty())
            EXPECT_TRUE(labelShown(caption)) << caption.toStdString() << ": " << mainNode.labelTexts().join(u'|').toStdString();
    };
    choosePage(QStringLiteral("Überblick"), {"Down", "Down", "Return"}, QStringLiteral("Gebührenauflistung"),
               QStringLiteral("Einrichtungsgebühr:"));
    ASSERT_TRUE(x.picture("tariffs_xvfb_infobar_fees.png"));
    choosePage(QStringLiteral("Gebührenauflistung"), {"Down", "Down", "Down", "Return"}, QStringLiteral("Bewertungen"),
               QStringLiteral("Abgegebene Stimmen:"));
    ASSERT_TRUE(x.picture("tariffs_xvfb_infobar_ratings.png"));
    choosePage(QStringLiteral("Bewertungen"), {"Up", "Return"}, QStringLiteral("Nutzerkommentare"), QString());
    EXPECT_TRUE(serveUntil([&] { return server.targets.contains(commentsPath); }, 20000))
        << "requests: " << QByteArrayList(server.targets).join(' ').toStdString();
    EXPECT_TRUE(reader->waitUntil([&] {
        return mainNode.find([](const vantrel::test::AtNode& n) { return n.text().contains(QStringLiteral("Schnelle Einwahl, nie besetzt.")); }).valid();
    })) << mainNode.dump().toStdString();
    ASSERT_TRUE(x.picture("tariffs_xvfb_comments.png"));

    // The tool "Infoleiste" hides the bar again.
    ASSERT_TRUE(clickOn(tool(QStringLiteral("Infoleiste"))));
    EXPECT_TRUE(reader->waitUntil([&] { return !mainNode.labelTexts().contains(QStringLiteral("Abgegebene Stimmen:"))
                                               && !mainNode.find([](const vantrel::test::AtNode& n) { return n.name().trimmed() == QLatin1String("Nutzerkommentare") && n.role() == QLatin1String("push button"); }).valid(); }))
        << "the bar stayed\n" << mainNode.dump().toStdString();
    ASSERT_TRUE(x.picture("tariffs_xvfb_infobar_hidden.png"));

    ASSERT_EQ(MessageLinker::send(counterHandle, "BEENDEN", QString(), 10000), 1);
    ASSERT_TRUE(serveUntil([&] { return counter.state() == QProcess::NotRunning; }, 15000));
}

TEST_F(TariffAreaMainRoad, RatingsAreaAndCleanUpThroughTheRealWindows)
{
    const QString provider = providerWithOurTariffs();
    const auto ratings = [&provider]() -> std::int64_t {
        try {
            db::Database db = db::Database::open(provider, {false, true, false});
            return db.scalar(QStringLiteral("SELECT Count(*) FROM Providerbewertungen")).toLong();
        } catch (const db::DbError&) {
            return -1;   // held by the clean-up right now: ask again
        }
    };
    {
        db::Database db = db::Database::open(provider);
        db.execute(QStringLiteral("DELETE * FROM Providerbewertungen"));
        const auto rate = [&db](const QString& name, int daysAgo, int votes, double reach, double speed) {
            db.execute(QStringLiteral("INSERT INTO Providerbewertungen (Providername, Bewertungsdatum, Stimmenanzahl, "
                                      "WertungErreichbarkeit, WertungGeschwindigkeit) VALUES (?, ?, ?, ?, ?)"),
                       {db::Value(name), db::Value(OleDate::fromDate(QDate::currentDate().addDays(-daysAgo))),
                        db::Value(votes), db::Value(reach), db::Value(speed)});
        };
        rate(kKept, 3, 27, 2.2, 4.1);
        rate(kKept, 10, 19, 2.5, 3.0);
        rate(QStringLiteral("Beispiel-Flatrate (DE)"), 3, 8, 1.8, 1.9);
        rate(kKept, 60, 11, 3.4, 3.6);
        rate(QStringLiteral("Beispiel-Flatrate (DE)"), 95, 4, 5.1, 4.0);
    }
    ASSERT_EQ(ratings(), 5);
    {
        settings::SettingsStore settings(settings::SettingsStore::defaultFilePath());
        settings.save("CurrentSettings", "ProviderRatingsUpdated", "1");
        settings.sync();
    }
    const QString main = startAndSwitchToTariffs();
    ASSERT_FALSE(main.isEmpty());

    // "Wechseln zu" > "Tarifbewertungen": the area marks the new ratings as seen.
    const auto seen = [] {
        settings::SettingsStore settings(settings::SettingsStore::defaultFilePath());
        return settings.get("CurrentSettings", "ProviderRatingsUpdated") == QLatin1String("0");
    };
    bool switched = false;
    for (int attempt = 0; attempt < 3 && !switched; ++attempt) {
        keys(main, {"Escape", "alt+w", "Up", "Up", "Up", "Return"});
        switched = serveUntil(seen, 20000);
    }
    if (!switched)
        x.picture("ratings_xvfb_switch_failed.png");
    ASSERT_TRUE(switched);
    // The list of the ratings: five rows, a column for the votes.
    EXPECT_TRUE(labelShown(QStringLiteral("Tarifbewertungen"))) << mainNode.labelTexts().join(u'|').toStdString();
    const auto votesColumn = [&]() -> int {
        const vantrel::test::AtNode list = mainNode.table();
        for (int c = 0; c < list.columnCount(); ++c)
            if (list.columnHeader(c) == QLatin1String("Abgegebene Stimmen"))
                return c;
        return -1;
    };
    const auto votes = [&] {
        QStringList out;
        const int c = votesColumn();
        for (const QStringList& row : mainNode.table().rows())
            out << row.value(c);
        return out;
    };
    EXPECT_TRUE(reader->waitUntil([&] { return votes().size() == 5; })) << votes().join(u'|').toStdString();
    ASSERT_GE(votesColumn(), 0) << mainNode.dump().toStdString();
    EXPECT_EQ(mainNode.unnamedControls().join(u'\n').toStdString(), "");
    ASSERT_TRUE(x.picture("ratings_xvfb_area.png"));

    // A click on "Abgegebene Stimmen" sorts by the votes.
    const vantrel::test::AtNode header = reader->waitFor([&] {
        return mainNode.find([](const vantrel::test::AtNode& n) {
            return n.name() == QLatin1String("Abgegebene Stimmen") && n.role() == QLatin1String("column header");
        });
    });
    ASSERT_TRUE(header.valid()) << mainNode.dump().toStdString();
    ASSERT_TRUE(clickOn(header));
    const auto sortedByVotes = [&] {
        const QStringList v = votes();
        QList<int> n;
        for (const QString& s : v)
            n << s.toInt();
        QList<int> up = n, down = n;
        std::sort(up.begin(), up.end());
        std::sort(down.begin(), down.end(), std::greater<int>());
        return n.size() == 5 && (n == up || n == down);
    };
    EXPECT_TRUE(reader->waitUntil(sortedByVotes)) << votes().join(u'|').toStdString();
    ASSERT_TRUE(x.picture("ratings_xvfb_sorted.png"));

    // The tool "Aufräumen" opens the clean-up; "2 Wochen" and "Aufräumen" delete the older ones.
    ASSERT_TRUE(clickOn(tool(QStringLiteral("Aufräumen"))));
    const QString dialog = x.windowNamed("Aufräumen alter Tarifbewertungen", 20000);
    if (dialog.isEmpty())
        x.picture("ratings_xvfb_no_dialog.png");
    ASSERT_FALSE(dialog.isEmpty());
    const vantrel::test::AtNode cleanUp =
        reader->waitFor([&] { return reader->window(appPid, QStringLiteral("Aufräumen alter Tarifbewertungen")); });
    ASSERT_TRUE(cleanUp.valid());
    const auto age = [&] { return cleanUp.find([](const vantrel::test::AtNode& n) { return n.role() == QLatin1String("combo box"); }); };
    EXPECT_EQ(cleanUp.unnamedControls().join(u'\n').toStdString(), "");
    const QString firstAge = age().name();
    ASSERT_TRUE(x.picture("ratings_xvfb_cleanup.png"));
    keys(dialog, {"Home"});
    EXPECT_TRUE(reader->waitUntil([&] { return age().name() == QLatin1String("2 Wochen"); }))
        << firstAge.toStdString() << " → " << age().name().toStdString();
    ASSERT_TRUE(x.picture("ratings_xvfb_cleanup_2wochen.png"));
    keys(dialog, {"Return"});
    EXPECT_TRUE(serveUntil([&] { return ratings() == 3; }, 20000)) << ratings();
    EXPECT_TRUE(reader->waitUntil([&] { return votes().size() == 3; })) << votes().join(u'|').toStdString();
    ASSERT_TRUE(x.picture("ratings_xvfb_after_cleanup.png"));
    EXPECT_FALSE(QFile::exists(provider + "a"));

    ASSERT_EQ(MessageLinker::send(counterHandle, "BEENDEN", QString(), 10000), 1);
    ASSERT_TRUE(serveUntil([&] { return counter.state() == QProcess::NotRunning; }, 15000));
    settings::SettingsStore settings(settings::SettingsStore::defaultFilePath());
    EXPECT_EQ(settings.get("CurrentSettings", "DeleteProviderVotesOlderThan"), "2 Wochen");
}
