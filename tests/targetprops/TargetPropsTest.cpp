// Dial-up target properties, auto-run entries, desktop shortcuts and auto-connect:
// the rules as tables, the stores against a real connection database and settings
// file, and the forms driven offscreen (pictures in the test output folder).
#include "targets/AutoConnectSettings.h"
#include "targets/AutoRunEntry.h"
#include "targets/DialUpTargetProperties.h"
#include "targets/ShortcutLink.h"
#include "targets/frmAutoAusfuehren.h"
#include "targets/frmAutoVerbinden.h"
#include "targets/frmVerbindungszielRAS.h"
#include "targets/frmVerknuepfung.h"

#include "CounterCommandLine.h"

#include "TestEnv.h"

#include "conndb/ConnectionDatabase.h"
#include "db/Database.h"
#include "settings/SettingsStore.h"
#include "shell/DesktopEntry.h"
#include "sys/MessageBoxService.h"
#include "userdb/ProviderDatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::app::targets;

namespace {

// Leaves the form shown after the grab, so the checks that follow run on a visible window. The
// output folder is created on demand. A failed save is recorded as a test failure, but the calling
// test goes on.
void picture(QWidget& w, const QString& name)
{
    w.show();
    QDir().mkpath(test::outputDir());
    EXPECT_TRUE(w.grab().save(test::outputDir() + QStringLiteral("/targetprops-") + name + QStringLiteral(".png")));
}

// A user's connection database and the provider database with three German tariffs.
struct Fixture {
    // Builds both databases inside the temporary folder. The checks here are EXPECT because
    // googletest's fatal ASSERT macros return from the function and cannot be used in a
    // constructor, so a test continues even if building the database failed.
    Fixture()
    {
        session.sSectionPhonebook = QStringLiteral("Gast_Phonebook");
        session.sSectionOptions = QStringLiteral("Gast_Options");
        session.sAppPath = dir.path() + QStringLiteral("/bin/");
        session.sDatenordner = dir.path() + QStringLiteral("/");
        session.sVerbindungsDB = dir.filePath(QStringLiteral("Vantrel530.mdb"));
        session.databaseKey = QByteArrayLiteral("gast-key");
        session.sUrsprungsbenutzername = QStringLiteral("Gast");
        session.providerDatabase = dir.filePath(QStringLiteral("VNProvider.dat"));
        // The file is built with the same key that rows() and the tests later pass to open().
        // Change the key in one place and those reads no longer match the file.
        EXPECT_FALSE(conndb::ConnectionDatabase::BuildNewDB(session.sVerbindungsDB, session.databaseKey, 0, true).failed);
        // The provider database is created without a key. The handle is local, so it is closed
        // before a test hands the path to countryTariffList or to a form.
        db::Database p = db::Database::create(session.providerDatabase);
        p.createTable(userdb::ProviderDatabase::providerTable());
        // Inserted out of order and in mixed case on purpose for the sort check: the expected list
        // is alpha, Mitte, Zeta, while a plain byte order would put alpha last.
        for (const char* name : {"Zeta", "alpha", "Mitte"})
            p.execute(QStringLiteral("INSERT INTO Provider (Providername, Land) VALUES (?, 0)"), {QString::fromUtf8(name)});
        // The one tariff with Land 1. It must not turn up in the list for country 0, and it later
        // serves as a stored tariff that is not on offer.
        p.execute(QStringLiteral("INSERT INTO Provider (Providername, Land) VALUES ('Wien', 1)"));
    }
    // Opens its own connection for each call, so the result is what reached the database file and
    // not what a form still holds in its list.
    std::vector<conndb::AutoRunRow> rows(const QString& entry)
    {
        db::Database c = db::Database::open(session.sVerbindungsDB, {}, session.databaseKey);
        return conndb::readAutoRunRows(c, entry);
    }

    // Must stay the first member: settings takes its path from dir while it is being initialised,
    // and members are destroyed in reverse order, so the folder goes last.
    QTemporaryDir dir;
    TargetPropsSession session;
    settings::SettingsStore settings{dir.filePath(QStringLiteral("Vantrel.ini"))};
    // Records each box in shown and takes the replies from answers, so no test waits for a click.
    // Tests clear shown before they count boxes again.
    sys::ScriptedMessageBoxService boxes;
};

// Notes the requested help topics instead of opening them, so a test can compare the list.
struct HelpHost : DialUpTargetHost {
    void openHelpTopic(const QString& topic) override { topics << topic; }
    QStringList topics;
};

} // namespace

TEST(TargetPropsRules, LeadTimeChecks)
{
    using V = LeadTimeCheck::Verdict;
    // The limit of 60 is inclusive. A leading number is enough and blanks inside it are skipped:
    // "7 s" gives 7 and " 1 5" gives 15. Zero counts as a deliberate entry just when typed as "0";
    // "00" and "0.0" are treated like text. An empty field passes and stays empty.
    const struct {
        const char* typed;
        V verdict;
        const char* stored;
    } cases[] = {
        {"60", V::Ok, "60"},        {"61", V::TooLong, ""},    {"-5", V::Negative, ""},   {"abc", V::NotANumber, ""},
        {"00", V::NotANumber, ""},  {"0.0", V::NotANumber, ""}, {"0", V::AskZero, "0"},    {"", V::Ok, ""},
        {"7 s", V::Ok, "7"},        {"45", V::Ok, "45"},        {" 1 5", V::Ok, "15"},     {"2.5", V::Ok, "2.5"},
    };
    for (const auto& c : cases) {
        const LeadTimeCheck r = checkLeadTime(QString::fromUtf8(c.typed));
        EXPECT_EQ(r.verdict, c.verdict) << c.typed;
        // Compared for refused input as well: TooLong, Negative and NotANumber must leave the
        // stored text empty.
        EXPECT_EQ(r.stored, QString::fromUtf8(c.stored)) << c.typed;
    }
    EXPECT_TRUE(leadTimeMessage(V::NotANumber).startsWith("Geben Sie für die Verbindungs-Vorlaufzeit\neinen Wert"));
    EXPECT_TRUE(leadTimeMessage(V::Negative).startsWith("Die Verbindungs-Vorlaufzeit kann nicht negativ sein!\n"));
}

