#pragma once
#include "CounterCommandLine.h"
#include "StartupServices.h"

#include <QString>

#include <optional>

namespace vantrel::db { class Database; }
namespace vantrel::settings { class SettingsStore; }

namespace vantrel::counter {

class CounterParts;
struct CounterState;

// The start's log-on: whether the dialog is needed, the automatic log-on, and the
// session of the chosen user (names, data folder, database key, rights).
class CounterLogOn {
public:
    CounterLogOn(settings::SettingsStore& settings, CounterParts& parts);

    // Fills state.session. Quit when the user ended the counter or nobody could be
    // logged on. Database errors reach the caller.
    LogOnOutcome run(const CounterCommandLine& commandLine, bool dontAutolog, CounterState& state);

    // The automatic log-on's choice: the key name of the first user (display name
    // compared upper-case) without password; "" for the Administrator; nullopt for nobody.
    static std::optional<QString> automaticChoice(db::Database& userDb, const CounterCommandLine& commandLine,
                                                  const QString& osUserName);
    // The name of the OS user (the Windows user name of the old log-on).
    static QString osUserName();

private:
    settings::SettingsStore& m_settings;
    CounterParts& m_parts;
};

} // namespace vantrel::counter
