#pragma once
#include <QString>
#include <QStringList>

namespace vantrel::app::tariffs {

inline constexpr int kColumnCount = 25;

// Key and caption of each list column, 1-based.
QString columnKey(int column);
QString columnCaption(int column);

// The two fixed ORDER BY clauses of a column (1-25), with their leading blank;
// empty outside that range. Jet's Boolean order is kept: True is -1, so the
// ascending clause of a Yes/No field lists the "Ja" rows first.
QString sortClause(int column, bool second);

// Sortierspalte, Sortierung and SortierungAbsteigend with the column click's rule:
// another column takes its first clause, the same column switches between them.
struct SortState {
    int sortierspalte = 1;
    bool sortierungAbsteigend = false;
    QString sortierung;

    // One click on column k; a k outside 1-25 keeps the clause and direction.
    void click(int k);
    // The load's replay: the stored column and direction come back after one click.
    static SortState replay(int storedColumn, bool storedDescending);
};

// Tab strip regTariftypen (1-4): captions and the condition each adds.
QStringList tabCaptions();
QString tabToolTip(int tab);
QString tabCondition(int tab);

// The list query: the country bound as a parameter, then the tab's condition,
// the filter condition and the sort clause (both built by this program only).
QString listQuery(int tab, const QString& filterBedingung, const QString& sortierung);
// Count and average of the current prices of the country (parameter: the country).
QString countAndAverageQuery();

// Panel 1 of the status bar after a refresh.
QString statusText(int listed, int total, bool filtered);

} // namespace vantrel::app::tariffs
