/*
 * Carries out the single steps of the counter's start against Qt, the file system, the databases
 * and the start window, while the caller chooses their order. Many steps pass straight on to
 * CounterParts or the start window; the rest add paths, the current day, questions and error
 * boxes. Some steps depend on earlier ones: logOn keeps the CounterState that rebuildHolidayList
 * reads, startIsdnMonitor leaves the flag that waitForCapiText tests, and startMonitoring stops
 * the timer that startDateTimer set going. A private folder that cannot be used throws
 * StartupError, while several other failures come back as results or are shown in boxes.
 */
#include "CounterServices.h"

#include "CounterLogOn.h"
#include "CounterParts.h"
#include "CounterState.h"
#include "MessageBoxLog.h"
#include "SecondStart.h"
#include "StartupSequence.h"
#include "frmStart.h"

#include "conndb/Compaction.h"
#include "conndb/ConnectionDatabase.h"
#include "db/Database.h"
#include "db/Recordset.h"
#include "meter/DayType.h"
#include "ras/RasBackend.h"
#include "settings/SettingsStore.h"
#include "sys/Clock.h"
#include "sys/Desktop.h"
#include "sys/MessageBoxService.h"
#include "sys/PrivateFiles.h"
#include "sys/ProductVersion.h"
#include "sys/XdgFolders.h"
#include "userdb/FirstRunDefaults.h"
#include "userdb/ProviderDatabase.h"
#include "userdb/UserDatabase.h"
#include "userdb/UserKeys.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <cstdio>

namespace vantrel::counter {

namespace {

} // namespace

// The arguments are kept as references, and the log as a plain pointer, so all of them must
// outlive this object. The timer only gets its callback here; startDateTimer starts it.
CounterServices::CounterServices(frmStart& form, settings::SettingsStore& settings, sys::Clock& clock,
                                 sys::MessageBoxService& messageBox, MessageBoxLog* messageBoxLog,
                                 ras::RasBackend& ras, CounterParts& parts)
    : m_form(form),
      m_settings(settings),
      m_clock(clock),
      m_messageBox(messageBox),
      m_messageBoxLog(messageBoxLog),
      m_ras(ras),
      m_parts(parts),
      m_dateTimer(clock, 4000, [this] { m_parts.runDateRoutine(); })
{
}

// The day comes from the clock handed in, so the upgrade, the compaction, the holiday check and
// the first-run defaults all go by that same clock.
QDate CounterServices::today() { return m_clock.now().date(); }

bool CounterServices::confirmOkCancel(const QString& text)
{
    return sys::askOkCancel(m_messageBox, text, QStringLiteral("Vantrel"));
}

// True lets this process go on as the counter, false means that another one is running. A folder
// that cannot be used fits neither answer, so that case leaves the switch and throws.
bool CounterServices::claimInstance()
{
    if (m_form.startWindowBox().isListening())
        return true;   // the start again after a log-off
    switch (SecondStart::claim(m_form.startWindowBox())) {
    case SecondStart::Claim::First: return true;
    case SecondStart::Claim::Running: return false;
    case SecondStart::Claim::Unavailable: break;
    }
    throw StartupError(0, QStringLiteral("Der private Ordner für die Programmkommunikation kann nicht verwendet "
                                         "werden."));
}

void CounterServices::handOver()
{
    // Without a tray the running counter decides: its meter window may be the one to raise.
    SecondStart::handOver(10000, !sys::QtDesktop::instance().hasTray());
}

// The title is set before the channel is opened. A channel that does not open ends the start with
// the same text as an unavailable claim.
void CounterServices::setStartWindowCaption()
{
    m_form.setWindowTitle(QString::fromLatin1(ipc::kCounterStartWindow));
    if (!m_form.openChannel())
        throw StartupError(0, QStringLiteral("Der private Ordner für die Programmkommunikation kann nicht verwendet "
                                             "werden."));
}

QString CounterServices::programFolder() { return sys::XdgFolders::appPath(); }
QString CounterServices::userDatabasePath() { return userdb::UserDatabase::defaultPath(); }
QString CounterServices::restoreFolder() { return sys::XdgFolders::stateDir(); }
format::ProgramValues CounterServices::localeValues() { return format::ProgramValues::fromEnvironment(); }

// Without a primary screen the struct goes back with the values it was constructed with, so a
// caller gets metrics in every case.
ScreenMetrics CounterServices::screenMetrics()
{
    ScreenMetrics m;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // A screen that reports no usable density counts as 96 dpi, which also keeps the division
        // below from dividing by zero.
        const double dpi = screen->logicalDotsPerInchX() > 0 ? screen->logicalDotsPerInchX() : 96.0;
        // An inch has 1440 twips: at 96 dpi a pixel is 15 twips, so a width of 1920 becomes 28800;
        // at 120 dpi it is 12 twips and the same width gives 23040.
        const double twipsPerPixel = 1440.0 / dpi;
        // 96 dpi counts as small fonts, 120 dpi does not.
        m.smallFonts = dpi < 100.0;
        m.widthTwips = int(screen->size().width() * twipsPerPixel);
        m.heightTwips = int(screen->size().height() * twipsPerPixel);
    }
    return m;
}

