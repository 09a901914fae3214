// The JET collation, Jet's Like and the Jet functions that SQL text may call.
#include "db/Internal.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <QLocale>

#include "db/Database.h"

namespace vantrel::db {

// Supplies SQLite with the text order, the pattern matching and the scalar and aggregate functions
// that translated Jet SQL calls. registerJetFunctions installs them on a connection: the
// collation, the rows of kFunctions and the two aggregates. A scalar callback typically settles
// NULL first, turns its arguments into a Value, computes by Jet's rules and sets a SQLite result;
// a refused value ends as an error text carrying a Jet number. Text comparison runs through
// jetCompareUtf8, which tries a rank table for ASCII before it asks the collator of the current
// thread. Between calls only that collator and SQLite's own aggregate memory are kept.
OleDate currentNow();   // Database.cpp

namespace {

// One collator per thread: QCollator may not be shared between threads.
struct JetCollator {
    QCollator collator{QLocale(QLocale::German, QLocale::Germany)};
    // Primary rank of each printable ASCII character under the collator; lets pure-ASCII
    // keys (the usual case) compare without building QStrings. 0 = not in the fast path.
    std::array<int, 128> rank{};

    // Sorts the printable ASCII characters with the collator and numbers the groups of equal ones
    // from 1, so 'a' and 'A' share a rank. Ranks start at 1 because 0 means "ask the collator".
    JetCollator()
    {
        // These options must be set before the sort below, since the ranks are derived from them.
        // Numeric mode has to stay off: comparing "10" with "9" as numbers cannot be reproduced by
        // ranks taken character by character.
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        collator.setNumericMode(false);
        collator.setIgnorePunctuation(false);
        std::vector<QChar> chars;
        // Control characters and 0x7f are left out, keep rank 0 and so send a comparison down the
        // slow path.
        for (int c = 0x20; c < 0x7f; ++c)
            chars.push_back(QChar(c));
        std::stable_sort(chars.begin(), chars.end(), [&](QChar a, QChar b) {
            return collator.compare(QString(a), QString(b)) < 0;
        });
        int r = 0;
        for (std::size_t i = 0; i < chars.size(); ++i) {
            if (i == 0 || collator.compare(QString(chars[i - 1]), QString(chars[i])) != 0)
                ++r;
            rank[chars[i].unicode()] = r;
        }
    }
};

// The first call on a thread pays for the sort in the constructor; later calls on it reuse the
// same object. The reference must not be handed to another thread or kept beyond the end of this
// one.
JetCollator& collatorForThread()
{
    thread_local JetCollator c;
    return c;
}

// SQLite gives lengths in bytes and the text need not end in a zero byte. Indexes that use this
// collation are stored in its order, so a change in the comparison makes existing ones
// inconsistent.
int collationCallback(void*, int na, const void* a, int nb, const void* b)
{
    return jetCompareUtf8(static_cast<const char*>(a), na, static_cast<const char*>(b), nb);
}

// Maps SQLite's storage class to a Value, with NULL as the default Value. Dates are stored as
// floating-point serials and therefore arrive as plain doubles; callers that want a date convert
// explicitly, as argDate does.
Value fromSqlite(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return Value(static_cast<std::int64_t>(sqlite3_value_int64(v)));
    case SQLITE_FLOAT: return Value(sqlite3_value_double(v));
    case SQLITE_TEXT:
        return Value(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v)));
    case SQLITE_BLOB:
        return Value(QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v)));
    default: return Value();
    }
}

void resultText(sqlite3_context* ctx, const QString& s)
{
    const QByteArray u = s.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once, which is needed because u is destroyed
    // on return.
    sqlite3_result_text(ctx, u.constData(), u.size(), SQLITE_TRANSIENT);
}

// Fails the running statement with the Jet number packed into the message: 3349 becomes
// "jet:3349". SQLite copies the message, so the local buffer may go.
void resultError(sqlite3_context* ctx, int jetNumber)
{
    const QByteArray m = "jet:" + QByteArray::number(jetNumber);
    sqlite3_result_error(ctx, m.constData(), m.size());
}

