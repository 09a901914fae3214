#pragma once
#include <map>
#include <QByteArray>
#include <QString>

#include <ostream>

#include "db/Database.h"

// Readable QStrings in test failures.
#ifndef VANTREL_TEST_QSTRING_PRINTER
#define VANTREL_TEST_QSTRING_PRINTER
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
#endif

namespace vantrel::legacytest {

inline const QByteArray kKey = QByteArrayLiteral("legacy-test-key");

// Every amount the Euro conversion touches, by "table.field#row", as raw currency units.
using Amounts = std::map<QString, qint64>;

// A connection database with one row in each table that holds amounts, at `version`
// (empty: no VNVersion). Amounts: Gebühren 100, Providergebühren 60, Telefongebühren 40,
// BudgetDM 100, BudgetAbschluss 80, Budgetsaldo 20, tariff times 0.12 and 0.06.
void buildConnectionDatabase(const QString& path, const QString& version);
// A provider database with one tariff and a rate on each day kind, at `version` (empty: none).
void buildProviderDatabase(const QString& path, const QString& version);

Amounts connectionAmounts(const QString& path);
Amounts providerAmounts(const QString& path);
QString versionOf(const QString& path, const QByteArray& key);

} // namespace vantrel::legacytest
