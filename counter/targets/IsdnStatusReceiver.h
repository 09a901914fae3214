#pragma once
#include <QString>

namespace vantrel::settings { class SettingsStore; }
namespace vantrel::sys { class Clock; }

namespace vantrel::targets {

// The answer of the ISDN target dialog for a number never asked about.
enum class IsdnTargetAnswer {
    Record,      // target stored (or "UNBEKANNT"); record now
    NeverRecord, // "Don't record" stored
    Cancel,      // nothing stored; asked again at the next call
};

// What the receiver needs from the counter (frmStart and the meter window).
class IsdnReceiverHost {
public:
    virtual ~IsdnReceiverHost() = default;
    // "ERROR…": store CheckISDNCAPI "0", iCheckISDNCAPI := 0, StartMonitoring again.
    virtual void switchIsdnMonitoringOff() = 0;
    // The dialer-warning switch (setting DialerWarning).
    virtual bool dialerWarningOn() = 0;
    // Opens frmDialerWarnfenster without waiting; sDialedNumber and lblNumberInfo given.
    virtual void showDialerWarning(const QString& number, const QString& numberInfo) = 0;
    virtual bool recording() = 0;          // fAufzeichnung
    virtual bool dialUpMonitoringOn() = 0; // fCheckRAS
    // One turn of the wait for a dial-up connection: sleep 2 ms and handle pending
    // window messages (further status texts may arrive and re-enter the receiver).
    virtual void waitStep() = 0;
    // One dial-up poll; true when it found a connection (hRasConn <> 0).
    virtual bool pollDialUpOnce() = 0;
    virtual void setDialUpPollTimer(bool on) = 0;
    // The modal ISDN target dialog (frmSetISDNZone) with its help text; its answer and,
    // on Record, the target name typed (sVerbindungsziel).
    virtual IsdnTargetAnswer askIsdnTarget(const QString& number, const QString& helpText, QString& target) = 0;
    // StartRecording of an ISDN call (2 s earlier when dial-up monitoring is on).
    virtual void startIsdnRecording(const QString& target) = 0;
    // The meter window ends the ISDN recording (ISDNDisconnected).
    virtual void isdnDisconnected() = 0;
};

// The change handler of txtCAPIMessageLinker: one status text of the ISDN monitor at a
// time. Keeps the flags of the start window that belong to it.
class IsdnStatusReceiver {
public:
    // What a text led to (for the log and the tests).
    enum class Outcome {
        Ignored,
        IsdnSwitchedOff,
        DialerWarningShown,
        DialerNumberExempt,
        DisconnectedRecording,
        ClearedWhileAsking,
        DialUpWon,
        NotRecorded,       // blank number, "Don't record", or the dialog said no
        RecordingStarted,
    };

    IsdnStatusReceiver(IsdnReceiverHost& host, settings::SettingsStore& store, sys::Clock& clock,
                       QString sectionOptions, QString sectionPhonebook);

    Outcome handleText(const QString& text);
    // The user's sections (they change with the user at a new log-on).
    void setSections(QString sectionOptions, QString sectionPhonebook)
    {
        m_sectionOptions = std::move(sectionOptions);
        m_sectionPhonebook = std::move(sectionPhonebook);
    }

    // The warning was opened from outside (the simulation): no second one meanwhile.
    void dialerWindowOpened() { m_dialerWindowVisible = true; }

    // The dialer warning window closed (it clears fDialerWindowVisible on unload).
    void dialerWindowClosed() { m_dialerWindowVisible = false; }
    bool dialerWindowVisible() const { return m_dialerWindowVisible; }
    bool isdnConnection() const { return m_isdnConnection; }      // fISDNVerbindung
    void setIsdnConnection(bool on) { m_isdnConnection = on; }
    bool askingTarget() const { return m_askingTarget; }           // ISDNZonenAngabeNow
    QString lastNumber() const { return m_number; }                // sISDNConnRufNr
    QString target() const { return m_target; }                    // sVerbindungsziel

    // The help text of frmSetISDNZone for a new number.
    static QString helpText(const QString& number);
    // The remote number field of line 1 ("1:> besetzt,<own>,<remote>,…").
    static QString remoteNumberOfLine1(const QString& text);
    // The premium number of a text: after the comma of ",0900" (else ",010330900") up
    // to the next comma; empty when there is none.
    static QString premiumNumberOf(const QString& text);

private:
    Outcome checkDialer(const QString& text, bool& handled);
    Outcome outgoingConnected(const QString& text);

    IsdnReceiverHost& m_host;
    settings::SettingsStore& m_store;
    sys::Clock& m_clock;
    QString m_sectionOptions;
    QString m_sectionPhonebook;
    bool m_dialerWindowVisible = false;
    bool m_isdnConnection = false;
    bool m_askingTarget = false;
    QString m_number;
    QString m_target;
};

} // namespace vantrel::targets