// Looks at optional arguments too, so a NULL second argument of jet_round makes its result NULL
// just as a NULL first one does.
bool anyNull(int argc, sqlite3_value** argv)
{
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return true;
    return false;
}

OleDate argDate(sqlite3_value* v) { return fromSqlite(v).toDate(); }

// Scales, rounds and scales back. nearbyint follows the current rounding mode, by default halves
// to even: 0.125 with 2 decimals becomes 12.5, then 12, then 0.12.
double roundDecimalsHalfEven(double x, int decimals = 0)
{
    const double f = std::pow(10.0, decimals);
    const double scaled = x * f;
    const double r = std::nearbyint(scaled);
    // Values like 2.675 are not exact in binary; decide halves on the scaled value's shortest text.
    return r / f;
}

// ----- Like -----

bool matchClass(const QString& pat, int& p, QChar c)
{
    // pat[p] == '[' on entry; p ends after ']'.
    int i = p + 1;
    // Negation is applied only at the end, by comparing found with negate. For "[!a-c]" and 'b'
    // the range matches, found equals negate, and the result is false.
    bool negate = false;
    if (i < pat.size() && pat[i] == u'!') {
        negate = true;
        ++i;
    }
    bool found = false;
    bool first = true;
    // The first flag lets a ']' directly after the opening count as a member instead of the end,
    // so "[]a]" matches ']' or 'a'.
    while (i < pat.size() && (pat[i] != u']' || first)) {
        first = false;
        QChar lo = pat[i];
        // A '-' forms a range only when something other than ']' follows it; "[a-]" therefore
        // matches 'a' or '-'. Bounds are compared as UTF-16 code units, not in collation order.
        if (i + 2 < pat.size() && pat[i + 1] == u'-' && pat[i + 2] != u']') {
            const QChar hi = pat[i + 2];
            if (c >= lo && c <= hi)
                found = true;
            i += 3;
        } else {
            if (c == lo)
                found = true;
            ++i;
        }
    }
    p = i + 1;   // past ']'
    return found != negate;
}

// Matches the whole rest of s, not a part of it. Only '*' recurses: for "a*c" on "abc" it tries
// the rest "c" at 'b', fails, tries it at 'c' and succeeds. Each further '*' nests another such
// search, so patterns with many of them can get slow.
bool likeAt(const QString& s, int si, const QString& pat, int pi)
{
    while (pi < pat.size()) {
        const QChar pc = pat[pi];
        if (pc == u'*') {
            // A run of stars is taken as one, which avoids nested searches that could not change
            // the result.
            while (pi < pat.size() && pat[pi] == u'*')
                ++pi;
            if (pi == pat.size())
                return true;
            for (int k = si; k <= s.size(); ++k)
                if (likeAt(s, k, pat, pi))
                    return true;
            return false;
        }
        if (si >= s.size())
            return false;
        const QChar c = s[si];
        if (pc == u'?') {
            ++pi;
        } else if (pc == u'#') {
            if (!c.isDigit())
                return false;
            ++pi;
        } else if (pc == u'[') {
            // The search starts two places on so that a ']' standing as first member is not taken
            // for the closing one. In the pattern "[]" nothing is found and both characters are
            // literals.
            if (pat.indexOf(u']', pi + 2) < 0) {   // unclosed: a literal '['
                if (c != pc)
                    return false;
                ++pi;
            } else if (!matchClass(pat, pi, c)) {
                return false;
            }
        } else {
            if (c != pc)
                return false;
            ++pi;
        }
        // Whatever was matched above consumed exactly one character of s; pi was already moved on,
        // by matchClass in the case of a class.
        ++si;
    }
    return si == s.size();
}

// SQLite evaluates "X LIKE Y" as like(Y, X), hence the pattern comes first here. NULL on either
// side gives NULL, not false.
void fnLike(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    (void)argc;
    const QString pattern = fromSqlite(argv[0]).toString();
    const QString value = fromSqlite(argv[1]).toString();
    sqlite3_result_int(ctx, jetLike(value, pattern) ? 1 : 0);
}

