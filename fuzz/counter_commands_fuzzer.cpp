// What the counter does with a received text: its command box (session, key and
// password requests, then the command table), its start window box and the ISDN
// monitor's status texts. The first byte sets the state the text meets (a
// recording, dial-up monitoring, the right to end); every action lands in a fake.
#include "FuzzTarget.h"

#include "CounterCommands.h"
#include "CounterState.h"
#include "ipc/MessageLinker.h"
#include "session/SessionChannel.h"
#include "settings/SettingsStore.h"
#include "sys/Clock.h"
#include "targets/IsdnStatusReceiver.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

using namespace vantrel;

// Feeds one text to two receivers that share a fake host. The session answerer gets it first,
// split into command and parameter, and the command table sees it only if the answerer declines;
// the ISDN status receiver then gets the same text cut at NUL. FakeCounter plays the host for
// both: it counts actions and aborts when one arrives that its flags or its folder forbid. Fake,
// state and clock are new for each input, while the temporary folder lasts for the process.
struct FakeCounter : counter::CounterCommandTarget, targets::IsdnReceiverHost {
    QString dataFolder;
    bool mayEnd = false;
    bool dialUp = false;
    bool isRecording = false;
    // Not owned; must point to a living clock before waitStep() can run.
    sys::ManualClock* clock = nullptr;
    int actions = 0;

    void sendToApp(const QString&, const QString&) override { ++actions; }
    void hideLastPhonebookEntry() override { ++actions; }
    void hideLastManualEntry() override { ++actions; }
    void readPhonebookIntoTray() override { ++actions; }
    void autoConnectConfigured() override { ++actions; }
    void showDialerWarning(const QString&, const QString&) override { ++actions; }
    QStringList knownDataFolders() override { return {dataFolder}; }
    std::optional<QByteArray> databaseKeyFor(const QString& folder) override
    {
        // The key may be asked for only with the very string knownDataFolders() gave out; another
        // spelling of the same folder, such as one with a slash added, aborts.
        fuzz::require(folder == dataFolder);
        return QByteArray(32, 'k');
    }
    void buildNewDatabase(const QString& path, const QByteArray&) override
    {
        // Only the connection database of a known folder may be rebuilt.
        fuzz::require(path.endsWith(QLatin1String("Vantrel530.mdb")));
        ++actions;
    }
    void resetHolidays(const QString& path, const QByteArray&) override
    {
        fuzz::require(path.endsWith(QLatin1String("Vantrel530.mdb")));
        ++actions;
    }
    void setLogOffEntryVisible(bool) override { ++actions; }
    void passwordChanged() override { ++actions; }
    void recomputeBudgets() override { ++actions; }
    void refreshSummaryCategories() override { ++actions; }
    void startManualRecording(const QString&) override { ++actions; }
    void startMonitoring() override { ++actions; }
    // The data folder must not change under a running recording, so a text that gets this far with
    // the recording flag set is a finding.
    void dataFolderChanged() override { fuzz::require(!isRecording); }
    bool mayEndCounter() override { return mayEnd; }
    void logOff() override { fuzz::require(!isRecording); }
    void quit() override { fuzz::require(mayEnd); }
    void refused(const QString&, const QString&) override {}

    // The ISDN receiver's host.
    void switchIsdnMonitoringOff() override { ++actions; }
    bool dialerWarningOn() override { return true; }
    bool recording() override { return isRecording; }
    bool dialUpMonitoringOn() override { return dialUp; }
    // Time moves only here, by 250 ms a step, so a wait measured on this clock passes without real
    // delay: four steps make one second.
    void waitStep() override { clock->advance(250); }
    bool pollDialUpOnce() override { return false; }
    void setDialUpPollTimer(bool) override {}
    targets::IsdnTargetAnswer askIsdnTarget(const QString&, const QString&, QString& target) override
    {
        target = QStringLiteral("Fuzz");
        return targets::IsdnTargetAnswer::Record;
    }
    void startIsdnRecording(const QString&) override { ++actions; }
    void isdnDisconnected() override { ++actions; }
};

session::SessionInfo fuzzSession(const QString& folder)
{
    // The folder arrives without a trailing slash and datenordner gets one, so the database path
    // is formed by plain appending: /tmp/x becomes /tmp/x/Vantrel530.mdb.
    session::SessionInfo s;
    s.benutzername = QStringLiteral("Anna");
    s.ursprungsbenutzername = QStringLiteral("anna");
    s.datenordner = folder + QLatin1Char('/');
    s.verbindungsDb = s.datenordner + QStringLiteral("Vantrel530.mdb");
    s.databaseKey = QByteArray(32, 'k');
    return s;
}

} // namespace

VANTREL_FUZZ_TARGET(counter_commands)(const std::uint8_t* data, std::size_t size)
{
    using namespace vantrel;
    fuzz::privateBoxes();
    static QTemporaryDir folder;
    // Needed before data[0] is read; with size 0, size - 1 below would also wrap to a huge length.
    if (size == 0)
        return 0;
    const std::uint8_t flags = data[0];
    const QString text = QString::fromUtf8(fuzz::bytes(data + 1, size - 1));

    sys::ManualClock clock;
    FakeCounter fake;
    fake.dataFolder = folder.path();
    // Bits 0 to 4 are independent. A first byte of 0x12, for example, gives a recording in
    // progress and a logged-on user who may not end the counter.
    fake.mayEnd = flags & 1;
    fake.isRecording = flags & 2;
    fake.dialUp = flags & 4;
    fake.clock = &clock;
    counter::CounterState state;
    // Must match the fake's flag: if the state said otherwise, the handlers could rightly allow a
    // step that the fake then aborts on.
    state.recording = fake.isRecording;
    state.iCheckISDNCAPI = (flags & 8) ? 1 : 0;

    // The command box: session hand-over first, then the command table.
    const bool loggedOn = flags & 16;
    session::SessionAnswerer answerer(
        [&]() -> std::optional<session::SessionInfo> {
            if (!loggedOn)
                return std::nullopt;
            return fuzzSession(folder.path());
        },
        [&](const QString& keyName, QString* reason) -> std::optional<QByteArray> {
            // One name gets a key and all others a refusal with a reason, so an input can reach
            // both answers.
            if (keyName == QLatin1String("anna"))
                return QByteArray(32, 'k');
            *reason = QStringLiteral("Kein Recht.");
            return std::nullopt;
        },
        [&](const QString&, const QString&, QString* reason) {
            *reason = QStringLiteral("Kein Recht.");
            return false;
        });
    counter::CounterCommands commands(state, fake);
    const auto [command, parameter] = ipc::MessageLinker::splitText(text);
    if (!answerer.handle(command, parameter))
        commands.textReceived(text);
    // Called even when the answerer took the text, so the parameter is tried whatever the command
    // was.
    counter::CounterCommands::handleParameter(parameter);

    // The ISDN monitor's box; the settings it writes (numbers, targets) start empty each time.
    const QString ini = folder.filePath(QStringLiteral("Vantrel.ini"));
    // Removed before the store opens the path, since the folder outlives the input; otherwise a
    // result could depend on earlier inputs.
    QFile::remove(ini);
    settings::SettingsStore store(ini);
    store.setAutoSync(false);
    targets::IsdnStatusReceiver isdn(fake, store, clock, QStringLiteral("Anna_Options"),
                                     QStringLiteral("Anna_Phonebook"));
    // An empty text still gives one empty line, so the receiver is called at least once.
    for (const QString& line : text.split(QChar(0)))
        isdn.handleText(line);
    return 0;
}
