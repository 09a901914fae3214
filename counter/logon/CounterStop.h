#pragma once
#include <QDate>
#include <QString>

#include <optional>

namespace vantrel::settings { class SettingsStore; }
namespace vantrel::sys { class Clock; class MessageBoxService; }
namespace vantrel::db { class Database; }

namespace vantrel::logon {

// What the stop needs to know of the logged-on user and the running counter.
struct StopContext {
    QString sBenutzername;
    QString sUrsprungsbenutzername;   // empty for the Administrator
    QString VNUserKey;                // key name & "_"; empty for the Administrator
    QString sVerbindungsDB;           // the user's connection database
    QByteArray databaseKey;           // its key (the daily backup keeps it)
    QString sAppPath;                 // folder of the executables, trailing "/"
    bool isdnMonitoring = false;
    std::optional<double> weekBudgetCurrent;    // set while a week budget runs (fWBudget)
    std::optional<double> monthBudgetCurrent;   // set while a month budget runs (fMBudget)
    bool mayAsk = true;               // false: the session or the system ends us, nobody is asked
};

// The parts of the stop that reach outside the settings.
class CounterStopHost {
public:
    virtual ~CounterStopHost() = default;
    // `Benutzer.Abgemeldet` := now for a user other than the Administrator.
    virtual void markLoggedOff(const QString& benutzername) = 0;
    virtual void removeTrayIcon() = 0;
    // Sends `WM_CLOSE` to the well-known box "VNCAPI" when it exists.
    virtual void closeIsdnMonitor();
};

// The unload of the start window: log-off time, daily backup, budgets, tray icon,
// ISDN monitor, autostart question. Used for the end and for a log-off.
class CounterStop {
public:
    CounterStop(settings::SettingsStore& settings, const sys::Clock& clock, sys::MessageBoxService& messages,
                CounterStopHost& host);

    void run(const StopContext& context);

    // The daily backup alone; true when a copy was made now.
    bool dailyBackup(const StopContext& context);
    // The autostart question alone; true when the autostart entry was created.
    bool autostartQuestion(const StopContext& context);

    // "Automatische Sicherung von [<key name>s ]Vantrel530.mdb".
    static QString backupFileName(const QString& keyName);
    // The date text `LastBackup` holds (mm-dd-yyyy).
    static QString dateText(const QDate& date);
    // The amount text of the budget keys: decimal point, a blank before values >= 0.
    static QString amountText(double value);
    // `UPDATE Benutzer SET Abgemeldet = Now()` for the display name.
    static void markLoggedOff(db::Database& userDb, const QString& benutzername);

private:
    settings::SettingsStore& m_settings;
    const sys::Clock& m_clock;
    sys::MessageBoxService& m_messages;
    CounterStopHost& m_host;
};

} // namespace vantrel::logon