// ----- Date and time -----

void fnNow(sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_double(ctx, currentNow().serial()); }
void fnDate(sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_double(ctx, currentNow().dateOnly().serial()); }

// Part is a template argument so that one body yields a separate plain function pointer for each
// SQL name in kFunctions.
template <int Part>
void fnDatePart(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    const OleDate d = argDate(argv[0]);
    const QDate date = d.date();
    const QTime time = d.time();
    int r = 0;
    switch (Part) {
    case 0: r = date.year(); break;
    case 1: r = date.month(); break;
    case 2: r = date.day(); break;
    case 3: r = time.hour(); break;
    case 4: r = time.minute(); break;
    case 5: r = time.second(); break;
    // Qt counts Monday as 1 to Sunday as 7: Sunday gives 7 % 7 + 1 = 1, Monday 2, Saturday 7.
    case 6: r = date.dayOfWeek() % 7 + 1; break;   // Sunday = 1, as VB's Weekday
    }
    sqlite3_result_int(ctx, r);
}

void fnDateSerial(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    // VB rolls months and days over: DateSerial(2024, 13, 0) = 31.12.2024.
    const int y = sqlite3_value_int(argv[0]);
    const int m = sqlite3_value_int(argv[1]);
    const int d = sqlite3_value_int(argv[2]);
    // Starts from 1 January because a QDate built from month 13 or day 0 would be invalid. For
    // (2024, 13, 0), 12 months lead to 1.1.2025 and -1 day to 31.12.2024. Days are added after
    // months, so (2024, 2, 31) becomes 2.3.2024.
    const QDate date = QDate(y, 1, 1).addMonths(m - 1).addDays(d - 1);
    sqlite3_result_double(ctx, OleDate::fromDate(date).serial());
}

void fnCDate(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_double(ctx, argDate(argv[0]).serial());
}

// ----- Logic and conversion -----

void fnIIf(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // A NULL condition selects the third argument. SQLite has evaluated both branches before the
    // call, so an error in the branch not chosen still fails the statement.
    const bool cond = sqlite3_value_type(argv[0]) != SQLITE_NULL && fromSqlite(argv[0]).toBool();
    sqlite3_result_value(ctx, argv[cond ? 1 : 2]);
}

// The chosen argument is passed on with its SQLite type unchanged. Without a default, NULL becomes
// the empty text, not 0.
void fnNz(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) != SQLITE_NULL)
        sqlite3_result_value(ctx, argv[0]);
    else if (argc > 1)
        sqlite3_result_value(ctx, argv[1]);
    else
        sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
}

// Floor selects between the two roundings, which differ below zero: -2.5 gives -3 with floor and
// -2 with trunc.
template <bool Floor>
void fnIntFix(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_FLOAT) {   // a Date: the common case, no Value made
        const double d = sqlite3_value_double(argv[0]);
        sqlite3_result_double(ctx, Floor ? std::floor(d) : std::trunc(d));
        return;
    }
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    // The numeric type also recognises text that holds a whole number, such as "12". Integers are
    // returned directly because a detour through double would lose digits beyond 2^53.
    if (sqlite3_value_numeric_type(argv[0]) == SQLITE_INTEGER) {
        sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0]));
        return;
    }
    const double d = fromSqlite(argv[0]).toDouble();
    sqlite3_result_double(ctx, Floor ? std::floor(d) : std::trunc(d));
}

void fnCLng(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    // Halves go to the even neighbour in the default rounding mode: 2.5 gives 2, 3.5 gives 4. The
    // range is tested after rounding, so 2147483647.4 passes while 2147483647.5 rounds up to
    // 2147483648 and overflows.
    const double d = std::nearbyint(fromSqlite(argv[0]).toDouble());
    if (d > 2147483647.0 || d < -2147483648.0)
        return resultError(ctx, JetError::NumericOverflow);
    sqlite3_result_int64(ctx, static_cast<std::int64_t>(d));
}

