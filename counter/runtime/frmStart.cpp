/*
 * Holds the counter's tray icon, its menu and the message boxes through which other programs talk
 * to it. Text that arrives in a box goes first to the session answerer or straight to the command
 * handler, which calls back into this window's methods; these mostly pass the work on to m_parts,
 * m_access or the database classes. The shared CounterState carries the log-on, the monitoring
 * kinds and the handles of the management program. openChannel() has to succeed before other
 * programs can reach the two boxes whose handles are passed to them at their start.
 */
#include "frmStart.h"

#include "CounterParts.h"
#include "CounterState.h"

#include "conndb/ConnectionDatabase.h"
#include "logon/TrayTexts.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "ras/RasBackend.h"
#include "settings/SettingsStore.h"
#include "sys/Desktop.h"
#include "sys/MessageBoxService.h"
#include "sys/ProcessLauncher.h"
#include "ui/ProgramIcon.h"
#include "userdb/UserDatabase.h"
#include "window/DontShowTags.h"
#include "window/frmHinweis.h"

#include <QAction>
#include <QEventLoop>
#include <QMenu>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QApplication>
#include <QCursor>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace vantrel::counter {

// The lambdas for m_sessionAnswerer read the state when a request arrives, so an answer shows the
// session of that moment and not the one at construction. The receivers are connected here, but
// this constructor makes none of them listen.
frmStart::frmStart(CounterState& state, settings::SettingsStore& settings, sys::MessageBoxService& messageBox,
                   sys::ProcessLauncher& launcher, ras::RasBackend& ras, CounterParts& parts, QWidget* parent)
    : QWidget(parent),
      m_state(state),
      m_settings(settings),
      m_messageBox(messageBox),
      m_launcher(launcher),
      m_ras(ras),
      m_parts(parts),
      m_desktop(&sys::QtDesktop::instance()),
      m_commands(state, *this),
      m_access(state, settings),
      m_sessionAnswerer([this] { return currentSession(); },
                        [this](const QString& keyName, QString* reason) { return m_access.databaseKeyOfUser(keyName, reason); },
                        [this](const QString& keyName, const QString& password, QString* reason) {
                            return m_access.setPassword(keyName, password, reason);
                        })
{
    setObjectName(QStringLiteral("frmStart"));
    m_txtMessageLinker.setObjectName(QStringLiteral("txtMessageLinker"));
    m_txtCAPIMessageLinker.setObjectName(QStringLiteral("txtCAPIMessageLinker"));
    connect(&m_txtMessageLinker, &ipc::MessageLinker::textReceived, this,
            [this](const QString& text) {
                const auto [command, parameter] = ipc::MessageLinker::splitText(text);
                // Session requests are tried first. What the answerer does not know goes on as the
                // whole, unsplit text, because the command handler does its own splitting.
                if (!m_sessionAnswerer.handle(command, parameter))
                    m_commands.textReceived(text);
            },
            Qt::DirectConnection);
    connect(&m_txtCAPIMessageLinker, &ipc::MessageLinker::textReceived, this,
            [this](const QString& text) {
                // Stored before it is passed on, since waitForCapiText() returns this member.
                m_lastCapiText = text;
                m_parts.isdnStatusText(text);
            },
            Qt::DirectConnection);
    connect(&m_startWindowBox, &ipc::MessageLinker::textReceived, this,
            [this](const QString& text) {
                if (text == QLatin1String(ipc::kRestoreAppMessage)) {
                    // The zero timer lets the receiving box finish with this message before
                    // restoreApp() sends messages or starts a program.
                    QTimer::singleShot(0, this, [this] { restoreApp(); });
                    return;
                }
                // Programs started without the counter's box (the tariff editor
                // from the management program or the tariff chart) ask here.
                const auto [command, parameter] = ipc::MessageLinker::splitText(text);
                m_sessionAnswerer.handle(command, parameter);
            },
            Qt::DirectConnection);
    buildTrayMenu();
}

frmStart::~frmStart() = default;

