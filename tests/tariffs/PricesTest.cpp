// The current per-minute price of every tariff: the rate row's linear price, the
// rate table chosen by the day type, and the once-per-hour rule.
#include "TariffFixture.h"

#include "tariffs/CurrentPrices.h"

#include <gtest/gtest.h>

#include <map>

using namespace vantrel;
using namespace vantrel::app::tariffs;
using vantrel::test::addRate;
using vantrel::test::addTariff;

// Checks the price of a minute at three levels: the arithmetic on one rate row, the choice of row
// for a whole provider database, and the rule that says when a computation is due. For the
// database cases pricesAt builds the tariffs, runs computeCurrentPrices once and reads the stored
// columns back by tariff name. The moment and the holiday flag are passed in, so no result depends
// on the day of the run. Holiday lookup and PriceHour are tested on their own and are not wired
// into the computation here.
TEST(MinutePrice, LinearPriceOfOneMinuteWhateverTheStep)
{
    struct Case {
        double g;
        int z;
        db::Value takt;
        float price;
        bool perSecond;
    };
    // The price is g divided by z: 0.015 for 2 minutes gives 0.0075. The step takt leaves the
    // price alone and sets perSecond when it is 1; Null and 0 give false. With z = 0 the divisor
    // becomes 1, so 0.05 stays 0.05.
    const Case cases[] = {
        {0.015, 2, db::Value(60.0), 0.0075f, false},
        {0.015, 2, db::Value(1.0), 0.0075f, true},
        {0.015, 2, db::Value(), 0.0075f, false},      // no step
        {0.015, 2, db::Value(0.0), 0.0075f, false},
        {0.06, 1, db::Value(10.0), 0.06f, false},     // not rounded to whole steps
        {0.05, 0, db::Value(60.0), 0.05f, false},     // a missing time unit counts as one minute
    };
    for (const Case& c : cases) {
        const MinutePrice p = minutePriceOfRate(db::Value(Currency::fromDouble(c.g)), db::Value(c.z), c.takt);
        // Binary fractions cannot hold 0.0075 or 0.06 exactly, so the comparison allows a
        // difference far below the smallest price in the table.
        EXPECT_NEAR(p.price, c.price, 1e-7) << c.g << "/" << c.z;
        EXPECT_EQ(p.perSecond, c.perSecond) << c.g << "/" << c.z;
    }
}

namespace {

// Price and per-second flag of each tariff after one computation.
std::map<QString, std::pair<double, bool>> pricesAt(const QDateTime& when, bool holiday)
{
    const QString path = test::emptyProviderDb();
    db::Database db = db::Database::open(path);
    // The rate row asks 0.03, so the 0.0 expected later shows that the Flatrate field overrules
    // the row.
    addTariff(db, QStringLiteral("PT Flat"), {{QStringLiteral("Flatrate"), db::Value(true)}});
    addRate(db, false, QStringLiteral("PT Flat"), 0, 24, 0.03, 1, db::Value(60.0));
    // Its weekday rate ends at 8, which leaves 14:00 without a covering period: the price is then
    // 0.0, not Null.
    addTariff(db, QStringLiteral("PT Lücke"));
    addRate(db, false, QStringLiteral("PT Lücke"), 0, 8, 0.03, 1, db::Value(60.0));
    addTariff(db, QStringLiteral("PT Tag"));
    // The weekday and weekend rows differ in price and in step, so both values read back tell
    // which table was used.
    addRate(db, false, QStringLiteral("PT Tag"), 8, 18, 0.015, 2, db::Value(60.0));
    addRate(db, true, QStringLiteral("PT Tag"), 0, 24, 0.01, 1, db::Value(1.0));
    // These two tariffs are alike except for FeiertageWieWochenenden, so a holiday must move the
    // first to the 0.01 weekend row and leave the second at 0.02.
    for (const auto& [name, flag] : {std::pair{"PT Feiertag1", 1}, std::pair{"PT Feiertag0", 0}}) {
        addTariff(db, QString::fromUtf8(name), {{QStringLiteral("FeiertageWieWochenenden"), db::Value(flag)}});
        addRate(db, false, QString::fromUtf8(name), 0, 24, 0.02, 1, db::Value(60.0));
        addRate(db, true, QString::fromUtf8(name), 0, 24, 0.01, 1, db::Value(60.0));
    }
    // Its Land is 1 while the computation below is given 0, so it must be left without a price.
    addTariff(db, QStringLiteral("PT Österreich"), {{QStringLiteral("Land"), db::Value(1)}});
    addRate(db, false, QStringLiteral("PT Österreich"), 0, 24, 0.02, 1, db::Value(60.0));

    computeCurrentPrices(db, 0, when, holiday);
    std::map<QString, std::pair<double, bool>> prices;
    db::Recordset rs = db.openRecordset(QStringLiteral(
        "SELECT Providername, AktuelleMinutengebühr, AktuelleMinutengebührSekundengenau FROM Provider "
        "WHERE Providername LIKE 'PT *'"));
    // Null becomes -1.0 because 0.0 is a real result here, for a flat rate or an uncovered hour.
    for (; !rs.eof(); rs.moveNext())
        prices[rs.field(0).toString()] = {rs.field(1).isNull() ? -1.0 : rs.field(1).toDouble(), rs.field(2).toBool()};
    return prices;
}

} // namespace

