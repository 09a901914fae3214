/*
 * Translates the picker's format syntax into a Qt display format and reports whether a format has
 * date or time parts. Both go through scan, which splits the text into runs of one format letter
 * and literal text, so they agree on what is quoted. Names are looked up for one given date and
 * come out as quoted literals, so a result with names fits only dates that share them.
 */
#include "ui/PickerFormat.h"

namespace vantrel::ui {

namespace {

// The text o'clock becomes 'o''clock'. Empty text gives nothing, because an empty pair of quotes
// would itself show a quote character.
QString quoted(const QString& literal)
{
    if (literal.isEmpty())
        return QString();
    QString escaped = literal;
    escaped.replace(u'\'', QStringLiteral("''"));
    return u'\'' + escaped + u'\'';
}

// Calls visit from left to right, either with a format letter, its run length and empty text, or
// with a null QChar, run 0 and the literal text.
template <class Visit>
void scan(const QString& f, Visit&& visit)
{
    const int n = f.size();
    for (int i = 0; i < n;) {
        const QChar c = f[i];
        if (c == u'\'') {
            // Literal up to the closing quote; '' inside is one quote.
            QString literal;
            int k = i + 1;
            while (k < n) {
                if (f[k] == u'\'') {
                    if (k + 1 < n && f[k + 1] == u'\'') {
                        literal += u'\'';
                        k += 2;
                        continue;
                    }
                    break;
                }
                literal += f[k++];
            }
            // A bare pair of quotes stands for one quote character; a literal made up of doubled
            // quotes is not empty and takes the path below.
            if (i + 1 < n && f[i + 1] == u'\'' && literal.isEmpty()) {
                visit(QChar(), 0, QStringLiteral("'"));
                i += 2;
                continue;
            }
            // Without a closing quote the literal takes the rest of the text, k equals n and the
            // loop ends.
            visit(QChar(), 0, literal);
            i = k + 1;
            continue;
        }
        if (QStringLiteral("dMyhHmstg").contains(c)) {
            int run = 1;
            while (i + run < n && f[i + run] == c)
                ++run;
            visit(c, run, QString());
            i += run;
            continue;
        }
        visit(QChar(), 0, QString(c));
        ++i;
    }
}

} // namespace

QString qtDisplayFormat(const QString& pickerFormat, const QDate& shownDate, const format::LocaleTable& table)
{
    const QString f = pickerFormat.isEmpty() ? QStringLiteral("dd.MM.yyyy") : pickerFormat;
    const QDate date = shownDate.isValid() ? shownDate : QDate(2000, 1, 1);
    QString out;
    QString pendingLiteral;
    // Neighbouring literals are gathered into one quoted run, because 'a' directly followed by 'b'
    // would read as a'b. On a Monday whose short name is Mo, "ddd',' dd" gives 'Mo, 'dd.
    const auto flush = [&] {
        out += quoted(pendingLiteral);
        pendingLiteral.clear();
    };
    scan(f, [&](QChar c, int run, const QString& literal) {
        if (c.isNull()) {
            pendingLiteral += literal;
            return;
        }
        QString code;
        switch (c.unicode()) {
        case 'd':
            if (run >= 4)
                pendingLiteral += table.dayName(date.dayOfWeek());
            else if (run == 3)
                pendingLiteral += table.shortDayName(date.dayOfWeek());
            else
                code = run == 1 ? QStringLiteral("d") : QStringLiteral("dd");
            break;
        case 'M':
            if (run >= 4)
                pendingLiteral += table.monthName(date.month());
            else if (run == 3)
                pendingLiteral += table.shortMonthName(date.month());
            else
                code = run == 1 ? QStringLiteral("M") : QStringLiteral("MM");
            break;
        case 'y':
            code = run <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
            break;
        case 'h':
            // 12-hour only together with t/tt, as Qt decides by the AM/PM section.
            code = run == 1 ? QStringLiteral("h") : QStringLiteral("hh");
            break;
        case 'H':
            code = run == 1 ? QStringLiteral("H") : QStringLiteral("HH");
            break;
        case 'm':
            code = run == 1 ? QStringLiteral("m") : QStringLiteral("mm");
            break;
        case 's':
            code = run == 1 ? QStringLiteral("s") : QStringLiteral("ss");
            break;
        case 't':
            code = QStringLiteral("AP");
            break;
        default:   // 'g' (era) has no counterpart: shown as written
            pendingLiteral += QString(run, c);
            break;
        }
        if (!code.isEmpty()) {
            flush();
            out += code;
        }
    });
    // Text after the last code is still pending here.
    flush();
    return out;
}

PickerSections pickerSections(const QString& pickerFormat)
{
    PickerSections s;
    const QString f = pickerFormat.isEmpty() ? QStringLiteral("dd.MM.yyyy") : pickerFormat;
    // Quoted letters arrive with a null QChar and do not count: "'Tag' HH:mm" sets time only. A
    // format of nothing but literals leaves both flags false.
    scan(f, [&](QChar c, int, const QString&) {
        if (c == u'd' || c == u'M' || c == u'y')
            s.date = true;
        else if (c == u'h' || c == u'H' || c == u'm' || c == u's' || c == u't')
            s.time = true;
    });
    return s;
}

} // namespace vantrel::ui
