/*
 * Formats numbers by a pattern of digit placeholders. The public overloads turn the value into
 * plain decimal text; formatDecimal then chooses the section for its sign or for zero, parse
 * breaks that section into literals and digit counts, and render rounds through formatFixed and
 * lays out the result. Working on text rather than on a double keeps Currency values exact
 * throughout.
 */
#include "format/NumberFormat.h"

#include <algorithm>

#include <QLocale>

namespace vantrel::format {

namespace {

struct Pattern {
    QString prefix;
    QString suffix;
    int minInt = 0;        // '0' before the point
    int minFrac = 0;       // '0' after the point
    int maxFrac = 0;       // '0' and '#' after the point
    bool grouping = false;
    bool hasPoint = false;
};

QString literalText(const QString& s)
{
    QString out;
    for (int i = 0; i < s.size(); ++i) {
        if (s[i] == u'\\' && i + 1 < s.size()) {
            out += s[++i];
        } else if (s[i] == u'"') {
            const int end = s.indexOf(u'"', i + 1);
            const int stop = end < 0 ? s.size() : end;
            out += s.mid(i + 1, stop - i - 1);
            // Leaves i on the closing quote; the loop's own increment then steps past it.
            i = stop;
        } else {
            out += s[i];
        }
    }
    return out;
}

bool isPlaceholder(QChar c)
{
    return c == u'0' || c == u'#';
}

// Index of the first/last digit placeholder outside quotes and escapes.
Pattern parse(const QString& p)
{
    Pattern out;
    int first = -1, last = -1;
    for (int i = 0; i < p.size(); ++i) {
        if (p[i] == u'\\') {
            ++i;
            continue;
        }
        if (p[i] == u'"') {
            const int end = p.indexOf(u'"', i + 1);
            // Quoted text is skipped so that a "0" or "#" inside it does not count as a
            // placeholder; an unclosed quote ends the scan.
            i = end < 0 ? int(p.size()) : end;
            continue;
        }
        // A point after the first placeholder extends the body, and one before it starts the body,
        // so "#.00" and ".00" both keep their point.
        if (isPlaceholder(p[i]) || (p[i] == u'.' && first >= 0)) {
            if (first < 0)
                first = i;
            last = i;
        } else if (p[i] == u'.' && first < 0) {
            first = last = i;
        }
    }
    if (first < 0) {
        out.prefix = literalText(p);
        return out;
    }
    out.prefix = literalText(p.left(first));
    out.suffix = literalText(p.mid(last + 1));
    // The body runs from first to last placeholder, including commas between them. "#,##0.0# m"
    // gives the body "#,##0.0#" with minInt 1, minFrac 1, maxFrac 2 and grouping, and the suffix "
    // m".
    const QString body = p.mid(first, last - first + 1);
    const int point = body.indexOf(u'.');
    out.hasPoint = point >= 0;
    const QString intPart = point < 0 ? body : body.left(point);
    const QString fracPart = point < 0 ? QString() : body.mid(point + 1);
    out.minInt = int(intPart.count(u'0'));
    out.grouping = intPart.contains(u',');
    out.minFrac = int(fracPart.count(u'0'));
    out.maxFrac = int(fracPart.count(u'0') + fracPart.count(u'#'));
    return out;
}

QString render(const QString& decimalText, const Pattern& pat, const LocaleTable& table)
{
    // Round to the most decimals, then drop optional trailing zeros.
    QString fixed = formatFixed(decimalText, pat.maxFrac, table);
    // The sign is taken off so that padding and grouping see digits only; it returns in front of
    // the prefix at the end.
    bool negative = fixed.startsWith(u'-');
    if (negative)
        fixed.remove(0, 1);
    QString intDigits = fixed;
    QString fracDigits;
    if (pat.maxFrac > 0) {
        // formatFixed was called without grouping, so the decimal separator occurs just once here.
        const int sep = fixed.lastIndexOf(table.decimalSeparator);
        intDigits = fixed.left(sep);
        fracDigits = fixed.mid(sep + 1);
        // With "0.0##", 1.25 arrives as "1,250" and is cut to "1,25"; 2 arrives as "2,000" and
        // stops at "2,0" because minFrac is 1.
        while (fracDigits.size() > pat.minFrac && fracDigits.endsWith(u'0'))
            fracDigits.chop(1);
    }
    // A zero whole part is dropped first and comes back only through the padding, so "0" shows it
    // and "#" does not.
    if (intDigits == u"0")
        intDigits.clear();
    intDigits = intDigits.rightJustified(pat.minInt, u'0');
    if (pat.grouping) {
        // Runs after the padding, so filled-in zeros are grouped as well: "0,000" of 7 gives
        // "0.007" in the German table.
        for (int pos = int(intDigits.size()) - 3; pos > 0; pos -= 3)
            intDigits.insert(pos, table.groupSeparator);
    }
    QString number = intDigits;
    if (!fracDigits.isEmpty())
        number += table.decimalSeparator + fracDigits;
    if (number.isEmpty() || !std::any_of(number.cbegin(), number.cend(), [](QChar c) { return c.isDigit() && c != u'0'; }))
        negative = false;
    return (negative ? QStringLiteral("-") : QString()) + pat.prefix + number + pat.suffix;
}

QString formatDecimal(const QString& decimalText, const QString& pattern, const LocaleTable& table)
{
    const QStringList sections = pattern.split(u';');
    const bool negative = decimalText.trimmed().startsWith(u'-');
    QString abs = decimalText.trimmed();
    if (negative)
        abs.remove(0, 1);
    // Zero is judged before rounding, so 0.001 uses the positive section even if the pattern shows
    // it as 0.
    const bool zero = !std::any_of(abs.cbegin(), abs.cend(), [](QChar c) { return c.isDigit() && c != u'0'; });
    if (zero && sections.size() >= 3 && !sections[2].isEmpty())
        return render(abs, parse(sections[2]), table);
    // A missing or empty second section falls through to the first, where the minus is kept.
    // "0.00;(0.00)" of -5 gives "(5,00)".
    if (negative && sections.size() >= 2 && !sections[1].isEmpty())
        return render(abs, parse(sections[1]), table);   // the section shows its own sign
    return render(decimalText, parse(sections[0]), table);
}

} // namespace

QString formatNumber(double value, const QString& pattern, const LocaleTable& table)
{
    // The shortest text that reads back as the same double is used, so 0.1 is rounded as "0.1" and
    // not as its long binary expansion.
    return formatDecimal(QString::number(value, 'f', QLocale::FloatingPointShortest), pattern, table);
}

QString formatNumber(Currency value, const QString& pattern, const LocaleTable& table)
{
    return formatDecimal(value.toPlainString(), pattern, table);
}

QString formatNumber(double value, const QString& pattern)
{
    return formatNumber(value, pattern, currentLocaleTable());
}

} // namespace vantrel::format
