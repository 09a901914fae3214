// The example tariffs of a fresh provider database price a connection as their
// descriptions say (time part; the connection fee belongs to the set-up).
#include <gtest/gtest.h>

#include "MeterRig.h"
#include "userdb/StarterTariffs.h"

namespace vantrel::meter::test {
namespace {

struct StarterCase {
    const char* name;
    const char* tariff;
    QDateTime start;
    int bLand;
    int tagtarif;   // the start window's day type: 1 weekday, 2 weekend
    // Keep these in ascending order: the last entry's second decides how long the connection runs.
    std::vector<std::pair<qint32, const char*>> totals;   // elapsed seconds -> total
};

void PrintTo(const StarterCase& c, std::ostream* os) { *os << c.name; }

class StarterTariffPricing : public ::testing::TestWithParam<StarterCase> {};

TEST_P(StarterTariffPricing, ChargesTheDescribedRates)
{
    const StarterCase& c = GetParam();
    MeterRig rig(c.start, c.bLand);
    // Set by hand before the connection starts, as the start hours used here are not hour 0, where
    // the lookup would work out the day type itself.
    rig.start.tagtarif = c.tagtarif;
    // Stops the case at once if even one example tariff was not added to the database.
    ASSERT_EQ(userdb::StarterTariffs::load(rig.providerPath).added, userdb::StarterTariffs::names().size());
    rig.startConnection(QString::fromUtf8(c.tariff));
    // Runs one second past the last point to be read, so with {300, "0"} the connection goes on to
    // 301 s.
    rig.runUntilElapsed(c.totals.back().first + 1);
    EXPECT_TRUE(rig.notices.messages.isEmpty()) << rig.notices.messages.join(u'\n').toStdString();
    EXPECT_FALSE(rig.state.tariff.rateMissing);
    for (const auto& [elapsed, total] : c.totals)
        EXPECT_EQ(rig.totalAt(elapsed), cur(total)) << c.name << " at " << elapsed << " s";
}

const QDateTime kTuesday10(QDate(2026, 12, 15), QTime(10, 0));
const QDateTime kTuesday20(QDate(2026, 12, 15), QTime(20, 0));
const QDateTime kSaturday10(QDate(2026, 12, 12), QTime(10, 0));

// Steps are charged when they begin: by the minute, 0.0199 is due at 0 s and 0.0398 at 60 s. By
// the second, 60 steps have begun at 59 s, hence a full minute's 0.0149, and 120 at 119 s, hence
// 0.0298. The free cases look again at 300 s to show that nothing adds up later.
INSTANTIATE_TEST_SUITE_P(Examples, StarterTariffPricing, ::testing::Values(
    StarterCase{"minute_weekday_day", "Beispiel-Minutentarif (DE)", kTuesday10, 0, 1, {{0, "0.0199"}, {60, "0.0398"}}},
    StarterCase{"minute_weekend", "Beispiel-Minutentarif (DE)", kSaturday10, 0, 2, {{0, "0.0099"}, {60, "0.0198"}}},
    StarterCase{"minute_austria_evening", "Beispiel-Minutentarif (AT)", kTuesday20, 1, 1, {{0, "0.0150"}}},
    StarterCase{"second_weekday_day", "Beispiel-Sekundentarif (DE)", kTuesday10, 0, 1, {{59, "0.0149"}, {119, "0.0298"}}},
    StarterCase{"second_swiss_weekend", "Beispiel-Sekundentarif (CH)", kSaturday10, 2, 2, {{59, "0.0180"}}},
    StarterCase{"flat", "Beispiel-Flatrate (DE)", kTuesday10, 0, 1, {{0, "0"}, {300, "0"}}},
    StarterCase{"volume_has_no_time_charge", "Beispiel-Volumentarif (DE)", kTuesday10, 0, 1, {{0, "0"}, {300, "0"}}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vantrel::meter::test
