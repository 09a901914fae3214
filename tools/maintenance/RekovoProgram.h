#pragma once
#include "Maintenance.h"

namespace vantrel::sys { class MessageBoxLog; }

namespace vantrel::maintenance {

// Rekovo's side of the maintenance actions: the counter is found by its well-known
// box "xxxx2", confirmations and the Administrator's password are asked in windows
// (or, without a person, answered from the message log).
class RekovoHost : public MaintenanceHost {
public:
    explicit RekovoHost(sys::MessageBoxLog* log) : m_log(log) {}
    bool counterRunning() override;
    bool confirmOkCancel(const QString& text) override;
    std::optional<QString> askAdministratorPassword(bool again) override;

private:
    sys::MessageBoxLog* m_log;
};

// "/REPAIRDBS" anywhere in the command line, in any case.
bool repairSwitchGiven(const QStringList& arguments);

// The program: the start window, or with /REPAIRDBS the repair at once. Returns the exit code.
int runRekovo(int argc, char** argv);

} // namespace vantrel::maintenance