void fnCDbl(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_double(ctx, fromSqlite(argv[0]).toDouble());
}

void fnCCur(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    // Passing through Currency cuts the value to what that type can hold, but the result is in
    // units again, unlike jet_to_currency, which returns the raw integer.
    sqlite3_result_double(ctx, fromSqlite(argv[0]).toCurrency().toDouble());
}

void fnCStr(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    resultText(ctx, fromSqlite(argv[0]).toString());
}

void fnRound(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    const int n = argc > 1 ? sqlite3_value_int(argv[1]) : 0;
    sqlite3_result_double(ctx, roundDecimalsHalfEven(fromSqlite(argv[0]).toDouble(), n));
}

void fnVal(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    // Leading number of the text; "12abc" -> 12, junk -> 0.
    const QString s = fromSqlite(argv[0]).toString().trimmed();
    int i = 0;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+'))
        ++i;
    // For "-12abc" the sign and two digits are taken and "-12" is converted. A lone sign or an
    // empty text does not convert and ends as 0.
    while (i < s.size() && (s[i].isDigit() || s[i] == u'.'))
        ++i;
    bool ok = false;
    const double d = s.left(i).toDouble(&ok);
    sqlite3_result_double(ctx, ok ? d : 0.0);
}

template <int Which>
void fnString(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString s = fromSqlite(argv[0]).toString();
    switch (Which) {
    case 0: resultText(ctx, s.toUpper()); break;
    case 1: resultText(ctx, s.toLower()); break;
    // Negative counts are raised to 0 because QString::left and right return the whole string for
    // them.
    case 2: resultText(ctx, s.left(std::max(0, sqlite3_value_int(argv[1])))); break;
    case 3: resultText(ctx, s.right(std::max(0, sqlite3_value_int(argv[1])))); break;
    case 4: {
        // Positions count from 1 as in VB: for "Haus", start 2 and length 2 become mid(1, 2) =
        // "au". The length is kept at 0 or above since -1 would mean "up to the end" to
        // QString::mid.
        const int start = std::max(1, sqlite3_value_int(argv[1]));
        resultText(ctx, argc > 2 ? s.mid(start - 1, std::max(0, sqlite3_value_int(argv[2]))) : s.mid(start - 1));
        break;
    }
    // Counts UTF-16 units, not UTF-8 bytes, so "März" has length 4.
    case 5: sqlite3_result_int(ctx, int(s.size())); break;
    }
}

// ----- Conversion of written values to the target field's storage -----

void fnToCurrency(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const Value v = fromSqlite(argv[0]);
    // Text that Currency cannot read is refused here, so it ends as a conversion error and not as
    // some number.
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT && !Currency::parse(v.toString()))
        return resultError(ctx, JetErrorMore::TypeConversion);
    const double d = v.toDouble();
    // The raw value is units x 10000 in 64 bits. This limit times 10000 is 9.22337203685477e18,
    // just below the largest 64-bit integer, so anything smaller can be scaled without overflow.
    if (std::fabs(d) >= 922337203685477.0)
        return resultError(ctx, JetError::NumericOverflow);
    sqlite3_result_int64(ctx, v.toCurrency().raw());
}

void fnToInteger(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    // Integers, and text holding one, skip the double conversion and so stay exact at any size.
    if (sqlite3_value_numeric_type(argv[0]) == SQLITE_INTEGER)
        return sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0]));
    const Value v = fromSqlite(argv[0]);
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT && !Currency::parse(v.toString()))
        return resultError(ctx, JetErrorMore::TypeConversion);
    const double d = std::nearbyint(v.toDouble());
    // Kept below the 64-bit maximum of about 9.22e18, as casting a double outside the integer
    // range is undefined.
    if (std::fabs(d) > 9.0e18)
        return resultError(ctx, JetError::NumericOverflow);
    sqlite3_result_int64(ctx, static_cast<std::int64_t>(d));
}