// Linux runs as the XP profile.
OsVersion CounterServices::osVersion() { return {true, 5, 1}; }

// Does nothing, so this step leaves the start window's event handling as Qt has it.
void CounterServices::installWindowProcedure() {}

bool CounterServices::fileExists(const QString& path) { return QFileInfo(path).isFile(); }
// -1 stands for a missing path or a folder, which keeps it apart from 0, the size of an empty
// file.
qint64 CounterServices::fileSize(const QString& path)
{
    const QFileInfo fi(path);
    return fi.isFile() ? fi.size() : -1;
}
bool CounterServices::removeFile(const QString& path) { return QFile::remove(path); }
// QFile::rename does not overwrite: if the target exists the result is false, so a caller that
// wants to replace a file has to remove the old one first.
bool CounterServices::renameFile(const QString& from, const QString& to) { return QFile::rename(from, to); }
bool CounterServices::folderExists(const QString& path) { return QFileInfo(path).isDir(); }

void CounterServices::buildUserDatabase(const QString& path)
{
    // The folder has to exist before the database file can be created in it.
    sys::PrivateFiles::makePath(QFileInfo(path).absolutePath());
    QString error;
    // The result is not examined: counting the users fails next when the file is missing.
    userdb::UserDatabase::BuildUserDB(path, userdb::UserDatabase::installationKey(m_settings), &error);
}

// Keeps the address of the state before the log-on runs, whatever its outcome, so the state must
// live as long as later steps may use it. The tray entries are touched only after a successful
// log-on; otherwise they stay as they were.
LogOnOutcome CounterServices::logOn(const CounterCommandLine& commandLine, CounterState& state)
{
    m_state = &state;
    const LogOnOutcome outcome = CounterLogOn(m_settings, m_parts).run(commandLine, m_dontAutolog, state);
    if (outcome == LogOnOutcome::LoggedOn) {
        // Set at each log-on: after a log-off another user may have other rights.
        QAction* logOff = m_form.trayAction(QStringLiteral("mnuTrayAnmelden"));
        // The Administrator gets the plain caption; a user with the display name Anna reads "Anna
        // abmelden...".
        logOff->setText(state.session.isAdministrator()
                            ? QStringLiteral("Abmelden...")
                            : state.session.sBenutzername + QStringLiteral(" abmelden..."));
        // Logging off is offered only to someone who came in through the dialog, not after an
        // automatic log-on.
        logOff->setVisible(state.session.loggedOnByDialog);
        // The Administrator can always end the program from the tray. For other users
        // fRechtBeenden decides, which is false when no right is stored.
        m_form.trayAction(QStringLiteral("mnuTrayBeenden"))
            ->setVisible(state.session.isAdministrator() || state.session.fRechtBeenden);
    }
    return outcome;
}

