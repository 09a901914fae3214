/*
 * Creates a user's connection database step by step and provides the single steps that also extend
 * an existing one. BuildNewDB creates a hidden temporary file with the base tables, runs the steps
 * on it in a fixed order and gives it the real name at the end. The steps share no open
 * connection: each receives path and key, opens the file, changes it and closes it again, so the
 * file itself carries the state between them. Most steps run inside runStep, which turns
 * exceptions into a StepResult, while BuildHolidayList lets them through. DBNeuAngelegt puts a
 * question to the user in front of BuildNewDB.
 */
#include "conndb/ConnectionDatabase.h"

#include <cerrno>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include "conndb/ConnDbTexts.h"
#include "conndb/ConnectionSchema.h"
#include "conndb/Holidays.h"
#include "conndb/VersionLadder.h"
#include "db/Database.h"
#include "db/Transaction.h"
#include "db/DbError.h"

namespace vantrel::conndb {

using db::Database;
using db::DbError;
using db::JetError::FieldExists;
namespace names = schema::names;

StepResult StepResult::failure(const QString& firstLine, int number, const QString& description)
{
    StepResult r;
    r.ok = false;
    r.errorNumber = number;
    r.errorDescription = description;
    // Bare carriage returns separate the three parts: first line "A" and description "B" give "A",
    // "B" and the closing line.
    r.message = firstLine + QLatin1Char('\r') + description + QLatin1Char('\r') + texts::invalidDatabase();
    return r;
}

QString connectionDatabasePath(const QString& dataFolder)
{
    return QDir(dataFolder).filePath(QString::fromUtf8(texts::kFileName));
}

namespace {

Database openExclusive(const QString& path, const QByteArray& key)
{
    // The steps that change tables open the file this way; BuildHolidayList does not, for the
    // reason given there.
    db::OpenOptions o;
    o.exclusive = true;
    return Database::open(path, o, key);
}

// Runs a step's body; any error becomes the step's message.
template <typename Body>
StepResult runStep(const QString& firstLine, Body&& body)
{
    // The body closes its database itself, so an error thrown while closing is still caught here.
    // A DbError keeps its engine number; another std::exception is reported with number 0.
    try {
        body();
        return StepResult::success();
    } catch (const DbError& e) {
        return StepResult::failure(firstLine, e.number(), e.description());
    } catch (const std::exception& e) {
        return StepResult::failure(firstLine, 0, QString::fromUtf8(e.what()));
    }
}

// Appends each field and, for an indexed one, its index right after it.
void appendColumns(Database& db, const QString& table, const schema::Columns& columns)
{
    // The first error ends the loop by exception, and the fields appended before it stay unless
    // the caller has opened a transaction.
    for (const schema::Column& c : columns) {
        db.appendField(table, c.field);
        if (c.indexed)
            db.createIndex(table, schema::indexFor(c));
    }
}

bool hasField(const Database& db, const QString& table, const QString& field)
{
    // Case is ignored, so "datengesamt" counts as DatenGesamt and is not appended a second time.
    for (const db::FieldDef& f : db.tableDef(table).fields)
        if (f.name.compare(field, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Appends only the fields that are missing (an interrupted earlier run may have added some).
void appendMissingColumns(Database& db, const QString& table, const schema::Columns& columns)
{
    for (const schema::Column& c : columns) {
        if (hasField(db, table, c.field.name))
            continue;
        db.appendField(table, c.field);
        if (c.indexed)
            db.createIndex(table, schema::indexFor(c));
    }
}

void setVersion(Database& db, const char* version)
{
    // Works whether or not the property exists yet, so a step need not know if BuildErinnerungenDB
    // has run on this file.
    if (db.hasProperty(names::VNVersion))
        db.setProperty(names::VNVersion, QString::fromUtf8(version));
    else
        db.createProperty(names::VNVersion, db::PropertyType::Text, QString::fromUtf8(version));
}

void removeDatabaseFiles(const QString& path)
{
    // The journal, WAL and shared-memory files that SQLite may leave beside a database must go
    // with it. QFile::remove merely returns false for one that is absent.
    for (const char* suffix : { "", "-journal", "-wal", "-shm" })
        QFile::remove(path + QString::fromUtf8(suffix));
}

// Moves `from` to `to` without ever replacing an existing file.
bool renameNoReplace(const QString& from, const QString& to, QString* error)
{
    const QByteArray f = QFile::encodeName(from), t = QFile::encodeName(to);
    // link() fails with EEXIST when `to` is taken, so test and claim are a single step, where a
    // plain POSIX rename would silently replace the file. Between link and unlink both names point
    // to the same complete file.
    if (::link(f.constData(), t.constData()) == 0) {
        ::unlink(f.constData());
        return true;
    }
    // Saved at once, because later calls may overwrite errno.
    const int err = errno;
    if (err == EEXIST) {
        *error = QStringLiteral("Die Datei '%1' existiert bereits.").arg(to);
        return false;
    }
    // File systems without hard links: check, then rename.
    if (QFileInfo::exists(to)) {
        *error = QStringLiteral("Die Datei '%1' existiert bereits.").arg(to);
        return false;
    }
    if (QFile::rename(from, to))
        return true;
    *error = QString::fromLocal8Bit(strerror(err));
    return false;
}

} // namespace

StepResult ConnectionDatabase::BuildProviderDB(const QString& path, const QByteArray& key)
{
    return runStep(texts::providerDbFailed(), [&] {
        Database db = openExclusive(path, key);
        appendColumns(db, names::Verbindungen, schema::verbindungenProvider());
        // The legacy layout is created first, and BuildProviderExtDB appends the remaining fields
        // to these three tables later.
        db.createTable(schema::tableDef(names::Provider, schema::legacyProvider()));
        db.createTable(schema::tableDef(names::ProvidertarifeWerktage, schema::legacyProviderRates()));
        db.createTable(schema::tableDef(names::ProvidertarifeWochenenden, schema::legacyProviderRates()));
        db.close();
    });
}

StepResult ConnectionDatabase::BuildCarrierDB(const QString& path, const QByteArray& key)
{
    return runStep(texts::carrierDbFailed(), [&] {
        Database db = openExclusive(path, key);
        appendColumns(db, names::Verbindungen, schema::verbindungenCarrier());
        db.createTable(schema::tableDef(names::Carrier, schema::carrier()));
        db.createTable(schema::tableDef(names::Tarifzonen, schema::tarifzonen()));
        // Weekdays and weekends use the same columns and differ only in the table name.
        db.createTable(schema::tableDef(names::TarifzeitenWerktage, schema::tarifzeiten()));
        db.createTable(schema::tableDef(names::TarifzeitenWochenenden, schema::tarifzeiten()));
        db.close();
    });
}

StepResult ConnectionDatabase::BuildCategoriesDB(const QString& path, const QByteArray& key)
{
    return runStep(texts::categoriesDbFailed(), [&] {
        Database db = openExclusive(path, key);
        db.createTable(schema::tableDef(names::Kategorien, schema::kategorien()));
        db.createTable(schema::tableDef(names::Ausfuehren, schema::ausfuehren()));
        db.close();
    });
}

StepResult ConnectionDatabase::BuildProviderExtDB(const QString& path, const QByteArray& key)
{
    return runStep(texts::providerExtDbFailed(), [&] {
        Database db = openExclusive(path, key);
        // Grundgebühr usually exists already (BuildProviderDB): keep it, only give it its index.
        const schema::Column grund{ db::FieldDef::of(QStringLiteral("Grundgebühr"), db::FieldType::Currency), true, false };
        // Two separate try blocks are needed: when the append fails because the field exists, the
        // index must still be created.
        try { db.appendField(names::Provider, grund.field); } catch (const DbError&) {}
        try { db.createIndex(names::Provider, schema::indexFor(grund)); } catch (const DbError&) {}
        appendColumns(db, names::Provider, schema::legacyProviderExt());
        appendColumns(db, names::ProvidertarifeWerktage, schema::legacyProviderRatesExt());
        appendColumns(db, names::ProvidertarifeWochenenden, schema::legacyProviderRatesExt());
        db.close();
    });
}

StepResult ConnectionDatabase::BuildErinnerungenDB(const QString& path, const QByteArray& key)
{
    return runStep(texts::erinnerungenDbFailed(), [&] {
        Database db = openExclusive(path, key);
        // The steps before this one in BuildNewDB write no version, so the property begins here.
        // The later steps raise it to 6.00.02, 6.00.03 and 6.00.04.
        db.createProperty(names::VNVersion, db::PropertyType::Text, QStringLiteral("6.00"));
        db.createTable(schema::tableDef(names::Erinnerungen, schema::erinnerungen()));
        db.close();
    });
}

StepResult ConnectionDatabase::BuildVerbindungenExtDB(const QString& path, const QByteArray& key, bool onlyMissing)
{
    return runStep(texts::verbindungenExtDbFailed(), [&] {
        Database db = openExclusive(path, key);
        if (onlyMissing)
            appendMissingColumns(db, names::Verbindungen, schema::verbindungenExt());
        else
            appendColumns(db, names::Verbindungen, schema::verbindungenExt());
        // Set after the fields, so a step that fails while appending leaves the former version in
        // place and can be recognised as not done.
        setVersion(db, "6.00.02");
        db.close();
    });
}

StepResult ConnectionDatabase::BuildVerbindungenExtDBVersion21(const QString& path, const QByteArray& key)
{
    return runStep(texts::verbindungenExtDbFailed(), [&] {
        Database db = openExclusive(path, key);
        // A field that exists already (Jet's 3191) is kept; a missing one is still appended,
        // so an interrupted earlier run is completed before the version moves on.
        appendMissingColumns(db, names::Verbindungen, schema::verbindungenExt21());
        setVersion(db, "6.00.03");
        db.close();
    });
}

StepResult ConnectionDatabase::BuildVerbindungenExtDBVersion25(const QString& path, const QByteArray& key)
{
    return runStep(texts::retypeFailed(), [&] {
        Database db = openExclusive(path, key);
        // All three re-typings and the new version commit together or not at all.
        db::Transaction transaction(db);
        // DatenGesamt is the only one of the three data fields that verbindungenExt() indexes. A
        // missing index is no obstacle to the re-typing, hence the empty catch.
        try { db.deleteIndex(names::Verbindungen, QStringLiteral("DatenGesamt")); } catch (const DbError&) {}
        for (const QString& field : schema::dataFields())
            VersionLadder::RetypeColumn(db, names::Verbindungen, field, QStringLiteral("Currency"));
        setVersion(db, "6.00.04");
        transaction.commit();
        db.close();
    });
}

void ConnectionDatabase::BuildHolidayList(const QString& path, const QByteArray& key, int country)
{
    // Shared: the reset is one transaction, so a program that only reads the file
    // meanwhile (the management program, a list) waits for it instead of refusing it.
    Database db = Database::open(path, {}, key);
    Holidays::reset(db, country);
    db.close();
}

BuildNewDBResult ConnectionDatabase::BuildNewDB(const QString& path, const QByteArray& key, int country, bool keepBudgets,
                                                const StepHook& beforeStep)
{
    BuildNewDBResult result;
    result.path = path;
    // Fills the shared `result` and returns a copy, so the path and any step messages collected
    // before the failure are kept.
    auto fail = [&](int number, const QString& description) {
        result.failed = true;
        result.errorNumber = number;
        result.errorDescription = description;
        return result;
    };

    // Refuses early, before any work is done. renameNoReplace tests again at the end, because a
    // file may appear at `path` during the build.
    if (QFileInfo::exists(path))
        return fail(db::JetError::DatabaseExists, QStringLiteral("Die Datenbank '%1' existiert bereits.").arg(path));

    // Everything is built in a file of its own; the real name appears only when all steps worked.
    const QFileInfo target(path);
    // Lies in the target's own folder so that the final link or rename stays within one file
    // system. For Vantrel530.mdb the name is ".Vantrel530.mdb.neu-" followed by 12 random hex
    // digits.
    const QString temp = target.dir().filePath(QStringLiteral(".%1.neu-%2")
        .arg(target.fileName(), QUuid::createUuid().toString(QUuid::Id128).left(12)));

    try {
        Database db = Database::create(temp, key);
        db.createTable(schema::tableDef(names::Verbindungen, schema::verbindungenBase()));
        db.createTable(schema::tableDef(names::Feiertage, schema::feiertage()));
        db.createTable(schema::tableDef(names::Budgets, schema::budgets()));
        // Must be closed here, since the first step opens the same file exclusively.
        db.close();
    } catch (const DbError& e) {
        removeDatabaseFiles(temp);
        return fail(e.number(), e.description());
    }

    // The order matters. BuildProviderExtDB needs the tables of BuildProviderDB, and
    // BuildVerbindungenExtDBVersion25 re-types the data fields that BuildVerbindungenExtDB
    // appends. The version steps must also run in rising order, or the file would end with too low
    // a version.
    const std::pair<const char*, std::function<StepResult()>> steps[] = {
        { "BuildProviderDB", [&] { return BuildProviderDB(temp, key); } },
        { "BuildCarrierDB", [&] { return BuildCarrierDB(temp, key); } },
        { "BuildCategoriesDB", [&] { return BuildCategoriesDB(temp, key); } },
        { "BuildProviderExtDB", [&] { return BuildProviderExtDB(temp, key); } },
        { "BuildErinnerungenDB", [&] { return BuildErinnerungenDB(temp, key); } },
        { "BuildVerbindungenExtDB", [&] { return BuildVerbindungenExtDB(temp, key); } },
        { "BuildVerbindungenExtDBVersion21", [&] { return BuildVerbindungenExtDBVersion21(temp, key); } },
        { "BuildVerbindungenExtDBVersion25", [&] { return BuildVerbindungenExtDBVersion25(temp, key); } },
        { "BuildHolidayList", [&] {
            try {
                BuildHolidayList(temp, key, country);
                return StepResult::success();
            } catch (const DbError& e) {
                // Filled by hand instead of through failure(), which leaves `message` empty: the
                // caller gets number and description but no ready text for an error box.
                StepResult r;
                r.ok = false;
                r.errorNumber = e.number();
                r.errorDescription = e.description();
                return r;
            }
        } },
    };
    for (const auto& [name, step] : steps) {
        // Called before the step opens the file, so the hook can still open or alter it. An empty
        // hook is skipped, as calling an empty std::function would throw.
        if (beforeStep)
            beforeStep(QString::fromLatin1(name), temp);
        const StepResult r = step();
        if (!r.ok) {
            // Only steps with a finished text add to the list; a failed holiday step adds nothing.
            if (!r.message.isEmpty())
                result.messages << r.message;
            removeDatabaseFiles(temp);
            return fail(r.errorNumber, r.errorDescription);
        }
    }

    QString renameError;
    if (!renameNoReplace(temp, path, &renameError)) {
        removeDatabaseFiles(temp);
        return fail(db::JetError::DatabaseExists, renameError);
    }
    // Reached only on success. `keepBudgets` has no effect on the file, whose Budgets table is new
    // and empty either way; it only decides whether the caller resets its running sums.
    result.resetBudgetSums = !keepBudgets;
    return result;
}

DBNeuAngelegtResult ConnectionDatabase::DBNeuAngelegt(const QString& dataFolder, const QByteArray& key, int country,
                                                      const std::function<bool(const QString&)>& confirm)
{
    DBNeuAngelegtResult result;
    result.asked = true;
    // A missing callback counts as No: `asked` is true, `created` stays false and `build` keeps
    // its defaults.
    if (!confirm || !confirm(texts::newDatabaseQuestion()))
        return result;
    // Passing false for `keepBudgets` makes a successful build ask the caller to reset the budget
    // sums.
    result.build = BuildNewDB(connectionDatabasePath(dataFolder), key, country, false);
    // Success only when the database really was created.
    result.created = !result.build.failed;
    return result;
}

} // namespace vantrel::conndb
