/*
 * Builds small provider and connection databases on disk and fills them row by row. The two
 * builder functions close what they create and return only the path, so a test opens the file
 * again before it uses it. The row helpers take that open database and insert one row per call.
 * Tariffs and their periods are linked only by the text in Providername, so a test passes the same
 * spelling to both helpers.
 */
#pragma once
// A provider database with the real schema but none of the starter tariffs,
// and a connection database with the holiday table: tariffs are added row by row.
#include "TestEnv.h"

#include "db/Database.h"
#include "userdb/ProviderDatabase.h"

#include <QDir>
#include <QFile>

#include <utility>
#include <vector>

namespace vantrel::test {

using Fields = std::vector<std::pair<QString, db::Value>>;

inline QString emptyProviderDb(const QString& name = QStringLiteral("VNProvider.dat"))
{
    const QString path = freshFile(homeDir() + QLatin1Char('/') + name);
    db::Database db = db::Database::create(path);
    db.createTable(userdb::ProviderDatabase::providerTable());
    // The data volume fields are not part of providerTable(), so they are appended once the table
    // exists.
    for (const db::FieldDef& f : userdb::ProviderDatabase::dataVolumeFields())
        db.appendField(QStringLiteral("Provider"), f);
    db.createTable(userdb::ProviderDatabase::rateTable(QStringLiteral("Providertarife Werktage")));
    db.createTable(userdb::ProviderDatabase::rateTable(QStringLiteral("Providertarife Wochenenden")));
    db.createTable(userdb::ProviderDatabase::dialInTable());
    db.createTable(userdb::ProviderDatabase::ratingsTable());
    db.close();
    return path;
}

// One row of Provider: the name, Land 0 unless given, and the fields given.
inline void addTariff(db::Database& db, const QString& name, const Fields& fields = {})
{
    // Column names, placeholders and values grow in step, because each value is bound by its
    // position. With the one field Ablaufend the columns become Providername,[Ablaufend],Land with
    // three question marks.
    QStringList names{QStringLiteral("Providername")};
    QStringList marks{QStringLiteral("?")};
    db::Params values{db::Value(name)};
    bool land = false;
    for (const auto& [field, value] : fields) {
        names << QLatin1Char('[') + field + QLatin1Char(']');
        marks << QStringLiteral("?");
        values.push_back(value);
        // The comparison is case-sensitive: a field spelt "land" would not count, and the default
        // would list the column a second time.
        land = land || field == QLatin1String("Land");
    }
    if (!land) {
        names << QStringLiteral("Land");
        marks << QStringLiteral("?");
        values.push_back(db::Value(0));
    }
    db.execute(QStringLiteral("INSERT INTO Provider (%1) VALUES (%2)").arg(names.join(u','), marks.join(u',')), values);
}

// One period of a tariff in the weekday or weekend table.
inline void addRate(db::Database& db, bool weekend, const QString& name, int beginn, int ende, double gebuehren,
                    int zeiteinheit, const db::Value& takt)
{
    // A table name cannot be a bound parameter, so it goes into the text, in brackets because it
    // contains a space.
    db.execute(QStringLiteral("INSERT INTO [%1] (Providername, Beginn, Ende, Gebühren, Zeiteinheit, Abrechnungstakt) "
                              "VALUES (?, ?, ?, ?, ?, ?)")
                   .arg(weekend ? QStringLiteral("Providertarife Wochenenden") : QStringLiteral("Providertarife Werktage")),
               {db::Value(name), db::Value(beginn), db::Value(ende), db::Value(Currency::fromDouble(gebuehren)),
                db::Value(zeiteinheit), takt});
}

// A connection database (key "k") whose Feiertage holds `holidays`.
inline QString connectionDbWithHolidays(const std::vector<QDate>& holidays)
{
    const QString path = freshFile(homeDir() + QStringLiteral("/Vantrel530.mdb"));
    db::Database db = db::Database::create(path, QByteArray("k"));
    db.createTable({QStringLiteral("Feiertage"),
                    {db::FieldDef::of(QStringLiteral("Datum"), db::FieldType::Date),
                     db::FieldDef::text(QStringLiteral("Feiertag"), 50)},
                    {}});
    // With an empty list the table still exists but has no rows, so no day is a holiday.
    for (const QDate& d : holidays)
        db.execute(QStringLiteral("INSERT INTO Feiertage (Datum, Feiertag) VALUES (?, ?)"),
                   {db::Value(OleDate::fromDate(d)), db::Value(QStringLiteral("Testfeiertag"))});
    db.close();
    return path;
}

} // namespace vantrel::test
