#pragma once
#include <array>
#include <QDateTime>
#include <QString>

namespace vantrel::format {

// Our own date and number conventions for the countries we serve. Qt's CLDR
// data would give "Mo." and "dd.MM.yy"; the program's texts expect the classic
// desktop forms below ("Mo", "dd.MM.yyyy", "HH:mm:ss").
struct LocaleTable {
    std::array<QString, 7> dayNames;        // Monday first: "Montag" ... "Sonntag"
    std::array<QString, 7> shortDayNames;   // "Mo" ... "So"
    std::array<QString, 12> monthNames;     // "Januar" ... ("Jänner" in Austria)
    std::array<QString, 12> shortMonthNames;// "Jan", "Feb", "Mrz", ...
    QChar decimalSeparator;                 // ',' (Switzerland '.')
    QChar groupSeparator;                   // '.' (Switzerland '\'')
    QChar dateSeparator;                    // '.'
    QChar timeSeparator;                    // ':'
    QString shortDatePattern;               // "dd.MM.yyyy" (pattern letters of formatDate)
    QString longDatePattern;                // "dddd, d. MMMM yyyy"
    QString longTimePattern;                // "HH:mm:ss"
    QString shortTimePattern;               // "HH:mm"

    // Qt's dayOfWeek(): 1 = Monday ... 7 = Sunday.
    const QString& dayName(int qtDayOfWeek) const { return dayNames[(qtDayOfWeek + 6) % 7]; }
    const QString& shortDayName(int qtDayOfWeek) const { return shortDayNames[(qtDayOfWeek + 6) % 7]; }
    const QString& monthName(int month) const { return monthNames[(month + 11) % 12]; }
    const QString& shortMonthName(int month) const { return shortMonthNames[(month + 11) % 12]; }
};

// Table of a country code (0 Germany and every other country, 1 Austria, 2 Switzerland).
const LocaleTable& localeTable(int bLand);
// Table of the program-wide country.
const LocaleTable& currentLocaleTable();

// Date/time text by a classic Basic-style pattern, case-insensitive letters:
//   d dd ddd dddd, ddddd (short date), dddddd (long date), m mm mmm mmmm (minutes
//   right after h/hh or before s), n nn, yy yyyy, h hh, s ss, ttttt (long time),
//   "/" date separator, ":" time separator, \x and "text" literals, and the named
//   forms "Short Date", "Long Date", "Medium Date", "General Date", "Long Time",
//   "Medium Time", "Short Time".
QString formatDate(const QDateTime& value, const QString& pattern, const LocaleTable& table);
QString formatDate(const QDateTime& value, const QString& pattern);   // current table

// Plain decimal with a fixed number of decimals, the table's separator and no
// grouping; halves round away from zero (as the classic Format did).
// `decimalText` is an exact decimal such as "-12.5" or "0.0001".
QString formatFixed(const QString& decimalText, int decimals, const LocaleTable& table, bool grouping = false);

} // namespace vantrel::format
