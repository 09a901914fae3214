#pragma once
#include "ConnectionListReader.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vantrel::settings { class SettingsStore; }

namespace vantrel::app {
struct LogOnValues;
}

namespace vantrel::app::connlist {

// The key of another user's connection database, as the main window's key service gives it;
// nullopt with a German reason.
using DatabaseKeyLookup = std::function<std::optional<QByteArray>(const QString& user, QString* reason)>;

// Whose connections a view shows: the database of `benutzer` (empty: the logged-on
// user's own). Another user's folder comes from the user database, opened shared and
// read-only; the key from the key service, never a stored password.
struct ShownUserSource {
    std::optional<ListSource> source;
    QString refusal;        // the warning to show when there is no source
    bool userGone = false;  // the user has no row any more (menus and boxes are rebuilt)
};
ShownUserSource shownUserSource(const QString& benutzer, const LogOnValues& values, settings::SettingsStore& settings,
                                const DatabaseKeyLookup& keyOf);

// The names of the users besides the Administrator, in the user database's order;
// nullopt when the user database cannot be read.
std::optional<QStringList> otherUserNames(const LogOnValues& values, settings::SettingsStore& settings);

} // namespace vantrel::app::connlist
