/*
 * Supplies fixed holiday lists for three countries and writes one of them into the table
 * Feiertage. The dates sit in constexpr arrays, one per country, which toList turns into Holiday
 * values. builtIn picks an array by country code and touches no database, so it can be called by
 * itself; reset calls it first and then replaces the table's rows inside one transaction. Nothing
 * is computed from a calendar rule, so a further year needs new rows in each of the three arrays.
 */
#include "conndb/Holidays.h"

#include "db/Database.h"
#include "db/Transaction.h"
#include "db/Recordset.h"

namespace vantrel::conndb {

namespace {

// Plain numbers and a literal keep the arrays constexpr. The order is day, month, year, whereas
// QDate takes the year first, so toList names the members one by one.
struct Row {
    int day, month, year;
    // Holds UTF-8 bytes, since toList decodes them with fromUtf8; the umlaut in "Heilige Drei
    // Könige" would come out wrong if this source were saved in another encoding.
    const char* name;
};

// Germany: 28 rows. 1 May 2008 is both May Day and Ascension; Datum is the key, one name wins.
constexpr Row kGermany[] = {
    { 1, 5, 2007, "Maifeiertag" },
    { 17, 5, 2007, "Christi Himmelfahrt" },
    { 27, 5, 2007, "Pfingstsonntag" },
    { 28, 5, 2007, "Pfingstmontag" },
    { 3, 10, 2007, "Tag der Deutschen Einheit" },
    { 25, 12, 2007, "Weihnachtsfeiertag" },
    { 26, 12, 2007, "2. Weihnachtsfeiertag" },
    { 1, 1, 2008, "Neujahr" },
    { 21, 3, 2008, "Karfreitag" },
    { 23, 3, 2008, "Ostersonntag" },
    { 24, 3, 2008, "Ostermontag" },
    { 1, 5, 2008, "Christi Himmelfahrt" },
    { 11, 5, 2008, "Pfingstsonntag" },
    { 12, 5, 2008, "Pfingstmontag" },
    { 3, 10, 2008, "Tag der Deutschen Einheit" },
    { 25, 12, 2008, "Weihnachtsfeiertag" },
    { 26, 12, 2008, "2. Weihnachtsfeiertag" },
    { 1, 1, 2009, "Neujahr" },
    { 10, 4, 2009, "Karfreitag" },
    { 12, 4, 2009, "Ostersonntag" },
    { 13, 4, 2009, "Ostermontag" },
    { 1, 5, 2009, "Maifeiertag" },
    { 21, 5, 2009, "Christi Himmelfahrt" },
    { 31, 5, 2009, "Pfingstsonntag" },
    { 1, 6, 2009, "Pfingstmontag" },
    { 3, 10, 2009, "Tag der Deutschen Einheit" },
    { 25, 12, 2009, "Weihnachtsfeiertag" },
    { 26, 12, 2009, "2. Weihnachtsfeiertag" },
};

// Austria: 40 rows, no Good Friday.
constexpr Row kAustria[] = {
    { 1, 5, 2007, "Staatsfeiertag" },
    { 17, 5, 2007, "Christi Himmelfahrt" },
    { 27, 5, 2007, "Pfingstsonntag" },
    { 28, 5, 2007, "Pfingstmontag" },
    { 7, 6, 2007, "Fronleichnam" },
    { 15, 8, 2007, "Maria Himmelfahrt" },
    { 26, 10, 2007, "Nationalfeiertag" },
    { 1, 11, 2007, "Allerheiligen" },
    { 8, 12, 2007, "Maria Empfängnis" },
    { 25, 12, 2007, "Christtag" },
    { 26, 12, 2007, "Stefanitag" },
    { 1, 1, 2008, "Neujahr" },
    { 6, 1, 2008, "Heilige Drei Könige" },
    { 23, 3, 2008, "Ostersonntag" },
    { 24, 3, 2008, "Ostermontag" },
    { 1, 5, 2008, "Christi Himmelfahrt" },
    { 11, 5, 2008, "Pfingstsonntag" },
    { 12, 5, 2008, "Pfingstmontag" },
    { 22, 5, 2008, "Fronleichnam" },
    { 15, 8, 2008, "Maria Himmelfahrt" },
    { 26, 10, 2008, "Nationalfeiertag" },
    { 1, 11, 2008, "Allerheiligen" },
    { 8, 12, 2008, "Maria Empfängnis" },
    { 25, 12, 2008, "Christtag" },
    { 26, 12, 2008, "Stefanitag" },
    { 1, 1, 2009, "Neujahr" },
    { 6, 1, 2009, "Heilige Drei Könige" },
    { 12, 4, 2009, "Ostersonntag" },
    { 13, 4, 2009, "Ostermontag" },
    { 1, 5, 2009, "Staatsfeiertag" },
    { 21, 5, 2009, "Christi Himmelfahrt" },
    { 31, 5, 2009, "Pfingstsonntag" },
    { 1, 6, 2009, "Pfingstmontag" },
    { 11, 6, 2009, "Fronleichnam" },
    { 15, 8, 2009, "Maria Himmelfahrt" },
    { 26, 10, 2009, "Nationalfeiertag" },
    { 1, 11, 2009, "Allerheiligen" },
    { 8, 12, 2009, "Maria Empfängnis" },
    { 25, 12, 2009, "Christtag" },
    { 26, 12, 2009, "Stefanitag" },
};

// Switzerland: 30 rows. The 2009 "Bechtoldstag" is spelt as the list has always had it.
constexpr Row kSwitzerland[] = {
    { 1, 5, 2007, "Tag der Arbeit" },
    { 17, 5, 2007, "Auffahrt" },
    { 27, 5, 2007, "Pfingstsonntag" },
    { 28, 5, 2007, "Pfingstmontag" },
    { 1, 8, 2007, "Bundesfeier" },
    { 25, 12, 2007, "Weihnachtstag" },
    { 26, 12, 2007, "Stephanstag" },
    { 1, 1, 2008, "Neujahrstag" },
    { 2, 1, 2008, "Berchtoldstag" },
    { 21, 3, 2008, "Karfreitag" },
    { 23, 3, 2008, "Ostersonntag" },
    { 24, 3, 2008, "Ostermontag" },
    { 1, 5, 2008, "Auffahrt" },
    { 11, 5, 2008, "Pfingstsonntag" },
    { 12, 5, 2008, "Pfingstmontag" },
    { 1, 8, 2008, "Bundesfeier" },
    { 25, 12, 2008, "Weihnachtstag" },
    { 26, 12, 2008, "Stephanstag" },
    { 1, 1, 2009, "Neujahrstag" },
    { 2, 1, 2009, "Bechtoldstag" },
    { 10, 4, 2009, "Karfreitag" },
    { 12, 4, 2009, "Ostersonntag" },
    { 13, 4, 2009, "Ostermontag" },
    { 1, 5, 2009, "Tag der Arbeit" },
    { 21, 5, 2009, "Auffahrt" },
    { 31, 5, 2009, "Pfingstsonntag" },
    { 1, 6, 2009, "Pfingstmontag" },
    { 1, 8, 2009, "Bundesfeier" },
    { 25, 12, 2009, "Weihnachtstag" },
    { 26, 12, 2009, "Stephanstag" },
};

// N is deduced from the array passed in, so a row added to a list needs no count changed in the
// code.
template <std::size_t N>
std::vector<Holiday> toList(const Row (&rows)[N])
{
    std::vector<Holiday> list;
    list.reserve(N);
    for (const Row& r : rows)
        list.push_back({ QDate(r.year, r.month, r.day), QString::fromUtf8(r.name) });
    return list;
}

} // namespace

// The rows are not sorted here: the result is in date order because the arrays are written that
// way.
std::vector<Holiday> Holidays::builtIn(int country)
{
    switch (country) {
    case 0: return toList(kGermany);
    case 1: return toList(kAustria);
    case 2: return toList(kSwitzerland);
    default: return {};
    }
}

void Holidays::reset(db::Database& db, int country)
{
    const std::vector<Holiday> list = builtIn(country);
    db::Transaction transaction(db);
    // The delete also runs for a country code without a list, so Feiertage is then empty after the
    // commit.
    db.execute(QStringLiteral("DELETE * FROM Feiertage;"));
    db::Recordset rs = db.openTable(QStringLiteral("Feiertage"));
    // Datum is the table's key, so an array must not hold one date twice: the second update would
    // fail and the whole refill would be undone.
    for (const Holiday& h : list) {
        rs.addNew();
        rs.setField(QStringLiteral("Datum"), OleDate::fromDate(h.date));
        rs.setField(QStringLiteral("Feiertag"), h.name);
        rs.update();
    }
    // Closed before the commit, so that no open recordset reaches past the end of the transaction.
    rs.close();
    transaction.commit();
}

} // namespace vantrel::conndb