// May be called again: a box that already listens is left alone. If the second box fails, the
// first stays open and a later call tries just the missing one.
bool frmStart::openChannel()
{
    if (!m_txtMessageLinker.isListening() && !m_txtMessageLinker.listen())
        return false;
    if (!m_txtCAPIMessageLinker.isListening() && !m_txtCAPIMessageLinker.listen())
        return false;
    return true;
}

QAction* frmStart::addAction(QMenu* menu, const QString& name, const QString& caption)
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    return a;
}

// Searches all submenus by object name and gives null for an unknown one. Callers use the result
// without a test, so their names must match those set in buildTrayMenu(). List entries share one
// name and can't be told apart this way.
QAction* frmStart::trayAction(const QString& name) const
{
    return m_mnuTray->findChild<QAction*>(name);
}

void frmStart::buildTrayMenu()
{
    m_mnuTray = new QMenu(this);
    m_mnuTray->setObjectName(QStringLiteral("mnuTray"));
    QAction* restore = addAction(m_mnuTray, QStringLiteral("mnuTrayWiederherstellen"), QStringLiteral("Mein Vantrel"));
    QFont bold = restore->font();
    bold.setBold(true);
    restore->setFont(bold);   // the default entry
    m_mnuTray->setDefaultAction(restore);
    connect(restore, &QAction::triggered, this, [this] { restoreApp(); });
    m_mnuTray->addSeparator()->setObjectName(QStringLiteral("mnuTrayDash2"));

    m_mnuTrayManuellStarten = m_mnuTray->addMenu(QStringLiteral("Verbindung manuell aufzeichnen"));
    m_mnuTrayManuellStarten->setObjectName(QStringLiteral("mnuTrayManuellStarten"));
    m_mnuTrayManuellStarten->menuAction()->setObjectName(QStringLiteral("mnuTrayManuellStarten"));
    QAction* newTarget =
        addAction(m_mnuTrayManuellStarten, QStringLiteral("mnuTrayVerbNeu"), QStringLiteral("Mit neuem Verbindungsziel..."));
    connect(newTarget, &QAction::triggered, this, [this] { m_parts.newManualTarget(); });
    QAction* dash1 = m_mnuTrayManuellStarten->addSeparator();
    dash1->setObjectName(QStringLiteral("mnuTrayDash1"));
    // Shown by TelefonbuchAuslesen() once there are manual targets below it.
    dash1->setVisible(false);

    m_mnuTrayRASStarten = m_mnuTray->addMenu(QStringLiteral("Verbinden mit"));
    m_mnuTrayRASStarten->setObjectName(QStringLiteral("mnuTrayRASStarten"));
    m_mnuTrayRASStarten->menuAction()->setObjectName(QStringLiteral("mnuTrayRASStarten"));
    // Stays hidden until the phonebook has been read and has at least one entry.
    m_mnuTrayRASStarten->menuAction()->setVisible(false);

    QAction* autoConnect = addAction(m_mnuTray, QStringLiteral("mnuTrayAutoVerbinden"), QStringLiteral("AutoVerbinden"));
    // Qt flips the check mark of a checkable action before it emits triggered, so the mark has
    // already changed when toggleAutoConnect() runs.
    autoConnect->setCheckable(true);
    connect(autoConnect, &QAction::triggered, this, [this] { m_parts.toggleAutoConnect(); });
    m_mnuTray->addSeparator()->setObjectName(QStringLiteral("mnuTray6"));
    QAction* logOffEntry = addAction(m_mnuTray, QStringLiteral("mnuTrayAnmelden"), QStringLiteral("Abmelden..."));
    // setLogOffEntryVisible() decides when the entry can be seen.
    logOffEntry->setVisible(false);
    // The program sends BEENDEN to the management program, as for ABMELDEN.
    connect(logOffEntry, &QAction::triggered, this, [this] { logOff(); });
    QAction* quitEntry = addAction(m_mnuTray, QStringLiteral("mnuTrayBeenden"), QStringLiteral("Vantrel beenden"));
    connect(quitEntry, &QAction::triggered, this, [this] { quit(); });
}

QString frmStart::ÜberwachungsartenTrayToolTipCaption() const
{
    // Any ISDN value other than 0 counts as monitored here, as it does in startMonitoring().
    return logon::idleTrayToolTip(m_state.iCheckISDNCAPI != 0, m_state.fCheckRAS,
                                  m_state.session.sUrsprungsbenutzername);
}

