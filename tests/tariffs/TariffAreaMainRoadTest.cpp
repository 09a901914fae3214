// The tariff area's main road with the real programs on a private X server:
// the counter (scripted Remote Access) starts the management program with its
// session; keys typed into the real window switch to "Tarife" (the hint about
// grey rows is given once), remove a tariff through the confirmation dialog and
// open another in the real tariff editor, whose stored change reaches the list.
// The info bar shows a tariff and its comments page from a server of the test.
// Every step saves the screen for a person to look at.
#include "TariffFixture.h"

#include "RoutedHttpServer.h"
#include "XDesktop.h"

#include "ipc/MessageLinker.h"
#include "settings/SettingsStore.h"

#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>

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

    void keys(const QString& window, const QStringList& names)
    {
        x.run({"windowfocus", "--sync", window});
        x.run(QStringList{"key", "--delay", "80"} + names);
        serveUntil([] { return false; }, 400);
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
        serveUntil([] { return false; }, 1500);   // the start page is drawn

        // "Wechseln zu" > "Tarife": the list is filled, and the one-time hint about grey rows
        // goes to the box log of this unattended run.
        // A busy machine may still be drawing the window: the keys are typed again then.
        bool switched = false;
        for (int attempt = 0; attempt < 4 && !switched; ++attempt) {
            keys(main, {"Escape", "alt+w", "t"});
            switched = serveUntil([&] { return boxLog().contains("werden hellgrau in der Liste dargestellt"); }, 8000);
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
};

} // namespace