TEST(TargetPropsRules, ProgramNamesFromPaths)
{
    // The name starts after the last slash or backslash and loses just its last ending, so
    // archiv.tar.gz becomes archiv.tar. A dot in a folder name is no ending: /home/a.b/run gives
    // run. An empty path gives an empty name.
    const std::pair<const char*, const char*> cases[] = {
        {"/usr/lib/Mail/mail.exe", "mail"}, {"C:\\Programme\\Mail\\mail.exe", "mail"}, {"archiv.tar.gz", "archiv.tar"},
        {"/opt/tool", "tool"},              {"/home/a.b/run", "run"},                  {"", ""},
    };
    for (const auto& [path, name] : cases)
        EXPECT_EQ(GetProgNameFromPath(QString::fromUtf8(path)), QString::fromUtf8(name)) << path;
}

// Settings are kept per entry, with the entry name appended to the key, as in RASProvider_Büro.
// The steps build on each other: each block starts from what the previous save left in the store.
TEST(TargetPropsRules, PhonebookKeysLoadedAndSaved)
{
    Fixture f;
    const QString s = f.session.sSectionPhonebook;
    // "(Keiner)" comes first and stands outside the sorting. In loaded and saved values the same
    // choice is an empty tariff, not this text.
    const QStringList tariffs = countryTariffList(f.session.providerDatabase, 0);
    EXPECT_EQ(tariffs, (QStringList{"(Keiner)", "alpha", "Mitte", "Zeta"}));

    // Nothing stored: record, "(Keiner)", no keep-alive, global lead time.
    DialUpTargetValues v = loadDialUpTarget(f.settings, s, "Büro", false, tariffs);
    EXPECT_TRUE(v.record);
    EXPECT_TRUE(v.tariff.isEmpty());
    EXPECT_FALSE(v.keepAlive);

    // "Don't record" with a tariff still writes the tariff, the lead time and keep-alive.
    saveDialUpTarget(f.settings, s, "Büro", {false, "Mitte", true, "45"});
    EXPECT_EQ(f.settings.get(s, "RASConnection_Büro", "x"), "Don't record");
    EXPECT_EQ(f.settings.get(s, "RASProvider_Büro"), "Mitte");
    EXPECT_EQ(f.settings.get(s, "RASHandshakeTime_Büro"), "45");
    EXPECT_EQ(f.settings.get(s, "RASAlwaysStayOnline_Büro"), "1");
    v = loadDialUpTarget(f.settings, s, "Büro", false, tariffs);
    EXPECT_FALSE(v.record);
    EXPECT_EQ(v.tariff, "Mitte");
    EXPECT_TRUE(v.keepAlive);
    EXPECT_EQ(v.leadTime, "45");
    EXPECT_TRUE(loadDialUpTarget(f.settings, s, "Büro", true, tariffs).record);   // from the start page

    // "(Keiner)" deletes the tariff and leaves lead time and keep-alive as they were.
    saveDialUpTarget(f.settings, s, "Büro", {true, "", false, "7"});
    // The default "x" tells an empty stored value from a missing key. Recording is stored as an
    // empty string, so without the default both cases would look alike.
    EXPECT_EQ(f.settings.get(s, "RASConnection_Büro", "x"), "");
    EXPECT_FALSE(f.settings.contains(s, "RASProvider_Büro"));
    EXPECT_EQ(f.settings.get(s, "RASHandshakeTime_Büro"), "45");
    EXPECT_EQ(f.settings.get(s, "RASAlwaysStayOnline_Büro"), "1");

    // A tariff no longer offered reads as "(Keiner)".
    f.settings.save(s, "RASProvider_Büro", "Wien");
    EXPECT_TRUE(loadDialUpTarget(f.settings, s, "Büro", false, tariffs).tariff.isEmpty());

    // Without a provider database only "(Keiner)" is offered.
    EXPECT_EQ(countryTariffList(f.dir.filePath("fehlt.dat"), 0), QStringList{"(Keiner)"});
}

