#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace vantrel::settings { class SettingsStore; }

namespace vantrel::counter {

struct CounterState;

// What the logged-on user may reach, read from the user database at the moment of
// asking: his right to end the counter, the known data folders, and the key of the
// connection database in a folder.
class SessionAccess {
public:
    SessionAccess(const CounterState& state, settings::SettingsStore& settings);

    // The Administrator always; another user when his right "Beenden" is set (no row: not).
    bool mayEndCounter() const;
    // The Administrator always; another user unless his right "Überwachen" is "0".
    bool mayStopMonitoring() const;
    // The Administrator's DatabaseFolder and every user's Datenordner.
    QStringList knownDataFolders() const;
    // The user's own key for his folder; for the Administrator, any user's key.
    std::optional<QByteArray> databaseKeyFor(const QString& folder) const;
    // For the logged-on Administrator only: the key of the user `keyName`'s database,
    // opened through the user database's key service. *reason says why not (German).
    std::optional<QByteArray> databaseKeyOfUser(const QString& keyName, QString* reason) const;
    // Sets or removes (empty) the password of the user `keyName`: the Administrator
    // anybody's, another user only his own, with the right "KennwortÄndern", and
    // removing it only with "KennwortLöschen". False with a German *reason when not.
    bool setPassword(const QString& keyName, const QString& password, QString* reason) const;
    // Why the last call failed (user database unreadable); empty otherwise.
    QString lastError() const { return m_lastError; }

private:
    // The logged-on user's right as read now: the Administrator always; `withoutRow`
    // when the user has no row; `onError` when the user database cannot be read.
    bool hasRight(const QString& rechtname, bool withoutRow, bool onError) const;

    const CounterState& m_state;
    settings::SettingsStore& m_settings;
    mutable QString m_lastError;
};

} // namespace vantrel::counter
