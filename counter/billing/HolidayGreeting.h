#pragma once
#include <QDate>
#include <QString>

namespace vantrel::billing {

// What the holiday greeting window shows.
struct HolidayGreetingText {
    enum class Picture { None, Holiday, Christmas, FlagAustria, FlagSwitzerland };
    QString title;
    QString text;
    QString hint;               // shown after a line break; empty: none
    Picture picture = Picture::None;
    QString isFeiertagAfter;    // IsFeiertag after the greeting ("der " added to a …tag)
};

// Title, text, hint and picture for `today` with the start window's IsFeiertag.
HolidayGreetingText holidayGreeting(const QDate& today, const QString& isFeiertag, int bLand);

// The DontShow key of today's greeting ("HolidayGreetings" & date text).
QString holidayGreetingKey(const QDate& today);

} // namespace vantrel::billing
