#pragma once
#include "OptionValues.h"

#include <QString>

#include <functional>

class QWidget;

namespace vantrel::settings { class SettingsStore; }
namespace vantrel::sys { class MessageBoxService; }

namespace vantrel::app {
struct LogOnValues;
}

namespace vantrel::app::options {

class OptionsHost;

// The autostart entries of every edition in the desktop's autostart folder.
namespace Autostart {
bool anyExists(const QString& folder);
bool oldEditionExists(const QString& folder);   // "PQT7 Vantrel-Autostart"
// Removes the older editions' entries and writes the current one; false with the reason.
bool switchOn(const QString& folder, const QString& appPath, QString* error);
// Removes every edition's entry; false with the reason when one stays.
bool switchOff(const QString& folder, QString* error);
} // namespace Autostart

// What OK needs of the dialog besides its working values.
struct OkState {
    bool autostartShown = true;     // hidden without the right "Beenden"
    bool autostartChecked = false;
    bool autostartAtLoad = false;
    bool isdnShown = false;         // chkISDNCAPIÜberwachen offered
    bool isdnChecked = false;
    bool isdnAtLoad = false;        // its tag "ANFANGSAKTIV"
    QString dataFolder;             // txtDBOrdner
    QString dataFolderAtLoad;
};

// OK of the options dialog: the rights test, every key in its order, the
// autostart entry, the start page, the currency decimals, the counter told
// after the file was synced.
class OptionsSave {
public:
    OptionsSave(OptionsHost& host, settings::SettingsStore& store, sys::MessageBoxService& boxes,
                const LogOnValues& values, QString autostartFolder);

    // False when the right "Optionen" is withheld: then nothing at all happened.
    bool run(const OptionValues& working, const OkState& state, QWidget* parent,
             const std::function<void()>& hideDialog);

private:
    void moveDataFolder(const OkState& state, QWidget* parent, const std::function<void()>& hideDialog);

    OptionsHost& m_host;
    settings::SettingsStore& m_store;
    sys::MessageBoxService& m_boxes;
    const LogOnValues& m_values;
    QString m_autostartFolder;
};

} // namespace vantrel::app::options