// A row's switches are the trimmed typed switches, then " *#+" if the box is ticked, then " ++++"
// and the seconds if the delay is above zero. So " -x ", ticked, 15 gives "-x *#+ ++++15". With no
// typed switches the leading blank stays, as in " ++++60".
TEST(TargetPropsRules, AutoRunRowsComposedFromTheDialog)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("mail.sh");
    // An empty file is enough, since a path that is no address must lead to an existing file. The
    // temporary QFile closes it again at the end of the statement.
    QFile(file).open(QIODevice::WriteOnly);
    using K = AutoRunOutcome::Kind;
    const struct {
        AutoRunDraft draft;
        K kind;
        const char* shown;
        const char* switches;
    } cases[] = {
        {{file, " -x ", true, 15, 2}, K::Row, "mail", "-x *#+ ++++15"},
        {{file, "", false, 60, 0}, K::Row, "mail", " ++++60"},
        {{file, "-x", false, 0, 1}, K::Row, "mail", "-x"},
        {{file, "", true, 0, 0}, K::Row, "mail", " *#+"},
        // Addresses: never a delay; capitals are an address for OK too.
        {{"www.example.de", "", false, 30, 0}, K::Row, "www.example.de", ""},
        {{"WWW.EXAMPLE.DE", "a", true, 30, 0}, K::Row, "WWW.EXAMPLE.DE", "a *#+"},
        // https is no address here: a file that does not exist.
        {{"https://example.de", "", false, 0, 0}, K::NotFound, "", ""},
        {{dir.path(), "", false, 0, 0}, K::NotFound, "", ""},   // a folder
        {{"   ", "", false, 0, 0}, K::EmptyPath, "", ""},
        {{QString(300, u'n'), "", false, 0, 0}, K::InvalidName, "", ""},
    };
    for (const auto& c : cases) {
        const AutoRunOutcome r = composeAutoRunRow(c.draft);
        EXPECT_EQ(r.kind, c.kind) << c.draft.path.toStdString();
        // For a refused draft there is no row to compare, so the empty strings in those table
        // lines are placeholders and are not checked.
        if (c.kind != K::Row)
            continue;
        EXPECT_EQ(r.row.shownName, QString::fromUtf8(c.shown));
        EXPECT_EQ(r.row.switches, QString::fromUtf8(c.switches));
        EXPECT_EQ(r.row.mode, c.draft.mode);
    }
    // A folder exists on disk but does not count as a file, so it gets the same message as a
    // missing path, with the path named in it.
    EXPECT_EQ(composeAutoRunRow({dir.path(), "", false, 0, 0}).message,
              "Die angegebene Datei " + dir.path() + " wurde nicht gefunden!\nGeben Sie einen gültigen Pfad zu einer "
              "vorhandenen Datei an.");
}

TEST(TargetPropsRules, PathNoticeSwitchesAutoBeenden)
{
    // The previous notice is an input of pathNotice, because the new state can depend on the old
    // one. This is the starting state, with the box enabled and the standard text.
    const PathNotice standard{true, autoBeendenStandardText()};
    const PathNotice www = pathNotice("www.x.de", standard, true, {});
    EXPECT_FALSE(www.boxEnabled);
    EXPECT_TRUE(www.label.startsWith("Sie haben eine Internet-Adresse"));
    // The rule for an address differs from the one in composeAutoRunRow: https disables the box
    // here but ends as NotFound there, and capitals are no address here but are one there.
    // Aligning the two would break one of the tables.
    EXPECT_FALSE(pathNotice("https://x", standard, true, {}).boxEnabled);
    EXPECT_TRUE(pathNotice("WWW.X.DE", standard, true, {}).boxEnabled);   // letter case counts here

    const PathNotice lnk = pathNotice("/home/a/Start.lnk", standard, true, {});
    EXPECT_FALSE(lnk.boxEnabled);
    EXPECT_TRUE(lnk.label.startsWith("Sie haben eine Verknüpfung mit /home/a/Start.lnk für AutoAusführen"));
    // Loading a row for editing names the row, not the path.
    EXPECT_TRUE(pathNotice("/home/a/Start.lnk", standard, false, "Start").label.startsWith(
        "Sie haben eine Verknüpfung mit Start für"));
    // The ending removed: the box and the standard text come back.
    const PathNotice back = pathNotice("/home/a/Start.l", lnk, true, {});
    EXPECT_TRUE(back.boxEnabled);
    EXPECT_EQ(back.label, autoBeendenStandardText());
    EXPECT_EQ(delayText(15), "AutoAusführen erfolgt 15 sek nach Verbindungsaufbau");
}

TEST(TargetPropsShortcut, DesktopEntryStartsTheCounterForTheTarget)
{
    // The name carries the end mark "*#+" directly behind it, so a name with blanks can be found
    // again once the arguments are joined with blanks. The icon is 1 for the manual case; the
    // dial-up cases give 3 for kind 5 and 2 for kind 1.
    const struct {
        ShortcutRequest request;
        QStringList args;
        const char* commandLine;   // what the counter joins
        int icon;
    } cases[] = {
        {{true, "Test", "Gast", false, "/opt/vantrel/", "/d", 5},
         {"/StartMan", "Test*#+", "/Benutzer", "Gast"}, "/StartMan Test*#+ /Benutzer Gast", 1},
        {{false, "Einwahl", "", true, "/opt/vantrel/", "/d", 5},
         {"/StartRas", "Einwahl*#+", "/AutoBeenden", "/Benutzer"}, "/StartRas Einwahl*#+ /AutoBeenden /Benutzer", 3},
        {{false, "Mein DSL \"schnell\" $HOME; rm", "Anna Maria", false, "/opt/vantrel/", "/d", 1},
         {"/StartRas", "Mein DSL \"schnell\" $HOME; rm*#+", "/Benutzer", "Anna Maria"},
         "/StartRas Mein DSL \"schnell\" $HOME; rm*#+ /Benutzer Anna Maria", 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shortcutArguments(c.request), c.args);
        EXPECT_EQ(shortcutIconIndex(c.request.manual, c.request.iOSKind), c.icon);
        // The Exec line as the desktop splits it, joined as the counter joins its arguments.
        const shell::ShellLinkData link = shortcutLink(c.request);
        // A full round trip: quote for the Exec line, split as a desktop would, parse as the
        // counter does. The name with quotes, a dollar sign and a semicolon must come back as one
        // argument, unchanged, or the shortcut would start another target.
        const QString exec = shell::execCommand(link.target, link.arguments);
        QStringList argv = shell::splitExecCommand(exec);
        // Also removes the program path, which has to happen before fromArguments, since that
        // takes the arguments without the program.
        EXPECT_EQ(argv.takeFirst(), "/opt/vantrel/Vantrel");
        const counter::CounterCommandLine line = counter::CounterCommandLine::fromArguments(argv);
        EXPECT_EQ(line.text(), QString::fromUtf8(c.commandLine));
        EXPECT_EQ(line.startName().value_or("?"), c.request.name);
        EXPECT_EQ(line.hasStartMan(), c.request.manual);
        EXPECT_EQ(line.autoBeenden(), c.request.autoBeenden);
        // The user name is compared in capitals, so Gast is read back as GAST. A bare /Benutzer
        // with nothing behind it stands for ADMINISTRATOR.
        EXPECT_EQ(line.benutzerName(), c.request.user.isEmpty() ? QString("ADMINISTRATOR") : c.request.user.toUpper());
    }
    // File names: what a file name cannot hold is replaced, and no hidden file.
    EXPECT_EQ(shortcutFileName("Büro DSL"), "Büro DSL.desktop");
    // Slash, backslash and line break each become one underscore. A name that starts with a dot
    // gets an underscore in front instead, so ".." keeps both its dots.
    EXPECT_EQ(shortcutFileName("A/B\\C\nD"), "A_B_C_D.desktop");
    EXPECT_EQ(shortcutFileName(".."), "_...desktop");
    // Measured in UTF-8 bytes, as Linux file systems do, and with the ending included. 400 times ü
    // would be 800 bytes, so a limit counted in characters would still be too long.
    EXPECT_LE(shortcutFileName(QString(400, u'ü')).toUtf8().size(), 255);
}

