#pragma once
#include <QString>
#include <QStringList>
#include <vector>

namespace vantrel::logon {

// The longest idle tooltip: the tray's fixed 64-character field less its NUL.
inline constexpr int kTrayToolTipMax = 63;
inline constexpr int kMaxManualTargets = 30;
inline constexpr int kMaxPhonebookEntries = 80;

// The idle tray tooltip from the monitoring kinds; `keyName` (empty for the
// Administrator) follows after " - "; cut to kTrayToolTipMax characters.
QString idleTrayToolTip(bool isdnMonitoring, bool rasMonitoring, const QString& keyName);

// A menu entry of the target lists: the caption with every "&" doubled so that it
// shows (not taken as an access key); the tag holds the name unchanged.
struct TrayMenuEntry {
    QString caption;
    QString tag;
    bool operator==(const TrayMenuEntry&) const = default;
};
QString menuCaption(const QString& name);

// The manual targets of the `ManualConnections` value ("name*#+" per target), in
// stored order, at most kMaxManualTargets.
std::vector<TrayMenuEntry> manualTargetMenu(const QString& manualConnections);

// The phonebook entries: the first kMaxPhonebookEntries in the system's order,
// then sorted by character code.
std::vector<TrayMenuEntry> phonebookMenu(const QStringList& entriesInSystemOrder);

} // namespace vantrel::logon
