#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

namespace vantrel::db { class Database; }

namespace vantrel::app::tariffs {

// The ratings list: columns, the ten ORDER BY clauses and the sort state of one visit.
inline constexpr int kRatingColumns = 5;
QString ratingColumnCaption(int column);   // 1-5
QString ratingColumnKey(int column);
int ratingColumnWidthTwips(int column);
QString ratingSortClause(int column, bool descending);

struct RatingsSort {
    QString sortierung = QStringLiteral(" ORDER BY Providername, Bewertungsdatum DESC;");
    bool absteigend = false;
    int sortierspalte = 0;
    // A click on header c (1-5): the same column while ascending reverses it; any other
    // click sorts ascending.
    void click(int c);
};

// One row of the list as shown: name, date text, votes, the two grades with one decimal.
struct RatingRow {
    QString name, date, votes, reachability, speed;
};
QList<RatingRow> readRatings(db::Database& db, const QString& sortierung);

// Panel 1 of the status bar after a full fill.
QString ratingsStatusText(int count);

// The clean-up dialog: its six ages, the default, and the cut-off day of each.
QStringList cleanupAges();
QString defaultCleanupAge();
// Ratings dated before the cut-off are deleted; an unknown entry gives an invalid date.
QDate cleanupCutoff(const QString& age, const QDate& today);
// Deletes the ratings before `cutoff` (the day itself is kept) and compacts the file in
// place (a copy verified, then renamed over it). The deletion throws on failure; a failed
// compaction leaves the file as the deletion left it and returns false.
bool deleteRatingsBefore(const QString& providerDb, const QDate& cutoff);

} // namespace vantrel::app::tariffs