TEST(TargetPropsShortcut, DialogWritesTheDesktopFileAndReplacesIt)
{
    QTemporaryDir desktop;
    sys::ScriptedMessageBoxService boxes;
    ShortcutRequest request{true, "Test", "Gast", false, "/opt/vantrel/", desktop.path(), 5};
    {
        // The file is written by the OK click, not by the constructor. The target path and the
        // name both come from the request, which is why a second dialog with the same request
        // meets the same file.
        frmVerknuepfung dialog(request, boxes, nullptr);
        EXPECT_TRUE(dialog.Label1->text().startsWith(
            "Vantrel erstellt eine Verknüpfung mit der manuell gestarteten Verbindung 'Test' auf dem Desktop."));
        EXPECT_FALSE(dialog.chkBeenden->isChecked());
        picture(dialog, "frmVerknuepfung");
        dialog.Command2->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    const QString file = desktop.filePath("Test.desktop");
    shell::DesktopEntryFile entry = shell::DesktopEntryFile::load(file);
    const QString group = QStringLiteral("Desktop Entry");
    // Just the argument with the end mark is quoted, because * and # are reserved characters in an
    // Exec line and have to stand inside quotes.
    EXPECT_EQ(entry.value(group, "Exec"), "/opt/vantrel/Vantrel /StartMan \"Test*#+\" /Benutzer Gast");
    EXPECT_EQ(entry.value(group, "Path"), "/opt/vantrel/");
    EXPECT_EQ(entry.value(group, "Comment"), "Startet Vantrel und zeichnet eine neue Verbindung mit Test auf.");
    EXPECT_EQ(entry.value(group, "X-Vantrel-IconIndex"), "1");
    // Some desktops refuse to start a .desktop file from the desktop folder unless it is marked
    // executable.
    EXPECT_TRUE(QFileInfo(file).isExecutable());

    // A second shortcut for the same target, box ticked, replaces the first.
    {
        frmVerknuepfung dialog(request, boxes, nullptr);
        // The request still says false for this option, so the new Exec line shows that the box in
        // the dialog decides what is written.
        dialog.chkBeenden->setChecked(true);
        dialog.Command2->click();
    }
    // The entry object holds the contents of the first file, so it has to be loaded again to see
    // the replacement.
    entry = shell::DesktopEntryFile::load(file);
    EXPECT_EQ(entry.value(group, "Exec"), "/opt/vantrel/Vantrel /StartMan \"Test*#+\" /AutoBeenden /Benutzer Gast");
    EXPECT_EQ(QDir(desktop.path()).entryList(QDir::Files).size(), 1);
    EXPECT_TRUE(boxes.shown.isEmpty());

    // A desktop that cannot be written says so instead of closing as if it worked.
    request.desktopFolder = "/proc/kein-desktop";
    frmVerknuepfung failing(request, boxes, nullptr);
    failing.Command2->click();
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(boxes.shown[0].text.startsWith("Die Verknüpfung konnte nicht auf dem Desktop erstellt werden."));
}

// Waiting times are stored in units of five seconds, not as a list index: 12 means 60 seconds and
// 720 means 3600 seconds, the "60 Minuten" entry. Loading has to find the index again from the
// stored number.
TEST(TargetPropsAutoConnect, ThirteenIntervalsStoredAndSelected)
{
    QTemporaryDir dir;
    settings::SettingsStore settings(dir.filePath("v.ini"));
    const QStringList entries = sortedEntries({"zuhause", "Büro", "DSL"});
    EXPECT_EQ(entries, (QStringList{"Büro", "DSL", "zuhause"}));
    const int stored[] = {1, 3, 6, 12, 24, 36, 60, 120, 180, 360, 540, 720, 1440};
    // Fatal, because the loop below reads both arrays up to index 12.
    ASSERT_EQ(kAutoConnectIntervalCount, 13);
    for (int i = 0; i < 13; ++i) {
        EXPECT_EQ(kAutoConnectIntervals[i].fiveSecondUnits, stored[i]);
        ASSERT_TRUE(saveAutoConnect(settings, "O", true, "DSL", i));
        EXPECT_EQ(settings.get("O", "AutoConnect5SecondsIntervals"), QString::number(stored[i]));
        const AutoConnectChoice c = loadAutoConnect(settings, "O", entries);
        EXPECT_TRUE(c.on);
        // DSL is at index 1 of the sorted list. The index refers to the list passed to the load,
        // so the dialog has to fill its box in that same order.
        EXPECT_EQ(c.entryIndex, 1);
        EXPECT_EQ(c.intervalIndex, i);
    }
    EXPECT_EQ(QString::fromUtf8(kAutoConnectIntervals[11].text), "60 Minuten");

    // Off keeps entry and interval for the next time.
    ASSERT_TRUE(saveAutoConnect(settings, "O", false, "Büro", 0));
    EXPECT_EQ(settings.get("O", "AutoConnect"), "0");
    EXPECT_EQ(settings.get("O", "AutoConnectRAS"), "DSL");
    EXPECT_EQ(settings.get("O", "AutoConnect5SecondsIntervals"), "1440");

    // On without a waiting time is refused, nothing written ("0" used to be stored).
    settings.save("O", "AutoConnect5SecondsIntervals", "100");
    // 100 matches none of the thirteen values, so the load reports -1 for no selection and does
    // not fall back to a neighbouring interval. This differs from a missing value, which gives the
    // default.
    const AutoConnectChoice odd = loadAutoConnect(settings, "O", entries);
    EXPECT_EQ(odd.intervalIndex, -1);
    EXPECT_FALSE(saveAutoConnect(settings, "O", true, "DSL", odd.intervalIndex));
    EXPECT_EQ(settings.get("O", "AutoConnect"), "0");
    EXPECT_EQ(settings.get("O", "AutoConnect5SecondsIntervals"), "100");

    // Nothing stored: off, the first entry, "10 Minuten"; a vanished entry gives the first.
    settings.deleteSection("O");
    // Stores an entry name but no interval, so one load covers both fallbacks: the unknown name
    // gives index 0, and the missing interval gives index 7, which is 120 units or 600 seconds.
    settings.save("O", "AutoConnectRAS", "Weg");
    const AutoConnectChoice fresh = loadAutoConnect(settings, "O", entries);
    EXPECT_FALSE(fresh.on);
    EXPECT_EQ(fresh.entryIndex, 0);
    EXPECT_EQ(fresh.intervalIndex, 7);
}

namespace {
// Stands in for the phonebook and the counter. An empty optional means Remote Access is missing,
// while an empty list means it is there but has no entries; the dialog treats the two differently.
// newPhonebookEntry swaps in the list that the next query is to find.
struct ConnectHost : AutoConnectDialogHost {
    std::optional<QStringList> phonebookEntries() override
    {
        ++asked;
        return entries;
    }
    void newPhonebookEntry() override
    {
        ++newEntryDialogs;
        entries = afterNewEntry;
    }
    // Joins command and parameter into one string, so a parameter sent by mistake would also fail
    // the comparison.
    void sendToCounter(const QString& command, const QString& parameter) override { sent << command + parameter; }
    std::optional<QStringList> entries, afterNewEntry;
    int asked = 0, newEntryDialogs = 0;
    QStringList sent;
};
} // namespace

TEST(TargetPropsAutoConnect, DialogLoadsWritesAndTellsTheCounter)
{
    QTemporaryDir dir;
    settings::SettingsStore settings(dir.filePath("v.ini"));
    sys::ScriptedMessageBoxService boxes;
    ConnectHost host;
    host.entries = QStringList{"DSL", "Büro"};
    settings.save("O", "AutoConnect", "1");
    settings.save("O", "AutoConnectRAS", "DSL");
    // 540 units of five seconds are 2700 seconds, the "45 Minuten" that the box must show after
    // loading.
    settings.save("O", "AutoConnect5SecondsIntervals", "540");
    {
        frmAutoVerbinden dialog(host, settings, boxes, "O", 5, nullptr);
        // Form_Load is called separately after construction and its result decides whether the
        // dialog may be used at all; false means there is nothing to connect to.
        ASSERT_TRUE(dialog.Form_Load());
        EXPECT_TRUE(dialog.optAutoVerbinden->isChecked());
        EXPECT_TRUE(dialog.cmbIntervall->isEnabled());
        EXPECT_EQ(dialog.cmbRASVerbindung->currentText(), "DSL");
        EXPECT_EQ(dialog.cmbIntervall->currentText(), "45 Minuten");
        picture(dialog, "frmAutoVerbinden");
        // Recreates the state that an unknown stored interval leads to. The refusal shows one box,
        // keeps the dialog usable for the next attempt and tells the counter nothing.
        dialog.cmbIntervall->setCurrentIndex(-1);
        dialog.cmdOK->click();   // refused: no waiting time
        EXPECT_EQ(boxes.shown.size(), 1);
        EXPECT_TRUE(host.sent.isEmpty());
        dialog.cmbIntervall->setCurrentIndex(0);
        dialog.cmbRASVerbindung->setCurrentText("Büro");
        dialog.cmdOK->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    // Comparing the whole list shows that exactly one message went out for the two OK clicks, and
    // that it belongs to the accepted one.
    EXPECT_EQ(host.sent, QStringList{"AUTOCONNECT_CONFIGURED"});
    EXPECT_EQ(settings.get("O", "AutoConnectRAS"), "Büro");
    EXPECT_EQ(settings.get("O", "AutoConnect5SecondsIntervals"), "1");

    // No entry: the question; No closes the dialog, Yes opens the system's dialog and looks again.
    host.entries = QStringList{};
    host.afterNewEntry = QStringList{};
    boxes.shown.clear();
    {
        frmAutoVerbinden dialog(host, settings, boxes, "O", 6, nullptr);
        // No answer is scripted at this point, and the question is then handled like a No: the
        // system's dialog is not opened.
        EXPECT_FALSE(dialog.Form_Load());
        ASSERT_EQ(boxes.shown.size(), 1);
        EXPECT_TRUE(boxes.shown[0].text.startsWith("Es sind keine Wählverbindungen im System eingerichtet!"));
        EXPECT_EQ(host.newEntryDialogs, 0);
    }
    // One Yes for each of the next two dialogs. The first asks once, finds the list still empty
    // and gives up; the second Yes is still waiting when the following dialog asks.
    boxes.answers = {sys::MessageBoxService::Answer::Yes, sys::MessageBoxService::Answer::Yes};
    {
        frmAutoVerbinden dialog(host, settings, boxes, "O", 5, nullptr);
        EXPECT_FALSE(dialog.Form_Load());   // still none after the system's dialog
        EXPECT_EQ(host.newEntryDialogs, 1);
    }
    host.afterNewEntry = QStringList{"Neu"};
    {
        frmAutoVerbinden dialog(host, settings, boxes, "O", 5, nullptr);
        EXPECT_TRUE(dialog.Form_Load());
        EXPECT_EQ(dialog.cmbRASVerbindung->currentText(), "Neu");
    }
    // Remote Access missing: the message, then the empty dialog.
    host.entries.reset();
    boxes.shown.clear();
    frmAutoVerbinden empty(host, settings, boxes, "O", 5, nullptr);
    EXPECT_TRUE(empty.Form_Load());
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(boxes.shown[0].text.startsWith("Das DFÜ-Netzwerk ist noch nicht installiert!"));
    EXPECT_EQ(empty.cmbRASVerbindung->count(), 0);
}

TEST(TargetPropsDialog, LoadsPagesAndWritesOnOk)
{
    Fixture f;
    HelpHost host;
    const QString s = f.session.sSectionPhonebook;
    f.settings.save(s, "RASConnection_Büro", "Don't record");
    f.settings.save(s, "RASProvider_Büro", "Mitte");
    f.settings.save(s, "RASAlwaysStayOnline_Büro", "1");
    f.settings.save(s, "RASHandshakeTime_Büro", "12");
    {
        // The block closes this connection before the form opens the same database file.
        db::Database c = db::Database::open(f.session.sVerbindungsDB, {}, f.session.databaseKey);
        conndb::replaceAutoRunRows(c, "Büro", {{"/bin/sh", "-c true *#+ ++++3", 1}, {"www.example.de", "", 0}});
    }
    // From the targets area: one tab, recording off; the stored rows in the list.
    frmVerbindungszielRAS dialog(host, f.settings, f.boxes, f.session, "Büro", false, nullptr);
    dialog.setHelpText("Sie können jetzt den Tarif einstellen.");
    EXPECT_EQ(dialog.tabKeys(), QStringList{"T"});
    EXPECT_TRUE(dialog.Option5->isChecked());
    // Recording off disables the tariff box but keeps its selection, so the tariff is still there
    // when recording is chosen again.
    EXPECT_FALSE(dialog.cmbProvider->isEnabled());
    EXPECT_EQ(dialog.cmbProvider->currentText(), "Mitte");
    EXPECT_TRUE(dialog.chkAufrechterhalten->isChecked());
    EXPECT_EQ(dialog.txtVorlaufzeit->text(), "12");
    ASSERT_EQ(dialog.Liste->topLevelItemCount(), 2);
    // The list shows a name derived from the path, "sh" for /bin/sh, while an address is shown in
    // full.
    EXPECT_EQ(dialog.Liste->topLevelItem(0)->text(0), "sh");
    EXPECT_EQ(dialog.Liste->topLevelItem(1)->text(0), "www.example.de");
    EXPECT_TRUE(dialog.cmdBearbeiten->isEnabled());
    picture(dialog, "frmVerbindungszielRAS-tarif");

    // Recording again: four tabs, and since keep-alive was on, it goes off with the message.
    dialog.optAufzeichnen->click();
    EXPECT_EQ(dialog.tabKeys(), (QStringList{"T", "A", "R", "V"}));
    EXPECT_FALSE(dialog.chkAufrechterhalten->isChecked());
    // The form switches to the keep-alive page by itself, so the user sees the option that the
    // message is about.
    EXPECT_EQ(dialog.currentPage(), "picVerbindungAufrechterhalten");
    ASSERT_EQ(f.boxes.shown.size(), 1);
    EXPECT_TRUE(f.boxes.shown[0].text.startsWith("Für diese Verbindung war bisher die Option"));
    picture(dialog, "frmVerbindungszielRAS-aufrechterhalten");
    dialog.TabStrip1->setCurrentIndex(1);
    EXPECT_EQ(dialog.currentPage(), "picAusführen");
    picture(dialog, "frmVerbindungszielRAS-autoausfuehren");
    dialog.TabStrip1->setCurrentIndex(3);
    picture(dialog, "frmVerbindungszielRAS-vorlaufzeit");
    // Emits the label's signal directly, which avoids having to hit the link text with a simulated
    // mouse click.
    dialog.lblInfoVorlaufzeit->linkActivated("#");
    EXPECT_EQ(host.topics, QStringList{"verschiedenes/vorlaufzeit.htm"});

    // Dropped files become rows in their order; remove works on exactly one selected row.
    dialog.Liste_OLEDragDrop({"/usr/bin/env", "/etc/hosts", "/tmp/x.url"});
    ASSERT_EQ(dialog.Liste->topLevelItemCount(), 5);
    EXPECT_EQ(dialog.Liste->topLevelItem(3)->text(0), "hosts");
    EXPECT_EQ(dialog.Liste->topLevelItem(4)->text(3), "0");
    dialog.Liste->topLevelItem(1)->setSelected(true);
    dialog.Liste->topLevelItem(2)->setSelected(true);
    dialog.cmdEntfernen_Click();   // two selected: nothing
    EXPECT_EQ(dialog.Liste->topLevelItemCount(), 5);
    dialog.Liste->clearSelection();
    dialog.Liste->topLevelItem(1)->setSelected(true);
    dialog.cmdEntfernen_Click();
    EXPECT_EQ(dialog.Liste->topLevelItemCount(), 4);

    // Lead time 61 is refused with nothing written; 0 asks, and OK then stores it.
    f.boxes.shown.clear();
    dialog.txtVorlaufzeit->setText("61");
    dialog.Command2->click();
    ASSERT_EQ(f.boxes.shown.size(), 1);
    EXPECT_EQ(f.boxes.shown[0].text, "Die Verbindungs-Vorlaufzeit kann nicht länger als 60 sek sein!");
    // The form shows recording chosen by now, but the store still says "Don't record": the lead
    // time is checked before the first key is written.
    EXPECT_EQ(f.settings.get(s, "RASConnection_Büro"), "Don't record");
    dialog.txtVorlaufzeit->setText("0");
    dialog.cmbProvider->setCurrentText("Zeta");
    // Replies to the question about a lead time of zero. Without an Ok here the test would not
    // show that zero can be stored.
    f.boxes.answers = {sys::MessageBoxService::Answer::Ok};
    dialog.Command2->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(f.settings.get(s, "RASConnection_Büro", "x"), "");
    EXPECT_EQ(f.settings.get(s, "RASProvider_Büro"), "Zeta");
    EXPECT_EQ(f.settings.get(s, "RASHandshakeTime_Büro"), "0");
    // Keep-alive was stored as "1" at the start. Choosing recording switched it off in the form,
    // and since a tariff is selected, that state is written too.
    EXPECT_EQ(f.settings.get(s, "RASAlwaysStayOnline_Büro"), "0");
    const auto rows = f.rows("Büro");
    ASSERT_EQ(rows.size(), 4u);
    // A row that nobody edited goes through the form and back into the database with its switches
    // unchanged, including the marks for the box and the delay.
    EXPECT_EQ(rows[0].startschalter, "-c true *#+ ++++3");
    EXPECT_EQ(rows[1].programm, "/usr/bin/env");
    EXPECT_EQ(rows[3].programm, "/tmp/x.url");
}

TEST(TargetPropsDialog, StartPageQuotesCancelAndAFailedWrite)
{
    Fixture f;
    HelpHost host;
    const QString s = f.session.sSectionPhonebook;
    f.settings.save(s, "RASConnection_A\"B", "Don't record");
    {
        // From the start page a "Don't record" entry opens with recording chosen; the quote
        // in the name refuses the programs page without list and buttons.
        frmVerbindungszielRAS dialog(host, f.settings, f.boxes, f.session, "A\"B", true, nullptr);
        EXPECT_TRUE(dialog.optAufzeichnen->isChecked());
        EXPECT_EQ(dialog.tabKeys().size(), 4);
        dialog.show();
        dialog.TabStrip1->setCurrentIndex(1);
        EXPECT_TRUE(dialog.Label1->text().startsWith("Für die DFÜ-Verbindung 'A\"B' können keine Programme"));
        // isHidden reports a widget that was hidden explicitly, so this does not pass merely
        // because a page or the window is out of view.
        EXPECT_TRUE(dialog.Liste->isHidden());
        EXPECT_TRUE(dialog.cmdHinzufuegen->isHidden());
        picture(dialog, "frmVerbindungszielRAS-anfuehrungszeichen");
        dialog.Command2->click();
        // Nothing was changed in the form, yet OK replaces "Don't record" with an empty value,
        // because the form was opened with recording chosen.
        EXPECT_EQ(f.settings.get(s, "RASConnection_A\"B", "x"), "");
    }
    {
        // Abbrechen after changes leaves everything as it was.
        f.settings.save(s, "RASProvider_Büro", "alpha");
        frmVerbindungszielRAS dialog(host, f.settings, f.boxes, f.session, "Büro", false, nullptr);
        dialog.Option5->click();
        dialog.txtVorlaufzeit->setText("30");
        dialog.Liste_OLEDragDrop({"/usr/bin/env"});
        dialog.Command3->click();
        // The default "absent" shows that the key was not created at all; an empty stored value
        // would mean recording and would fail here.
        EXPECT_EQ(f.settings.get(s, "RASConnection_Büro", "absent"), "absent");
        EXPECT_TRUE(f.rows("Büro").empty());
    }
    {
        // The connection database gone: the keys are written, the rows say why they are not.
        f.boxes.shown.clear();
        frmVerbindungszielRAS dialog(host, f.settings, f.boxes, f.session, "Büro", false, nullptr);
        // Deleted after the form was constructed, so the failure under test is the one on writing.
        // The tariff key comes from the block before.
        QFile::remove(f.session.sVerbindungsDB);
        dialog.Liste_OLEDragDrop({"/usr/bin/env"});
        dialog.Command2->click();
        // The form still closes as accepted, with the settings kept and one critical box for the
        // programs. Settings and rows are not written as one unit.
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(f.settings.get(s, "RASProvider_Büro"), "alpha");
        ASSERT_EQ(f.boxes.shown.size(), 1);
        EXPECT_EQ(f.boxes.shown[0].icon, sys::MessageBoxService::Icon::Critical);
        EXPECT_TRUE(f.boxes.shown[0].text.startsWith("Die unter der Registerkarte \"Ausführen\" angegebenen Programme"));
    }
}

TEST(TargetPropsDialog, AutoRunDialogAddsAndEditsRowsInPlace)
{
    Fixture f;
    HelpHost host;
    // The owner is not shown or run. The add dialogs put their rows straight into its Liste, which
    // is where the results are read.
    frmVerbindungszielRAS owner(host, f.settings, f.boxes, f.session, "Büro", false, nullptr);
    {
        frmAutoAusfuehren add(owner, f.boxes, f.session, nullptr);
        EXPECT_EQ(add.windowTitle(), "Auszuführendes Programm hinzufügen");
        add.txtPfad->setEditText("www.example.de");
        // Called by hand after the text is set, so the check on the box does not depend on which
        // signals a change from code sends.
        add.txtPfad_Change();
        EXPECT_FALSE(add.chkAutoBeenden->isEnabled());
        // The label follows the slider even for an address, although the delay is left out when
        // the row is composed; the empty switches column below shows that.
        add.sldVerzoegern->setValue(20);
        EXPECT_EQ(add.lblAutoAusfuehren->text(), "AutoAusführen erfolgt 20 sek nach Verbindungsaufbau");
        picture(add, "frmAutoAusfuehren");
        add.Command1->click();
        EXPECT_EQ(add.result(), QDialog::Accepted);
    }
    {
        frmAutoAusfuehren add(owner, f.boxes, f.session, nullptr);
        add.txtPfad->setEditText("/usr/bin/env");
        add.txtStartschalter->setText(" -i ");
        add.chkAutoBeenden->setChecked(true);
        add.sldVerzoegern->setValue(15);
        add.cmbAnzeigenIn->setCurrentIndex(2);
        add.Command1->click();
    }
    ASSERT_EQ(owner.Liste->topLevelItemCount(), 2);
    EXPECT_EQ(owner.Liste->topLevelItem(0)->text(2), "");   // no delay for an address
    // Built from " -i ", the ticked box and 15 seconds: trimmed switches, then the two marks.
    EXPECT_EQ(owner.Liste->topLevelItem(1)->text(2), "-i *#+ ++++15");
    EXPECT_EQ(owner.Liste->topLevelItem(1)->text(3), "2");
    EXPECT_TRUE(owner.cmdEntfernen->isEnabled());

    // Editing row 2 fills the dialog from the row; OK replaces it at its place.
    owner.Liste->topLevelItem(1)->setSelected(true);
    // cmdBearbeiten_Click runs the dialog modally and returns after it closes. The timer has to be
    // queued first; it then fires inside the dialog's event loop and works the form from there.
    QTimer::singleShot(0, [&] {
        auto* edit = owner.findChild<frmAutoAusfuehren*>();
        // Returns from the lambda alone, not from the test. It guards the edit pointer used in the
        // lines below.
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->windowTitle(), "Auszuführendes Programm bearbeiten");
        // Counted from 1, while topLevelItem counts from 0, so item 1 is row 2.
        EXPECT_EQ(edit->ListviewIndex, 2);
        // The stored "-i *#+ ++++15" is taken apart again into the typed switches, the box and the
        // slider. If the marks stayed in the text, another OK would append them a second time.
        EXPECT_EQ(edit->txtStartschalter->text(), "-i");
        EXPECT_TRUE(edit->chkAutoBeenden->isChecked());
        EXPECT_EQ(edit->sldVerzoegern->value(), 15);
        EXPECT_EQ(edit->cmbAnzeigenIn->currentIndex(), 2);
        edit->sldVerzoegern->setValue(0);
        // Also ends the modal loop. Without this click cmdBearbeiten_Click would not return and
        // the test would hang.
        edit->Command1->click();
    });
    owner.cmdBearbeiten_Click();
    ASSERT_EQ(owner.Liste->topLevelItemCount(), 2);
    // Slider at 0 removes the delay mark completely instead of writing "++++0", while the mark for
    // the box stays.
    EXPECT_EQ(owner.Liste->topLevelItem(1)->text(2), "-i *#+");

    // Refusals keep the dialog open.
    frmAutoAusfuehren refuse(owner, f.boxes, f.session, nullptr);
    f.boxes.shown.clear();
    // The path is still empty here, so this gives the first of the two messages; the missing file
    // gives the second. Both come from the same dialog, which shows that it can be used again
    // after a refusal.
    refuse.Command1->click();
    refuse.txtPfad->setEditText("/gibt/es/nicht");
    refuse.Command1->click();
    ASSERT_EQ(f.boxes.shown.size(), 2);
    EXPECT_EQ(f.boxes.shown[0].text, "Geben Sie den Pfad des Programms oder Dokuments an, das ausgeführt werden soll.");
    EXPECT_TRUE(f.boxes.shown[1].text.startsWith("Die angegebene Datei /gibt/es/nicht wurde nicht gefunden!"));
    EXPECT_NE(refuse.result(), QDialog::Accepted);
    // The refused rows must not reach the owner's list either.
    EXPECT_EQ(owner.Liste->topLevelItemCount(), 2);
}