// Largest finite Single: CSng and writes into a Single field overflow beyond it (3349).
constexpr double kSingleMax = 3.402823466e38;

void fnToSingle(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN serves as the fallback for unreadable text because no ordinary number equals it; zero
    // could not be told from a real 0.
    const double d = fromSqlite(argv[0]).toDouble(nan);
    if (std::isnan(d))
        return resultError(ctx, JetErrorMore::TypeConversion);   // text that is no number
    if (!std::isfinite(d) || std::fabs(d) > kSingleMax)
        return resultError(ctx, JetError::NumericOverflow);
    sqlite3_result_double(ctx, d);
}

// A value as Jet's "&" turns it into text: Null is "", a number is written as a German
// system writes it (decimal comma, "2" for 2.0, "1E+20"), text stays as it is.
void fnCatText(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL: return sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
    case SQLITE_INTEGER: return resultText(ctx, QString::number(sqlite3_value_int64(argv[0])));
    case SQLITE_FLOAT: {
        const double d = sqlite3_value_double(argv[0]);
        // Fifteen digits hide binary noise: 0.1 + 0.2 is written "0,3". Zero is handled apart so
        // that negative zero does not come out as "-0".
        QString text = d == 0.0 ? QStringLiteral("0") : QString::number(d, 'g', 15);
        text.replace(u'.', u',');
        text.replace(u'e', u'E');
        return resultText(ctx, text);
    }
    default: return sqlite3_result_value(ctx, argv[0]);
    }
}

void fnToBoolean(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    // True is stored as -1, the same number the translator writes for the word TRUE, so stored
    // fields and literals compare equal.
    sqlite3_result_int(ctx, fromSqlite(argv[0]).toBool() ? -1 : 0);
}

void fnToDate(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT) {
        // An impossible serial used as fallback: getting it back means the text was not readable
        // as a date.
        const OleDate bad(-1e300);
        const OleDate d = fromSqlite(argv[0]).toDate(bad);
        if (d == bad)
            return resultError(ctx, JetErrorMore::TypeConversion);
        return sqlite3_result_double(ctx, d.serial());
    }
    sqlite3_result_double(ctx, sqlite3_value_double(argv[0]));
}

// ----- Text of dates and Format -----

const char* const kMonths[] = {"Januar", "Februar", "März", "April", "Mai", "Juni", "Juli", "August", "September",
                               "Oktober", "November", "Dezember"};
