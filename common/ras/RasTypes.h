#pragma once
// Values the Remote Access layer hands to its callers, in our own terms.
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace vantrel::ras {

// Result of every backend operation: 0 is success; anything else is an error and
// leaves the caller's out-values untouched (callers keep what they had).
enum RasResult : int {
    Ok = 0,
    ErrorFailed = 1,             // the service answered with an error we have no better word for
    ErrorServiceUnavailable = 2, // no Remote Access service reachable (no bus, no NetworkManager, no script file)
    ErrorInvalidHandle = 6,      // the connection is gone (or never existed)
    ErrorWriteFailed = 29,       // the scripted backend could not write its file back
    ErrorInvalidName = 87,       // empty entry name
    ErrorEntryNotFound = 623,    // no phonebook entry of that name
    ErrorNotYetKnown = 730,      // the IP address is not assigned yet; ask again later
};

// Connection states with the numbers the counter compares against. Backends may
// report other numbers too (the scripted file takes any); callers test for the
// values below.
enum class ConnState : int {
    OpenPort = 0,
    ConnectDevice = 2,
    AllDevicesConnected = 4,
    Authenticate = 5,
    PrepareForCallback = 15,
    WaitForModemReset = 16,
    WaitForCallback = 17,
    CallbackComplete = 20,
    Connected = 8192,
    Disconnected = 8193,
};

// 4, 5 and 8192 start a recording (the line is up; charges run from here).
constexpr bool startsRecording(ConnState s)
{
    return s == ConnState::AllDevicesConnected || s == ConnState::Authenticate || s == ConnState::Connected;
}
// 8193 ends a recording.
constexpr bool endsRecording(ConnState s) { return s == ConnState::Disconnected; }
// 15, 16, 17 and 20 mark a callback connection.
constexpr bool isCallbackState(ConnState s)
{
    return s == ConnState::PrepareForCallback || s == ConnState::WaitForModemReset || s == ConnState::WaitForCallback
        || s == ConnState::CallbackComplete;
}

// Opaque identity of an active connection; empty means "none" (the counter's 0).
using RasHandle = QString;

struct RasConnection {
    RasHandle handle;
    QString entryName; // the phonebook entry (connection profile) name
    bool operator==(const RasConnection&) const = default;
};

// Bytes of one connection since it came up. 64-bit here; callers that keep the
// original 32-bit wrap detection take the low 32 bits (the system counters they
// were written for were unsigned 32-bit and wrapped at 4294967296).
struct RasStatistics {
    quint64 sent = 0;
    quint64 received = 0;
    quint32 sentLow32() const { return static_cast<quint32>(sent & 0xFFFFFFFFu); }
    quint32 receivedLow32() const { return static_cast<quint32>(received & 0xFFFFFFFFu); }
    bool operator==(const RasStatistics&) const = default;
};

struct RasEntryProperties {
    QString areaCode;
    QString localNumber;
    bool useCountryAndAreaCodes = false; // the entry's "use country and area codes" option bit
    bool operator==(const RasEntryProperties&) const = default;
};

} // namespace vantrel::ras
