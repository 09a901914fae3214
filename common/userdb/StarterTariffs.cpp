/*
 * Reads the example tariffs from a JSON resource built into the program and inserts them, with
 * their rate rows, into a provider database. Apart from the two rate lists, the JSON keys of a
 * tariff are column names: the data decide which columns are written, and the table definition
 * decides how each value is converted. load() makes all its inserts in one transaction and checks
 * each name first. names() reads the same resource without opening a database.
 */
#include "userdb/StarterTariffs.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <stdexcept>

#include "db/Database.h"
#include "db/Recordset.h"
#include "db/TableDef.h"
#include "db/Transaction.h"
#include "userdb/ProviderDatabase.h"

// Q_INIT_RESOURCE must be expanded outside any namespace, hence this function at global scope. It
// keeps the resource reachable when the code is linked from a static library.
static void initStarterTariffsResource() { Q_INIT_RESOURCE(starter_tariffs); }

namespace vantrel::userdb {

namespace {

const QString kProvider = QStringLiteral("Provider");
// Each text is both a key in a tariff's JSON object and the end of a table name, as in
// "Providertarife Werktage".
const QString kRateTables[] = {QStringLiteral("Werktage"), QStringLiteral("Wochenenden")};

QJsonArray tariffData()
{
    initStarterTariffsResource();
    QFile file(QStringLiteral(":/userdb/starter-tariffs.json"));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("starter tariffs: resource missing");
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw std::runtime_error("starter tariffs: " + error.errorString().toStdString());
    // Data without "tariffs" give an empty array; load() then adds nothing and reports no error.
    return doc.object().value(QStringLiteral("tariffs")).toArray();
}

// A value of the data as the field's type wants it. Amounts are texts, so no
// binary fraction ever comes between the file and the Currency field.
db::Value fieldValue(const db::FieldDef& field, const QJsonValue& v)
{
    using T = db::FieldType;
    switch (field.type) {
    case T::Currency: {
        // A JSON number is written with four decimals first, so 1.5 is parsed as "1.5000"; a text
        // goes to the parser unchanged.
        const auto c = Currency::parse(v.isString() ? v.toString() : QString::number(v.toDouble(), 'f', 4));
        if (!c)
            throw std::runtime_error("starter tariffs: no amount in " + field.name.toStdString());
        return db::Value(*c);
    }
    case T::Boolean: return db::Value(v.toBool());
    case T::Byte:
    case T::Integer:
    case T::Long: return db::Value(std::int64_t(v.toInteger()));
    case T::Single:
    case T::Double: return db::Value(v.toDouble());
    default: return db::Value(v.toString());
    }
}

// Returns a reference into `table`, so the table must outlive the result.
const db::FieldDef& fieldOf(const db::TableDef& table, const QString& name)
{
    for (const db::FieldDef& f : table.fields)
        if (f.name == name)
            return f;
    // Only fields the table has reach the SQL text.
    throw std::runtime_error("starter tariffs: no field " + name.toStdString());
}

} // namespace

QStringList StarterTariffs::names()
{
    QStringList out;
    for (const QJsonValue& t : tariffData())
        out << t.toObject().value(QStringLiteral("Providername")).toString();
    return out;
}

StarterTariffs::Result StarterTariffs::load(const QString& path)
{
    // Read before the database is opened, so a damaged resource ends the call without touching the
    // file.
    const QJsonArray tariffs = tariffData();
    Result result;
    db::Database d = ProviderDatabase::open(path);
    const db::TableDef provider = d.tableDef(kProvider);
    // Supplies the field types for both rate tables; the name passed here does not decide where
    // rows go.
    const db::TableDef rates = ProviderDatabase::rateTable(QStringLiteral("Providertarife Werktage"));
    db::runInTransaction(d, [&] {
        for (const QJsonValue& entry : tariffs) {
            const QJsonObject t = entry.toObject();
            const QString name = t.value(QStringLiteral("Providername")).toString();
            if (name.isEmpty())
                throw std::runtime_error("starter tariffs: a tariff without name");
            if (d.scalar(QStringLiteral("SELECT COUNT(*) FROM Provider WHERE Providername = ?"), {db::Value(name)})
                    .toLong()
                > 0) {
                result.skipped << name;   // the user's tariff of that name stays as it is
                continue;
            }
            QStringList columns, marks;
            db::Params values;
            // Columns, marks and values grow in the same pass, so the nth mark stands for the nth
            // value.
            for (auto it = t.begin(); it != t.end(); ++it) {
                if (it.key() == kRateTables[0] || it.key() == kRateTables[1])
                    continue;
                const db::FieldDef& field = fieldOf(provider, it.key());
                columns << QLatin1Char('[') + field.name + QLatin1Char(']');
                marks << QStringLiteral("?");
                values.push_back(fieldValue(field, it.value()));
            }
            d.execute(QStringLiteral("INSERT INTO [Provider] (%1) VALUES (%2)").arg(columns.join(u','), marks.join(u',')),
                      values);
            for (const QString& kind : kRateTables) {
                for (const QJsonValue& row : t.value(kind).toArray()) {
                    const QJsonArray r = row.toArray();
                    if (r.size() != 5)
                        throw std::runtime_error("starter tariffs: a rate row needs five values");
                    // r[0] to r[4] go to fields 1 to 5 of the definition, so the order within a
                    // JSON row matters. The tariff name comes from the enclosing object.
                    d.execute(QStringLiteral("INSERT INTO [Providertarife %1] (Providername, Beginn, Ende, Gebühren, "
                                             "Zeiteinheit, Abrechnungstakt) VALUES (?, ?, ?, ?, ?, ?)")
                                  .arg(kind),
                              {db::Value(name), fieldValue(rates.fields[1], r[0]), fieldValue(rates.fields[2], r[1]),
                               fieldValue(rates.fields[3], r[2]), fieldValue(rates.fields[4], r[3]),
                               fieldValue(rates.fields[5], r[4])});
                }
            }
            ++result.added;
        }
    });
    return result;
}

} // namespace vantrel::userdb
