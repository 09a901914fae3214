#pragma once
#include "StatisticsPeriod.h"

#include "format/ProgramValues.h"
#include "types/Currency.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vantrel::app::statistics {

// One connection target of the breakdown ("Zielaufschlüsselung"); only connections
// with a tariff count.
struct TargetRow {
    std::optional<QString> target;    // Null: "(Unbekannt)"
    qint64 connections = 0;
    std::optional<qint64> units;
    qint64 seconds = 0;
    std::optional<Currency> fees;
    std::optional<Currency> data;     // bytes
};

struct TargetTotals {
    Currency fees;
    qint64 seconds = 0;
    Currency data;
};

struct TargetResult {
    bool ok = true;
    QString error;
    TargetTotals totals;
    std::vector<TargetRow> rows;
};

// The column groups for the sort toggle: a share column counts as the value before it.
int targetSortGroup(int column);
// ORDER BY of the columns 1 to 9. The count column sorts by the number of
// connections it shows, so connections without a target name count too.
QString targetOrderBy(int column, bool descending);
TargetResult readTargetBreakdown(const ListSource& source, const Period& period, const QString& orderBy);

// The nine cell texts of a target.
QStringList targetCells(const TargetRow& row, const TargetTotals& totals, bool dataInMB,
                        const format::ProgramValues& values);
// A share "12,5 %" of `part` in `total`; 0,0 % when the part is not above 0.
QString shareText(double part, double total, const format::ProgramValues& values);

} // namespace vantrel::app::statistics
