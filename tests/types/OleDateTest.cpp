/*
 * Checks the conversion between serial day numbers and calendar date-times, where serial 0 is
 * midnight on 1899-12-30. The difficult range lies below zero: the whole part counts days
 * backwards while the fraction still runs forwards through the day. Reading a value back rounds to
 * whole seconds.
 */
#include <gtest/gtest.h>

#include "types/OleDate.h"

using vantrel::OleDate;

TEST(OleDate, KnownSerials)
{
    struct Case { double serial; QDateTime dt; };
    // For -1.25 the day is one before the zero date and the .25 means 06:00, giving 29 December
    // 06:00, not 28 December 18:00.
    const Case cases[] = {
        {0.0, QDateTime(QDate(1899, 12, 30), QTime(0, 0))},
        {1.0, QDateTime(QDate(1899, 12, 31), QTime(0, 0))},
        {2.5, QDateTime(QDate(1900, 1, 1), QTime(12, 0))},
        {-1.0, QDateTime(QDate(1899, 12, 29), QTime(0, 0))},
        {-1.25, QDateTime(QDate(1899, 12, 29), QTime(6, 0))},
        {-2.75, QDateTime(QDate(1899, 12, 28), QTime(18, 0))},
        {36526.0, QDateTime(QDate(2000, 1, 1), QTime(0, 0))},
        {45658.5 + 1.0 / 86400.0, QDateTime(QDate(2025, 1, 1), QTime(12, 0, 1))},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OleDate(c.serial).toDateTime(), c.dt) << c.serial;
        // 1e-9 days is under a tenth of a millisecond.
        EXPECT_NEAR(OleDate::fromDateTime(c.dt).serial(), c.serial, 1e-9) << c.serial;
    }
}

TEST(OleDate, RoundTripsToTheSecond)
{
    // The 1850 date gives negative serials, so the date and time parts are also split below zero.
    const QDate days[] = {QDate(1899, 12, 30), QDate(1850, 6, 1), QDate(1999, 12, 31), QDate(2038, 1, 19), QDate(2100, 2, 28)};
    const QTime times[] = {QTime(0, 0), QTime(0, 0, 1), QTime(12, 34, 56), QTime(23, 59, 59)};
    for (const auto& d : days)
        for (const auto& t : times) {
            const QDateTime dt(d, t);
            const OleDate o = OleDate::fromDateTime(dt);
            EXPECT_EQ(o.toDateTime(), dt) << dt.toString(Qt::ISODate).toStdString();
            EXPECT_EQ(o.date(), d);
            EXPECT_EQ(o.time(), t);
            EXPECT_EQ(o.dateOnly(), OleDate::fromDate(d));
        }
}

TEST(OleDate, RoundsToNearestSecondAcrossMidnight)
{
    const double almostMidnight = 1.0 - 0.2 / 86400.0;   // 23:59:59.8 on 1899-12-30
    // The rounding has to carry into the date, otherwise the result would be midnight of the wrong
    // day.
    EXPECT_EQ(OleDate(almostMidnight).toDateTime(), QDateTime(QDate(1899, 12, 31), QTime(0, 0)));
    EXPECT_EQ(OleDate(10.0 + 0.4 / 86400.0).time(), QTime(0, 0));
}

TEST(OleDate, ArithmeticAcrossZero)
{
    const OleDate a = OleDate::fromDateTime(QDate(1899, 12, 29), QTime(23, 0));
    const OleDate b = OleDate::fromDateTime(QDate(1899, 12, 30), QTime(1, 0));
    // The serials are about -1.9583 and 0.0417. Subtracting them directly would give two days
    // instead of two hours.
    EXPECT_EQ(OleDate::secondsBetween(a, b), 7200);
    EXPECT_EQ(a.addSeconds(7200).toDateTime(), b.toDateTime());
    EXPECT_EQ(b.addSeconds(-7200).toDateTime(), a.toDateTime());
    EXPECT_EQ(b.addDays(-2).toDateTime(), QDateTime(QDate(1899, 12, 28), QTime(1, 0)));
    // 90061 seconds is one day, one hour, one minute and one second.
    EXPECT_EQ(OleDate::secondsBetween(OleDate(36526.0), OleDate(36526.0).addSeconds(90061)), 90061);
    EXPECT_LT(OleDate(1.0), OleDate(2.0));
}
