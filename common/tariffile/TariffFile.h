#pragma once
#include <optional>
#include <utility>
#include <vector>
#include <QString>

#include "db/TableDef.h"
#include "db/Value.h"

namespace vantrel::tariffile {

// The version stamp of files whose amounts are in Euro already.
inline constexpr const char* kEuroVersion = "6.00.02";
inline constexpr const char* kProviderTable = "Provider";
inline constexpr const char* kWeekdayTable = "Providertarife Werktage";
inline constexpr const char* kWeekendTable = "Providertarife Wochenenden";
inline constexpr const char* kDialInTable = "Providereinwähldaten";
// Carrier files (.vnt): a carrier's telephone tariffs.
inline constexpr const char* kCarrierTable = "Carrier";
inline constexpr const char* kZoneTable = "Tarifzonen";
inline constexpr const char* kZoneWeekdayTable = "Tarifzeiten Werktage";
inline constexpr const char* kZoneWeekendTable = "Tarifzeiten Wochenenden";

// One row: fields in their column order, names as the file spells them.
using Row = std::vector<std::pair<QString, db::Value>>;

// Value of a field (names compare without regard to case, as the engine did); Null when missing.
db::Value field(const Row& row, const QString& name);
bool hasField(const Row& row, const QString& name);
void setField(Row& row, const QString& name, const db::Value& value);

// The table layouts of an exchange file, in their column order.
db::TableDef providerLayout();        // 41 fields
db::TableDef periodLayout(const QString& table);
db::TableDef dialInLayout();
db::TableDef carrierLayout();
db::TableDef zoneLayout();
db::TableDef zoneTimeLayout(const QString& table);

// One tariff as an exchange file carries it.
struct TariffFileContent {
    Row provider;                          // the first row of `Provider`
    std::optional<QString> version;        // the property VNVersion; nullopt when missing
    std::vector<Row> weekdays, weekends;   // in the file's order
    std::optional<std::vector<Row>> dialIns;   // nullopt when the file has no such table

    QString name() const { return field(provider, QStringLiteral("Providername")).toString(); }
    // Amounts already in Euro (VNVersion "6.00.02").
    bool inEuro() const { return version && *version == QLatin1String(kEuroVersion); }
};

// A carrier file: the first `Carrier` row and the zone tables, without the carrier's
// name (the update job names the carrier).
struct CarrierFileContent {
    Row carrier;
    std::vector<Row> zones, weekdays, weekends;
};

} // namespace vantrel::tariffile
