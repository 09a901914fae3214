/*
 * Builds the parts of the SELECT on the table Verbindungen, along with the menu and header texts
 * for its periods. A period name becomes the query head, the filter setters add conditions, and
 * sortClick works out the ORDER BY; ListQuery joins them in that order. Every head already ends in
 * a WHERE condition, so each filter can simply start with " AND". Texts picked or typed for a
 * filter go in as bound values, and the SQL holds only a "?".
 */
#include "ConnectionListQuery.h"

#include "format/LocaleTable.h"
#include "format/SqlDatum.h"

namespace vantrel::app::connlist {

namespace {

// The name is both the caption in the user's own view and the key that periodQueryHead compares.
// It must match the literal there exactly, or the entry falls through to the custom period.
struct PeriodDef {
    const char* name;
    const char* otherCaption;   // after poss(U)
};

// Positions 1 to 16 of the menu; nullptr = separator.
const PeriodDef kPeriods[16] = {
    {"Alle meine Verbindungen", " sämtliche Verbindungen"},
    {nullptr, nullptr},
    {"Meine Verbindungen von heute", " Verbindungen von heute"},
    {"Meine Verbindungen von gestern", " Verbindungen von gestern"},
    {"Meine Verbindungen von vorgestern", " Verbindungen von vorgestern"},
    {nullptr, nullptr},
    {"Meine Verbindungen der letzten 3 Tage", " Verbindungen der letzten 3 Tage"},
    {"Meine Verbindungen der letzten 7 Tage", " Verbindungen der letzten 7 Tage"},
    {nullptr, nullptr},
    {"Meine Verbindungen in dieser Woche", " Verbindungen in dieser Woche"},
    {"Meine Verbindungen der letzten Woche", " Verbindungen der letzten Woche"},
    {"Meine Verbindungen der vorletzten Woche", " Verbindungen der vorletzten Woche"},
    {nullptr, nullptr},
    {"Meine Verbindungen in diesem Monat", " Verbindungen in diesem Monat"},
    {"Meine Verbindungen des letzten Monats", " Verbindungen des letzten Monats"},
    {"Meine Verbindungen des vorletzten Monats", " Verbindungen des vorletzten Monats"},
};

// The menu is that much wider.
const QString kWideBlanks = QString(19, QLatin1Char(' '));

// The second date is the day after the last one wanted, so callers add a day: the last 3 days on
// 10 May are passed as 8 May and 11 May.
QString rangeHead(const QDate& first, const QDate& dayAfter)
{
    return QStringLiteral("SELECT DISTINCTROW * From Verbindungen WHERE (Verbindungen.Beginn BETWEEN ")
           + format::SqlDatum(first) + QStringLiteral(" AND ") + format::SqlDatum(dayAfter) + QLatin1Char(')');
}

// One calendar day, midnight to midnight. The old form compared the date's text
// with Like Date() & "*", which selects the same rows but reads every row as
// text and takes the engine's clock instead of the program's.
QString dayHead(const QDate& day)
{
    // The upper bound is exclusive, so a connection that begins exactly at midnight counts for the
    // new day only.
    return QStringLiteral("SELECT DISTINCTROW * From Verbindungen WHERE (Verbindungen.Beginn >= ")
           + format::SqlDatum(day) + QStringLiteral(" AND Verbindungen.Beginn < ") + format::SqlDatum(day.addDays(1))
           + QLatin1Char(')');
}

// The year is tested too, since the month alone would match that month in every year.
QString monthHead(int month, int year)
{
    return QStringLiteral("SELECT DISTINCTROW * From Verbindungen WHERE (Month(Verbindungen.Beginn) = %1) AND "
                          "(Year(Verbindungen.Beginn) = %2)")
        .arg(month)
        .arg(year);
}

} // namespace

// An empty name would give a bare "s", so periodEntries and periodHeader test for it before
// calling.
QString possessive(const QString& user)
{
    return user.endsWith(QLatin1Char('s')) ? user + QLatin1Char('\'') : user + QLatin1Char('s');
}

QString periodDayText(const QDate& day, int bLand)
{
    // The midnight only completes the date-time that formatDate takes. The pattern shows no year,
    // so equal days of different years read the same.
    return format::formatDate(QDateTime(day, QTime(0, 0)), QStringLiteral("d. mmm."), format::localeTable(bLand));
}

QString customPeriodCaption(const CustomPeriod& custom, int bLand)
{
    return QStringLiteral("Meine Verbindungen vom ") + periodDayText(custom.beginn, bLand) + QStringLiteral(" bis ")
           + periodDayText(custom.ende, bLand);
}

// An empty result means that the name stands for the dialog and there is no query yet. Names are
// compared exactly, and every unknown one, including the empty name of the custom menu entry, ends
// at the custom period.
std::optional<QString> periodQueryHead(const QString& name, const QDate& today, const CustomPeriod& custom)
{
    if (name == QLatin1String(kOtherPeriod))
        return std::nullopt;
    // Days since the last Monday: 0 on a Monday, 6 on a Sunday.
    const int d = today.dayOfWeek() - 1;
    const auto is = [&name](const char* n) { return name == QString::fromUtf8(n); };
    if (is("Alle meine Verbindungen"))
        return QString::fromLatin1(kBaseQuery);
    if (is("Meine Verbindungen von heute"))
        return dayHead(today);
    if (is("Meine Verbindungen von gestern"))
        return dayHead(today.addDays(-1));
    if (is("Meine Verbindungen von vorgestern"))
        return dayHead(today.addDays(-2));
    if (is("Meine Verbindungen der letzten 3 Tage"))
        return rangeHead(today.addDays(-2), today.addDays(1));
    if (is("Meine Verbindungen der letzten 7 Tage"))
        return rangeHead(today.addDays(-6), today.addDays(1));
    // On Thursday 16 May d is 3, so this week runs from Monday 13 May to Monday 20 May, last week
    // from 6 May to 13 May, and the one before from 29 April to 6 May.
    if (is("Meine Verbindungen in dieser Woche"))
        return rangeHead(today.addDays(-d), today.addDays(-d + 7));
    if (is("Meine Verbindungen der letzten Woche"))
        return rangeHead(today.addDays(-d - 7), today.addDays(-d));
    if (is("Meine Verbindungen der vorletzten Woche"))
        return rangeHead(today.addDays(-d - 14), today.addDays(-d - 7));
    if (is("Meine Verbindungen in diesem Monat"))
        return monthHead(today.month(), today.year());
    if (is("Meine Verbindungen des letzten Monats")) {
        // addMonths moves back to the last valid day where needed, so 31 March lands in February
        // and not in March again. In January it gives December of the year before, which is why
        // the year is taken from m as well.
        const QDate m = today.addMonths(-1);
        return monthHead(m.month(), m.year());
    }
    if (is("Meine Verbindungen des vorletzten Monats")) {
        const QDate m = today.addMonths(-2);
        return monthHead(m.month(), m.year());
    }
    // Any other name: the custom period (a missing one selects nothing rather than everything).
    if (!custom.defined())
        return QStringLiteral("SELECT * From Verbindungen WHERE Verbindungen.Beginn Is Null");
    return rangeHead(custom.beginn, custom.ende.addDays(1));
}

// The entry at index i is menu position i + 1. Separators are entries too and keep the positions
// fixed: 16 from the table, one separator, the custom period if defined, and the dialog entry,
// making 18 or 19.
std::vector<PeriodEntry> periodEntries(const QString& viewedUser, const CustomPeriod& custom, int bLand)
{
    std::vector<PeriodEntry> entries;
    const bool other = !viewedUser.isEmpty();
    for (int i = 0; i < 16; ++i) {
        const PeriodDef& def = kPeriods[i];
        if (!def.name) {
            entries.push_back({QString(), QString(), true});
            continue;
        }
        QString caption = other ? possessive(viewedUser) + QString::fromUtf8(def.otherCaption) : QString::fromUtf8(def.name);
        // The blanks go on the last period alone, as one long caption is enough to widen the whole
        // menu.
        if (i == 15)
            caption += kWideBlanks;
        entries.push_back({QString::fromUtf8(def.name), caption, false});
    }
    entries.push_back({QString(), QString(), true});
    if (custom.defined()) {
        QString caption = customPeriodCaption(custom, bLand);
        // Only the word "Meine" is cut and the blank after it stays, giving "Peters Verbindungen
        // vom ...". This relies on customPeriodCaption starting with that word.
        if (other)
            caption = possessive(viewedUser) + caption.mid(QStringLiteral("Meine").size());
        // The empty name marks the custom period: periodHeader answers it with the custom caption.
        entries.push_back({QString(), caption, false});
    }
    entries.push_back({QString::fromLatin1(kOtherPeriod), QStringLiteral("Anderer Zeitraum..."), false});
    return entries;
}

QString periodHeader(const QString& name, const QString& viewedUser, const QString& customCaption)
{
    if (name.isEmpty())
        return customCaption;
    if (viewedUser.isEmpty())
        return name;
    // This name starts with "Alle meine", so cutting five characters as below would leave "meine
    // Verbindungen" behind the user's name.
    if (name == QLatin1String(kAllPeriod))
        return possessive(viewedUser) + QStringLiteral(" sämtliche Verbindungen");
    // Drops "Meine", so "Meine Verbindungen von heute" becomes "Peters Verbindungen von heute".
    return possessive(viewedUser) + name.mid(5);
}

namespace {

// Codes in one group show the same value in different forms and share a sort. An unused second
// code is nullptr.
struct SortGroupDef {
    const char* codes[2];
    const char* clause;
};

// EUR and CTR have the same clause but are separate groups, so a click from one to the other
// starts ascending again instead of reversing.
const SortGroupDef kGroups[] = {
    {{"DAT", nullptr}, " ORDER BY Beginn"},
    {{"BEG", nullptr}, " ORDER BY Format(Beginn, \"Long Time\")"},
    {{"END", nullptr}, " ORDER BY Format(Ende, \"Long Time\")"},
    {{"DUR", "SEC"}, " ORDER BY Dauer"},
    {{"UNT", "UNU"}, " ORDER BY Einheiten"},
    {{"EUR", "CTU"}, " ORDER BY Gebühren"},
    {{"CTR", "CTN"}, " ORDER BY Gebühren"},
    {{"ISP", nullptr}, " ORDER BY Provider"},
    {{"DST", nullptr}, " ORDER BY Verbindung"},
    {{"DTC", "DTU"}, " ORDER BY DatenGesamt"},
    {{"DTS", nullptr}, " ORDER BY DatenGesendet"},
    {{"DTR", nullptr}, " ORDER BY DatenEmpfangen"},
    {{"DTD", nullptr}, " ORDER BY (DatenGesamt - (DatenGesendet + DatenEmpfangen))"},
    {{"CAT", nullptr}, " ORDER BY Kategorien"},
    {{"IPA", nullptr}, " ORDER BY [IP-Adresse]"},
    {{"COM", nullptr}, ""},
};
// COM is found by its position, so it has to stay the last entry of the table.
constexpr int kComGroup = int(std::size(kGroups)) - 1;

} // namespace

int sortGroup(const QString& code)
{
    for (int g = 0; g < int(std::size(kGroups)); ++g)
        for (const char* c : kGroups[g].codes)
            if (c && code == QLatin1String(c))
                return g;
    return -1;
}

// The group must come from sortGroup, as there is no check against the end of the table. DESC can
// simply be appended because each clause sorts by a single expression.
QString sortClause(int group, bool descending)
{
    if (group < 0 || group == kComGroup)
        return QString();
    return QString::fromUtf8(kGroups[group].clause) + (descending ? QStringLiteral(" DESC") : QString());
}

// Leaves `current` untouched; the caller takes over the result. A code without a group keeps the
// clause and direction in force and is reported through inGroup.
SortClick sortClick(const QString& code, const ListQuery& current)
{
    SortClick r;
    r.sortierungSQL = current.sortierungSQL;
    r.sortierungAbsteigend = current.sortierungAbsteigend;
    r.sortierSpalte = code;
    const int group = sortGroup(code);
    if (group < 0) {
        r.inGroup = false;
        return r;
    }
    // Only a repeated click within the same group reverses. Sorted by DUR ascending, a click on
    // SEC gives descending, another gives ascending, and a click on BEG starts ascending.
    r.sortierungAbsteigend = sortGroup(current.sortierSpalte) == group && !current.sortierungAbsteigend;
    // For COM the previous ORDER BY stays in the result, since the list itself does the sorting.
    if (group == kComGroup)
        r.listViewSort = true;
    else
        r.sortierungSQL = sortClause(group, r.sortierungAbsteigend);
    return r;
}

QString likeContaining(const QString& text)
{
    QString pattern = QStringLiteral("*");
    for (const QChar c : text) {
        // A special character in brackets stands for itself, so "a*b" becomes "*a[*]b*". A lone
        // "]" has no special meaning and needs none.
        if (c == u'*' || c == u'?' || c == u'#' || c == u'[')
            pattern += QLatin1Char('[') + c + QLatin1Char(']');
        else
            pattern += c;
    }
    return pattern + QLatin1Char('*');
}

void setMarkedFilter(ListQuery& query, bool on)
{
    query.gekennzeichnetFilterSQL = on ? QStringLiteral(" AND Verbindungen.Gekennzeichnet = 1") : QString();
}

void setTargetFilter(ListQuery& query, const QString& shown)
{
    const bool none = shown == QLatin1String(kNoTarget);
    // The condition and its value are always set together: parameters() binds a value whenever the
    // condition is not empty, and the count must fit the "?" in the text.
    query.zielFilterSQL = none ? QString() : QStringLiteral(" AND Verbindungen.Verbindung = ?");
    query.zielWert = none ? QString() : shown;
}

void setCategoryFilter(ListQuery& query, const QString& shown)
{
    const bool none = shown == QLatin1String(kNoCategory);
    query.kategorienFilterSQL = none ? QString() : QStringLiteral(" AND Verbindungen.Kategorien Like ?");
    query.kategorienMuster = none ? QString() : likeContaining(shown);
}

void setSearchFilter(ListQuery& query, const QString& text)
{
    // Trimmed before the test, so a text of blanks alone clears the filter instead of searching
    // for blanks.
    const QString t = text.trimmed();
    query.suchbegriffFilterSQL = t.isEmpty() ? QString() : QStringLiteral(" AND Verbindungen.Kommentar Like ?");
    query.suchbegriffMuster = t.isEmpty() ? QString() : likeContaining(t);
}

} // namespace vantrel::app::connlist
