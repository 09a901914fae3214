// Prints the tick sequence of one connection into the test log: 0.0150 per
// minute with 90 s of free time by the second, through the hour change to
// 0.0090 at 14:00 (seen at 14:00:00, switched at the step boundary 14:00:15).
#include <gtest/gtest.h>

#include <cstdio>

#include "MeterRig.h"

namespace vantrel::meter::test {
namespace {

TEST(TickLog, OneConnection)
{
    MeterRig rig(QDateTime(QDate(2004, 2, 3), QTime(13, 57, 15)));
    TariffDef t;
    t.rates = {{0, 14, "0.0150", 1, 60}, {14, 24, "0.0090", 1, 60}};
    t.freisekunden = 90;
    rig.addTariff(t);
    rig.startConnection(t.name, 90, true);
    rig.runUntilElapsed(241);
    std::printf("Tick sequence of one connection (%lld ticks):\n", static_cast<long long>(rig.tickLog.size()));
    for (const QString& line : rig.tickLog)
        std::printf("  %s\n", qPrintable(line));
    for (const QString& line : rig.notices.log)
        std::printf("  notice %s\n", qPrintable(line));
    // Free until 90 s; the rest is -1 at 91 s and the tariff steps run from there.
    // The hour is seen at 165 s; the billing steps count from the start, so the
    // switch comes at 180 s with two steps of 0.015 carried.
    EXPECT_EQ(rig.totalAt(90), Currency());
    EXPECT_EQ(rig.totalAt(91), cur("0.015"));   // the next tick in that second charges
    EXPECT_EQ(rig.totalAt(92), cur("0.015"));
    EXPECT_EQ(rig.totalAt(150), cur("0.015"));
    EXPECT_EQ(rig.totalAt(151), cur("0.03"));
    EXPECT_EQ(rig.totalAt(179), cur("0.03"));
    EXPECT_EQ(rig.totalAt(180), cur("0.039"));
    EXPECT_EQ(rig.totalAt(239), cur("0.039"));
    EXPECT_EQ(rig.totalAt(240), cur("0.048"));
}

} // namespace
} // namespace vantrel::meter::test