TEST(CurrentPrices, RateTableByDayTypeHourAndTariff)
{
    const QDate monday(2026, 12, 14), saturday(2026, 12, 19);
    struct Case {
        const char* what;
        QDateTime when;
        bool holiday;
        // A case lists just the tariffs it is about; the others are computed too but not compared.
        std::map<QString, std::pair<double, bool>> expected;
    };
    // The end hour is exclusive: 8-18 still covers 17:59 but not 18:00. PT Tag sets no holiday
    // field and keeps its weekday price on a Monday holiday. On Saturday the weekend rows apply
    // even to the tariff whose holiday field is 0.
    const Case cases[] = {
        {"Monday 14:00", QDateTime(monday, QTime(14, 0)), false,
         {{"PT Flat", {0.0, false}}, {"PT Lücke", {0.0, false}}, {"PT Tag", {0.0075, false}},
          {"PT Feiertag1", {0.02, false}}, {"PT Feiertag0", {0.02, false}}, {"PT Österreich", {-1.0, false}}}},
        {"Monday 17:59 is still in 8-18", QDateTime(monday, QTime(17, 59)), false, {{"PT Tag", {0.0075, false}}}},
        {"Monday 18:00 is not", QDateTime(monday, QTime(18, 0)), false, {{"PT Tag", {0.0, false}}}},
        {"Monday 7:00 in the morning period", QDateTime(monday, QTime(7, 0)), false, {{"PT Lücke", {0.03, false}}}},
        {"holiday on a Monday", QDateTime(monday, QTime(14, 0)), true,
         {{"PT Feiertag1", {0.01, false}}, {"PT Feiertag0", {0.02, false}}, {"PT Tag", {0.0075, false}}}},
        {"Saturday, a holiday too", QDateTime(saturday, QTime(14, 0)), true,
         {{"PT Feiertag0", {0.01, false}}, {"PT Tag", {0.01, true}}, {"PT Flat", {0.0, false}}}},
    };
    for (const Case& c : cases) {
        const auto prices = pricesAt(c.when, c.holiday);
        for (const auto& [name, expected] : c.expected) {
            // This must stop the test, since at() below throws for a missing name.
            ASSERT_TRUE(prices.count(name)) << c.what << " " << name.toStdString();
            EXPECT_NEAR(prices.at(name).first, expected.first, 1e-6) << c.what << " " << name.toStdString();
            EXPECT_EQ(prices.at(name).second, expected.second) << c.what << " " << name.toStdString();
        }
    }
}

// Both periods cover 12:00. The 0-24 row was added first and also starts earlier, so 0.04 wins
// although the other row is cheaper and narrower.
TEST(CurrentPrices, FirstCoveringPeriodCounts)
{
    const QString path = test::emptyProviderDb();
    db::Database db = db::Database::open(path);
    addTariff(db, QStringLiteral("PT Doppelt"));
    addRate(db, false, QStringLiteral("PT Doppelt"), 0, 24, 0.04, 1, db::Value(60.0));
    addRate(db, false, QStringLiteral("PT Doppelt"), 10, 16, 0.01, 1, db::Value(60.0));
    computeCurrentPrices(db, 0, QDateTime(QDate(2026, 12, 14), QTime(12, 0)), false);
    EXPECT_NEAR(db.scalar(QStringLiteral("SELECT AktuelleMinutengebühr FROM Provider WHERE Providername = ?"),
                          {db::Value(QStringLiteral("PT Doppelt"))})
                    .toDouble(),
                0.04, 1e-6);
}

TEST(CurrentPrices, HolidayFromTheUsersConnectionDatabase)
{
    const QString path = test::connectionDbWithHolidays({QDate(2026, 12, 25)});
    EXPECT_TRUE(isHoliday(path, "k", QDate(2026, 12, 25)));
    EXPECT_FALSE(isHoliday(path, "k", QDate(2026, 12, 24)));
    // A wrong key raises an error instead of returning false, so an unreadable database is not
    // mistaken for an ordinary day.
    EXPECT_THROW(isHoliday(path, "wrong", QDate(2026, 12, 25)), db::DbError);
}

TEST(PriceHour, OncePerClockHourWhateverTheDay)
{
    PriceHour hour;
    const QDateTime monday1410(QDate(2026, 12, 14), QTime(14, 10));
    EXPECT_TRUE(hour.due(monday1410));   // nothing computed since the load
    hour.computed(monday1410);
    EXPECT_FALSE(hour.due(QDateTime(QDate(2026, 12, 14), QTime(14, 50))));
    // The comparison uses the clock hour without the date, so 14:20 a day later still counts as
    // computed.
    EXPECT_FALSE(hour.due(QDateTime(QDate(2026, 12, 15), QTime(14, 20))));   // Tuesday, same hour
    EXPECT_TRUE(hour.due(QDateTime(QDate(2026, 12, 14), QTime(15, 1))));
    hour.force();
    // No clock hour equals 25, so after force() even the hour just computed is due again.
    EXPECT_EQ(hour.iLetzteStunde(), 25);
    EXPECT_TRUE(hour.due(monday1410));
}