bool CounterServices::fontAvailable(const QString& family)
{
    // Compares whole family names without regard to case: "tahoma" finds "Tahoma", but part of a
    // name finds nothing.
    return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

void CounterServices::grantSharedAccess() { m_parts.grantSharedAccess(); }

void CounterServices::keepDataPrivate(const CounterState& state)
{
    // Installations made before their files were private are tightened here.
    for (const QString& folder : {sys::XdgFolders::dataDir(), sys::XdgFolders::configDir(), sys::XdgFolders::stateDir()})
        sys::PrivateFiles::tightenTree(folder);
    // A data folder of the user's choice elsewhere may hold other things: its database only.
    if (!state.session.sDatenordner.isEmpty())
        sys::PrivateFiles::tighten(conndb::connectionDatabasePath(state.session.sDatenordner));
}

// Takes no state argument and relies on the one kept by logOn; before any log-on it does nothing.
void CounterServices::rebuildHolidayList()
{
    if (m_state)
        conndb::ConnectionDatabase::BuildHolidayList(m_state->sVerbindungsDB, m_state->session.databaseKey,
                                                     m_state->bLand);
}

// Collects the user's key prefix, the country, the day and the program version, and lets
// FirstRunDefaults write the settings from them. What it decided for Austria is copied back, so
// that the running state agrees with the stored values.
void CounterServices::writeFirstRunDefaults(CounterState& state)
{
    userdb::FirstRunContext context;
    context.userPrefix = state.session.VNUserKey;
    context.appPath = state.sAppPath;
    context.today = today();
    context.country = state.bLand;
    context.programMajor = sys::productVersionMajor();
    context.programMinor = sys::productVersionMinor();
    const userdb::FirstRunState written = userdb::FirstRunDefaults::write(m_settings, context);
    // The model is optional. When none was written, Tarifmodel and AustriaDigital keep their
    // present values.
    if (written.austriaTariffModel) {
        state.Tarifmodel = *written.austriaTariffModel;
        state.AustriaDigital = written.atDigital ? 1 : 0;
    }
}

void CounterServices::takeOverOldData(const QString& versionText) { m_parts.takeOverOldData(versionText); }
void CounterServices::showRestoreDialog() { m_parts.showRestoreDialog(); }
void CounterServices::closeBudgetPeriod(BudgetKind kind) { m_parts.closeBudgetPeriod(kind); }
void CounterServices::showBudgetExceededNotice(BudgetKind kind) { m_parts.showBudgetExceededNotice(kind); }
void CounterServices::recomputeBudgets() { m_parts.recomputeBudgets(); }

conndb::UpgradeResult CounterServices::upgradeConnectionDatabase(const CounterState& state)
{
    conndb::UpgradeEnvironment env;
    env.country = state.bLand;
    env.today = today();
    // The upgrade reaches the counter only through these two callbacks: one asks for the euro
    // conversion, the other shows or hides the waiting notice.
    env.euroConversion = [this] { return m_parts.euroConversion(); };
    env.pleaseWait = [this](bool shown) { m_parts.pleaseWait(shown); };
    return conndb::VersionLadder::UpgradeConnectionDatabase(state.sVerbindungsDB, state.session.databaseKey, env);
}

void CounterServices::ensureProviderDatabase()
{
    const QString path = userdb::ProviderDatabase::defaultPath();
    // Anything already at the path is kept, so a provider database is built once and never
    // overwritten here.
    if (QFileInfo::exists(path))
        return;
    const auto result = userdb::ProviderDatabase::BuildProviderDB2000(path, today());
    // The caller gets no result; problems of the build reach the user through these boxes alone.
    for (const QString& message : result.messages)
        m_messageBox.critical(message);
}

// Returns whether a database was created. False also covers a user who declined, so the caller
// must not go on as if the file were there.
bool CounterServices::createConnectionDatabase(const CounterState& state)
{
    sys::PrivateFiles::makePath(state.session.sDatenordner);
    // The first start of a fresh installation makes the database as the installer
    // did; the question is for a database that went missing later.
    const bool ask = !state.freshInstallation;
    const auto result = conndb::ConnectionDatabase::DBNeuAngelegt(
        state.session.sDatenordner, state.session.databaseKey, state.bLand, [this, ask](const QString& question) {
            // With ask false the test ends at its first half: the answer is yes and no box
            // appears. Otherwise only an explicit Yes agrees.
            return !ask
                || m_messageBox.questionYesNo(question, QString(), sys::MessageBoxService::Icon::Warning)
                == sys::MessageBoxService::Answer::Yes;
        });
    for (const QString& message : result.build.messages)
        m_messageBox.critical(message);
    return result.created;
}

void CounterServices::compactConnectionDatabase(const CounterState& state)
{
    conndb::CompactIfDue(state.sVerbindungsDB, state.session.databaseKey, today());
}

bool CounterServices::startIsdnMonitor()
{
    // The result is kept as well as returned, because waitForCapiText depends on it. Called
    // without this step, that method returns an empty text at once.
    m_isdnStarted = m_form.startIsdnMonitor();
    return m_isdnStarted;
}

QString CounterServices::waitForCapiText(int timeoutMs)
{
    // A monitor that could not be started sends nothing: no need to wait for it.
    return m_isdnStarted ? m_form.waitForCapiText(timeoutMs) : QString();
}

// Opens the connection database with the user's key, so it can be called only after log-on and
// once the file exists. An empty name means an ordinary day and becomes nullopt, so a returned
// name is never empty.
std::optional<QString> CounterServices::holidayToday(const CounterState& state)
{
    db::Database db = db::Database::open(state.sVerbindungsDB, {false, false, true}, state.session.databaseKey);
    const QString name = meter::holidayOn(db, today());
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

void CounterServices::showHolidayGreeting() { m_parts.showHolidayGreeting(); }
void CounterServices::refreshTariffList() { m_parts.refreshTariffList(); }
void CounterServices::readPhonebookIntoTray() { m_form.TelefonbuchAuslesen(); }
void CounterServices::runDateRoutine() { m_parts.runDateRoutine(); }
void CounterServices::startDateTimer() { m_dateTimer.start(); }
void CounterServices::hideStartWindow() { m_form.hide(); }

void CounterServices::startMonitoring()
{
    m_dateTimer.stop();   // the start of monitoring switches the date timer off
    // The idle icon first: the first poll may already start a recording, which hides it.
    m_form.showIdleTrayIcon();
    m_parts.startMonitoring();
}

// The start window stays hidden; there is nothing to minimise.
void CounterServices::minimiseStartWindow() {}

bool CounterServices::dialEntry(const QString& entryName)
{
    // Only entries of the phonebook, and the name goes to the Remote Access layer as one value.
    QStringList entries;
    // A phonebook that cannot be read counts like an unknown entry: nothing is dialled. The name
    // must match exactly, including case.
    if (m_ras.phonebookEntries(entries) != ras::Ok || !entries.contains(entryName))
        return false;
    return m_ras.dialEntry(entryName) == ras::Ok;
}

void CounterServices::startManualRecording(const QString& targetName) { m_parts.startManualRecording(targetName); }

void CounterServices::startAutoConnect(int fiveSecondIntervals)
{
    // The tick is set here because the start did not come from a click on the menu entry.
    // setChecked does not emit triggered, so the connecting itself has to be started by the next
    // line.
    m_form.trayAction(QStringLiteral("mnuTrayAutoVerbinden"))->setChecked(true);
    m_parts.startAutoConnect(fiveSecondIntervals);
}

bool CounterServices::startManagementProgram() { return m_form.startManagementProgram(); }

bool CounterServices::startRepairProgram()
{
    // The switch goes as an element of its own in the argument list, not as part of the program
    // name.
    return m_form.OpenProcessVN(QStringLiteral("Rekovo"), {QStringLiteral("/RepairDBs")});
}

} // namespace vantrel::counter
