/*
 * Holds the rules behind a sortable list of tariff ratings: its column data, the sort state, the
 * reading of rows and the removal of old ones. A click goes through RatingsSort::click, which
 * leaves an ORDER BY text for readRatings to append to its query. For cleaning up, an age from
 * cleanupAges passes through cleanupCutoff to give the date for deleteRatingsBefore. Column
 * numbers start at 1; an unknown one gives an empty text or width 0.
 */
#include "RatingsList.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "format/LocaleTable.h"
#include "format/NumberFormat.h"
#include "types/OleDate.h"

namespace vantrel::app::tariffs {

namespace {

struct RatingColumn {
    const char* key;
    const char* caption;
    int width;
    const char* ascending;
    const char* descending;
};

// clang-format off
const RatingColumn kRatingColumnDefs[kRatingColumns] = {
    {"Tarifname", "Internet-Tarif", 4586,
     " ORDER BY Providername , Bewertungsdatum DESC;", " ORDER BY Providername DESC, Bewertungsdatum;"},
    {"Datum", "Bewertungsdatum", 2469,
     " ORDER BY Bewertungsdatum, Providername;", " ORDER BY Bewertungsdatum DESC, Providername DESC;"},
    {"Stimmenanzahl", "Abgegebene Stimmen", 2540,
     " ORDER BY Stimmenanzahl, Bewertungsdatum;", " ORDER BY Stimmenanzahl DESC, Bewertungsdatum;"},
    {"Erreichbarkeitsnote", "Erreichbarkeitsnote", 1411,
     " ORDER BY WertungErreichbarkeit, Bewertungsdatum;", " ORDER BY WertungErreichbarkeit DESC, Bewertungsdatum;"},
    {"Geschwindigkeitsnote", "Geschwindigkeitsnote", 1411,
     " ORDER BY WertungGeschwindigkeit, Bewertungsdatum;", " ORDER BY WertungGeschwindigkeit DESC, Bewertungsdatum;"},
};
// clang-format on

bool ratingColumnInRange(int c)
{
    return c >= 1 && c <= kRatingColumns;
}

// cleanupCutoff works with the positions in this array, so a change of order or number needs the
// same change in its switch.
const char* const kAges[] = {"2 Wochen", "3 Wochen", "1 Monat", "2 Monate", "3 Monate", "4 Monate"};

} // namespace

QString ratingColumnCaption(int column)
{
    return ratingColumnInRange(column) ? QString::fromUtf8(kRatingColumnDefs[column - 1].caption) : QString();
}

QString ratingColumnKey(int column)
{
    return ratingColumnInRange(column) ? QString::fromUtf8(kRatingColumnDefs[column - 1].key) : QString();
}

int ratingColumnWidthTwips(int column)
{
    return ratingColumnInRange(column) ? kRatingColumnDefs[column - 1].width : 0;
}

QString ratingSortClause(int column, bool descending)
{
    if (!ratingColumnInRange(column))
        return QString();
    return QString::fromUtf8(descending ? kRatingColumnDefs[column - 1].descending : kRatingColumnDefs[column - 1].ascending);
}

// The same column clicked again turns to descending, a third time back to ascending, and another
// column starts ascending. While sortierspalte is 0, column 1 counts as the current one, so a
// first click there sorts descending unless absteigend is set.
void RatingsSort::click(int c)
{
    if (sortierspalte == 0)
        sortierspalte = 1;
    if (c == sortierspalte && !absteigend) {
        sortierung = ratingSortClause(c, true);
        absteigend = true;
    } else {
        sortierung = ratingSortClause(c, false);
        absteigend = false;
    }
    sortierspalte = c;
}

// The clause must start with a blank, because it directly follows the table name; an empty one
// leaves the order to the database.
QList<RatingRow> readRatings(db::Database& db, const QString& sortierung)
{
    QList<RatingRow> rows;
    // The clause is one of the fixed texts above, never built from input.
    db::Recordset r = db.openRecordset(QStringLiteral("SELECT * FROM Providerbewertungen") + sortierung);
    const auto grade = [](const db::Value& v) {
        // Null stays an empty cell, so a missing grade differs from 0.
        return v.isNull() ? QString() : format::formatNumber(double(float(v.toDouble())), QStringLiteral("#,##0.0"));
    };
    for (; !r.eof(); r.moveNext()) {
        RatingRow row;
        row.name = r.field(QStringLiteral("Providername")).toString();
        const db::Value date = r.field(QStringLiteral("Bewertungsdatum"));
        row.date = date.isNull() ? QString() : format::formatDate(date.toDate().toDateTime(), QStringLiteral("General Date"));
        const db::Value votes = r.field(QStringLiteral("Stimmenanzahl"));
        row.votes = votes.isNull() ? QString() : QString::number(votes.toLong());
        row.reachability = grade(r.field(QStringLiteral("WertungErreichbarkeit")));
        row.speed = grade(r.field(QStringLiteral("WertungGeschwindigkeit")));
        rows << row;
    }
    r.close();
    return rows;
}

QString ratingsStatusText(int count)
{
    return count == 0 ? QStringLiteral("Keine Tarifbewertungen vorhanden")
                      : QString::number(count) + QStringLiteral(" Tarifbewertungen vorhanden");
}

QStringList cleanupAges()
{
    QStringList ages;
    for (const char* a : kAges)
        ages << QString::fromUtf8(a);
    return ages;
}

QString defaultCleanupAge()
{
    return QStringLiteral("3 Monate");
}

QDate cleanupCutoff(const QString& age, const QDate& today)
{
    const int i = int(cleanupAges().indexOf(age));
    switch (i) {
    case 0: return today.addDays(-14);
    case 1: return today.addDays(-21);
    // Positions 2 to 5 stand for 1 to 4 months. "3 Monate" on 31 May 2007 is position 4 and gives
    // 28 February 2007.
    case 2: case 3: case 4: case 5:
        // Calendar months; a day the target month lacks becomes its last day.
        return today.addMonths(-(i - 1));
    // An unknown age gives an invalid date, which a caller has to rule out before deleting.
    default: return QDate();
    }
}

bool deleteRatingsBefore(const QString& providerDb, const QDate& cutoff)
{
    {
        db::Database db = db::Database::open(providerDb, {true, false, false});
        // Ratings dated on the cutoff day itself stay.
        db.execute(QStringLiteral("DELETE * FROM Providerbewertungen WHERE Bewertungsdatum < ?"),
                   {db::Value(OleDate::fromDate(cutoff))});
        db.close();
    }
    // The connection is closed before the file is compacted. False means only that compacting
    // failed: the rows are already deleted by then. Errors from opening or deleting are not caught
    // here.
    try {
        db::Database::compactInPlace(providerDb);
    } catch (const db::DbError&) {
        return false;
    }
    return true;
}

} // namespace vantrel::app::tariffs
