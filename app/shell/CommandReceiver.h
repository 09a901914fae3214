#pragma once
#include <QString>

namespace vantrel::settings { class SettingsStore; }

namespace vantrel::app {

class ShellPort;
class ToolRegistry;
struct LogOnValues;

// Status panel texts of the connection state.
inline constexpr const char* kOfflineText = "Offline (Keine lokale Wählverbindung aktiv)";

// The change handler of txtMessageLinkerApp: the commands the management
// program carries out, whoever sent them (counter, tariff editor).
class CommandReceiver {
public:
    CommandReceiver(ShellPort& port, ToolRegistry& tools, settings::SettingsStore& settings, const LogOnValues& values);

    // Carries out one received text. Returns whether the box is emptied
    // afterwards (every text but BEENDEN).
    bool receive(const QString& text);
    bool receive(const QString& command, const QString& parameter);

private:
    ShellPort& m_port;
    ToolRegistry& m_tools;
    settings::SettingsStore& m_settings;
    const LogOnValues& m_values;
};

} // namespace vantrel::app
