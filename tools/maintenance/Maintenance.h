#pragma once
#include <QString>

#include <optional>

namespace vantrel::settings { class SettingsStore; }
namespace vantrel::sys { class MessageBoxService; }

namespace vantrel::maintenance {

// What the maintenance actions reach outside themselves; the program implements it,
// tests record.
class MaintenanceHost {
public:
    virtual ~MaintenanceHost() = default;
    // The counter's start window exists (its well-known box answers).
    virtual bool counterRunning() = 0;
    // Warning with OK and Cancel; true for OK.
    virtual bool confirmOkCancel(const QString& text) = 0;
    // The Administrator's password, when he has one (the repair opens every user's
    // database key through his); nullopt when the user gives up.
    virtual std::optional<QString> askAdministratorPassword(bool again) = 0;
};

// The three maintenance actions of Rekovo: repair the connection databases of all
// users, reset all settings, reset the Administrator's connection targets.
class Maintenance {
public:
    Maintenance(settings::SettingsStore& settings, sys::MessageBoxService& messages, MaintenanceHost& host,
                bool automatic);

    enum class RepairEnd {
        Done,       // every database checked; the success message was shown
        Failed,     // a database could not be repaired: its messages shown, the file moved aside
        Refused,    // the counter runs, or no key could be had: nothing was touched
    };
    // "Jetzt reparieren" (and /REPAIRDBS).
    RepairEnd repairAll();
    // "Jetzt zurücksetzen" of the settings: true when confirmed and done.
    bool resetSettings();
    // "Jetzt zurücksetzen" of the targets: true when confirmed and done.
    bool resetTargets();

    // The Administrator's data folder (Global\DatabaseFolder, default the shared data folder).
    QString administratorFolder() const;

    static QString repairInfoText();
    static QString targetsInfoText();
    static QString settingsInfoText();
    static QString counterRunningText();
    static QString counterRunningRepeatText();
    static QString closingText();

private:
    void repairOne(const QString& folder, const QByteArray& key, QStringList& keptAside);
    void reportFailure(int rowCount, const QString& user, const QString& folder, const QString& description);

    settings::SettingsStore& m_settings;
    sys::MessageBoxService& m_messages;
    MaintenanceHost& m_host;
    bool m_automatic;
};

} // namespace vantrel::maintenance
