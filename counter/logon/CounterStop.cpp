/*
 * Carries out what is left to do when the counter stops: logging the user off, backing up the
 * connection database at most once a day, saving the current budgets, removing the tray icon,
 * closing the ISDN monitor and asking once about automatic start. run() calls these steps in a
 * fixed order and swallows the exceptions of each, so that one failure cannot keep the rest from
 * running. The settings hold what must survive until the next stop, namely the day of the last
 * backup and whether the question was already asked.
 */
#include "CounterStop.h"

#include "conndb/ConnectionBackup.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "ipc/MessageLinker.h"
#include "settings/SettingsStore.h"
#include "shell/ShellLink.h"
#include "sys/Clock.h"
#include "sys/MessageBoxService.h"
#include "sys/XdgFolders.h"
#include "ui/ProgramIcon.h"

#include <QDir>
#include <QFileInfo>

namespace vantrel::logon {

void CounterStopHost::closeIsdnMonitor()
{
    const QString box = ipc::MessageLinker::wellKnownHandle(QStringLiteral("VNCAPI"));
    // The message is only posted, so this does not wait until the monitor has closed.
    if (ipc::MessageLinker::exists(box))
        ipc::MessageLinker::postText(box, QStringLiteral("WM_CLOSE"));
}

CounterStop::CounterStop(settings::SettingsStore& settings, const sys::Clock& clock,
                         sys::MessageBoxService& messages, CounterStopHost& host)
    : m_settings(settings), m_clock(clock), m_messages(messages), m_host(host)
{
}

// The name keeps the backups of several users apart in one folder. "Gast" gives "Automatische
// Sicherung von Gasts Vantrel530.mdb", an empty name "Automatische Sicherung von Vantrel530.mdb".
QString CounterStop::backupFileName(const QString& keyName)
{
    const QString prefix = QStringLiteral("Automatische Sicherung von ");
    if (keyName.isEmpty())
        return prefix + QStringLiteral("Vantrel530.mdb");
    return prefix + keyName + QStringLiteral("s ") + QStringLiteral("Vantrel530.mdb");
}

// A fixed pattern independent of the system's locale: 3 February 2001 gives "02-03-2001".
// dailyBackup() compares the stored text for equality, so changing the pattern would make a backup
// due again.
QString CounterStop::dateText(const QDate& date)
{
    return date.toString(QStringLiteral("MM-dd-yyyy"));
}

QString CounterStop::amountText(double value)
{
    // Seven significant digits, with a decimal point in any locale. 12.5 becomes " 12.5" with a
    // space in place of the sign, -3.25 stays "-3.25", and 12345678 becomes "1.234568e+07".
    const QString text = QString::number(value, 'g', 7);
    return value >= 0 ? QLatin1Char(' ') + text : text;
}

// The time comes from the database's Now(), not from the counter's clock. The name is bound as a
// parameter, so quotes in it cannot break the statement.
void CounterStop::markLoggedOff(db::Database& userDb, const QString& benutzername)
{
    userDb.execute(QStringLiteral("UPDATE Benutzer SET Benutzer.Abgemeldet = Now() WHERE Benutzer.Benutzername = ?"),
                   {db::Value(benutzername)});
}

bool CounterStop::dailyBackup(const StopContext& c)
{
    const QString current = c.VNUserKey + QStringLiteral("CurrentSettings");
    const QString global = c.VNUserKey + QStringLiteral("Global");
    if (!settings::switchOn(m_settings.get(current, QStringLiteral("MakeDailyBackup"), QStringLiteral("1"))))
        return false;
    const QString today = dateText(m_clock.now().date());
    // The old default date makes the first backup due when no day has been stored yet.
    if (m_settings.get(global, QStringLiteral("LastBackup"), QStringLiteral("01-01-1998")) == today)
        return false;
    QString folder = m_settings.get(current, QStringLiteral("BackupPath"));
    if (folder.isEmpty())
        return false;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    try {
        // One snapshot while the counter may be storing a connection, checked to open with
        // the key, then renamed over the old backup: a failed copy never destroys the last good one.
        conndb::backupConnectionDatabase(c.sVerbindungsDB, c.databaseKey,
                                         folder + backupFileName(c.sUrsprungsbenutzername));
    } catch (const db::DbError&) {
        return false;   // LastBackup stays, so the next stop tries again
    }
    // Written only after the backup has succeeded. Errors other than DbError also skip this line,
    // on their way to the handler in run().
    m_settings.save(global, QStringLiteral("LastBackup"), today);
    return true;
}

bool CounterStop::autostartQuestion(const StopContext& c)
{
    const QString dontShow = c.VNUserKey + QStringLiteral("DontShow");
    if (m_settings.get(dontShow, QStringLiteral("AutoRunQuestion"), QStringLiteral("0")).trimmed() != QLatin1String("0"))
        return false;
    // Saved before the links are checked and the box is shown, so the question is not repeated
    // after a No, an existing link or a failed link creation.
    m_settings.save(dontShow, QStringLiteral("AutoRunQuestion"), QStringLiteral("1"));
    const QString folder = sys::XdgFolders::autostartDir();
    for (const QString& name : shell::autostartLinkNames()) {
        // A single existing link under one of the known names is enough to leave the autostart
        // alone.
        if (QFileInfo::exists(shell::desktopFilePathFor(QDir(folder).filePath(name))))
            return false;
    }
    const auto answer = m_messages.questionYesNo(
        QStringLiteral("Möchten Sie, dass Vantrel in Zukunft beim Anmelden\nautomatisch gestartet wird, um "
                       "Ihre Verbindungen aufzuzeichnen?"),
        QStringLiteral("Vantrel"));
    if (answer != sys::MessageBoxService::Answer::Yes)
        return false;
    // The autostart folder may not exist yet, and the link is to be written into it.
    QDir().mkpath(folder);
    const shell::ShellLinkData link = shell::autostartLink(folder, c.sAppPath, QLatin1String(ui::kProgramIconName));
    return shell::CreateShellLink(link);
}

void CounterStop::run(const StopContext& c)
{
    if (!c.sUrsprungsbenutzername.isEmpty()) {
        try {
            m_host.markLoggedOff(c.sBenutzername);
        } catch (...) {
        }
    }
    try {
        dailyBackup(c);
    } catch (...) {
    }
    // From here errors are skipped step by step.
    try {
        const QString budget = c.VNUserKey + QStringLiteral("Budget");
        // Each budget is optional, and a missing one leaves its stored value untouched. Both share
        // one try block, so if saving the first fails, the second is skipped.
        if (c.weekBudgetCurrent)
            m_settings.save(budget, QStringLiteral("WBudgetCurrent"), amountText(*c.weekBudgetCurrent));
        if (c.monthBudgetCurrent)
            m_settings.save(budget, QStringLiteral("MBudgetCurrent"), amountText(*c.monthBudgetCurrent));
    } catch (...) {
    }
    try {
        m_host.removeTrayIcon();
    } catch (...) {
    }
    if (c.isdnMonitoring) {
        try {
            m_host.closeIsdnMonitor();
        } catch (...) {
        }
    }
    // Comes last because the question waits for the user; the backup and the budgets are already
    // dealt with, however long the box stays open.
    try {
        if (c.mayAsk)
            autostartQuestion(c);
    } catch (...) {
    }
}

} // namespace vantrel::logon
