#pragma once
#include <QString>

#include "window/ForeignWindows.h"

namespace vantrel::warnings {

// The steps of the "AutoTrennen" wizard without its window: introduction, waiting
// for the user to click the window to watch, confirmation.
class AutoTrennenWizard {
public:
    enum class Page { Intro, Waiting, Confirm, Closed };
    using Handle = window::ForeignWindows::Handle;

    // ownWindow: the wizard's window; meterWindow: the meter window (both ignored as choices).
    AutoTrennenWizard(window::ForeignWindows& windows, Handle ownWindow, Handle meterWindow, bool skipIntro);

    Page page() const { return m_page; }
    // "Weiter >": the waiting page; the timer (300 ms) starts.
    void next();
    // One tick of the 300 ms timer while waiting. True when a window was chosen.
    bool tick();
    QString chosenTitle() const { return m_title; }
    Handle chosenWindow() const { return m_chosen; }
    // "Aktivieren": 2 with the shutdown box ticked, else 1.
    int activate(bool shutDownAfterwards);
    void cancel() { m_page = Page::Closed; }

    static QString introText();
    static QString waitingText();
    static QString chosenText();
    static QString confirmText();
    static QString powerOffHint();

private:
    window::ForeignWindows& m_windows;
    Handle m_own;
    Handle m_meter;
    Handle m_chosen = 0;
    QString m_title;
    Page m_page = Page::Intro;
};

} // namespace vantrel::warnings
