// The command table of txtMessageLinker: every command and its effect.
#include "QtPrinters.h"

#include "CounterCommands.h"
#include "CounterState.h"

#include "TestEnv.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace vantrel::counter;

namespace {

// Feeds texts to CounterCommands and compares what it asks of its target. The target carries
// nothing out: it notes the requests in one list, so a test sees which calls came and in which
// order, while its answers, such as the right to end or the database key, are plain fields set
// beforehand. Facts about the running connection come from CounterState instead. A text is dealt
// with inside textReceived(), so the list can be compared straight after it.
class RecordingTarget : public CounterCommandTarget {
public:
    QStringList calls;
    bool mayEnd = true;
    QStringList folders;
    std::optional<QByteArray> key = QByteArray("k");

    // The single | only divides this log line; it is not the |+| between command and parameter in
    // a received text.
    void sendToApp(const QString& c, const QString& p) override { calls << "send " + c + "|" + p; }
    void hideLastPhonebookEntry() override { calls << "hideLastPhonebookEntry"; }
    void hideLastManualEntry() override { calls << "hideLastManualEntry"; }
    void readPhonebookIntoTray() override { calls << "readPhonebookIntoTray"; }
    void autoConnectConfigured() override { calls << "autoConnectConfigured"; }
    void showDialerWarning(const QString& n, const QString& t) override { calls << "showDialerWarning " + n + "|" + t; }
    // Not logged, so looking up the folders does not show in the expected lists.
    QStringList knownDataFolders() override { return folders; }
    // Logged whether or not there is a key, so a refusal for a missing key still shows that it was
    // asked for, and for which folder.
    std::optional<QByteArray> databaseKeyFor(const QString& f) override { calls << "keyFor " + f; return key; }
    // Only the path is logged; which key came along is not compared.
    void buildNewDatabase(const QString& p, const QByteArray&) override { calls << "buildNewDatabase " + p; }
    void resetHolidays(const QString& p, const QByteArray&) override { calls << "resetHolidays " + p; }
    // arg() takes the bool as a number, hence "logOffEntry 1" and "logOffEntry 0" in the table.
    void setLogOffEntryVisible(bool v) override { calls << QString("logOffEntry %1").arg(v); }
    void passwordChanged() override { calls << "passwordChanged"; }
    void recomputeBudgets() override { calls << "recomputeBudgets"; }
    void refreshSummaryCategories() override { calls << "refreshSummaryCategories"; }
    void startManualRecording(const QString& t) override { calls << "startManualRecording " + t; }
    void startMonitoring() override { calls << "startMonitoring"; }
    void dataFolderChanged() override { calls << "dataFolderChanged"; }
    bool mayEndCounter() override { calls << "mayEndCounter"; return mayEnd; }
    void logOff() override { calls << "logOff"; }
    void quit() override { calls << "quit"; }
    // Keeps the command and drops the second argument, so the tests do not depend on its content.
    void refused(const QString& c, const QString&) override { calls << "refused " + c; }
};

struct CommandCase {
    QString text;
    QStringList calls;
};

// GoogleTest finds this by argument-dependent lookup and names a failing row by its text instead
// of dumping the object's bytes.
void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.text.toStdString(); }

class CounterCommandsTableTest : public ::testing::TestWithParam<CommandCase> {};

TEST_P(CounterCommandsTableTest, Effect)
{
    CounterState state;
    // The value that the CAPICHECKSTATUS_MELDEN row expects back as "|1".
    state.iCheckISDNCAPI = 1;
    RecordingTarget target;
    CounterCommands commands(state, target);
    commands.textReceived(GetParam().text);
    EXPECT_EQ(target.calls, GetParam().calls);
}

