#pragma once
// A meter window for the recording end's tests: notes nothing, says yes to every
// question; tests override what they look at.
#include "record/RecordingEnd.h"

namespace vantrel::record::test {

struct QuietRecordingWindow : RecordingWindow {
    void showHangUpWindow() override {}
    void startTick() override {}
    void unloadWindow() override {}
    void minimiseWindow() override {}
    void showHint(const QString&, const QString&, bool) override {}
    bool askYesNo(const QString&) override { return true; }
    void removeTrayIcon() override {}
    void unloadConnectionWindows() override {}
    void stopWatchedWindowFlash() override {}
    void endKeepAlive() override {}
    void endStartedPrograms() override {}
    void restoreReadoutTitle() override {}
    void showSummary(std::unique_ptr<ConnectionSummary>) override {}
    void powerOffComputer(bool) override {}
};

} // namespace vantrel::record::test