void frmStart::showIdleTrayIcon()
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    // The icon is made once and reused, so repeated calls refresh the tooltip and show it again
    // without a second connection to trayActivated(). Until a tray has been found the pointer
    // stays null, which startMonitoring() tests.
    if (!m_trayIcon) {
        m_trayIcon = new QSystemTrayIcon(ui::programIcon(), this);
        // The menu is shown by trayActivated, so that it stays shut while a target dialog is open.
        connect(m_trayIcon, &QSystemTrayIcon::activated, this, &frmStart::trayActivated);
    }
    m_trayIcon->setToolTip(ÜberwachungsartenTrayToolTipCaption());
    m_trayIcon->show();
}

void frmStart::trayActivated(QSystemTrayIcon::ActivationReason reason)
{
    // A target question can be open without being the modal widget Qt reports, so the state flag
    // is asked as well. Left and right clicks are ignored meanwhile; the middle click is not held
    // back by this.
    const bool targetDialogOpen = m_state.RASZonenAngabeNow || QApplication::activeModalWidget() != nullptr;
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        if (!targetDialogOpen) {
            restoreApp();
            showMiddleButtonDialTip();
        }
        break;
    case QSystemTrayIcon::Context:
        if (!targetDialogOpen)
            m_mnuTray->popup(QCursor::pos());
        break;
    case QSystemTrayIcon::MiddleClick:
        // The fastest way online: the system's default connection. Any stored value
        // other than the default 991 switches it off; errors are passed over.
        if (m_settings.get(m_state.sSectionOptions, QStringLiteral("NoMiddleMouseButtonFunctions"), QStringLiteral("991"))
                .trimmed()
            == QLatin1String("991"))
            m_ras.dialDefault();
        break;
    default:
        break;
    }
}

// Builds the answer to a session request from the state in memory, and reads rights and user count
// fresh from the user database. An empty result means that no session is given out.
std::optional<session::SessionInfo> frmStart::currentSession() const
{
    const CounterSession& s = m_state.session;
    if (s.databaseKey.isEmpty() || s.sDatenordner.isEmpty())
        return std::nullopt;   // nobody logged on (before the log-on, during a log-off)
    session::SessionInfo info;
    // An empty user name stands for the Administrator.
    info.benutzername = s.sBenutzername.isEmpty() ? QStringLiteral("Administrator") : s.sBenutzername;
    info.ursprungsbenutzername = s.sUrsprungsbenutzername;
    info.datenordner = s.sDatenordner;
    // The file name is appended without a separator, so sDatenordner has to end with a slash;
    // dataFolderChanged() sees to that. With "/daten/" the file lies directly in that folder.
    info.verbindungsDb = m_state.sVerbindungsDB.isEmpty() ? s.sDatenordner + QStringLiteral("Vantrel530.mdb")
                                                         : m_state.sVerbindungsDB;
    info.benutzerDb = m_state.sBenutzerDB;
    info.databaseKey = s.databaseKey;
    info.bLand = m_state.bLand;
    info.waehrung = m_state.sWaehrung;
    info.currencyDecimals = m_state.iCurrencyDecimals;
    try {
        // Rights and the number of users as they are now, not as at the log-on.
        auto db = userdb::UserDatabase::open(m_state.sBenutzerDB, userdb::UserDatabase::installationKey(m_settings));
        info.userCount = userdb::UserDatabase::countUsers(db);
        // For the Administrator info.rights keeps the value it was constructed with.
        if (!s.isAdministrator())
            info.rights = session::SessionRights::fromUserDatabase(db, info.benutzername);
    } catch (const db::DbError& e) {
        // Without the user's rights no session goes out: the program refuses to run.
        std::fprintf(stderr, "Vantrel: SITZUNG_ANFORDERN refused: %s\n", qUtf8Printable(e.description()));
        return std::nullopt;
    }
    return info;
}