TEST_F(TariffAreaMainRoad, ListRemoveAndEditThroughTheRealWindows)
{
    const QString provider = providerWithOurTariffs();

    const QString main = startAndSwitchToTariffs();
    ASSERT_FALSE(main.isEmpty());
    ASSERT_TRUE(x.picture("tariffs_xvfb_area.png", 800));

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
    ASSERT_TRUE(x.picture("tariffs_xvfb_selected.png", 300));
    keys(main, {"Delete"});
    const QString confirm = x.windowNamed("Entfernen bestätigen", 15000);
    ASSERT_FALSE(confirm.isEmpty()) << "no confirmation";
    ASSERT_TRUE(x.picture("tariffs_xvfb_confirm.png", 500));
    keys(confirm, {"Return"});
    ASSERT_TRUE(serveUntil([&] { return !tariffStored(provider, kExpiring); }, 20000));
    EXPECT_TRUE(tariffStored(provider, kKept));
    ASSERT_TRUE(x.picture("tariffs_xvfb_removed.png", 800));

    // "Datei" > "Eigenschaften" on the first row opens the real tariff editor on it.
    QString editor;
    for (int attempt = 0; attempt < 3 && editor.isEmpty(); ++attempt) {
        keys(main, {"Escape", "Home", "alt+d", "i"});
        editor = x.windowNamed("Eigenschaften von " + kKept, 10000);
    }
    if (editor.isEmpty())
        x.picture("tariffs_xvfb_editor_failed.png");
    ASSERT_FALSE(editor.isEmpty()) << "the tariff editor did not open; boxes: " << boxLog().toStdString();
    ASSERT_TRUE(x.picture("tariffs_xvfb_editor.png", 800));
    // "OK" stores the tariff; the editor's notice makes the list read it again.
    keys(editor, {"Return"});
    EXPECT_TRUE(serveUntil([&] {
        return x.run({"search", "--onlyvisible", "--name", "^Eigenschaften von " + kKept + "$"}).isEmpty();
    }, 15000)) << "the editor stayed open";
    ASSERT_TRUE(x.picture("tariffs_xvfb_after_edit.png", 1000));

    // The tool "Filtern" (a click on the tool bar) shows the filter pane above the list.
    const QImage before = vantrel::test::screenOf(x.display());
    x.run({"mousemove", "--window", main, "627", "41", "click", "1"});
    serveUntil([] { return false; }, 1200);
    const QImage withPane = vantrel::test::screenOf(x.display());
    ASSERT_TRUE(withPane.save(vantrel::test::outputDir() + "/tariffs_xvfb_filter.png"));
    EXPECT_NE(before.copy(240, 160, 600, 120), withPane.copy(240, 160, 600, 120)) << "the filter pane did not open";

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

    // The second row is ours; a double click on it shows the info bar.
    keys(main, {"Home", "Down"});
    x.run({"mousemove", "--window", main, "228", "168", "click", "--repeat", "2", "--delay", "80", "1"});
    serveUntil([] { return false; }, 1500);
    const QImage withBar = vantrel::test::screenOf(x.display());
    ASSERT_TRUE(withBar.save(vantrel::test::outputDir() + "/tariffs_xvfb_infobar.png"));

    // The page selector of the bar: its popup with the four pages; the fees, the ratings,
    // then "Nutzerkommentare" (the last entry).
    const auto choosePage = [&](const QStringList& keys) {
        x.run({"mousemove", "--window", main, "680", "165", "click", "1"});
        serveUntil([] { return false; }, 800);
        x.run(QStringList{"key", "--delay", "80"} + keys);
        serveUntil([] { return false; }, 600);
    };
    // Five seconds later the one-time tip points at the selector; Esc closes it.
    serveUntil([] { return false; }, 5000);
    ASSERT_TRUE(x.picture("tariffs_xvfb_infobar_tip.png", 300));
    keys(main, {"Escape"});
    serveUntil([] { return false; }, 600);
    x.run({"mousemove", "--window", main, "680", "165", "click", "1"});
    serveUntil([] { return false; }, 800);
    ASSERT_TRUE(x.picture("tariffs_xvfb_infobar_pages.png", 200));
    x.run({"key", "Escape"});
    choosePage({"Down", "Down", "Return"});
    ASSERT_TRUE(x.picture("tariffs_xvfb_infobar_fees.png", 200));
    choosePage({"Down", "Down", "Down", "Return"});
    ASSERT_TRUE(x.picture("tariffs_xvfb_infobar_ratings.png", 200));
    choosePage({"Up", "Return"});
    EXPECT_TRUE(serveUntil([&] { return server.targets.contains(commentsPath); }, 15000))
        << "requests: " << QByteArrayList(server.targets).join(' ').toStdString();
    ASSERT_TRUE(x.picture("tariffs_xvfb_comments.png", 1500));

    // The tool "Infoleiste" hides the bar again.
    x.run({"mousemove", "--window", main, "691", "41", "click", "1"});
    serveUntil([] { return false; }, 1200);
    const QImage hidden = vantrel::test::screenOf(x.display());
    ASSERT_TRUE(hidden.save(vantrel::test::outputDir() + "/tariffs_xvfb_infobar_hidden.png"));
    EXPECT_NE(withBar.copy(760, 300, 180, 200), hidden.copy(760, 300, 180, 200)) << "the bar stayed";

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
        switched = serveUntil(seen, 8000);
    }
    if (!switched)
        x.picture("ratings_xvfb_switch_failed.png");
    ASSERT_TRUE(switched);
    ASSERT_TRUE(x.picture("ratings_xvfb_area.png", 800));

    // A click on "Abgegebene Stimmen" sorts by the votes.
    x.run({"mousemove", "--window", main, "738", "99", "click", "1"});
    ASSERT_TRUE(x.picture("ratings_xvfb_sorted.png", 800));

    // The tool "Aufräumen" opens the clean-up; "2 Wochen" and "Aufräumen" delete the older ones.
    QString dialog;
    for (int attempt = 0; attempt < 3 && dialog.isEmpty(); ++attempt) {
        x.run({"mousemove", "--window", main, "270", "43", "click", "1"});
        dialog = x.windowNamed("Aufräumen alter Tarifbewertungen", 8000);
    }
    if (dialog.isEmpty())
        x.picture("ratings_xvfb_no_dialog.png");
    ASSERT_FALSE(dialog.isEmpty());
    ASSERT_TRUE(x.picture("ratings_xvfb_cleanup.png", 500));
    keys(dialog, {"Home"});
    ASSERT_TRUE(x.picture("ratings_xvfb_cleanup_2wochen.png", 300));
    keys(dialog, {"Return"});
    EXPECT_TRUE(serveUntil([&] { return ratings() == 3; }, 15000)) << ratings();
    ASSERT_TRUE(x.picture("ratings_xvfb_after_cleanup.png", 1000));
    EXPECT_FALSE(QFile::exists(provider + "a"));

    ASSERT_EQ(MessageLinker::send(counterHandle, "BEENDEN", QString(), 10000), 1);
    ASSERT_TRUE(serveUntil([&] { return counter.state() == QProcess::NotRunning; }, 15000));
    settings::SettingsStore settings(settings::SettingsStore::defaultFilePath());
    EXPECT_EQ(settings.get("CurrentSettings", "DeleteProviderVotesOlderThan"), "2 Wochen");
}
