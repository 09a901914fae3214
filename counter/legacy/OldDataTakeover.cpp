/*
 * Brings a user's settings and connection database from an old version up to 6.00. The database
 * passes through a chain of files: a stage changes its file in place and then renames it to the
 * next stage's name, so the file name records how far it has come. UpgradeFromOldVersion drives
 * this order, asks the user when a file is missing or a step fails, and can fall back to a new
 * database. Settings are converted between the stages, and the version is saved last. Database
 * errors that are thrown go through to the caller.
 */
#include "OldDataTakeover.h"

#include <cstdio>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "EuroConverter.h"
#include "LegacySource.h"
#include "TakeoverTexts.h"
#include "TakeoverUi.h"
#include "conndb/ConnectionDatabase.h"
#include "db/Database.h"
#include "db/Transaction.h"
#include "db/DbError.h"
#include "settings/SettingsStore.h"
#include "userdb/FirstRunDefaults.h"
#include "sys/PrivateFiles.h"

namespace vantrel::legacy {

namespace texts = takeovertexts;
using conndb::ConnectionDatabase;
using conndb::StepResult;

namespace {

// Entry i is the file stage i works on and entry i + 1 the name it gets afterwards: stage 0 takes
// Vantrel300.mdb and leaves Vantrel400.mdb. The order must therefore match runStep.
const char* const kStageFiles[] = { "Vantrel300.mdb", "Vantrel400.mdb", "Vantrel500.mdb", "Vantrel510.mdb", "Vantrel530.mdb" };
constexpr int kStageD = 3;
// The name of the finished database; no step in runStep starts from it.
constexpr int kCurrent = 4;

// The four target lists of the Phonebook section and the key prefixes of their entries.
struct TargetList {
    const char* list;
    const char* connectionPrefix;
    const char* providerPrefix;
};
const TargetList kTargetLists[] = {
    { "ManualConnections", "ManualConnection_", "ManualProvider_" },
    { "RasConnections", "RasConnection_", "RasProvider_" },
    { "ISDN2Connections", "ISDN2Connection_", "ISDN2Provider_" },
    { "ModemConnections", "ModemConnection_", "ModemProvider_" },
};

db::Database openTakeoverDatabase(const QString& path, const QByteArray& key)
{
    db::OpenOptions o;
    // Nobody else may have the file open while its tables are being rebuilt, so each handle must
    // be closed before the next step opens the same path.
    o.exclusive = true;
    return db::Database::open(path, o, key);
}

// Renames over an existing file in one step, so the target is never missing meanwhile.
void renameReplacing(const QString& from, const QString& to)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw db::DbError(db::JetError::FileInUse,
                          QStringLiteral("Die Datei '%1' konnte nicht in '%2' umbenannt werden.").arg(from, to));
}

StepResult runStep(int stage, const QString& path, const QByteArray& key)
{
    switch (stage) {
    case 0: return ConnectionDatabase::BuildProviderDB(path, key);
    case 1: return ConnectionDatabase::BuildCarrierDB(path, key);
    case 2: return ConnectionDatabase::BuildCategoriesDB(path, key);
    // Covers kStageD, the last step.
    default: return ConnectionDatabase::BuildProviderExtDB(path, key);
    }
}

bool hasIndex(const db::TableDef& def, const QString& name)
{
    // Names are compared without regard to case, as Jet treats them.
    for (const db::IndexDef& i : def.indexes)
        if (i.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

OldDataTakeover::OldDataTakeover(settings::SettingsStore& settings, TakeoverUi& ui, TakeoverEnvironment env)
    : m_settings(settings), m_ui(ui), m_env(std::move(env))
{
}

int OldDataTakeover::firstStage(const QString& version)
{
    // Text comparisons, as the versions were always compared.
    if (version == texts::upgradeFrom3x() || version < QStringLiteral("4.0"))
        return 0;
    if (version < QStringLiteral("5.0"))
        return 1;
    if (version < QStringLiteral("5.10"))
        return 2;
    return kStageD;
}

QString OldDataTakeover::stagePath(int stage) const
{
    // Joined without a separator, so dataFolder must end with a slash.
    return m_env.dataFolder + QString::fromLatin1(kStageFiles[stage]);
}

QString OldDataTakeover::section(const QString& name) const
{
    return m_env.userKey + name;
}

TakeoverResult OldDataTakeover::UpgradeFromOldVersion(const QString& version)
{
    // Starts from an empty result, so a second call on the same object carries nothing over.
    m_result = TakeoverResult();
    const bool from3x = version == texts::upgradeFrom3x();
    // The way out when the user declines. Settings changed up to that point are written out, but
    // the new Version is not saved.
    auto end = [this] {
        m_settings.sync();
        m_result.endProgram = true;
        return m_result;
    };

    // 1., 2.
    if (!from3x) {
        if (!m_ui.welcome(texts::welcome(version)))
            return end();
        if (version < QStringLiteral("5.0"))
            convertOldSettings(version);
    }

    // 3. Stages A to C from the version's stage on ("Upgrade from Version 3.x": A only).
    bool fresh = false;
    // A version "4.50" runs stages 1 and 2. "5.10" starts at 3, beyond the last chain stage, so
    // the loop is skipped and only stage D below applies.
    const int lastChainStage = from3x ? 0 : 2;
    for (int stage = firstStage(version); stage <= lastChainStage; ++stage) {
        const QString failure = stage <= 1 ? texts::upgradeFailed() : texts::updateFailed();
        const Found found = findStageFile(stage, failure);
        if (found == Found::End)
            return end();
        if (found == Found::NewDatabase) {
            if (stage == 0)
                fresh = true;
            // The chain has no file to go on with; the steps after the loop still run, except in a
            // run from 3.x.
            break;
        }
        const QString path = stagePath(stage);
        // The build steps expect our own format. A file already converted, such as the result of
        // the stage before, passes through unchanged.
        convertToOwnFormat(path, m_env.key);
        const StepResult r = runStep(stage, path, m_env.key);
        if (!r.ok) {
            if (!r.message.isEmpty())
                m_ui.error(r.message);
            // "Ja" goes on despite the failed step, "Nein" ends the program. The step's own
            // message, if it has one, was shown before.
            if (!m_ui.askYesNo(texts::stepFailedQuestion())) {
                m_ui.error(failure);
                return end();
            }
            // True only if no current database existed and a new one was built; then stage D has
            // nothing left to do.
            if (createFreshWhenMissing())
                fresh = true;
            // After a failure the user accepted, the file still moves on to Vantrel510.mdb, the
            // name under which stage D looks for it.
            if (stage == 2)
                renameReplacing(path, stagePath(stage + 1));
            break;
        }
        // The next pass finds its input under this name without asking the user. An older file of
        // that name is replaced.
        renameReplacing(path, stagePath(stage + 1));
        // These reworkings need the file under its new name, so they follow the rename.
        if (stage == 0)
            stageRows(stagePath(1));
        else if (stage == 1)
            stageRetype(stagePath(2));
        // A run from 3.x ends here: the result of stage A becomes the current database directly,
        // replacing one that is there. Stages B to D, the settings conversions and the closing
        // stage are left out.
        if (from3x) {
            renameReplacing(stagePath(1), stagePath(kCurrent));
            bringToVersion600(stagePath(kCurrent));
            return m_result;
        }
    }
    // Reached after a break: a new database was chosen, or a failed step was accepted.
    if (from3x)
        return m_result;

    // 4.
    if (version < QStringLiteral("5.0")) {
        // The full set of first-run defaults is computed, but just three check dates and results
        // of the Global section are taken from it. The user's other settings keep their values.
        userdb::FirstRunContext context;
        context.userPrefix = m_env.userKey;
        context.appPath = m_env.programFolder;
        context.today = m_env.today;
        context.country = m_env.country;
        context.programMajor = sys::productVersionMajor();
        context.programMinor = sys::productVersionMinor();
        for (const userdb::DefaultSetting& s : userdb::FirstRunDefaults::values(context))
            if (s.section == QLatin1String("Global")
                && (s.key == QLatin1String("LastTarifCheck") || s.key == QLatin1String("LastUpgradeCheck")
                    || s.key == QLatin1String("LastUpgradeCheckVersionFound")))
                m_settings.save(section(s.section), s.key, s.value);
    }

    // 5.
    if (version != QStringLiteral("5.20"))
        convertTargetSettings();

    // 6. Stage D.
    if (!fresh) {
        const Found found = findStageFile(kStageD, texts::updateSearchFailed());
        if (found == Found::End)
            return end();
        // For NewDatabase nothing is left to do here, since findStageFile has already made sure
        // that a current database exists.
        if (found == Found::File) {
            const QString path = stagePath(kStageD);
            convertToOwnFormat(path, m_env.key);
            const StepResult r = runStep(kStageD, path, m_env.key);
            if (!r.ok) {
                if (!r.message.isEmpty())
                    m_ui.error(r.message);
                if (!m_ui.askYesNo(texts::stepFailedQuestion())) {
                    m_ui.error(texts::updateFailed());
                    return end();
                }
                if (createFreshWhenMissing())
                    m_result.freshDatabase = true;
            } else {
                // Vantrel510.mdb becomes Vantrel530.mdb, the file the closing stage opens.
                renameReplacing(path, stagePath(kCurrent));
            }
        }
    }

    // 7., 8.
    closingStage();
    // Saved only after all the work is done. An error thrown earlier leaves it unwritten, so the
    // settings don't claim a finished takeover.
    m_settings.save(section(QStringLiteral("Global")), QStringLiteral("Version"), QStringLiteral("6.00"));
    m_settings.sync();
    return m_result;
}

// Gets the stage's file into the data folder. File means it is there now, NewDatabase that the
// user gave up the search but goes on, and End that he wants to stop. The question is repeated
// until a chosen folder holds the file or the choice is cancelled.
OldDataTakeover::Found OldDataTakeover::findStageFile(int stage, const QString& failure)
{
    const QString path = stagePath(stage);
    if (QFileInfo::exists(path))
        return Found::File;
    const QString file = QString::fromLatin1(kStageFiles[stage]);
    m_ui.warning(texts::notFound(file));
    for (;;) {
        const QString folder = m_ui.pickFolder(texts::pickFolderTitle(file));
        if (folder.isEmpty()) {
            // An empty folder means the picker was cancelled. Going on then uses the current
            // database, which is built only if there is none yet.
            if (!m_ui.askYesNo(texts::searchCancelledQuestion())) {
                m_ui.error(failure);
                return Found::End;
            }
            if (createFreshWhenMissing() && stage == 0)
                m_result.freshDatabase = true;
            return Found::NewDatabase;
        }
        const QString candidate = QDir(folder).filePath(file);
        if (QFileInfo::exists(candidate)) {
            sys::PrivateFiles::makePath(m_env.dataFolder);
            // QFile::copy does not overwrite, so whatever may still hold the name is removed
            // first.
            QFile::remove(path);
            // The stages work on this copy; the file in the folder the user picked is never
            // changed.
            if (!QFile::copy(candidate, path))
                throw db::DbError(db::JetError::FileInUse,
                                  QStringLiteral("Die Datei '%1' konnte nicht kopiert werden.").arg(candidate));
            sys::PrivateFiles::tighten(path);   // the copy keeps the old file's rights
            return Found::File;
        }
        m_ui.warning(texts::notInFolder(folder, file));
    }
}

// Builds the current database only when its file is missing, and returns true only in that case.
// An existing one is never overwritten, so false means that it stays in use.
bool OldDataTakeover::createFreshWhenMissing()
{
    const QString path = stagePath(kCurrent);
    if (QFileInfo::exists(path))
        return false;
    const auto built = ConnectionDatabase::BuildNewDB(path, m_env.key, m_env.country, false);
    // Messages are shown whether or not the build succeeded; a failed build then also becomes an
    // exception with its own number and text.
    for (const QString& message : built.messages)
        m_ui.error(message);
    if (built.failed)
        throw db::DbError(built.errorNumber, built.errorDescription);
    m_result.freshDatabase = true;
    return true;
}

// Fills in settings that older versions did not have. The checks are independent and can add up:
// "3.20" gets both the budget check and the connection settings, "3.00" the warning and the
// connection settings.
void OldDataTakeover::convertOldSettings(const QString& version)
{
    const QString options = section(QStringLiteral("Options"));
    if (version == QStringLiteral("3.00")) {
        m_settings.save(options, QStringLiteral("UnitWarnSymbol"), QStringLiteral("1"));
        m_settings.save(options, QStringLiteral("UnitWarnSound"), QStringLiteral("0"));
        m_settings.save(options, QStringLiteral("UnitWarnAudio"), m_env.programFolder + QStringLiteral("Einheitenwarnton.wav"));
    }
    if (version == QStringLiteral("3.01") || version == QStringLiteral("3.10") || version == QStringLiteral("3.20")) {
        const QString budget = section(QStringLiteral("Budget"));
        // Only a budget above zero is cleared, and the user is told. All four values go to "0"
        // together, so no period stays behind without its amount.
        if (EuroConverter::amountValue(m_settings.get(budget, QStringLiteral("MBudgetDM"), QStringLiteral("0"))) > Currency()) {
            m_ui.information(texts::monthBudgetCleared());
            for (const char* key : { "MBudgetTyp", "MBudgetStart", "MBudgetEnd", "MBudgetDM" })
                m_settings.save(budget, QString::fromLatin1(key), QStringLiteral("0"));
        }
    }
    // As text, "3.20" is less than "3.5" because 2 sorts before 5, while "3.50" is not.
    if (version < QStringLiteral("3.5")) {
        m_settings.save(options, QStringLiteral("ConnTimeShow"), QStringLiteral("1"));
        m_settings.save(options, QStringLiteral("ModemHandshakeTime"), QStringLiteral("0"));
    }
    m_settings.sync();
}

// Passes the stored values of all targets through map. For each of the four kinds of target, the
// Phonebook section holds a list of names and one entry per name.
void OldDataTakeover::replaceTargetValues(const QString& kind, const std::function<QString(const QString&)>& map)
{
    const QString phonebook = section(QStringLiteral("Phonebook"));
    for (const TargetList& list : kTargetLists) {
        // Any kind other than "Connection" selects the provider entries.
        const QString prefix = QString::fromLatin1(kind == QLatin1String("Connection") ? list.connectionPrefix
                                                                                     : list.providerPrefix);
        for (const QString& name : settings::splitList(m_settings.get(phonebook, QString::fromLatin1(list.list)))) {
            // A name "Home" in RasConnections gives the key "RasConnection_Home" or
            // "RasProvider_Home".
            const QString key = prefix + name;
            // Without this test a map that changes an empty value could create an entry the target
            // never had.
            if (!m_settings.contains(phonebook, key))
                continue;
            const QString value = m_settings.get(phonebook, key);
            const QString mapped = map(value);
            // Unchanged values are not written back, so map can simply return its argument for
            // anything it doesn't know.
            if (mapped != value)
                m_settings.save(phonebook, key, mapped);
        }
    }
}

void OldDataTakeover::convertTargetSettings()
{
    // Text that is not a number counts as 0, and so as no ISDN.
    m_result.userHasIsdn = m_settings.get(section(QStringLiteral("Options")), QStringLiteral("UserHasISDN"),
                                          QStringLiteral("0")).trimmed().toInt() != 0;
    // Marks the value above as really read; when this conversion is skipped, the default result
    // leaves it unset.
    m_result.userHasIsdnRead = true;
    // Two old names merge here: RegioCall and GermanCall both become Deutschland, CityCall becomes
    // City. None of the new names is an old one, so a second run changes nothing.
    replaceTargetValues(QStringLiteral("Connection"), [](const QString& value) {
        if (value == QStringLiteral("Deutsche Telekom\\Inlandstarife\\CityCall"))
            return QStringLiteral("Deutsche Telekom\\Inlandstarife\\City");
        if (value == QStringLiteral("Deutsche Telekom\\Inlandstarife\\RegioCall")
            || value == QStringLiteral("Deutsche Telekom\\Inlandstarife\\GermanCall"))
            return QStringLiteral("Deutsche Telekom\\Inlandstarife\\Deutschland");
        return value;
    });
    m_settings.sync();
}

// Follows stage A: fills Telefongebühren in every row with the value of Gebühren. One statement
// does the whole table, so the progress can only jump from 0 to the row count.
void OldDataTakeover::stageRows(const QString& path)
{
    m_ui.pleaseWait(true);
    db::Database database = openTakeoverDatabase(path, m_env.key);
    const int rows = static_cast<int>(database.scalar(QStringLiteral("SELECT Count(*) FROM Verbindungen")).toLong());
    m_ui.progress(0, rows);
    db::runInTransaction(database, [&] {
        database.execute(QStringLiteral("UPDATE Verbindungen SET Verbindungen.Telefongebühren = Verbindungen.Gebühren;"));
    });
    m_ui.progress(rows, rows);
    database.close();
    m_ui.pleaseWait(false);
}

// Follows stage B: gives Dauer and Tarifzone of the table Verbindungen new types while keeping
// their contents, then compacts the file.
void OldDataTakeover::stageRetype(const QString& path)
{
    m_ui.pleaseWait(true);
    {
        db::Database database = openTakeoverDatabase(path, m_env.key);
        const QString table = QStringLiteral("Verbindungen");
        // Both fields in one transaction: an interrupted run leaves the file as it was.
        db::runInTransaction(database, [&] {
            // Changes a type by way of a second column. For Dauer: add DauerNeu as Long, copy the
            // values into it, drop Dauer, add it again as Long, copy the values back and drop
            // DauerNeu. The values always exist in one of the two columns, so this order must be
            // kept.
            auto recreate = [&](const QString& field, const db::FieldDef& type) {
                db::FieldDef temp = type;
                temp.name = field + QStringLiteral("Neu");
                database.appendField(table, temp);
                database.execute(QStringLiteral("UPDATE Verbindungen SET Verbindungen.%1Neu = Verbindungen.%1;").arg(field));
                // A field can't be deleted while an index uses it, and files without that index
                // must pass as well.
                if (hasIndex(database.tableDef(table), field))
                    database.deleteIndex(table, field);
                database.deleteField(table, field);
                db::FieldDef recreated = type;
                recreated.name = field;
                database.appendField(table, recreated);
                // The index is created even if the old file had none, so each converted file ends
                // up with the same layout.
                database.createIndex(table, db::IndexDef{ field, field, false, false });
                database.execute(QStringLiteral("UPDATE Verbindungen SET Verbindungen.%1 = Verbindungen.%1Neu;").arg(field));
                database.deleteField(table, temp.name);
            };
            recreate(QStringLiteral("Dauer"), db::FieldDef::of(QString(), db::FieldType::Long));
            // The percentages are fixed marks after each field, not measured work.
            m_ui.progress(46, 100);
            // Tarifzone becomes a text field of 60 characters.
            recreate(QStringLiteral("Tarifzone"), db::FieldDef::text(QString(), 60));
            m_ui.progress(82, 100);
        });
        database.close();
    }
    // Runs after the block above has closed the database, and reclaims the space of the dropped
    // columns.
    db::Database::compactInPlace(path, m_env.key);
    m_ui.progress(100, 100);
    m_ui.pleaseWait(false);
}

void OldDataTakeover::bringToVersion600(const QString& path)
{
    // Mended: the chain ends at the 5.30 schema, whose file carries no VNVersion, while the
    // start-up's version check reads it at every start. The creation step that follows 5.30
    // (the reminders table) is the one that stamps "6.00", where the ladder begins. A newer
    // file (a fresh one made during this run) keeps its own version.
    bool hasVersion = false;
    bool hasReminders = false;
    {
        // Only looks, then closes again, because the build step below opens the file by its path.
        db::Database database = openTakeoverDatabase(path, m_env.key);
        hasVersion = database.hasProperty(QStringLiteral("VNVersion"));
        hasReminders = database.tableExists(QStringLiteral("Erinnerungen"));
        database.close();
    }
    if (hasVersion)
        return;
    // A file that already has the table skips the build step and only gets its version stamp
    // below.
    if (!hasReminders) {
        const StepResult r = ConnectionDatabase::BuildErinnerungenDB(path, m_env.key);
        if (!r.ok && !r.message.isEmpty())
            m_ui.error(r.message);
    }
    db::Database database = openTakeoverDatabase(path, m_env.key);
    // Asked again because the build step may have written the property in the meantime.
    if (!database.hasProperty(QStringLiteral("VNVersion")))
        database.createProperty(QStringLiteral("VNVersion"), db::PropertyType::Text, QStringLiteral("6.00"));
    database.close();
}

// Finishes the current database whichever way it came about: holidays, budgets, version stamp and
// the renaming of one provider. Each part opens the file for itself, so none may leave it open.
void OldDataTakeover::closingStage()
{
    const QString path = stagePath(kCurrent);
    ConnectionDatabase::BuildHolidayList(path, m_env.key, m_env.country);
    if (m_env.recomputeBudgets)
        m_env.recomputeBudgets();

    bringToVersion600(path);

    db::Database database = openTakeoverDatabase(path, m_env.key);
    // A Null result means that no provider of this name exists; then the renaming and everything
    // tied to it is skipped.
    const bool renamed = !database.scalar(QStringLiteral("SELECT [Providername] FROM Provider WHERE Providername='T-Online';")).isNull();
    if (renamed) {
        // The provider and its two tariff tables are linked by this name, so all three change
        // together or not at all.
        db::runInTransaction(database, [&] {
            database.execute(QStringLiteral("UPDATE Provider SET Provider.Providername = 'T-Online eco' WHERE ((Provider.Providername)='T-Online');"));
            database.execute(QStringLiteral("UPDATE [Providertarife Werktage] SET [Providertarife Werktage].Providername = 'T-Online eco' WHERE (([Providertarife Werktage].Providername)='T-Online');"));
            database.execute(QStringLiteral("UPDATE [Providertarife Wochenenden] SET [Providertarife Wochenenden].Providername = 'T-Online eco' WHERE (([Providertarife Wochenenden].Providername)='T-Online');"));
        });
    }
    // Closed before the callback and the settings work, so the exclusive hold on the file doesn't
    // outlast the renaming.
    database.close();
    if (renamed) {
        if (m_env.closeTariffUpdateWindow)
            m_env.closeTariffUpdateWindow();
        // Targets in the settings store the provider by name and would otherwise still point to
        // the old one. The comparison is exact, so "T-Online eco" itself is left alone.
        replaceTargetValues(QStringLiteral("Provider"), [](const QString& value) {
            return value == QStringLiteral("T-Online") ? QStringLiteral("T-Online eco") : value;
        });
        m_settings.sync();
    }
}

} // namespace vantrel::legacy