// Refreshes both tray lists. Menu actions are kept and reused, and new ones are made just when a
// list outgrows them. This method shows entries but hides no surplus ones: when a target is
// removed, hideLastManualEntry() or hideLastPhonebookEntry() has to run first, while the old count
// is still stored. With three targets and one deleted, index 2 is hidden there, and the refresh
// then fills 0 and 1.
void frmStart::TelefonbuchAuslesen()
{
    // Manual targets: "Name*#+" list of the Phonebook section, at most 30.
    const auto manual = logon::manualTargetMenu(
        m_settings.get(m_state.sSectionPhonebook, QStringLiteral("ManualConnections")));
    m_manconns = int(manual.size());
    trayAction(QStringLiteral("mnuTrayDash1"))->setVisible(m_manconns > 0);
    for (int i = 0; i < m_manconns; ++i) {
        if (i >= m_mnuTrayVerbListe.size()) {
            QAction* a = addAction(m_mnuTrayManuellStarten, QStringLiteral("mnuTrayVerbListe"), QString());
            // The action itself is captured and its data read at the click, so an action that was
            // given another target by a later refresh starts the new one.
            connect(a, &QAction::triggered, this, [this, a] {
                m_parts.runDateRoutine();
                m_parts.startManualRecording(a->data().toString());
            });
            m_mnuTrayVerbListe.append(a);
        }
        m_mnuTrayVerbListe[i]->setText(manual[size_t(i)].caption);
        m_mnuTrayVerbListe[i]->setData(manual[size_t(i)].tag);
        m_mnuTrayVerbListe[i]->setVisible(true);
    }

    // Phonebook entries: the first 80 in the system's order, sorted.
    QStringList names;
    // The old entries and m_RASConns stay as they are, but can't be reached while the whole
    // submenu is hidden.
    if (m_ras.phonebookEntries(names) != ras::Ok || names.isEmpty()) {
        m_mnuTrayRASStarten->menuAction()->setVisible(false);
        return;
    }
    m_mnuTrayRASStarten->menuAction()->setVisible(true);
    const auto entries = logon::phonebookMenu(names);
    m_RASConns = int(entries.size());
    for (int i = 0; i < m_RASConns; ++i) {
        if (i >= m_mnuTrayRASVerbListe.size()) {
            QAction* a = addAction(m_mnuTrayRASStarten, QStringLiteral("mnuTrayRASVerbListe"), QString());
            connect(a, &QAction::triggered, this, [this, a] {
                // Dials by the tag and not by the caption, which is the text for display.
                if (m_ras.dialEntry(a->data().toString()) != ras::Ok)
                    m_messageBox.critical(QStringLiteral(
                        "Es ist ein Fehler aufgetreten! Die DFÜ-Verbindung konnte nicht hergestellt werden."));
            });
            m_mnuTrayRASVerbListe.append(a);
        }
        m_mnuTrayRASVerbListe[i]->setText(entries[size_t(i)].caption);
        m_mnuTrayRASVerbListe[i]->setData(entries[size_t(i)].tag);
        m_mnuTrayRASVerbListe[i]->setVisible(true);
    }
}

bool frmStart::OpenProcessVN(const QString& program, const QStringList& arguments)
{
    return m_launcher.startDetached(program, arguments);
}

// Returns 1 when the message was posted, and 0 when no box has been announced, the box is gone or
// posting fails. A 1 says nothing about whether the command was carried out.
int frmStart::SendVNMessageApp(const QString& command, const QString& parameter)
{
    if (m_state.hWndMessageLinkerApp.isEmpty() || !ipc::MessageLinker::exists(m_state.hWndMessageLinkerApp))
        return 0;
    // Nothing the counter does waits for the management program.
    return ipc::MessageLinker::post(m_state.hWndMessageLinkerApp, command, parameter) ? 1 : 0;
}

bool frmStart::startManagementProgram()
{
    // The user name is passed even when it is empty, so the arguments keep their positions. The
    // handle tells the program which box reaches this counter.
    return OpenProcessVN(QStringLiteral("VNApp"),
                         {QStringLiteral("/Usr"), m_state.session.sUrsprungsbenutzername, QStringLiteral("/hWnd"),
                          m_txtMessageLinker.handle()});
}

