/*
 * Writes the read-out into the foreground window's title and the tray tip, and removes it from the
 * window that had it before. afterTick() records the foreground window for the next
 * fullScreenCheck(). m_firstLabel and m_readoutWindow change together, because restoreTitle()
 * needs the label that was written to that very window.
 */
#include "window/TitleReadout.h"

namespace vantrel::window {

TitleReadout::TitleReadout(ForeignWindows& windows, const ReadoutOptions& options, int decimals, int bLand)
    : m_windows(windows), m_options(options), m_decimals(decimals), m_bLand(bLand)
{
}

void TitleReadout::tip(const QString& text)
{
    m_trayTip = text;
    if (setTrayTip)
        setTrayTip(text);
}

TitleReadout::InfoBarAction TitleReadout::fullScreenCheck(bool autoshow, bool infoBarShown,
                                                          ForeignWindows::Handle infoBarWindow)
{
    if (!m_lastForeground)
        return InfoBarAction::None;
    if (m_windows.isFullScreen(m_lastForeground)) {
        if (!autoshow)
            return InfoBarAction::None;
        // A bar that was already open gets 99, so leaving full screen does not hide it. Marker 1
        // must survive here, because the bar opened by this rule is reported as shown on later
        // ticks.
        if (infoBarShown) {
            if (m_marker != 1)
                m_marker = 99;
            return InfoBarAction::None;
        }
        m_marker = 1;
        return InfoBarAction::Show;
    }
    if (m_marker == 1) {
        m_marker = 0;
        // If the bar itself came to the foreground it stays open, and with the marker back at 0 it
        // is not hidden later either.
        if (m_lastForeground != infoBarWindow)
            return InfoBarAction::Hide;
    }
    return InfoBarAction::None;
}

void TitleReadout::afterTick(const meter::MeterState& s, int period)
{
    if (!m_options.on || !m_windows.available()) {
        tip(trayTipCharge(s, m_decimals, m_bLand));
        return;
    }
    const Readout r = buildReadout(s, m_options, period, m_decimals, m_bLand);
    const ForeignWindows::Handle w = m_windows.foreground();
    m_lastForeground = w;
    const QString title = m_windows.title(w);
    if (isSkippedTitle(title)) {
        tip(trayTipCharge(s, m_decimals, m_bLand));
        return;
    }
    const QString newTitle = titleWithReadout(title, r.text, m_firstLabel, m_options.removeBrowserName);
    if (newTitle == title || (r.text.isEmpty() && m_firstLabel.isEmpty()))
        return;
    if (!m_windows.isPopup(w) || m_options.dialogs) {
        // The old window is cleaned before m_firstLabel is replaced, since its title can only be
        // cut by the old label.
        if (m_readoutWindow && m_readoutWindow != w && m_windows.exists(m_readoutWindow))
            m_windows.setTitle(m_readoutWindow,
                               titleWithoutReadout(m_windows.title(m_readoutWindow), m_firstLabel));
        if (m_windows.setTitle(w, newTitle)) {
            m_firstLabel = r.firstLabel;
            m_readoutWindow = w;
        }
    }
    tip(trayTipForReadout(r.text));
}

void TitleReadout::restoreTitle()
{
    if (m_readoutWindow && m_windows.exists(m_readoutWindow))
        m_windows.setTitle(m_readoutWindow, titleWithoutReadout(m_windows.title(m_readoutWindow), m_firstLabel));
    m_readoutWindow = 0;
    m_firstLabel.clear();
}

} // namespace vantrel::window