// Starts with Monday to fit Qt's dayOfWeek minus 1. The Sunday-first number of jet_weekday is not
// an index into this table.
const char* const kWeekdays[] = {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"};

QString two(int v) { return QString::number(v).rightJustified(2, u'0'); }

// VB's date pattern letters: d dd ddd dddd m mm mmm mmmm yy yyyy h hh n nn s ss (m after h = minutes).
QString formatDatePattern(const OleDate& od, const QString& pat)
{
    const QDate d = od.date();
    const QTime t = od.time();
    QString out;
    bool lastWasHour = false;
    // There is no step in the loop header: each turn handles a run of one repeated letter and
    // moves on by its length, so "dd.mm.yyyy" takes five turns.
    for (int i = 0; i < pat.size();) {
        const QChar c = pat[i].toLower();
        int n = 1;
        while (i + n < pat.size() && pat[i + n].toLower() == c)
            ++n;
        const QString month = QString::fromUtf8(kMonths[d.month() - 1]);
        const QString day = QString::fromUtf8(kWeekdays[d.dayOfWeek() - 1]);
        switch (c.unicode()) {
        case 'd':
            out += n == 1 ? QString::number(d.day()) : n == 2 ? two(d.day()) : n == 3 ? day.left(2) : day;
            break;
        case 'm':
            if (lastWasHour && n <= 2)
                out += n == 1 ? QString::number(t.minute()) : two(t.minute());
            else
                out += n == 1 ? QString::number(d.month()) : n == 2 ? two(d.month()) : n == 3 ? month.left(3) : month;
            break;
        case 'y': out += n <= 2 ? two(d.year() % 100) : QString::number(d.year()); break;
        case 'h': out += n == 1 ? QString::number(t.hour()) : two(t.hour()); break;
        case 'n': out += n == 1 ? QString::number(t.minute()) : two(t.minute()); break;
        case 's': out += n == 1 ? QString::number(t.second()) : two(t.second()); break;
        default: out += pat.mid(i, n); break;
        }
        // A colon or space keeps the memory of the hour, so "hh:mm" gives minutes. Anything else
        // clears it, so in "hh.mm" the second part is the month.
        if (c != u':' && c != u' ')
            lastWasHour = c == u'h';
        i += n;
    }
    return out;
}

QString germanNumber(double v, int decimals, bool grouping)
{
    QLocale de(QLocale::German, QLocale::Germany);
    // With grouping and 2 decimals 1234.5 becomes "1.234,50", without it "1234,50".
    de.setNumberOptions(grouping ? QLocale::DefaultNumberOptions : QLocale::OmitGroupSeparator);
    return de.toString(v, 'f', decimals);
}

// Tries the named formats first, ignoring case, then number patterns, then date patterns. A
// pattern that contains '0' or '#' is thus treated as a number pattern even if date letters stand
// beside it.
QString jetFormat(const Value& v, const QString& format)
{
    const QString f = format.trimmed();
    const QString lf = f.toLower();
    const OleDate od = v.toDate();
    if (lf == u"short date")
        return formatDatePattern(od, QStringLiteral("dd.mm.yyyy"));
    if (lf == u"medium date")
        return formatDatePattern(od, QStringLiteral("dd. mmm yy"));
    if (lf == u"long date")
        return formatDatePattern(od, QStringLiteral("dddd, d. mmmm yyyy"));
    if (lf == u"short time")
        return formatDatePattern(od, QStringLiteral("hh:nn"));
    if (lf == u"long time" || lf == u"medium time")
        return formatDatePattern(od, QStringLiteral("hh:nn:ss"));
    if (lf == u"general date")
        return Value(od).toString();
    const double d = v.toDouble();
    if (lf == u"fixed")
        return germanNumber(d, 2, false);
    if (lf == u"standard")
        return germanNumber(d, 2, true);
    if (lf == u"currency")
        return germanNumber(d, 2, true) + QStringLiteral(" €");
    if (lf == u"percent")
        return germanNumber(d * 100.0, 2, false) + u'%';
    if (lf.isEmpty() || lf == u"general number")
        return v.toString();
    if (f.contains(u'0') || f.contains(u'#')) {
        const int dot = f.indexOf(u'.');
        // Counts the characters behind the dot, less a closing percent sign: "0.00%" gives 5 - 1 -
        // 1 - 1 = 2, and 0.125 is written "12,50%".
        const int decimals = dot < 0 ? 0 : int(f.size() - dot - 1 - (f.endsWith(u'%') ? 1 : 0));
        return germanNumber(f.endsWith(u'%') ? d * 100.0 : d, decimals, f.contains(u',')) + (f.endsWith(u'%') ? QStringLiteral("%") : QString());
    }
    return formatDatePattern(od, f);
}

void fnFormat(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    resultText(ctx, jetFormat(fromSqlite(argv[0]), argc > 1 ? fromSqlite(argv[1]).toString() : QString()));
}

// A date as Jet turns it into text ("01.02.2024 13:45:10"; no time part at midnight).
void fnDateText(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_NULL)
        return sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
    // Text passes through untouched, so applying jet_datetext twice does no harm; the translator
    // can produce such nesting for chained "&".
    if (type == SQLITE_TEXT || type == SQLITE_BLOB)
        return sqlite3_result_value(ctx, argv[0]);
    resultText(ctx, Value(OleDate(sqlite3_value_double(argv[0]))).toString());
}