// Commands match exactly: "BEENDEN " with a trailing blank and "beenden" leave the list empty,
// without even a refusal. Only the first |+| separates, so the manual recording receives
// "Büro|+|2" in one piece. The parameter of KENNWORT_GEÄNDERT does not reach the target. The last
// row is refused without a key being asked for; the path is relative and this target knows no
// folders.
INSTANTIATE_TEST_SUITE_P(
    Counter, CounterCommandsTableTest,
    ::testing::Values(
        CommandCase{"VERBINDUNGSSTATUS_MELDEN", {"send VERBINDUNGSSTATUS_MELDUNG|KEINE VERBINDUNG"}},
        CommandCase{"CAPICHECKSTATUS_MELDEN", {"send CAPICHECKSTATUS_MELDUNG|1"}},
        CommandCase{"VERBINDUNGSZIELE_RAS_AKTUALISIEREN", {"hideLastPhonebookEntry", "readPhonebookIntoTray"}},
        CommandCase{"VERBINDUNGSZIELE_MANUELL_AKTUALISIEREN", {"hideLastManualEntry", "readPhonebookIntoTray"}},
        CommandCase{"AUTOCONNECT_CONFIGURED", {"autoConnectConfigured"}},
        CommandCase{"DIALERWARNUNG_SIMULIEREN",
                    {"showDialerWarning DIES IST NUR EINE SIMULATION!|Es wurde eben folgende teuere Rufnummer "
                     "angewählt:\r\n(DIES IST NUR EINE SIMULATION!)"}},
        CommandCase{"BENUTZER_HINZUGEFÜGT", {"logOffEntry 1"}},
        CommandCase{"BENUTZER_ALLE_GELÖSCHT", {"logOffEntry 0"}},
        CommandCase{"KENNWORT_GEÄNDERT|+|geheim", {"passwordChanged"}},
        CommandCase{"BUDGETS_AKTUALISIEREN", {"recomputeBudgets"}},
        CommandCase{"KATEGORIEN_BEARBEITET", {"refreshSummaryCategories"}},
        CommandCase{"MANUELLE_VERBINDUNGSAUFZEICHNUNG|+|Büro|+|2", {"startManualRecording Büro|+|2"}},
        CommandCase{"ÜBERWACHUNGSARTEN_AKTUALISIEREN", {"startMonitoring"}},
        CommandCase{"ABMELDEN", {"logOff"}},
        CommandCase{"SPEICHERORDNER_GEÄNDERT", {"dataFolderChanged"}},
        CommandCase{"BEENDEN", {"mayEndCounter", "quit"}},
        CommandCase{"BEENDEN ", {}},
        CommandCase{"beenden", {}},
        CommandCase{"UNBEKANNT|+|x", {}},
        CommandCase{"", {}},
        CommandCase{"BUILD_NEW_DATABASE|+|relative/Vantrel530.mdb", {"refused BUILD_NEW_DATABASE"}}));

// Plain digits and a name with the wk- prefix both pass as handles. These messages change only the
// state; the target hears nothing of them.
TEST(CounterCommands, HandlesAreKeptOnlyWhenTheyAreHandles)
{
    CounterState state;
    RecordingTarget target;
    CounterCommands commands(state, target);
    commands.textReceived("VNAPP_HANDLE_SENT|+|1234501");
    commands.textReceived("VNAPP_MAINWINDOW_HANDLE_SENT|+|wk-Mein_Vantrel");
    EXPECT_EQ(state.hWndMessageLinkerApp, "1234501");
    EXPECT_EQ(state.hWndVNApp, "wk-Mein_Vantrel");
    // A bad handle does not leave the previous one standing: 1234501 gives way to an empty text.
    commands.textReceived("VNAPP_HANDLE_SENT|+|../../etc/x");   // not a number: the old 0
    EXPECT_EQ(state.hWndMessageLinkerApp, "");
    EXPECT_TRUE(target.calls.isEmpty());
}

TEST(CounterCommands, StatusNamesTheRecordedTarget)
{
    CounterState state;
    // With recording set, the answer carries sVerbindungsziel in place of the KEINE VERBINDUNG
    // that the table expects when idle.
    state.recording = true;
    state.sVerbindungsziel = "Büro";
    RecordingTarget target;
    CounterCommands(state, target).textReceived("VERBINDUNGSSTATUS_MELDEN");
    EXPECT_EQ(target.calls, QStringList{"send VERBINDUNGSSTATUS_MELDUNG|Büro"});
}

