#pragma once
#include <QString>

#include <memory>

#include "meter/MeterServices.h"
#include "meter/MeterState.h"
#include "record/ConnectionSummary.h"
#include "record/RecordContext.h"

namespace vantrel::record {

// What the meter window and its companions do at the end of a recording; the recording
// session implements it and passes the window's part on to the meter window (frmCounter).
class RecordingWindow {
public:
    virtual ~RecordingWindow() = default;
    virtual void showHangUpWindow() = 0;                  // frmAuflegen, hourglass
    virtual void startTick() = 0;                         // Timer1 on: the next tick sees the line gone
    virtual void unloadWindow() = 0;                      // ends the recording (calls RecordingEnd::unload)
    virtual void minimiseWindow() = 0;
    virtual void showHint(const QString& tag, const QString& text, bool checkBoxVisible) = 0;
    virtual bool askYesNo(const QString& text) = 0;
    virtual void removeTrayIcon() = 0;                    // and the IP address balloon
    virtual void unloadConnectionWindows() = 0;           // drop shadows and the connection's pop-ups
    virtual void stopWatchedWindowFlash() = 0;
    virtual void endKeepAlive() = 0;                      // WinsockCleanup
    virtual void endStartedPrograms() = 0;                // programs with the end-with-the-connection flag
    virtual void restoreReadoutTitle() = 0;
    // Shows the summary (not modal), refreshed and in front. The window owns it until it is confirmed.
    virtual void showSummary(std::unique_ptr<ConnectionSummary> summary) = 0;
    // PowerOffComputer: shut the system down, powered off when asked.
    virtual void powerOffComputer(bool powerOff) = 0;
};

// Flags of the recording that the end reads.
struct EndFlags {
    bool userHungUp = false;               // HangUpConnection or the window's close box
    bool fShutDownIsHappening = false;     // the system shuts down
    bool fDontDisconnectNow = false;       // the user stays online through the shutdown
    QString comment;                       // the meter window's txtKommentar
    bool freeTimeUsedUpShown = false;      // the window showed lblFreistundenVoll
};

// The end of a recording: HangUpConnection, ISDNDisconnected, the window's close
// question and its unload, which fills the summary and shows or confirms it.
class RecordingEnd {
public:
    RecordingEnd(RecordContext& ctx, meter::MeterState& state, RecordingWindow& window);

    EndFlags& flags() { return m_flags; }

    void hangUpConnection();
    void isdnDisconnected();
    enum class UnloadMode { CloseBox, Code, Shutdown };
    // QueryUnload: true when the unload is cancelled.
    bool queryUnload(UnloadMode mode);
    // The Unload event. Returns the summary's outcome when it was confirmed at once.
    std::optional<SummaryOutcome> unload();

    // Steps 7 to 11: the summary's figures and view for this connection.
    std::unique_ptr<ConnectionSummary> buildSummary();

private:
    QString option(const QString& key, const QString& def = {}) const;

    RecordContext& m_ctx;
    meter::MeterState& m_s;
    RecordingWindow& m_window;
    EndFlags m_flags;
    QDateTime m_end;
};

} // namespace vantrel::record
