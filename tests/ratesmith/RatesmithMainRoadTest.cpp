// The editor's main road with real processes on a private X server: the
// counter (scripted Remote Access) starts with the management program and
// hands out the session; Ratesmith, started with the line the management
// program writes for a missing billing day ("/Prop <tariff>**A /Usr <user>
// /hWnd <box>"), opens on the billing-day box. Keys typed into the real window
// change the day, answer the used-volume question and confirm; the row is
// stored and the notice reaches the box.
#include "TariffFixture.h"

#include "XDesktop.h"
#include "TestEnv.h"

#include "db/Database.h"
#include "db/Recordset.h"
#include "tariffile/TariffFileWriter.h"
#include "ipc/MessageLinker.h"
#include "settings/SettingsStore.h"
#include "types/OleDate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::ratesmith;
using namespace vantrel::ratesmith::test;
using vantrel::ipc::MessageLinker;
using vantrel::test::serveUntil;

namespace {

class RatesmithMainRoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!x.start())
            GTEST_SKIP() << "needs Xvfb and xdotool";
        home = vantrel::test::homeDir();
        script = home + "/ras.txt";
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
        for (QProcess* p : {&editor, &counter})
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        // The management program this test's counter started, found by its own line.
        if (!counterHandle.isEmpty())
            vantrel::test::killByCommandLine(QStringLiteral(VANTREL_BIN_DIR "/VNApp .*/hWnd ") + counterHandle);
        // An editor the management program started: only one that runs in this test's HOME.
        QProcess pgrep;
        pgrep.start("pgrep", {"-f", QStringLiteral("^" VANTREL_BIN_DIR "/Ratesmith /New")});
        pgrep.waitForFinished(5000);
        for (const QString& pid : QString::fromLatin1(pgrep.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
            QFile environ("/proc/" + pid + "/environ");
            if (environ.open(QIODevice::ReadOnly) && environ.readAll().split('\0').contains("HOME=" + home.toLocal8Bit()))
                ::kill(pid.toInt(), SIGKILL);
        }
    }

    // The counter (scripted Remote Access), which starts VNApp with its session.
    void startCounter()
    {
        counter.setProcessEnvironment(x.env);
        counter.setProcessChannelMode(QProcess::ForwardedChannels);
        counter.start(QStringLiteral(VANTREL_BIN_DIR "/Vantrel"), {});
        ASSERT_TRUE(counter.waitForStarted(5000));
        counterHandle = QString::number(counter.processId() * 100 + 1);
        const QString mainWindow = MessageLinker::runtimeDir() + "/" + MessageLinker::wellKnownHandle("Mein Vantrel");
        ASSERT_TRUE(serveUntil([&] { return QFileInfo::exists(mainWindow); }, 30000)) << "VNApp did not get its session";
    }

    void picture(const QString& file) { ASSERT_TRUE(x.picture(file)); }

    // The editor started by the test shows its boxes as windows, to be answered by keys.
    QProcessEnvironment withRealBoxes() const
    {
        QProcessEnvironment env = x.env;
        env.remove("VANTREL_MESSAGEBOX_LOG");
        return env;
    }

    QString boxLog() const
    {
        QFile f(home + "/counter-boxes.log");
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    vantrel::test::XDesktop x;
    QString home, script, counterHandle;
    QProcess counter, editor;
};

} // namespace