// First / Last: the value of the first / last row of the group, Null included.
// Numbers are kept in place: a copy of every row's value cost more than the sum beside it.
struct FirstLast {
    // Owned by this struct: the step function frees it before taking another, the final function
    // after handing it out. SQLite releases the struct's memory without running a destructor.
    sqlite3_value* value;   // a text or blob
    sqlite3_int64 i;
    double d;
    int type;
    // Tells a group without rows from one whose chosen row held NULL.
    bool seen;
};

template <bool Last>
void fnFirstLastStep(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // SQLite allocates this on the first row of a group and fills it with zeros, which serves as
    // the initial state: not seen, no value. The struct must therefore stay free of members that
    // need a constructor.
    auto* st = static_cast<FirstLast*>(sqlite3_aggregate_context(ctx, sizeof(FirstLast)));
    if (!st)
        return sqlite3_result_error_nomem(ctx);
    if (st->seen && !Last)
        return;
    if (st->value) {
        sqlite3_value_free(st->value);
        st->value = nullptr;
    }
    st->seen = true;
    st->type = sqlite3_value_type(argv[0]);
    if (st->type == SQLITE_INTEGER)
        st->i = sqlite3_value_int64(argv[0]);
    else if (st->type == SQLITE_FLOAT)
        st->d = sqlite3_value_double(argv[0]);
    else if (st->type != SQLITE_NULL)
        st->value = sqlite3_value_dup(argv[0]);
}

void fnFirstLastFinal(sqlite3_context* ctx)
{
    // Size 0 asks for the existing memory without allocating, so a group that had no rows gives a
    // null pointer and the result NULL.
    auto* st = static_cast<FirstLast*>(sqlite3_aggregate_context(ctx, 0));
    if (!st || !st->seen)
        return sqlite3_result_null(ctx);
    if (st->type == SQLITE_INTEGER)
        return sqlite3_result_int64(ctx, st->i);
    if (st->type == SQLITE_FLOAT)
        return sqlite3_result_double(ctx, st->d);
    if (!st->value)
        return sqlite3_result_null(ctx);
    // SQLite copies the value into the result, so the owned copy can be freed right after.
    sqlite3_result_value(ctx, st->value);
    sqlite3_value_free(st->value);
    st->value = nullptr;
}

struct FnDef {
    const char* name;
    int nArg;
    void (*fn)(sqlite3_context*, int, sqlite3_value**);
    bool deterministic;
};

// A name with several argument counts needs a row for each, because callbacks index argv on the
// strength of the registered count. The flag lets SQLite reuse a result for equal arguments, which
// is wrong for the clock functions. The "like" rows replace SQLite's built-in operator.
const FnDef kFunctions[] = {
    {"like", 2, fnLike, true}, {"like", 3, fnLike, true},
    {"jet_now", 0, fnNow, false}, {"jet_date", 0, fnDate, false},
    {"jet_year", 1, fnDatePart<0>, true}, {"jet_month", 1, fnDatePart<1>, true}, {"jet_day", 1, fnDatePart<2>, true},
    {"jet_hour", 1, fnDatePart<3>, true}, {"jet_minute", 1, fnDatePart<4>, true}, {"jet_second", 1, fnDatePart<5>, true},
    {"jet_weekday", 1, fnDatePart<6>, true}, {"jet_weekday", 2, fnDatePart<6>, true},
    {"jet_dateserial", 3, fnDateSerial, true}, {"jet_cdate", 1, fnCDate, true},
    {"jet_iif", 3, fnIIf, true}, {"jet_nz", 1, fnNz, true}, {"jet_nz", 2, fnNz, true},
    {"jet_int", 1, fnIntFix<true>, true}, {"jet_fix", 1, fnIntFix<false>, true},
    {"jet_clng", 1, fnCLng, true}, {"jet_cdbl", 1, fnCDbl, true}, {"jet_ccur", 1, fnCCur, true},
    {"jet_cstr", 1, fnCStr, true}, {"jet_round", 1, fnRound, true}, {"jet_round", 2, fnRound, true},
    {"jet_val", 1, fnVal, true},
    {"jet_ucase", 1, fnString<0>, true}, {"jet_lcase", 1, fnString<1>, true}, {"jet_left", 2, fnString<2>, true},
    {"jet_right", 2, fnString<3>, true}, {"jet_mid", 2, fnString<4>, true}, {"jet_mid", 3, fnString<4>, true},
    {"jet_len", 1, fnString<5>, true},
    {"jet_to_currency", 1, fnToCurrency, true}, {"jet_to_integer", 1, fnToInteger, true},
    {"jet_to_boolean", 1, fnToBoolean, true}, {"jet_to_date", 1, fnToDate, true},
    {"jet_to_single", 1, fnToSingle, true}, {"jet_cattext", 1, fnCatText, true},
    {"jet_format", 1, fnFormat, true}, {"jet_format", 2, fnFormat, true}, {"jet_datetext", 1, fnDateText, true},
};

} // namespace

