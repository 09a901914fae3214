#pragma once
#include "meter/MeterServices.h"
#include "warnings/HourNotices.h"

namespace vantrel::warnings {

// The rating counts from the user's connection database and the delivered-tariff
// test from the provider database. A database that cannot be read gives no rows
// and no ratable tariff.
class DatabaseRatingData : public RatingData {
public:
    explicit DatabaseRatingData(const meter::MeterDatabases& databases) : m_db(databases) {}
    std::vector<Row> recentTariffs(const QDate& since) override;
    bool ratable(const QString& provider) override;

private:
    meter::MeterDatabases m_db;
};

} // namespace vantrel::warnings
