#include <gtest/gtest.h>

#include "MeterRig.h"
#include "db/Database.h"
#include "warnings/DatabaseRatingData.h"
#include "warnings/HourNotices.h"

using namespace vantrel;
using namespace vantrel::warnings;
using vantrel::meter::test::MeterRig;

namespace {
struct RatingWindows : HourNoticeWindows {
    void showRating(const RatingRequest& r) override { offered << r.sProviderToRate + QLatin1Char('|') + r.sProviderToRate2; }
    QStringList offered;
};
} // namespace

// "A" five times (made by the user) and "B" three times in the last week: "B" is offered.
TEST(WarnRatingData, CountsRecentConnectionsAndSkipsUserMadeTariffs)
{
    MeterRig rig(QDateTime(QDate(2004, 2, 10), QTime(12, 0)));
    rig.addTariff({QStringLiteral("A")});
    rig.addTariff({QStringLiteral("B")});
    {
        db::Database p = db::Database::open(rig.providerPath);
        p.execute(QStringLiteral("UPDATE Provider SET SelbstAngelegtDatum = ? WHERE Providername = ?"),
                  {db::Value(OleDate::fromDate(QDate(2003, 5, 1))), db::Value(QStringLiteral("A"))});
    }
    for (int i = 0; i < 5; ++i)
        rig.addRecorded(QStringLiteral("A"), 60, QDateTime(QDate(2004, 2, 5), QTime(10 + i, 0)));
    for (int i = 0; i < 3; ++i)
        rig.addRecorded(QStringLiteral("B"), 60, QDateTime(QDate(2004, 2, 6), QTime(10 + i, 0)));
    for (int i = 0; i < 9; ++i)   // too old
        rig.addRecorded(QStringLiteral("B"), 60, QDateTime(QDate(2004, 1, 20), QTime(10 + i, 0)));

    DatabaseRatingData data(rig.ctx.databases);
    const auto rows = data.recentTariffs(QDate(2004, 2, 2));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].provider, QStringLiteral("A"));
    EXPECT_EQ(rows[0].count, 5);
    EXPECT_EQ(rows[1].count, 3);
    EXPECT_FALSE(data.ratable(QStringLiteral("A")));
    EXPECT_TRUE(data.ratable(QStringLiteral("B")));
    EXPECT_FALSE(data.ratable(QStringLiteral("O'Neil")));

    RatingWindows win;
    HourNotices notices(rig.clock, *rig.settings, meter::CounterValues{}, &win, nullptr, nullptr, &rig.start, &data);
    notices.askProviderRating(rig.state, false);
    EXPECT_EQ(win.offered, QStringList{QStringLiteral("B|")});
}