// Only the end needs the right; every user may log off.
TEST(CounterCommands, EndNeedsTheRightLogOffDoesNot)
{
    CounterState state;
    RecordingTarget target;
    // Stays false for the whole test, so the first ABMELDEN shows that logging off does not ask
    // for this right, and the later refusals come from the recording.
    target.mayEnd = false;
    CounterCommands commands(state, target);
    commands.textReceived("BEENDEN");
    commands.textReceived("ABMELDEN");
    EXPECT_EQ(target.calls, (QStringList{"mayEndCounter", "refused BEENDEN", "logOff"}));

    // A log-off while a connection is recorded would lose it: refused; so is a new data folder.
    state.recording = true;
    // The list gathers over several texts, so it is emptied before each new expectation.
    target.calls.clear();
    commands.textReceived("SPEICHERORDNER_GEÄNDERT");
    EXPECT_EQ(target.calls, QStringList{"refused SPEICHERORDNER_GEÄNDERT"});
    target.calls.clear();
    commands.textReceived("ABMELDEN");
    EXPECT_EQ(target.calls, (QStringList{"refused ABMELDEN"}));
}

// A path counts by the folder it really leads to, and that folder must be a listed one itself. The
// key is asked for under the folder as listed, while the path is handed on exactly as it was sent.
TEST(CounterCommands, DatabasePathsOnlyOfKnownDataFolders)
{
    const QString home = vantrel::test::homeDir();
    const QString anna = home + "/daten/Anna";
    const QString other = home + "/anderswo";
    QDir().mkpath(anna);
    QDir().mkpath(other);
    // Link sits beside Anna but leads to anderswo, so a path through Anna/../Link ends in a folder
    // that is not listed.
    QFile::link(other, home + "/daten/Link");

    CounterState state;
    RecordingTarget target;
    // The closing slash of the list entry returns in the expected "keyFor" lines. The test does
    // not create daten/Admin, so the list also holds a folder it has not set up.
    target.folders = {anna + "/", home + "/daten/Admin/"};
    CounterCommands commands(state, target);

    struct Case { QString text; QStringList calls; };
    // Both /./ and /../Anna/ come back to Anna and pass, and the target receives them unshortened.
    // The folder sub is refused although it lies below Anna, so a matching beginning is not
    // enough. The wrong file name, the folder without a file and the empty parameter are refused
    // before a key is asked for.
    const Case cases[] = {
        {"BUILD_NEW_DATABASE|+|" + anna + "/Vantrel530.mdb", {"keyFor " + anna + "/", "buildNewDatabase " + anna + "/Vantrel530.mdb"}},
        {"FEIERTAGE_ZURÜCKSETZEN|+|" + anna + "/./Vantrel530.mdb", {"keyFor " + anna + "/", "resetHolidays " + anna + "/./Vantrel530.mdb"}},
        {"BUILD_NEW_DATABASE|+|" + anna + "/../Anna/Vantrel530.mdb", {"keyFor " + anna + "/", "buildNewDatabase " + anna + "/../Anna/Vantrel530.mdb"}},
        {"BUILD_NEW_DATABASE|+|" + other + "/Vantrel530.mdb", {"refused BUILD_NEW_DATABASE"}},
        {"BUILD_NEW_DATABASE|+|" + anna + "/../Link/Vantrel530.mdb", {"refused BUILD_NEW_DATABASE"}},
        {"BUILD_NEW_DATABASE|+|" + anna + "/sub/Vantrel530.mdb", {"refused BUILD_NEW_DATABASE"}},
        {"BUILD_NEW_DATABASE|+|" + anna + "/.bashrc", {"refused BUILD_NEW_DATABASE"}},
        {"FEIERTAGE_ZURÜCKSETZEN|+|" + anna, {"refused FEIERTAGE_ZURÜCKSETZEN"}},
        {"FEIERTAGE_ZURÜCKSETZEN|+|", {"refused FEIERTAGE_ZURÜCKSETZEN"}},
    };
    for (const Case& c : cases) {
        target.calls.clear();
        commands.textReceived(c.text);
        EXPECT_EQ(target.calls, c.calls) << c.text.toStdString();
    }
    // A known folder whose key the logged-on user does not hold.
    target.key.reset();
    target.calls.clear();
    commands.textReceived("BUILD_NEW_DATABASE|+|" + anna + "/Vantrel530.mdb");
    // Shows the order of the checks: the folder passes, then the key is asked for, and without one
    // the build is refused and not begun.
    EXPECT_EQ(target.calls, (QStringList{"keyFor " + anna + "/", "refused BUILD_NEW_DATABASE"}));
}

} // namespace
