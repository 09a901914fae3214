#pragma once
#include <QString>

namespace vantrel::settings { class SettingsStore; }

namespace vantrel::app {

class AreaHost;
class ToolRegistry;
struct LogOnValues;

// ActivateArea and DeactivateArea of the main window: the header, the tools,
// the entries one area adds to the menus, the status bar layout, the one-time
// hints, and the area's window loaded and unloaded through the host.
class AreaSwitch {
public:
    AreaSwitch(AreaHost& host, ToolRegistry& tools, settings::SettingsStore& settings, const LogOnValues& values);

    // Shows the area; a name that is no area only sets the header and the name.
    void ActivateArea(const QString& area);
    // Leaves the current area; true in every case. AktiverBereich keeps the old name.
    bool DeactivateArea();

    const QString& AktiverBereich() const { return m_aktiverBereich; }

private:
    void insertEntries(const QString& area);
    void removeEntries(const QString& area);
    // The delete entries read "Entfernen" in the tariffs, and what they read before elsewhere.
    void setDeleteCaptions(bool entfernen);
    void hintOnce(const QString& key, const QString& text);

    AreaHost& m_host;
    ToolRegistry& m_tools;
    settings::SettingsStore& m_settings;
    const LogOnValues& m_values;
    QString m_aktiverBereich;
    QString m_deleteCaptions[3];
};

// The texts of the one-time hints.
QString connectionsStatusBarTipText();
QString providerGrayedOutTipText();

} // namespace vantrel::app