int jetCompare(const QString& a, const QString& b)
{
    const int r = collatorForThread().collator.compare(a, b);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int jetCompareUtf8(const char* a, int na, const char* b, int nb)
{
    // Identical bytes need neither ranks nor a collator, and this also settles two empty texts.
    if (na == nb && std::memcmp(a, b, std::size_t(na)) == 0)
        return 0;
    JetCollator& c = collatorForThread();
    // Fast path: printable ASCII on both sides compares by primary rank, which is what the
    // collator does for these characters (no contractions, case is not weighed).
    int i = 0;
    const int n = std::min(na, nb);
    bool ascii = true;
    for (; i < n; ++i) {
        const unsigned char ca = static_cast<unsigned char>(a[i]);
        const unsigned char cb = static_cast<unsigned char>(b[i]);
        // One character without a rank ends the fast path, and both texts then go to the collator
        // in full, not just from this position.
        if (ca >= 0x80 || cb >= 0x80 || c.rank[ca] == 0 || c.rank[cb] == 0) {
            ascii = false;
            break;
        }
        if (c.rank[ca] != c.rank[cb])
            return c.rank[ca] < c.rank[cb] ? -1 : 1;
    }
    // All shared positions have equal rank. If the longer text's remainder is ranked too, the
    // shorter sorts first: "Haus" before "Hausa", while "Haus" and "HAUS" are equal. An unranked
    // remainder is left to the collator.
    if (ascii) {
        const char* rest = na > nb ? a + n : b + n;
        const int restLen = std::abs(na - nb);
        bool restAscii = true;
        for (int k = 0; k < restLen; ++k) {
            const unsigned char ch = static_cast<unsigned char>(rest[k]);
            if (ch >= 0x80 || c.rank[ch] == 0) {
                restAscii = false;
                break;
            }
        }
        if (restAscii)
            return na == nb ? 0 : (na < nb ? -1 : 1);
    }
    return jetCompare(QString::fromUtf8(a, na), QString::fromUtf8(b, nb));
}

// Folding both sides makes the match ignore case, and ranges follow along: "[A-Z]" is matched as
// "[a-z]".
bool jetLike(const QString& value, const QString& pattern)
{
    return likeAt(value.toCaseFolded(), 0, pattern.toCaseFolded(), 0);
}

// SQLite keeps functions and collations per connection, so this has to run for each one before it
// executes translated SQL.
void registerJetFunctions(sqlite3* db)
{
    sqlite3_create_collation_v2(db, "JET", SQLITE_UTF8, nullptr, collationCallback, nullptr);
    for (const auto& f : kFunctions)
        sqlite3_create_function_v2(db, f.name, f.nArg, SQLITE_UTF8 | (f.deterministic ? SQLITE_DETERMINISTIC : 0),
                                   nullptr, f.fn, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "jet_first", 1, SQLITE_UTF8, nullptr, nullptr, fnFirstLastStep<false>, fnFirstLastFinal, nullptr);
    sqlite3_create_function_v2(db, "jet_last", 1, SQLITE_UTF8, nullptr, nullptr, fnFirstLastStep<true>, fnFirstLastFinal, nullptr);
}

} // namespace vantrel::db
