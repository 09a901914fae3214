#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace vantrel::settings { class SettingsStore; }
#include "ras/RasTypes.h"

namespace vantrel::ras { class RasBackend; }

namespace vantrel::counter {

struct CounterState;

// The found-connection notice (frmNeueVerbindung shown without waiting).
struct FoundConnectionNotice {
    QString txtConn;               // the target
    QString txtZone;               // rest of free volume or free minutes; empty without
    QString txtLetzteVerbindung;   // "Letzte Verbindung:  vor …"; empty without
};

// What the poll needs from the start window and the rest of the counter
// (CounterRuntime implements it).
class RasMonitorHost {
public:
    virtual ~RasMonitorHost() = default;
    // The target question; the dialog writes RASConnection_/RASProvider_ of the
    // Phonebook section. False: nobody was asked (the target stays unconfigured).
    virtual bool askForTarget(const QString& name, const QString& info) = 0;
    virtual void setTrayToolTip(const QString& text) = 0;
    // The notice window with the budget picture; lines separated by LF.
    virtual void showBudgetLockNotice(const QString& text) = 0;
    virtual void runDateRoutine() = 0;
    virtual void showFoundConnection(const FoundConnectionNotice&) = 0;
    virtual void closeFoundConnection() = 0;
    // The tooltip of idle monitoring (ÜberwachungsartenTrayToolTipCaption).
    virtual QString idleToolTip() = 0;
    // Provider row of a tariff: Freisekunden, Übrig, DatenvolumenZeitraumKontingentBytes,
    // DatenvolumenZeitraumAngefallenBytes, DatenvolumenBasis (Null = invalid QVariant).
    // Nullopt when there is no row or it cannot be read.
    virtual std::optional<QVariantList> providerAllowance(const QString& tariff) = 0;
    // Max(Ende) of the target's rows in Verbindungen; nullopt without one or on errors.
    virtual std::optional<QDateTime> lastConnectionEnd(const QString& target) = 0;
    virtual QDateTime now() = 0;
    // StartRecording: the state holds the target and the handle.
    virtual void startRecording() = 0;
};

// The poll of CheckRNA_Timer while no connection is recorded: the first active
// connection, its target in the Phonebook section, the month-budget lock, the
// found-connection notice, and the start of the recording at a connected state.
class RasMonitor {
public:
    // Intervals of CheckRNA_Timer.
    static constexpr int kIdleMs = 1000;         // no target known yet
    static constexpr int kTargetKnownMs = 500;   // waiting for the connected state
    static constexpr int kAfterMs = 1200;        // after a recording or a vanished connection

    RasMonitor(CounterState& state, settings::SettingsStore& settings, ras::RasBackend& ras, RasMonitorHost& host);

    // One poll. Returns the interval for the next one; 0 when the timer is to stop
    // (a recording started).
    int poll();
    int interval() const { return m_interval; }
    // ShowRASConn is read again at the next poll.
    void rereadOptions() { m_initialised = false; }
    // Start of monitoring and after a recording.
    void reset(int interval = kIdleMs);

    bool targetKnown() const { return m_targetKnown; }
    bool connectionPresent() const { return m_connectionPresent; }
    // The last poll listed the connections and there was none.
    bool foundNothing() const { return m_foundNothing; }

    // The entry names some providers' own software uses, as the user knows them.
    static QString targetName(const QString& entryName);
    // "Letzte Verbindung:  vor …" for whole minutes since the last connection.
    static QString lastConnectionText(qint64 minutes);
    // "Übriges Freivolumen: …" / "Übrige Freiminuten: …" from a provider row (see host).
    static QString allowanceText(const QVariantList& row);
    static QString budgetLockText();

private:
    bool lookUpTarget(QList<ras::RasConnection> connections);   // false: the poll ends (not recorded or locked)
    void fillNotice();

    CounterState& m_state;
    settings::SettingsStore& m_settings;
    ras::RasBackend& m_ras;
    RasMonitorHost& m_host;
    bool m_initialised = false;
    bool m_noticeDone = false;
    bool m_targetKnown = false;
    bool m_connectionPresent = false;
    bool m_foundNothing = false;
    bool m_showRasConn = true;
    int m_interval = kIdleMs;
    QString m_tariffSetting;
    // The connection the target question was asked for; cleared when a poll sees
    // no connection.
    ras::RasHandle m_askedHandle;
};

} // namespace vantrel::counter
