#include "conndb/VersionLadder.h"

#include "conndb/ConnDbTexts.h"
#include "conndb/ConnectionDatabase.h"
#include "conndb/ConnectionSchema.h"
#include "db/Database.h"
#include "db/Transaction.h"
#include "db/DbError.h"

namespace vantrel::conndb {

using db::Database;
using db::DbError;
namespace names = schema::names;

namespace {

Database openLadderDatabase(const QString& path, const QByteArray& key, bool readOnly)
{
    db::OpenOptions o;
    o.exclusive = true;
    o.keyProven = !key.isEmpty();   // connection database keys come from the authenticated unwrap
    o.readOnly = readOnly;
    return Database::open(path, o, key);
}

const db::FieldDef* findField(const db::TableDef& def, const QString& name)
{
    for (const db::FieldDef& f : def.fields)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

// The Jet SQL type names the ladder uses.
db::FieldDef fieldForSqlType(const QString& name, const QString& sqlType)
{
    static const struct { const char* sql; db::FieldType type; } kTypes[] = {
        { "Currency", db::FieldType::Currency }, { "Money", db::FieldType::Currency },
        { "Long", db::FieldType::Long }, { "Integer", db::FieldType::Long },
        { "Short", db::FieldType::Integer }, { "SmallInt", db::FieldType::Integer },
        { "Byte", db::FieldType::Byte }, { "Single", db::FieldType::Single }, { "Real", db::FieldType::Single },
        { "Double", db::FieldType::Double }, { "Float", db::FieldType::Double },
        { "DateTime", db::FieldType::Date }, { "Date", db::FieldType::Date },
        { "Bit", db::FieldType::Boolean }, { "YesNo", db::FieldType::Boolean },
        { "Memo", db::FieldType::Memo }, { "LongText", db::FieldType::Memo },
    };
    for (const auto& t : kTypes)
        if (sqlType.compare(QString::fromUtf8(t.sql), Qt::CaseInsensitive) == 0)
            return db::FieldDef::of(name, t.type);
    throw DbError(db::JetError::MalformedQuery,
                  QStringLiteral("Syntaxfehler in der Felddefinition: %1").arg(sqlType));
}

void runVersionStep(const StepResult& r, UpgradeResult& result)
{
    if (!r.ok)
        result.messages << r.message;
}

QString readVersion(const QString& path, const QByteArray& key)
{
    Database db = openLadderDatabase(path, key, true);
    return db.property(names::VNVersion).toString();
}

} // namespace

void VersionLadder::RetypeColumn(Database& db, const QString& table, const QString& column, const QString& sqlType)
{
    const db::FieldDef wanted = fieldForSqlType(column, sqlType);
    db::Transaction transaction(db);
    db::TableDef def = db.tableDef(table);
    // An interrupted run of the old, non-transactional re-typing may have left its
    // temporary field. With the column still there the copy never finished: drop it.
    // Without the column the copy had finished and only the rename was missing.
    if (findField(def, names::AlterTempField)) {
        if (findField(def, column))
            db.deleteField(table, names::AlterTempField);
        else
            db.renameField(table, names::AlterTempField, column);
        def = db.tableDef(table);
    }
    if (!findField(def, column))
        throw DbError(db::JetError::ItemNotFound,
                      QStringLiteral("Das Feld '%1' ist in der Tabelle '%2' nicht vorhanden.").arg(column, table));

    db::FieldDef temp = wanted;
    temp.name = names::AlterTempField;
    db.appendField(table, temp);
    db.execute(QStringLiteral("UPDATE DISTINCTROW [%1] SET AlterTempField = [%2]").arg(table, column));
    db.deleteField(table, column);
    db.renameField(table, names::AlterTempField, column);
    transaction.commit();
}

UpgradeResult VersionLadder::UpgradeConnectionDatabase(const QString& path, const QByteArray& key,
                                                       const UpgradeEnvironment& env)
{
    UpgradeResult result;

    // 1./2. Version and the day of the next tariff-rating prompt.
    {
        Database db = openLadderDatabase(path, key, true);
        result.versionBefore = db.property(names::VNVersion).toString();   // 3270 reaches the caller
        if (db.hasProperty(names::NextProviderVote))
            result.nextProviderVote = db.property(names::NextProviderVote).toDate().date();
        db.close();
    }
    if (!result.nextProviderVote.isValid()) {
        const QDate vote = env.today.addDays(6);
        Database db = openLadderDatabase(path, key, false);
        db.createProperty(names::NextProviderVote, db::PropertyType::Date, OleDate::fromDate(vote));
        db.close();
        result.nextProviderVote = vote;
        result.nextProviderVoteCreated = true;
    }

    auto pleaseWait = [&](bool show) { if (env.pleaseWait) env.pleaseWait(show); };
    auto retype = [&] {
        pleaseWait(true);
        runVersionStep(ConnectionDatabase::BuildVerbindungenExtDBVersion25(path, key), result);
        pleaseWait(false);
    };
    // Germany and Austria convert old amounts to Euro; false when the user cancelled.
    auto euro = [&] {
        const auto outcome = env.euroConversion ? env.euroConversion() : EuroConversionOutcome::Cancelled;
        if (outcome == EuroConversionOutcome::Cancelled) {
            result.endProgram = true;
            result.endMessage = texts::euroCancelled();
            return false;
        }
        return true;
    };
    const bool euroCountry = env.country < 2;

    // 3. One step per start; the version is not read again in between.
    const QString& v = result.versionBefore;
    if (v == QLatin1String("6.00")) {
        runVersionStep(ConnectionDatabase::BuildVerbindungenExtDB(path, key), result);
        runVersionStep(ConnectionDatabase::BuildVerbindungenExtDBVersion21(path, key), result);
        retype();
        if (euroCountry && !euro()) {
            // Cancelled: the file would otherwise go on to "6.00.05" with its old-currency
            // amounts and never be offered the conversion again. "6.00.01" asks at the next start.
            Database db = openLadderDatabase(path, key, false);
            db.setProperty(names::VNVersion, QStringLiteral("6.00.01"));
            db.close();
        }
    } else if (v == QLatin1String("6.00.01")) {
        // Switzerland climbs the same ladder, only without the Euro step.
        if (!euroCountry || euro()) {
            // A "6.00.01" file has the fields of "6.00" only: add the ones of "6.00.02" first,
            // or the re-typing below has nothing to convert.
            runVersionStep(ConnectionDatabase::BuildVerbindungenExtDB(path, key, true), result);
            ConnectionDatabase::BuildHolidayList(path, key, env.country);
            runVersionStep(ConnectionDatabase::BuildVerbindungenExtDBVersion21(path, key), result);
            retype();
        }
    } else if (v == QLatin1String("6.00.02")) {
        runVersionStep(ConnectionDatabase::BuildVerbindungenExtDBVersion21(path, key), result);
        retype();
    } else if (v == QLatin1String("6.00.03")) {
        retype();
    } else if (v == QLatin1String("6.00.04")) {
        ConnectionDatabase::BuildHolidayList(path, key, env.country);
        Database db = openLadderDatabase(path, key, false);
        db.setProperty(names::VNVersion, QStringLiteral("6.00.05"));
        db.close();
    }

    result.versionAfter = readVersion(path, key);
    return result;
}

} // namespace vantrel::conndb
