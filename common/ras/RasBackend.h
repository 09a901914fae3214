#pragma once
// The Remote Access interface the counter, its tray menus, the meter and the
// target dialogs use. Every call is synchronous and bounded; it returns a
// RasResult (0 = ok) and fills its out-parameters only on success.
#include "ras/RasTypes.h"

#include <functional>
#include <memory>

namespace vantrel::ras {

class RasBackend {
public:
    virtual ~RasBackend() = default;

    // Active connections in the system's order; callers look at the first one.
    virtual int activeConnections(QList<RasConnection>& out) = 0;
    // State of one active connection.
    virtual int connectStatus(const RasHandle& handle, ConnState& out) = 0;
    // Ends the connection; afterwards it no longer appears among the active ones.
    virtual int hangUp(const RasHandle& handle) = 0;
    // Bytes sent and received by the connection so far.
    virtual int statistics(const RasHandle& handle, RasStatistics& out) = 0;
    // Dotted IPv4 address; ErrorNotYetKnown while the address is not assigned yet.
    virtual int ipAddress(const RasHandle& handle, QString& out) = 0;
    // Names of the phonebook entries, in the system's order.
    virtual int phonebookEntries(QStringList& out) = 0;
    // Area code, local number and "use country and area codes" of one entry.
    virtual int entryProperties(const QString& entryName, RasEntryProperties& out) = 0;
    // Dials an entry the way the system dialler does (the user may be asked for
    // secrets). The name is one value: it never becomes part of a command line.
    virtual int dialEntry(const QString& entryName) = 0;
    // Dials an entry without asking anything (auto-connect).
    virtual int dialUnattended(const QString& entryName) = 0;
    // Dials the system's default connection; ok without dialling when one is up.
    virtual int dialDefault() = 0;
    // Deletes a phonebook entry (the targets area's removal of a dial-up target).
    virtual int deleteEntry(const QString& entryName) = 0;
    // The system's program that edits an entry, or creates one when the name is
    // empty, with its argument list (the name or id is one argument).
    virtual int entryEditor(const QString& entryName, QString& program, QStringList& arguments) = 0;

    // From now on `changed` is called from the event loop whenever the connections may
    // have changed (appeared, gone, changed state). True while the backend can tell so;
    // false when only asking shows it (the caller keeps polling). Asking again replaces
    // the function and says whether it still can.
    virtual bool notifyChanges(std::function<void()> changed) = 0;
};

// The scripted backend when VANTREL_RAS_SCRIPT names a file, else NetworkManager
// on the system bus.
std::unique_ptr<RasBackend> createRasBackend();

} // namespace vantrel::ras
