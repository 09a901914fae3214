#pragma once
#include <QString>

#include <functional>

#include "window/ForeignWindows.h"
#include "window/ReadoutText.h"

namespace vantrel::window {

// The read-out outside the meter window: the foreground window's title, the tray
// tooltip, and the info bar shown by itself over a full-screen window.
class TitleReadout {
public:
    TitleReadout(ForeignWindows& windows, const ReadoutOptions& options, int currencyDecimals, int bLand);

    // Called with every new tray tooltip text.
    std::function<void(const QString&)> setTrayTip;

    // Title-bar read-out and tray tooltip of one tick; `period` is the sum period shown now.
    void afterTick(const meter::MeterState& s, int period);

    enum class InfoBarAction { None, Show, Hide };
    // Before the title step: the foreground window of the last tick is full-screen (show the
    // info bar, marker 1) or no longer so (hide it again when this rule showed it).
    // `infoBarWindow`: the info bar's own window (never hidden because of itself).
    InfoBarAction fullScreenCheck(bool autoshow, bool infoBarShown, ForeignWindows::Handle infoBarWindow);

    // End of the recording: the last window with a read-out gets its title back.
    void restoreTitle();

    const ReadoutOptions& options() const { return m_options; }
    // Other parts from now on; the window with the last read-out and its label are kept.
    void setOptions(const ReadoutOptions& options) { m_options = options; }
    QString firstLabel() const { return m_firstLabel; }
    ForeignWindows::Handle readoutWindow() const { return m_readoutWindow; }
    int infoBarMarker() const { return m_marker; }
    QString lastTrayTip() const { return m_trayTip; }

private:
    void tip(const QString& text);

    ForeignWindows& m_windows;
    ReadoutOptions m_options;
    int m_decimals;
    int m_bLand;
    QString m_firstLabel;                          // of the last read-out written
    ForeignWindows::Handle m_readoutWindow = 0;    // got the last read-out
    ForeignWindows::Handle m_lastForeground = 0;   // foreground window of the last tick
    int m_marker = 0;                              // 0, 1 shown for full screen, 99 shown by the user
    QString m_trayTip;
};

} // namespace vantrel::window
