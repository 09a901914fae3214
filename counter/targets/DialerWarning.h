#pragma once
#include <QString>

namespace vantrel::settings { class SettingsStore; }

namespace vantrel::targets {

// Texts and the whitelist action of the dialer warning (frmDialerWarnfenster).
class DialerWarning {
public:
    static constexpr const char* kSimulation = "DIES IST NUR EINE SIMULATION!";

    // lblNumberInfo for a real number or the simulation marker.
    static QString numberInfo(const QString& dialedNumber);
    static QString connectionText();   // lblVerbindung
    static QString downloadText(const QString& downloadAddress);   // Label1
    static QString infoText(const QString& infoAddress);           // Label4
    // The line printed above the window's picture.
    static QString printLine(const QString& dialedNumber, const QString& date);

    // "OK, gelesen": with the box ticked, a real number followed by "x" is appended
    // to DialerWarningWhitelist. True when something was stored.
    static bool acknowledge(settings::SettingsStore& store, const QString& sectionOptions,
                            const QString& dialedNumber, bool neverWarnAgain);
};

} // namespace vantrel::targets
