/*
 * Holds the date and number conventions for each country and the two formatters that apply them.
 * localeTable picks one of three tables built once; formatDate walks a pattern from left to right
 * and calls itself for named and composite forms, while formatFixed rounds and punctuates a
 * decimal text digit by digit. Neither formatter keeps state between calls, so the result depends
 * on the arguments and the table alone.
 */
#include "format/LocaleTable.h"

#include "format/ProgramValues.h"

#include <algorithm>

namespace vantrel::format {

namespace {

LocaleTable germanTable()
{
    LocaleTable t;
    t.dayNames = {u"Montag"_qs, u"Dienstag"_qs, u"Mittwoch"_qs, u"Donnerstag"_qs,
                  u"Freitag"_qs, u"Samstag"_qs, u"Sonntag"_qs};
    t.shortDayNames = {u"Mo"_qs, u"Di"_qs, u"Mi"_qs, u"Do"_qs, u"Fr"_qs, u"Sa"_qs, u"So"_qs};
    t.monthNames = {u"Januar"_qs, u"Februar"_qs, u"März"_qs, u"April"_qs, u"Mai"_qs, u"Juni"_qs,
                    u"Juli"_qs, u"August"_qs, u"September"_qs, u"Oktober"_qs, u"November"_qs,
                    u"Dezember"_qs};
    t.shortMonthNames = {u"Jan"_qs, u"Feb"_qs, u"Mrz"_qs, u"Apr"_qs, u"Mai"_qs, u"Jun"_qs,
                         u"Jul"_qs, u"Aug"_qs, u"Sep"_qs, u"Okt"_qs, u"Nov"_qs, u"Dez"_qs};
    t.decimalSeparator = u',';
    t.groupSeparator = u'.';
    t.dateSeparator = u'.';
    t.timeSeparator = u':';
    // These patterns are fed back into formatDate, so they must use its letters: "mm" for the
    // month and "nn" for minutes.
    t.shortDatePattern = u"dd.mm.yyyy"_qs;
    t.longDatePattern = u"dddd, d. mmmm yyyy"_qs;
    t.longTimePattern = u"hh:nn:ss"_qs;
    t.shortTimePattern = u"hh:nn"_qs;
    return t;
}

LocaleTable austrianTable()
{
    // Starts from a full German copy, so changes to germanTable() reach Austria too, except for
    // the January names replaced here.
    LocaleTable t = germanTable();
    t.monthNames[0] = u"Jänner"_qs;
    t.shortMonthNames[0] = u"Jän"_qs;
    return t;
}

// Swiss numbers: decimal point and apostrophe grouping ("1'234.50").
LocaleTable swissTable()
{
    LocaleTable t = germanTable();
    t.decimalSeparator = u'.';
    t.groupSeparator = u'\'';
    return t;
}

QString twoDigits(int n)
{
    // Pads but does not cut: 7 gives "07", and a longer number would stay whole.
    return QString::number(n).rightJustified(2, u'0');
}

bool isHourToken(QChar c)
{
    return c == u'h' || c == u'H';
}

} // namespace

const LocaleTable& localeTable(int bLand)
{
    // Function-local statics are built on the first call and live until the program ends, so
    // callers may keep the returned reference.
    static const LocaleTable german = germanTable();
    static const LocaleTable austrian = austrianTable();
    static const LocaleTable swiss = swissTable();
    switch (bLand) {
    case Austria:
        return austrian;
    case Switzerland:
        return swiss;
    default:
        return german;
    }
}

const LocaleTable& currentLocaleTable()
{
    return localeTable(programValues().bLand);
}

QString formatDate(const QDateTime& value, const QString& pattern)
{
    return formatDate(value, pattern, currentLocaleTable());
}

QString formatDate(const QDateTime& value, const QString& pattern, const LocaleTable& table)
{
    // Named forms are recognised only when they are the whole pattern, ignoring case and outer
    // blanks. Each one recurses with a letter pattern from the table or a literal; a table pattern
    // that was itself empty or a named form could recurse without end.
    const QString named = pattern.trimmed().toLower();
    if (named == u"short date")
        return formatDate(value, table.shortDatePattern, table);
    if (named == u"long date")
        return formatDate(value, table.longDatePattern, table);
    if (named == u"medium date")
        return formatDate(value, u"dd. mmm yyyy"_qs, table);
    if (named == u"long time")
        return formatDate(value, table.longTimePattern, table);
    if (named == u"medium time" || named == u"short time")
        return formatDate(value, table.shortTimePattern, table);
    if (named == u"general date" || named.isEmpty()) {
        QString text = formatDate(value, table.shortDatePattern, table);
        // Midnight counts as "no time given": 3 February 2004 at 00:00 gives "03.02.2004", while
        // 18:30 gives "03.02.2004 18:30:00".
        if (value.time().isValid() && value.time().msecsSinceStartOfDay() != 0)
            text += u' ' + formatDate(value, table.longTimePattern, table);
        return text;
    }

    const QDate date = value.date();
    const QTime time = value.time().isValid() ? value.time() : QTime(0, 0);
    QString out;
    // Remembers across loop steps that an hour was written, which lets a following "m" mean
    // minutes.
    bool lastWasHour = false;
    const int n = pattern.size();
    for (int i = 0; i < n;) {
        const QChar c = pattern[i];
        const QChar lc = c.toLower();
        int run = 1;
        // Only letters form runs, and case is ignored, so "Mm" is a run of two while "//" is
        // handled as two separate separators.
        while (i + run < n && pattern[i + run].toLower() == lc && lc.isLetter())
            ++run;
        // Escapes and quoted text are taken before any letter is interpreted, and they leave
        // lastWasHour as it was. A backslash at the very end has nothing to escape and is copied
        // as it stands.
        if (c == u'\\' && i + 1 < n) {
            out += pattern[i + 1];
            i += 2;
            continue;
        }
        if (c == u'"') {
            const int end = pattern.indexOf(u'"', i + 1);
            // An unclosed quote takes the rest of the pattern as literal text; stop + 1 then lies
            // past n and ends the loop.
            const int stop = end < 0 ? n : end;
            out += pattern.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        if (lc == u'd') {
            if (run == 1)
                out += QString::number(date.day());
            else if (run == 2)
                out += twoDigits(date.day());
            else if (run == 3)
                out += table.shortDayName(date.dayOfWeek());
            else if (run == 4)
                out += table.dayName(date.dayOfWeek());
            else if (run == 5)
                out += formatDate(value, table.shortDatePattern, table);
            else
                out += formatDate(value, table.longDatePattern, table);
        } else if (lc == u'm') {
            // Minutes right after an hour or right before seconds, else the month.
            int k = i + run;
            // Looks past separators to the next letter. In "mm:ss" that is "s", so the run means
            // minutes; in "dd.mm.yyyy" it is "y", so it means the month.
            while (k < n && !pattern[k].isLetter())
                ++k;
            const bool beforeSeconds = k < n && pattern[k].toLower() == u's';
            // Limited to runs of one or two, so "mmm" after an hour is still a month name.
            if (run <= 2 && (lastWasHour || beforeSeconds))
                out += run == 1 ? QString::number(time.minute()) : twoDigits(time.minute());
            else if (run == 1)
                out += QString::number(date.month());
            else if (run == 2)
                out += twoDigits(date.month());
            else if (run == 3)
                out += table.shortMonthName(date.month());
            else
                out += table.monthName(date.month());
        } else if (lc == u'n') {
            out += run == 1 ? QString::number(time.minute()) : twoDigits(time.minute());
        } else if (lc == u'y') {
            // "yy" of 2004 gives "04"; a run of three or more gives the full year, padded to four
            // digits.
            if (run <= 2)
                out += twoDigits(date.year() % 100);
            else
                out += QString::number(date.year()).rightJustified(4, u'0');
        } else if (isHourToken(c)) {
            out += run == 1 ? QString::number(time.hour()) : twoDigits(time.hour());
        } else if (lc == u's') {
            out += run == 1 ? QString::number(time.second()) : twoDigits(time.second());
        } else if (lc == u't' && run == 5) {
            out += formatDate(value, table.longTimePattern, table);
        } else if (c == u'/') {
            out += table.dateSeparator;
        } else if (c == u':') {
            out += table.timeSeparator;
        } else {
            // Whatever has no meaning, including a run of "t" of another length than five, is
            // copied unchanged.
            out += pattern.mid(i, run);
        }
        // "hh:mm" and "h mm": the minutes meaning reaches across separators.
        if (isHourToken(c))
            lastWasHour = true;
        else if (c != u':' && c != u' ')
            lastWasHour = false;
        i += run;
    }
    return out;
}

QString formatFixed(const QString& decimalText, int decimals, const LocaleTable& table, bool grouping)
{
    // The input may hold a sign, digits and one point; exponents are not understood. decimals must
    // not be negative, since it serves as a length and as an index below.
    QString text = decimalText.trimmed();
    bool negative = false;
    if (text.startsWith(u'-')) {
        negative = true;
        text.remove(0, 1);
    } else if (text.startsWith(u'+')) {
        text.remove(0, 1);
    }
    const int point = text.indexOf(u'.');
    QString whole = point < 0 ? text : text.left(point);
    QString frac = point < 0 ? QString() : text.mid(point + 1);
    // Lets ".5" be read as "0.5".
    if (whole.isEmpty())
        whole = u"0"_qs;

    // Round half away from zero at `decimals` places, on the digits themselves.
    QString digits = whole + frac.leftJustified(decimals, u'0', true);
    // The first dropped digit alone decides. For "1.005" at two places digits is "100" and the
    // dropped digit is 5, so the result is 1.01, without the binary error a double would bring in.
    const bool roundUp = frac.size() > decimals && frac[decimals] >= u'5';
    if (roundUp) {
        // Carries leftwards through nines. "9.995" at two places turns "999" into "000" with k at
        // -1, and the prepended 1 makes "1000", which is 10.00.
        int k = digits.size() - 1;
        while (k >= 0) {
            if (digits[k] == u'9') {
                digits[k] = u'0';
                --k;
            } else {
                digits[k] = QChar(digits[k].unicode() + 1);
                break;
            }
        }
        if (k < 0)
            digits.prepend(u'1');
    }
    // Splitting from the right keeps the decimals in place even when the carry has added a digit
    // in front.
    QString intPart = digits.left(digits.size() - decimals);
    const QString fracPart = digits.right(decimals);
    while (intPart.size() > 1 && intPart.startsWith(u'0'))
        intPart.remove(0, 1);
    if (intPart.isEmpty())
        intPart = u"0"_qs;
    if (grouping) {
        // Going from right to left keeps the remaining positions valid: "1234567" is cut at 4,
        // then at 1, giving "1.234.567" in the German table.
        for (int pos = intPart.size() - 3; pos > 0; pos -= 3)
            intPart.insert(pos, table.groupSeparator);
    }
    QString out = intPart;
    if (decimals > 0)
        out += table.decimalSeparator + fracPart;
    // Judged on the rounded digits, so -0.004 at two places shows "0,00" and not "-0,00".
    const bool zero = !std::any_of(digits.cbegin(), digits.cend(), [](QChar ch) { return ch != u'0'; });
    if (negative && !zero)
        out.prepend(u'-');
    return out;
}

} // namespace vantrel::format