bool frmStart::startIsdnMonitor()
{
    // Status texts sent to this handle arrive in m_lastCapiText and in m_parts.isdnStatusText().
    return OpenProcessVN(QStringLiteral("VNCAPI"), {QStringLiteral("/hwnd:") + m_txtCAPIMessageLinker.handle()});
}

// Waits in a nested event loop until the ISDN monitor sends a text or the time is up. Other events
// are handled meanwhile, so slots of this window can run before it returns. An empty result means
// a timeout, or a text that was itself empty.
QString frmStart::waitForCapiText(int timeoutMs)
{
    // Otherwise a text from before the call would be returned after a timeout.
    m_lastCapiText.clear();
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Queued, so the loop ends after the direct handler has stored the text. The connection goes
    // with the local loop when the method returns.
    connect(&m_txtCAPIMessageLinker, &ipc::MessageLinker::textReceived, &loop, &QEventLoop::quit,
            Qt::QueuedConnection);
    timer.start(timeoutMs);
    loop.exec();
    return m_lastCapiText;
}

void frmStart::showMiddleButtonDialTip()
{
    // Only a pointer with a third button (or a wheel) can use the tip.
    const QString dontShow = m_state.session.VNUserKey + QStringLiteral("DontShow");
    // A pointer with two buttons gives no tip, one with three goes on to the next tests. The user
    // key in dontShow keeps the "don't show again" choice separate for each user.
    if (m_desktop->pointerButtons() <= 2 || m_state.ShowTips == 0
        || !window::mayShow(m_settings, dontShow, QStringLiteral("NoMiddleMouseButtonDialTip")))
        return;
    auto* tip = new window::frmHinweis(window::NoticeWindow::Tip, m_settings, dontShow);
    tip->setTag(QStringLiteral("MittlereMaustasteVerbinden"));
    tip->setText(QStringLiteral("Klicken Sie mit der mittleren Maustaste bzw. mit dem Mausrad auf das Telefonsymbol "
                                "in der Taskleiste, um sich auf die schnellste Weise ins Internet einzuwählen. Dabei "
                                "wird die %1 benutzt.")
                     .arg(m_state.iWinVersion == 6 ? QStringLiteral("Standard-Wählverbindung")
                                                   : QStringLiteral("Standard-DFÜ-Verbindung")));
    tip->place(0, 0);
    tip->show();
}

// Tries the ways to bring something to the front in a fixed order and stops at the first that
// works: the meter window, an open user dialog, the running management program, and last a new
// start of it. It is called by the tray icon, the menu entry and the restore message.
void frmStart::restoreApp()
{
    // A second start: raise the log-on or user dialog, or start the management program.
    if (m_state.recording && !m_desktop->hasTray()) {
        // With no tray icon to click, starting the program again is the user's way to the window
        // of a running recording.
        emit meterWindowWanted();
        return;
    }
    if (m_parts.raiseOpenUserDialog())
        return;
    // A running management program is raised (its announced window box, else its
    // well-known box): a second one would end at once.
    const QString restore = QString::fromLatin1(ipc::kRestoreAppMessage);
    // A box can vanish between the two calls, so a failed post falls through to the next way
    // instead of ending here.
    if (!m_state.hWndVNApp.isEmpty() && ipc::MessageLinker::exists(m_state.hWndVNApp)
        && ipc::MessageLinker::postText(m_state.hWndVNApp, restore))
        return;
    const QString management =
        ipc::MessageLinker::wellKnownHandle(QString::fromLatin1(ipc::kManagementMainWindow));
    if (ipc::MessageLinker::exists(management) && ipc::MessageLinker::postText(management, restore))
        return;
    // Reached when neither box took the message, which is taken to mean that no management program
    // runs.
    startManagementProgram();
}

void frmStart::sendToApp(const QString& command, const QString& parameter) { SendVNMessageApp(command, parameter); }

void frmStart::hideLastPhonebookEntry()
{
    // The count is not lowered here, so a second call before the next refresh hides the same entry
    // again. The upper bound guards the index against a count larger than the list of actions.
    if (m_RASConns > 0 && m_RASConns <= m_mnuTrayRASVerbListe.size())
        m_mnuTrayRASVerbListe[m_RASConns - 1]->setVisible(false);
}

