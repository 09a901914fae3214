/*
 * Supplies empty implementations of both window interfaces, so a test double derived from them
 * needs to override just the calls it checks.
 */
#pragma once
// Warning and hour-notice windows that show nothing; tests override what they look at.
#include "warnings/ConnectionWarnings.h"
#include "warnings/HourNotices.h"

namespace vantrel::warnings::test {

struct QuietWarningWindows : WarningWindows {
    void warningPopup(const meter::MeterState&, const WarningState&) override {}
    void closeNoticePopups() override {}
    void suggestBreak(const meter::MeterState&, const WarningState&) override {}
    void budgetWarning(const meter::MeterState&, const WarningState&) override {}
    void unitWarningIcon(bool, bool) override {}
};

// The return values describe a calm surrounding: offline, synchronizing succeeds, and no rating
// window is open that could stand in the way of a new rating offer. Tests that need another
// situation override them.
struct QuietHourWindows : HourNoticeWindows {
    void timeChangeNotice(const QString&, bool) override {}
    void infoBarRestReset(int) override {}
    bool isOnline() override { return false; }
    bool synchronizeNow(bool) override { return true; }
    void checkForNewVersion() override {}
    bool ratingWindowOpen() override { return false; }
    void showRating(const RatingRequest&) override {}
    void information(const QString&) override {}
    void warning(const QString&) override {}
};

} // namespace vantrel::warnings::test
