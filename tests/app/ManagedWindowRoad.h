#pragma once
// The management program's roads under a window manager: a private X server with
// openbox, and the counter's test target and tariff in place before it starts.
#include "ManagementRoad.h"
#include "WindowManager.h"

#include <gtest/gtest.h>

namespace vantrel::test {

class ManagedWindowRoad : public ManagementRoad {
protected:
    void SetUp() override
    {
        ManagementRoad::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(wm.start(x.env)) << "needs openbox: " << wm.error.toStdString();
        ASSERT_NO_FATAL_FAILURE(rig->prepareTargetAndTariff());
    }

    WindowManager wm;
};

} // namespace vantrel::test