void frmStart::hideLastManualEntry()
{
    if (m_manconns > 0 && m_manconns <= m_mnuTrayVerbListe.size())
        m_mnuTrayVerbListe[m_manconns - 1]->setVisible(false);
}

void frmStart::readPhonebookIntoTray()
{
    // After an error the entries already updated keep their new text; the rest show what they had
    // before.
    try {
        TelefonbuchAuslesen();
    } catch (...) {
        // errors while refreshing the tray lists are skipped
    }
}

void frmStart::autoConnectConfigured() { m_parts.autoConnectConfigured(); }

void frmStart::showDialerWarning(const QString& number, const QString& text) { m_parts.showDialerWarning(number, text); }

QStringList frmStart::knownDataFolders()
{
    const QStringList folders = m_access.knownDataFolders();
    // The error goes to stderr, and whatever was found is still returned, so the caller can't tell
    // a failure from a short list.
    if (!m_access.lastError().isEmpty())
        refused(QStringLiteral("user database"), m_access.lastError());
    return folders;
}

std::optional<QByteArray> frmStart::databaseKeyFor(const QString& folder)
{
    const auto key = m_access.databaseKeyFor(folder);
    if (!m_access.lastError().isEmpty())
        refused(QStringLiteral("user database"), m_access.lastError());
    return key;
}

void frmStart::buildNewDatabase(const QString& path, const QByteArray& key)
{
    // Keeping the budget sums: the management program replaces a damaged file.
    const auto result = conndb::ConnectionDatabase::BuildNewDB(path, key, m_state.bLand, true);
    // Each message gets its own box, in the order in which the rebuild reported them.
    for (const QString& message : result.messages)
        m_messageBox.critical(message);
}

void frmStart::resetHolidays(const QString& path, const QByteArray& key)
{
    try {
        conndb::ConnectionDatabase::BuildHolidayList(path, key, m_state.bLand);
    } catch (const db::DbError& e) {
        // The failure is written to stderr and not shown to the user, and the sender of the
        // command hears nothing from here.
        refused(QStringLiteral("FEIERTAGE_ZURÜCKSETZEN"), e.description());
    }
}

void frmStart::setLogOffEntryVisible(bool visible) { trayAction(QStringLiteral("mnuTrayAnmelden"))->setVisible(visible); }

// The database key does not change with the password (only its wrap does), so the
// session stays valid; nothing is read back.
void frmStart::passwordChanged() {}

void frmStart::recomputeBudgets() { m_parts.recomputeBudgets(); }
void frmStart::refreshSummaryCategories() { m_parts.refreshSummaryCategories(); }
void frmStart::startManualRecording(const QString& target) { m_parts.startManualRecording(target); }
// ÜBERWACHUNGSARTEN_AKTUALISIEREN: the monitoring kinds again (read without default),
// the ISDN monitor started or closed to match, the dialer warning and the tooltip.
void frmStart::startMonitoring()
{
    const QString opt = m_state.sSectionOptions;
    bool checkRas = settings::switchOn(m_settings.get(opt, QStringLiteral("CheckRAS")));
    // Empty or non-numeric text converts to 0 and so means off.
    int checkIsdn = m_settings.get(opt, QStringLiteral("CheckISDNCAPI")).trimmed().toInt();
    // Without the right "Überwachen" a kind that runs is not switched off: the
    // settings are put back and the user is told.
    const bool stopsRas = m_state.fCheckRAS && !checkRas;
    // Just the step from running to 0 counts as stopping. A change from 2 to 1 needs no right.
    const bool stopsIsdn = m_state.iCheckISDNCAPI != 0 && checkIsdn == 0;
    // The right is asked for only when something would really stop, so an unchanged or extended
    // setting never brings up the warning.
    if ((stopsRas || stopsIsdn) && !m_access.mayStopMonitoring()) {
        if (stopsRas) {
            checkRas = true;
            m_settings.save(opt, QStringLiteral("CheckRAS"), QStringLiteral("1"));
        }
        if (stopsIsdn) {
            // Puts back the value that was running and not simply 1, because the setting can hold
            // other numbers.
            checkIsdn = m_state.iCheckISDNCAPI;
            m_settings.save(opt, QStringLiteral("CheckISDNCAPI"), QString::number(checkIsdn));
        }
        m_settings.sync();
        m_messageBox.warning(QStringLiteral("Sie dürfen die Verbindungsüberwachung nicht stoppen.\r"
                                            "Ihr Administrator hat bestimmt, dass Ihre Verbindungen immer überwacht werden."));
    }
    m_state.fCheckRAS = checkRas;
    m_state.iCheckISDNCAPI = checkIsdn;
    // Whether the monitor runs is asked from its well-known box and not remembered, so one that
    // ended by itself is started again and one that is already there is not started twice.
    const QString isdnMonitor = ipc::MessageLinker::wellKnownHandle(QLatin1String(ipc::kIsdnMonitorWindow));
    const bool isdnRuns = ipc::MessageLinker::exists(isdnMonitor);
    if (m_state.iCheckISDNCAPI != 0 && !isdnRuns)
        startIsdnMonitor();
    else if (m_state.iCheckISDNCAPI == 0 && isdnRuns)
        ipc::MessageLinker::post(isdnMonitor, QStringLiteral("WM_CLOSE"));
    // A missing setting leaves the warning on.
    m_state.DialerWarning = m_settings.get(opt, QStringLiteral("DialerWarning"), QStringLiteral("1")).trimmed().toInt();
    // Comes after the new kinds are in m_state, so that m_parts finds the new values there.
    m_parts.monitoringKindsChanged();
    // While a recording runs the tooltip is left alone, as the text set here describes the idle
    // counter.
    if (m_trayIcon && !m_state.recording)
        m_trayIcon->setToolTip(ÜberwachungsartenTrayToolTipCaption());
}

