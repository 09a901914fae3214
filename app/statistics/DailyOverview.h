#pragma once
#include "StatisticsPeriod.h"

#include "format/ProgramValues.h"
#include "types/Currency.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vantrel::app::statistics {

// One day of the daily overview ("Tagesübersicht").
struct DailyRow {
    QDate day;
    qint64 connections = 0;
    std::optional<qint64> units;      // Null when no row had units
    qint64 seconds = 0;
    std::optional<Currency> fees;
    std::optional<Currency> data;     // bytes
};

struct DailyResult {
    bool ok = true;
    QString error;        // the engine's text when the database or the query failed
    std::vector<DailyRow> rows;
};

// ORDER BY of the columns 1 to 6 (Datum, Verbind., Einheiten, Gesamtdauer, Gebühren, Datenvolumen).
QString dailyOrderBy(int column, bool descending);
// The day list of `source` for `period` in the order `orderBy`; the period and
// nothing else goes in as bound values.
QString dailyQuery(const QString& orderBy);
DailyResult readDailyOverview(const ListSource& source, const Period& period, const QString& orderBy);

// The six cell texts of a day (data in MB with two decimals, or in bytes).
QStringList dailyCells(const DailyRow& row, bool dataInMB, const format::ProgramValues& values);
// A data volume cell: MB with two decimals or bytes with separators; empty for Null.
QString dataCellText(const std::optional<Currency>& bytes, bool inMB, const format::ProgramValues& values);
// "Tagesdurchschnitt:  ..." over the listed days; "-" for fewer than two days.
QString averageLine(const std::vector<DailyRow>& rows, const format::ProgramValues& values);

} // namespace vantrel::app::statistics