TEST_F(RatesmithMainRoadTest, BillingDayIsChangedThroughTheRealWindowAndReported)
{
    const QString path = makeProviderDatabase("Testtarif", {wholeDay()}, {wholeDay()});

    // The counter with the management program beside it.
    ASSERT_NO_FATAL_FAILURE(startCounter());

    MessageLinker box;
    ASSERT_TRUE(box.listen());
    QStringList received;
    QObject::connect(&box, &MessageLinker::textReceived, [&](const QString& t) { received << t; });

    editor.setProcessEnvironment(withRealBoxes());
    editor.setProcessChannelMode(QProcess::ForwardedChannels);
    editor.start(QStringLiteral(VANTREL_BIN_DIR "/Ratesmith"),
                 {"/Prop", "Testtarif**A", "/Usr", "", "/hWnd", box.handle()});
    ASSERT_TRUE(editor.waitForStarted(5000));
    const QString dialog = x.windowNamed("Eigenschaften von Testtarif");
    ASSERT_FALSE(dialog.isEmpty()) << "no properties window";
    serveUntil([] { return false; }, 800);   // drawn
    ASSERT_NO_FATAL_FAILURE(picture("ratesmith_xvfb_billing_day.png"));

    // The billing-day box has the focus with its text selected: type over it, Enter is "OK".
    x.run({"windowfocus", "--sync", dialog});
    x.run({"type", "--delay", "50", "20"});
    x.run({"key", "Return"});
    // The used volume belongs to the old period: the question, answered "Ja".
    const QString question = x.windowNamed("Vantrel", 15000);
    ASSERT_FALSE(question.isEmpty()) << "no question";
    serveUntil([] { return false; }, 500);
    ASSERT_NO_FATAL_FAILURE(picture("ratesmith_xvfb_question.png"));
    x.run({"windowfocus", "--sync", question});
    x.run({"key", "Return"});

    ASSERT_TRUE(serveUntil([&] { return editor.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(editor.exitCode(), 0);
    EXPECT_EQ(received, QStringList{"INTERNET-TARIFE_AKTUALISIEREN"});
    db::Database d = db::Database::open(path);
    db::Recordset rs = d.openRecordset("SELECT Abschlusstag, NächsterAbschlusstermin, "
                                       "DatenvolumenZeitraumAngefallenBytes FROM Provider WHERE Providername = ?",
                                       {db::Value(QString("Testtarif"))});
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.field("Abschlusstag").toLong(), 20);
    const QDate today = QDate::currentDate();
    const QDate month = today.day() < 20 ? today : today.addMonths(1);
    EXPECT_EQ(rs.field("NächsterAbschlusstermin").toDate().date(), QDate(month.year(), month.month(), 20));
    EXPECT_EQ(rs.field("DatenvolumenZeitraumAngefallenBytes").toCurrency(), Currency());

    // The counter ends and takes the management program with it.
    EXPECT_EQ(MessageLinker::send(counterHandle, "BEENDEN", QString(), 10000), 1);
    EXPECT_TRUE(serveUntil([&] { return counter.state() == QProcess::NotRunning; }, 15000));
}

// "/New" as the management program's add command writes it: the wizard imports
// an old tariff file through the real windows, converts its DM amounts and
// reports the new tariff; the counter and the management program run beside it.
TEST_F(RatesmithMainRoadTest, WizardImportsATariffFileThroughTheRealWindows)
{
    const QString path = makeProviderDatabase("Testtarif", {wholeDay()}, {wholeDay()});
    tariffile::TariffFileContent c;
    for (const db::FieldDef& f : tariffile::providerLayout().fields)
        c.provider.emplace_back(f.name, db::Value());
    tariffile::setField(c.provider, "Providername", QString("Surf Import"));
    tariffile::setField(c.provider, "Grundgebühr", db::Value(*Currency::parse("9.78")));
    tariffile::setField(c.provider, "Freiminuten", db::Value(std::int64_t(60)));
    c.weekdays = {{{"Beginn", db::Value(0)}, {"Ende", db::Value(24)}, {"Gebühren", db::Value(*Currency::parse("0.0391"))},
                   {"Zeiteinheit", db::Value(std::int64_t(1))}}};
    c.weekends = c.weekdays;
    const QString file = home + "/SurfImport.vnp";
    tariffile::TariffFileWriter::write(file, c);   // no VNVersion: amounts in DM

    ASSERT_NO_FATAL_FAILURE(startCounter());
    // The management window is up and done raising itself before keys go to the wizard.
    ASSERT_FALSE(x.windowNamed("Mein Vantrel").isEmpty());
    serveUntil([] { return false; }, 1500);

    MessageLinker box;
    ASSERT_TRUE(box.listen());
    QStringList received;
    QObject::connect(&box, &MessageLinker::textReceived, [&](const QString& t) { received << t; });

    editor.setProcessEnvironment(withRealBoxes());
    editor.setProcessChannelMode(QProcess::ForwardedChannels);
    editor.start(QStringLiteral(VANTREL_BIN_DIR "/Ratesmith"), {"/New", "/Usr", "", "/hWnd", box.handle()});
    ASSERT_TRUE(editor.waitForStarted(5000));
    const QString wizard = x.windowNamed("Vantrel - Assistent zum Hinzufügen von Tarifen");
    ASSERT_FALSE(wizard.isEmpty()) << "no wizard";
    serveUntil([] { return false; }, 800);
    ASSERT_NO_FATAL_FAILURE(picture("ratesmith_xvfb_wizard_welcome.png"));
    const auto keys = [&](const QStringList& k) {
        x.run(QStringList{"windowfocus", "--sync", wizard});
        x.run(QStringList{"key", "--delay", "120"} + k);
        serveUntil([] { return false; }, 500);
    };
    keys({"Return"});   // page 2
    // From "Weiter >" back to the option group, then the second option: the path box gets the focus.
    keys({"shift+Tab", "shift+Tab", "Down", "space"});
    x.run({"windowfocus", "--sync", wizard});
    x.run({"type", "--delay", "60", file});
    serveUntil([] { return false; }, 300);
    ASSERT_NO_FATAL_FAILURE(picture("ratesmith_xvfb_wizard_file.png"));
    keys({"Return"});   // billing-day page, its box selected
    ASSERT_NO_FATAL_FAILURE(picture("ratesmith_xvfb_wizard_billing_day.png"));
    x.run({"windowfocus", "--sync", wizard});
    x.run({"type", "--delay", "50", "15"});
    keys({"Return"});   // finish page
    keys({"Return"});   // "Fertig stellen": the Euro question
    const QString question = x.windowNamed("Vantrel", 15000);
    ASSERT_FALSE(question.isEmpty()) << "no Euro question";
    serveUntil([] { return false; }, 500);
    ASSERT_NO_FATAL_FAILURE(picture("ratesmith_xvfb_wizard_euro.png"));
    x.run({"windowfocus", "--sync", question});
    x.run({"key", "Return"});   // "Ja"
    ASSERT_TRUE(serveUntil([&] { return !received.isEmpty(); }, 15000)) << "no notice";
    serveUntil([] { return false; }, 500);
    ASSERT_NO_FATAL_FAILURE(picture("ratesmith_xvfb_wizard_done.png"));
    keys({"Return"});   // "Schließen"
    ASSERT_TRUE(serveUntil([&] { return editor.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(editor.exitCode(), 0);
    EXPECT_EQ(received, QStringList{"INTERNET-TARIFE_AKTUALISIEREN"});

    db::Database d = db::Database::open(path);
    db::Recordset rs = d.openRecordset("SELECT Grundgebühr, Abschlusstag, Freisekunden FROM Provider WHERE "
                                       "Providername = ?",
                                       {db::Value(QString("Surf Import"))});
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.field("Grundgebühr").toCurrency(), *Currency::parse("5.0004"));
    EXPECT_EQ(rs.field("Abschlusstag").toLong(), 15);
    EXPECT_EQ(rs.field("Freisekunden").toLong(), 3600);
    EXPECT_EQ(d.scalar("SELECT COUNT(*) FROM [Providertarife Wochenenden] WHERE Providername = ?",
                       {db::Value(QString("Surf Import"))})
                  .toLong(),
              1);

    EXPECT_EQ(MessageLinker::send(counterHandle, "BEENDEN", QString(), 10000), 1);
    EXPECT_TRUE(serveUntil([&] { return counter.state() == QProcess::NotRunning; }, 15000));
}

// The typed-in road on the real windows, started from the management program's menu:
// the name, then the properties dialog in wizard mode over the new row; "Abbrechen"
// with "Ja" removes the row and ends the editor.
TEST_F(RatesmithMainRoadTest, WizardModeIsCancelledThroughTheRealWindows)
{
    const QString path = makeProviderDatabase("Testtarif", {wholeDay()}, {wholeDay()});
    ASSERT_NO_FATAL_FAILURE(startCounter());
    ASSERT_FALSE(x.windowNamed("Mein Vantrel").isEmpty());
    serveUntil([] { return false; }, 1500);

    const auto keys = [&](const QString& window, const QStringList& k) {
        x.run(QStringList{"windowfocus", "--sync", window});
        x.run(QStringList{"key", "--delay", "150"} + k);
        serveUntil([] { return false; }, 600);
    };
    // The management program's own road: "Datei" > "Neu" > "Tarif..." starts the editor with "/New".
    const QString vnapp = x.windowNamed("Mein Vantrel");
    ASSERT_FALSE(vnapp.isEmpty());
    keys(vnapp, {"alt+d", "n", "Up", "Return"});
    const QString title = "Vantrel - Assistent zum Hinzufügen von Tarifen";
    const QString wizard = x.windowNamed(title);
    ASSERT_FALSE(wizard.isEmpty()) << "no wizard";
    serveUntil([] { return false; }, 800);
    keys(wizard, {"Return", "Return"});   // page 2, "Nein" chosen: the name page
    x.run({"windowfocus", "--sync", wizard});
    x.run({"type", "--delay", "60", "Handtarif"});
    keys(wizard, {"Return"});              // page 11
    ASSERT_NO_FATAL_FAILURE(picture("ratesmith_xvfb_wizard_page11.png"));
    keys(wizard, {"Return"});              // the hand-over: the dialog in wizard mode, step 12
    ASSERT_TRUE(serveUntil([&] {
        db::Database d = db::Database::open(path);
        return d.scalar("SELECT COUNT(*) FROM Provider WHERE Providername = ?", {db::Value(QString("Handtarif"))})
                   .toLong()
            == 1;
    }, 10000)) << "no new row";
    QString dialog;
    ASSERT_TRUE(serveUntil([&] {
        const QStringList ids = x.run({"search", "--onlyvisible", "--name", "^" + QRegularExpression::escape(title) + "$"})
                                    .split('\n', Qt::SkipEmptyParts);
        dialog = ids.isEmpty() ? QString() : ids.last();
        return !dialog.isEmpty() && dialog != wizard;
    }, 15000)) << "no dialog in wizard mode";
    serveUntil([] { return false; }, 800);
    ASSERT_NO_FATAL_FAILURE(picture("ratesmith_xvfb_wizardmode_step12.png"));
    x.run({"windowfocus", "--sync", dialog});
    x.run({"type", "--delay", "60", "4,95"});
    keys(dialog, {"Return"});              // step 13
    keys(dialog, {"Return"});              // step 14
    ASSERT_NO_FATAL_FAILURE(picture("ratesmith_xvfb_wizardmode_step14.png"));
    // The cancel question of the editor the management program started goes to the box
    // log, which answers "Ja".
    keys(dialog, {"Escape"});
    ASSERT_TRUE(serveUntil([&] { return boxLog().contains("question|Der neue Tarif wurde noch nicht hinzugefügt!"); }, 15000))
        << "no cancel question";
    // The wizard closes without a question of its own, and the editor with it.
    EXPECT_TRUE(serveUntil([&] { return x.run({"search", "--name", "^" + QRegularExpression::escape(title) + "$"}).isEmpty(); },
                           20000));
    db::Database d = db::Database::open(path);
    EXPECT_EQ(d.scalar("SELECT COUNT(*) FROM Provider WHERE Providername = ?", {db::Value(QString("Handtarif"))}).toLong(),
              0);

    EXPECT_EQ(MessageLinker::send(counterHandle, "BEENDEN", QString(), 10000), 1);
    EXPECT_TRUE(serveUntil([&] { return counter.state() == QProcess::NotRunning; }, 15000));
}

namespace {

// The editor on one tariff, started as the management program starts it, its boxes
// logged into a file of its own and answered from `answers`.
class RatesmithFaultRoad : public RatesmithMainRoadTest {
protected:
    QString openEditor(const QString& tariff, const QString& answers)
    {
        QProcessEnvironment env = x.env;
        env.insert("VANTREL_MESSAGEBOX_LOG", editorLog());
        env.insert("VANTREL_MESSAGEBOX_ANSWERS", answers);
        QFile::remove(editorLog());
        editor.setProcessEnvironment(env);
        editor.setProcessChannelMode(QProcess::ForwardedChannels);
        editor.start(QStringLiteral(VANTREL_BIN_DIR "/Ratesmith"), {"/Prop", tariff, "/Usr", "", "/hWnd", box.handle()});
        if (!editor.waitForStarted(5000))
            return {};
        const QString dialog = x.windowNamed("Eigenschaften von " + tariff);
        serveUntil([] { return false; }, 800);   // drawn
        return dialog;
    }

    void keys(const QString& window, const QStringList& k)
    {
        x.run({"windowfocus", "--sync", window});
        x.run(QStringList{"key", "--delay", "150"} + k);
        serveUntil([] { return false; }, 400);
    }

    void type(const QString& window, const QString& text)
    {
        x.run({"windowfocus", "--sync", window});
        x.run({"type", "--delay", "40", text});
    }

    QString editorLog() const { return home + "/editor-boxes.log"; }
    QString editorBoxes() const
    {
        QFile f(editorLog());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    bool editorEnded() { return serveUntil([&] { return editor.state() == QProcess::NotRunning; }, 20000); }

    void SetUp() override
    {
        RatesmithMainRoadTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(box.listen());
        QObject::connect(&box, &MessageLinker::textReceived, [this](const QString& t) { received << t; });
    }

    MessageLinker box;
    QStringList received;
};

} // namespace

// A used volume larger than the row can hold: refused with a message, the dialog stays
// open, the row keeps its value and the caller hears of no change.
TEST_F(RatesmithFaultRoad, TooLargeVolumeIsRefusedAndTheDialogStays)
{
    const QString path = makeProviderDatabase("Testtarif", {wholeDay()}, {wholeDay()});
    const auto used = [&] {
        db::Database d = db::Database::open(path);
        return d.scalar("SELECT DatenvolumenZeitraumAngefallenBytes FROM Provider WHERE Providername = 'Testtarif'")
            .toCurrency();
    };
    const Currency before = used();
    ASSERT_NO_FATAL_FAILURE(startCounter());
    const QString dialog = openEditor("Testtarif", "");
    ASSERT_FALSE(dialog.isEmpty()) << "no properties window";
    // "Datenvolumen" is the sixth page; from its tab the used volume is the sixth stop,
    // its unit the seventh: the largest unit first (a unit rescales the number), then the number.
    keys(dialog, {"ctrl+Tab", "ctrl+Tab", "ctrl+Tab", "ctrl+Tab", "ctrl+Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab",
                  "Tab", "End", "shift+Tab", "ctrl+a"});
    type(dialog, "1000000000");
    ASSERT_NO_FATAL_FAILURE(picture("ratesmith_fault_volume_typed.png"));
    keys(dialog, {"Return"});
    ASSERT_TRUE(serveUntil([&] { return editorBoxes().contains("ist zu groß und kann nicht gespeichert werden."); },
                           15000))
        << editorBoxes().toStdString();
    EXPECT_TRUE(editorBoxes().startsWith("warning|Das angegebene Datenvolumen von 1000000000 GB ist zu groß"))
        << editorBoxes().toStdString();
    EXPECT_FALSE(x.run({"search", "--onlyvisible", "--name", "^Eigenschaften von Testtarif$"}).isEmpty());
    EXPECT_EQ(editor.state(), QProcess::Running);
    EXPECT_EQ(used(), before);
    keys(dialog, {"Escape"});
    ASSERT_TRUE(editorEnded());
    EXPECT_TRUE(received.isEmpty()) << received.join(',').toStdString();
    EXPECT_EQ(MessageLinker::send(counterHandle, "BEENDEN", QString(), 10000), 1);
}

// Renaming an own tariff through the name box: confirmed, every connection target
// bound to it (dial-up, ISDN, manual; every user's) follows the new name; refused,
// nothing changes and the notice comes without an icon.
TEST_F(RatesmithFaultRoad, RenameCarriesTheTargetsAlongOrChangesNothing)
{
    const QString from = "Surf Tag", to = "Surf Tag Plus";
    const QString path = makeProviderDatabase(from, {wholeDay()}, {wholeDay()}, true);
    ASSERT_NO_FATAL_FAILURE(startCounter());
    // Refused first: the tariff keeps its name for the second, confirmed try.
    const struct {
        const char* answer;
        bool renamed;
    } cases[] = {{"cancel", false}, {"ok", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        const struct {
            const char* section;
            const char* key;
            QString tariff;
        } targets[] = {{"Phonebook", "RASProvider_Büro", from},      {"Phonebook", "ISDN2Provider_0301234", from},
                       {"Phonebook", "ManualProvider_Handy", from},  {"Gast_Phonebook", "RASProvider_Modem", from},
                       {"Phonebook", "ModemProvider_Alt", "Testtarif"}};
        {
            settings::SettingsStore s(settings::SettingsStore::defaultFilePath());
            for (const auto& t : targets)
                s.save(t.section, t.key, t.tariff);
            ASSERT_TRUE(s.sync());
        }
        received.clear();
        const QString dialog = openEditor(from, c.answer);
        ASSERT_FALSE(dialog.isEmpty()) << "no properties window; " << editorBoxes().toStdString();
        // A click into the name box at the top of "Allgemein"; leaving it renames.
        x.run({"mousemove", "--window", dialog, "420", "56", "click", "1"});
        keys(dialog, {"ctrl+a"});
        type(dialog, to);
        keys(dialog, {"Tab"});
        ASSERT_TRUE(serveUntil([&] { return editorBoxes().contains("okcancel|"); }, 15000)) << editorBoxes().toStdString();
        ASSERT_NO_FATAL_FAILURE(picture(QString("ratesmith_fault_rename_%1.png").arg(c.answer)));
        keys(dialog, {"Escape"});
        ASSERT_TRUE(editorEnded());

        const QString boxes = editorBoxes();
        EXPECT_TRUE(boxes.startsWith("okcancel|Der Name des Tarifs wird jetzt von 'Surf Tag' in 'Surf Tag Plus' geändert.\n"))
            << boxes.toStdString();
        EXPECT_EQ(boxes.contains("plain|Der Name des Tarifs wurde nicht geändert.\n"), !c.renamed) << boxes.toStdString();
        EXPECT_FALSE(boxes.contains("information|")) << boxes.toStdString();
        db::Database d = db::Database::open(path);
        EXPECT_EQ(d.scalar("SELECT COUNT(*) FROM Provider WHERE Providername = ?", {db::Value(to)}).toLong(),
                  c.renamed ? 1 : 0);
        settings::SettingsStore s(settings::SettingsStore::defaultFilePath());
        for (const auto& t : targets)
            EXPECT_EQ(s.get(t.section, t.key), t.tariff == from && c.renamed ? to : t.tariff) << t.key;
        EXPECT_EQ(received.contains("INTERNET-TARIFE_AKTUALISIEREN"), c.renamed);
    }
    EXPECT_EQ(MessageLinker::send(counterHandle, "BEENDEN", QString(), 10000), 1);
}

// The wizard's import refuses, one after the other, a damaged Jet file (the
// library would loop on its catalog and take memory without end) and two tariff
// files whose periods the editor's save would refuse (hours shared, hours left
// open): each time an error box comes up, the editor stays up on the file page,
// and the provider database keeps exactly what it had. The box texts are those
// of TariffImport::errorText over the reader's reasons (ExchangeTest, TariffFileTest).
TEST_F(RatesmithMainRoadTest, WizardRefusesDamagedAndInconsistentFilesAndStaysUp)
{
    const QString path = makeProviderDatabase("Testtarif", {wholeDay()}, {wholeDay()});
    const auto snapshot = [&] {
        db::Database d = db::Database::open(path);
        QStringList rows;
        for (const char* sql : {"SELECT Count(*) FROM Provider", "SELECT Count(*) FROM [Providertarife Werktage]",
                                "SELECT Count(*) FROM [Providertarife Wochenenden]"})
            rows << d.scalar(QString::fromUtf8(sql)).toString();
        return rows;
    };
    const QStringList before = snapshot();

    const QString damaged = home + "/Kaputt.vnp";
    QFile::remove(damaged);
    ASSERT_TRUE(QFile::copy(QStringLiteral(VANTREL_SOURCE_DIR "/fuzz/regressions/jet_file/catalog-block-copied.mdb"),
                            damaged));
    const auto tariffWith = [&](const QString& file, std::vector<std::pair<int, int>> weekdays) {
        tariffile::TariffFileContent c;
        for (const db::FieldDef& f : tariffile::providerLayout().fields)
            c.provider.emplace_back(f.name, db::Value());
        tariffile::setField(c.provider, "Providername", QString("Surf Import"));
        tariffile::setField(c.provider, "Freiminuten", db::Value(std::int64_t(0)));
        for (const auto& [b, e] : weekdays)
            c.weekdays.push_back({{"Beginn", db::Value(b)}, {"Ende", db::Value(e)},
                                  {"Gebühren", db::Value(*Currency::parse("0.0391"))},
                                  {"Zeiteinheit", db::Value(std::int64_t(1))}});
        c.weekends = {{{"Beginn", db::Value(0)}, {"Ende", db::Value(24)},
                       {"Gebühren", db::Value(*Currency::parse("0.0191"))}, {"Zeiteinheit", db::Value(std::int64_t(1))}}};
        tariffile::TariffFileWriter::write(home + "/" + file, c);
        return home + "/" + file;
    };
    const QString overlapping = tariffWith("Ueberschneidung.vnp", {{0, 9}, {8, 24}});
    const QString gap = tariffWith("Luecke.vnp", {{0, 8}, {9, 24}});

    // The editor takes the Administrator's session from the counter.
    ASSERT_NO_FATAL_FAILURE(startCounter());
    ASSERT_FALSE(x.windowNamed("Mein Vantrel").isEmpty());
    MessageLinker caller;
    ASSERT_TRUE(caller.listen());
    editor.setProcessEnvironment(withRealBoxes());
    editor.setProcessChannelMode(QProcess::ForwardedChannels);
    editor.start(QStringLiteral(VANTREL_BIN_DIR "/Ratesmith"), {"/New", "/Usr", "", "/hWnd", caller.handle()});
    ASSERT_TRUE(editor.waitForStarted(5000));
    const QString wizard = x.windowNamed("Vantrel - Assistent zum Hinzufügen von Tarifen");
    ASSERT_FALSE(wizard.isEmpty()) << "no wizard";
    const auto keys = [&](const QString& window, const QStringList& k) {
        x.run(QStringList{"windowfocus", "--sync", window});
        x.run(QStringList{"key", "--delay", "120"} + k);
    };
    const auto vantrelWindows = [&] {
        return x.run({"search", "--name", "^Vantrel$"}).split('\n', Qt::SkipEmptyParts);
    };
    keys(wizard, {"Return"});   // page 2
    // Back from "Weiter >" to the option group, the second option: the path box gets the focus.
    keys(wizard, {"shift+Tab", "shift+Tab", "Down", "space"});
    int n = 0;
    for (const QString& file : {damaged, overlapping, gap}) {
        SCOPED_TRACE(file.toStdString());
        keys(wizard, {"ctrl+a"});
        x.run({"type", "--delay", "40", file});
        // Other programs have windows of that title too: the box is the new one.
        const QStringList others = vantrelWindows();
        keys(wizard, {"Return"});
        QString box;
        ASSERT_TRUE(serveUntil([&] {
            for (const QString& w : vantrelWindows())
                if (!others.contains(w))
                    box = w;
            return !box.isEmpty();
        }, 30000)) << "no error box";
        ASSERT_TRUE(x.picture(QString("ratesmith_xvfb_wizard_refused_%1.png").arg(n++), 500));
        EXPECT_EQ(editor.state(), QProcess::Running);
        keys(box, {"Return"});
        ASSERT_TRUE(serveUntil([&] { return !vantrelWindows().contains(box); }, 10000));
        // Still on the file page of the same wizard.
        EXPECT_EQ(x.windowNamed("Vantrel - Assistent zum Hinzufügen von Tarifen", 5000), wizard);
        EXPECT_EQ(snapshot(), before);
    }
    editor.kill();
    editor.waitForFinished(5000);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(MessageLinker::send(counterHandle, "BEENDEN", QString(), 10000), 1);
    EXPECT_TRUE(serveUntil([&] { return counter.state() == QProcess::NotRunning; }, 15000));
}