// SPEICHERORDNER_GEÄNDERT: the folder as a log-on would find it (the Administrator's
// from the settings, a user's from the user database); nothing comes over the channel.
void frmStart::dataFolderChanged()
{
    CounterSession& s = m_state.session;
    QString folder;
    try {
        // An empty original user name means the Administrator, who has no folder of his own in the
        // user database.
        if (s.sUrsprungsbenutzername.isEmpty()) {
            folder = m_settings.get(QStringLiteral("Global"), QStringLiteral("DatabaseFolder"),
                                    userdb::UserDatabase::dataFolder());
        } else {
            auto db = userdb::UserDatabase::open(m_state.sBenutzerDB, userdb::UserDatabase::installationKey(m_settings));
            for (const auto& user : userdb::UserDatabase::listUsers(db))
                if (user.ursprungsbenutzername == s.sUrsprungsbenutzername)
                    folder = user.datenordner;
        }
    } catch (const std::exception& e) {
        // Folder and database path are still untouched here, so after an error the session goes on
        // with the old ones.
        refused(QStringLiteral("SPEICHERORDNER_GEÄNDERT"), QString::fromLocal8Bit(e.what()));
        return;
    }
    // A user who is not in the list leaves the folder empty, and the old one then stays in use.
    if (folder.isEmpty())
        return;
    // "/daten" becomes "/daten/". Both the line below and currentSession() append the file name
    // directly.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    // Folder and database path change together, because currentSession() hands out both and they
    // must name the same place.
    s.sDatenordner = folder;
    m_state.sVerbindungsDB = folder + QStringLiteral("Vantrel530.mdb");
}

bool frmStart::mayEndCounter()
{
    // An unreadable user database is reported on stderr, but the answer of m_access is returned as
    // it stands.
    const bool may = m_access.mayEndCounter();
    if (!m_access.lastError().isEmpty())
        refused(QStringLiteral("user database"), m_access.lastError());
    return may;
}

// The signal is sent from the event loop, after the menu click or the message that asked for it
// has been dealt with; its receiver may then tear things down. If this window goes first, the
// timer call is dropped.
void frmStart::logOff() { QTimer::singleShot(0, this, [this] { emit logOffRequested(); }); }
void frmStart::quit() { QTimer::singleShot(0, this, [this] { emit quitRequested(); }); }

void frmStart::refused(const QString& command, const QString& reason)
{
    std::fprintf(stderr, "Vantrel: %s refused: %s\n", qUtf8Printable(command), qUtf8Printable(reason));
}

} // namespace vantrel::counter
