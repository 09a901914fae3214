// Which rate row the lookup picks (day type, Christmas period, holidays, hour
// bounds), the rate texts, flat rates and missing tariffs or rates.
#include <gtest/gtest.h>

#include "MeterRig.h"
#include "meter/DayType.h"

namespace vantrel::meter::test {
namespace {

// Weekday rows cost 0.02 per minute, weekend rows 0.01.
TariffDef weekdayAndWeekend(int feiertageWieWochenenden = 0)
{
    TariffDef t;
    t.feiertageWieWochenenden = feiertageWieWochenenden;
    // A row holds the begin and end hour, the price, the minutes that price covers, the billing
    // step in seconds and whether it is a weekend row.
    t.rates = {{0, 24, "0.02", 1, 60, false}, {0, 24, "0.01", 1, 60, true}};
    return t;
}

// The same day type field is given before the lookup and expected after it, so a case shows both
// an update and a value left alone.
struct DayCase {
    const char* name;
    QDateTime when;
    int bLand;
    int tagtarifBefore;           // the start window's day type before the lookup
    const char* holiday;          // row of Feiertage for that date ("" none)
    int feiertageWieWochenenden;
    int tagtarifAfter;
    const char* isFeiertag;
    float price;
};

void PrintTo(const DayCase& c, std::ostream* os) { *os << c.name; }

class DayTypes : public ::testing::TestWithParam<DayCase> {};

// Runs one lookup in hour-change mode and checks both what it did to the start window and which of
// the two rows it took. The price alone identifies the row: 0.02 weekday, 0.01 weekend.
TEST_P(DayTypes, PickTheRateTable)
{
    const DayCase& c = GetParam();
    MeterRig rig(c.when, c.bLand);
    rig.addTariff(weekdayAndWeekend(c.feiertageWieWochenenden));
    if (*c.holiday)
        rig.addHoliday(c.when.date(), QString::fromUtf8(c.holiday));
    // Must be in place before the lookup, which outside hour 0 takes it as it stands.
    rig.start.tagtarif = c.tagtarifBefore;
    // The name a TariffDef has unless told otherwise; the lookup finds the tariff by it.
    rig.state.provName = QStringLiteral("Testnet");
    rig.state.provEnthaeltTelgebuehren = true;
    TariffLookup lookup(rig.ctx);
    lookup.lookUp(rig.state, TariffLookup::HourChange);
    EXPECT_EQ(rig.start.tagtarif, c.tagtarifAfter);
    EXPECT_EQ(rig.start.IsFeiertag, QString::fromUtf8(c.isFeiertag));
    EXPECT_FLOAT_EQ(rig.state.tariff.tariffPrice, c.price);
    EXPECT_EQ(rig.state.tariff.billingStep, 60.0f);
}

// A holiday (3) on a Wednesday costs 0.02, or 0.01 if the tariff prices holidays like weekends.
// Saturday 1 May costs 0.01 even without that flag, since the calendar day is a weekend anyway.
// The Christmas period gives 5 on a weekday and 3 on a weekend in country 0, and leaves country 1
// at 1.
INSTANTIATE_TEST_SUITE_P(Lookup, DayTypes, ::testing::Values(
    DayCase{"weekday", {{2004, 2, 3}, {12, 0}}, 0, 1, "", 0, 1, "", 0.02f},
    DayCase{"weekend", {{2004, 2, 7}, {12, 0}}, 0, 2, "", 0, 2, "", 0.01f},
    DayCase{"holiday_priced_as_weekday", {{2004, 5, 19}, {12, 0}}, 0, 3, "", 0, 3, "", 0.02f},
    DayCase{"holiday_priced_as_weekend", {{2004, 5, 19}, {12, 0}}, 0, 3, "", 1, 3, "", 0.01f},
    DayCase{"holiday_on_saturday", {{2004, 5, 1}, {12, 0}}, 0, 3, "", 0, 3, "", 0.01f},
    // After midnight the day type is taken anew.
    DayCase{"midnight_holiday_row", {{2004, 5, 20}, {0, 10}}, 0, 1, "Christi Himmelfahrt", 1, 3,
            "Christi Himmelfahrt", 0.01f},
    DayCase{"midnight_christmas_weekday", {{2004, 12, 28}, {0, 10}}, 0, 1, "", 0, 5,
            "Werktag in der Weihnachtszeit", 0.02f},
    DayCase{"midnight_christmas_weekend", {{2009, 12, 27}, {0, 10}}, 0, 2, "", 0, 3,
            "Wochenende in der Weihnachtszeit", 0.01f},
    DayCase{"midnight_christmas_austria", {{2004, 12, 28}, {0, 10}}, 1, 1, "", 0, 1, "", 0.02f},
    DayCase{"midnight_weekend", {{2004, 2, 7}, {0, 10}}, 0, 1, "", 0, 2, "", 0.01f},
    // Only at hour 0: a stale day type stays during the day.
    DayCase{"no_update_during_the_day", {{2004, 2, 7}, {10, 0}}, 0, 1, "", 0, 1, "", 0.02f}),
    [](const auto& info) { return std::string(info.param.name); });

// Pins the edges of the Christmas period in country 0: Sunday 26 December is still an ordinary
// weekend (2), Thursday the 30th is inside (5), Friday the 31st is an ordinary weekday again (1).
// Country 2 has no such period on the 27th. A holiday name passed in wins over the period's own
// text, as "X" on the 28th shows.
TEST(DayType, Rules)
{
    EXPECT_EQ(determineDayType(QDate(2004, 12, 30), {}, 0).tagtarif, 5);
    EXPECT_EQ(determineDayType(QDate(2004, 12, 31), {}, 0).tagtarif, 1);
    EXPECT_EQ(determineDayType(QDate(2004, 12, 26), {}, 0).tagtarif, 2);
    EXPECT_EQ(determineDayType(QDate(2004, 12, 27), {}, 2).tagtarif, 1);
    EXPECT_EQ(determineDayType(QDate(2004, 12, 28), QStringLiteral("X"), 0).isFeiertag, QStringLiteral("X"));
}

// Both rows name hour 18, so only the bound rule decides: 17:59 still costs 0.02 and 18:00 already
// 0.01. A gap or an overlap at the bound would show in one of the two.
TEST(HourBounds, BeginInclusiveEndExclusive)
{
    for (const auto& [time, price] : {std::pair{QTime(17, 59), 0.02f}, std::pair{QTime(18, 0), 0.01f}}) {
        MeterRig rig(QDateTime(QDate(2004, 2, 3), time));
        TariffDef t;
        t.rates = {{0, 18, "0.02", 1, 60}, {18, 24, "0.01", 1, 60}};
        rig.addTariff(t);
        rig.state.provName = t.name;
        TariffLookup(rig.ctx).lookUp(rig.state, TariffLookup::SetUp);
        EXPECT_FLOAT_EQ(rig.state.tariff.tariffPrice, price) << time.toString().toStdString();
    }
}

// The text gives the rate as defined in the row, label5 the price of one billing step; the two can
// differ in unit and in rounding.
struct RateTextCase {
    const char* name;
    int bLand;
    RateRow rate;
    const char* text;
    const char* label5;
    bool bySecond;
};

void PrintTo(const RateTextCase& c, std::ostream* os) { *os << c.name; }

class RateTexts : public ::testing::TestWithParam<RateTextCase> {};

// The tariff gets a single row for the whole day, so the texts can come from no other rate. The
// by-second flag is checked together with the visibility of its label, which must agree.
TEST_P(RateTexts, ShowThePrice)
{
    const RateTextCase& c = GetParam();
    MeterRig rig(QDateTime(QDate(2004, 2, 3), QTime(12, 0)), c.bLand);
    TariffDef t;
    t.rates = {c.rate};
    rig.addTariff(t);
    rig.state.provName = t.name;
    rig.state.provEnthaeltTelgebuehren = true;
    TariffLookup(rig.ctx).lookUp(rig.state, TariffLookup::SetUp);
    EXPECT_EQ(rig.state.labels.lblProvTarif, QString::fromUtf8(c.text));
    EXPECT_EQ(rig.state.labels.Label5, QString::fromUtf8(c.label5));
    EXPECT_EQ(rig.state.tariff.billedBySecond, c.bySecond);
    EXPECT_EQ(rig.state.labels.Label6_2Visible, c.bySecond);
    if (c.bySecond)
        EXPECT_EQ(rig.state.labels.Label6_2, QStringLiteral("Diese Verbindung wird sekundengenau abgerechnet."));
    EXPECT_TRUE(rig.notices.changes.empty());   // set-up mode tells nothing
}

// Country 0 shows amounts below one euro in Cent, country 1 keeps euros in the rate text but not
// in the step label. The step price is the rate scaled to the step: 0.0199 per minute at 1 s is
// 1.99 / 60 = 0.03316667 Cent, and 0.06 at 10 s is 0.01. 1.255 keeps three decimals in the rate
// text and is rounded to 1,26 in the step label.
INSTANTIATE_TEST_SUITE_P(Lookup, RateTexts, ::testing::Values(
    RateTextCase{"cent_per_minute", 0, {0, 24, "0.99", 1, 60}, "99 Cent pro Minute", "99 Cent pro Durchlauf:", false},
    RateTextCase{"austria_amount", 1, {0, 24, "0.99", 1, 60}, "0,99 € pro Minute", "99 Cent pro Durchlauf:", false},
    RateTextCase{"euro_per_minute", 0, {0, 24, "1.50", 1, 60}, "1,50 € pro Minute", "1,50 € pro Durchlauf:", false},
    RateTextCase{"three_decimals", 0, {0, 24, "1.255", 1, 60}, "1,255 € pro Minute", "1,26 € pro Durchlauf:", false},
    RateTextCase{"per_hour", 0, {0, 24, "1.20", 60, 3600}, "1,20 € pro Stunde", "1,20 € pro Durchlauf:", false},
    RateTextCase{"per_second", 0, {0, 24, "0.0199", 1, 1}, "1,99 Cent pro Minute", ",03316667 Cent pro Durchlauf:",
                 true},
    RateTextCase{"ten_seconds", 0, {0, 24, "0.06", 1, 10}, "0,01 € pro 10 sek", "1 Cent pro Durchlauf:", false},
    RateTextCase{"swiss_rappen", 2, {0, 24, "0.06", 1, 10}, "Fr. 0.01 pro 10 sek", "1 Rp. pro Durchlauf:", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Lookup, FlatRateCostsNothingPerStep)
{
    MeterRig rig(QDateTime(QDate(2004, 2, 3), QTime(12, 0)));
    TariffDef t;
    // No rate rows are added: a flat rate needs none and still gets a step of 60 s, at price 0.
    t.flatrate = true;
    rig.addTariff(t);
    rig.state.provName = t.name;
    TariffLookup(rig.ctx).lookUp(rig.state, TariffLookup::SetUp);
    EXPECT_EQ(rig.state.tariff.tariffStep, 60.0f);
    EXPECT_EQ(rig.state.tariff.tariffPrice, 0.0f);
    EXPECT_EQ(rig.state.labels.lblProvGebuehren, QStringLiteral("-"));
}

// Three lookups on one object: no row for the hour, no tariff of that name, and the same with the
// hint turned off. The hint count runs 1, 2, 2, so the order of the blocks matters.
TEST(Lookup, MissingTariffAndMissingRateAreReported)
{
    MeterRig rig(QDateTime(QDate(2004, 2, 3), QTime(19, 0)));
    TariffDef t;
    // The only row ends at 18 and the clock stands at 19:00, so the tariff is found but no rate
    // fits.
    t.rates = {{0, 18, "0.02", 1, 60}};
    rig.addTariff(t);
    rig.state.provName = t.name;
    TariffLookup lookup(rig.ctx);
    lookup.lookUp(rig.state, TariffLookup::SetUp);
    // With no rate both steps take this fixed value, and the total's label shows question marks
    // instead of an amount.
    EXPECT_EQ(rig.state.tariff.tariffStep, 32000.0f);
    EXPECT_EQ(rig.state.tariff.billingStep, 32000.0f);
    // An assertion that ends the test, because the next check indexes the list.
    ASSERT_EQ(rig.notices.hints.size(), 1);
    EXPECT_TRUE(rig.notices.hints[0].startsWith(QStringLiteral(
        "Providertarif: Für den Zeitraum zwischen 19 und 20 Uhr wurden keine Testnet-Tarife definiert!")));
    EXPECT_EQ(rig.state.labels.lblGesamtgebuehren, QStringLiteral("???"));

    // The double quotes in the name must get through the search and appear unchanged in the
    // message.
    rig.state.provName = QStringLiteral("Gone \"Net\"");
    lookup.lookUp(rig.state, TariffLookup::SetUp);
    ASSERT_EQ(rig.notices.hints.size(), 2);
    EXPECT_TRUE(rig.notices.hints[1].contains(QStringLiteral(
        "Der Internet-Tarif Gone \"Net\", der ursprünglich für dieses Verbindungsziel festgelegt worden war, ist in "
        "Vantrel nicht mehr als Internet-Tarif eingerichtet!")));

    // The hint can be switched off; the labels still say the charge is unknown.
    rig.settings->save(QStringLiteral("DontShow"), QStringLiteral("NoProviderMissingTip"), QStringLiteral("1"));
    // The same lookup object is used again, so the setting has to take effect without building a
    // new one.
    lookup.lookUp(rig.state, TariffLookup::SetUp);
    EXPECT_EQ(rig.notices.hints.size(), 2);
    EXPECT_EQ(rig.state.labels.lblProvGebuehren, QStringLiteral("???"));
}

// With one free minute left, the tariff step is 0 and the billing step 60, although the row itself
// says 10. The label uses the singular wording for exactly one minute, and the current provider
// name is set even though no price applies yet.
TEST(Lookup, FreeTimeLeftKeepsTheStepAndSaysSo)
{
    MeterRig rig(QDateTime(QDate(2004, 2, 3), QTime(12, 0)));
    TariffDef t;
    t.rates = {{0, 24, "0.02", 1, 10}};
    rig.addTariff(t);
    rig.state.provName = t.name;
    rig.state.ProvFreiminutenRest = 1;
    TariffLookup(rig.ctx).lookUp(rig.state, TariffLookup::SetUp);
    EXPECT_EQ(rig.state.tariff.tariffStep, 0.0f);
    EXPECT_EQ(rig.state.tariff.billingStep, 60.0f);
    EXPECT_EQ(rig.state.labels.Label5, QStringLiteral("Eine Freiminute:"));
    EXPECT_EQ(rig.state.tariff.sProviderAktuell, t.name);
}

TEST(Lookup, MissingConnectionDatabaseIsOfferedAnew)
{
    MeterRig rig(QDateTime(QDate(2004, 2, 3), QTime(12, 0)));
    TariffDef t;
    t.rates = {{0, 24, "1.20", 60, 3600}};
    rig.addTariff(t);
    rig.state.provName = t.name;
    // Removed after the tariff has been stored and before the lookup, so the provider side is
    // complete and the one message expected can only concern the connections.
    QFile::remove(rig.connectionsPath);
    TariffLookup(rig.ctx).lookUp(rig.state, TariffLookup::SetUp);
    EXPECT_EQ(rig.notices.messages, QStringList{QStringLiteral(
        "Die Providertarife können nicht berechnet werden, da keine Verbindungsdatenbank angelegt wurde!")});
}

TEST(Lookup, PricesAndZeroSteps)
{
    // The price is scaled from its minutes to the step: 1.20 for 60 minutes at 3600 s stays 1.20.
    // Zero minutes count as one, so 0.06 at 60 s gives 0.06 rather than a division by zero.
    EXPECT_FLOAT_EQ(TariffLookup::stepPrice(cur("1.20"), 60, 3600.0f), 1.2f);
    EXPECT_FLOAT_EQ(TariffLookup::stepPrice(cur("0.06"), 0, 60.0f), 0.06f);
    // For hour-long steps the offset is the remainder of the seconds, 8200 - 2 x 3600 = 1000. A
    // remainder of zero yields a whole step, 7200 giving 3600, as does the true flag with 0 s. A
    // step of 600 s has no offset.
    EXPECT_EQ(TariffLookup::longStepOffset(8200, false, 3600.0f), 1000);
    EXPECT_EQ(TariffLookup::longStepOffset(7200, false, 3600.0f), 3600);
    EXPECT_EQ(TariffLookup::longStepOffset(0, true, 3600.0f), 3600);
    EXPECT_EQ(TariffLookup::longStepOffset(8200, false, 600.0f), 0);
    // A step of zero seconds gives a price of zero instead of dividing by it.
    EXPECT_EQ(TariffLookup::pricePerMinute(0.0f, 0.5f), Currency());
    // 0.0150 -> 0.0090 per minute: 15 x 0.006 = 0.09 cheaper per quarter hour.
    EXPECT_EQ(TariffLookup::pricePerMinute(60.0f, 0.015f), cur("0.015"));
}

} // namespace
} // namespace vantrel::meter::test
