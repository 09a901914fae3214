/*
 * Copies connection records from another database file into the current one, after reading the
 * whole source table into memory. openImportSource settles what kind of file it is and, for one of
 * our own, which key opens it; the ImportSource it returns hides the difference. importConnections
 * then works row by row in short transactions and remembers the keys it has committed. That list
 * drives what follows: on cancel or failure those rows are taken out of the target, and on success
 * they are the ones that may be deleted at the source.
 */
#include "ConnectionImport.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/Recordset.h"
#include "db/Transaction.h"
#include "jet/JetReader.h"
#include "types/Currency.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QSet>

namespace vantrel::app::connlist {

namespace {

const QString kTable = QStringLiteral("Verbindungen");

[[noreturn]] void fail(int number, const QString& text)
{
    throw db::DbError(number, text);
}

// The rows of a source held in memory, fields found by name without regard to case.
class RowsInMemory : public ImportSource {
public:
    QString version() const override { return m_version; }
    int rowCount() const override { return int(m_rows.size()); }
    bool hasField(const QString& name) const override { return m_columns.contains(name.toLower()); }
    db::Value field(int row, const QString& name) const override
    {
        // An unknown name gives Null, which lets importConnections ask for Kategorien from a file
        // without it. The row is not checked and must lie between 0 and rowCount() - 1.
        const int c = m_columns.value(name.toLower(), -1);
        return c < 0 ? db::Value() : m_rows[size_t(row)][size_t(c)];
    }

protected:
    QHash<QString, int> m_columns;
    std::vector<std::vector<db::Value>> m_rows;
    QString m_version;
};

// A Jet file: its rows read once into memory (the reader reads whole tables).
class JetSource final : public RowsInMemory {
public:
    explicit JetSource(const QString& path) : m_reader(path)
    {
        bool found = false;
        for (const QString& t : m_reader.tableNames())
            found = found || t.compare(kTable, Qt::CaseInsensitive) == 0;
        if (!found)
            fail(3011, QStringLiteral("Das Objekt Verbindungen wurde nicht gefunden."));
        const db::TableDef def = m_reader.tableDef(kTable);
        // This position later indexes the rows, so rows() must give its columns in the order of
        // the definition.
        for (int i = 0; i < int(def.fields.size()); ++i)
            m_columns.insert(def.fields[size_t(i)].name.toLower(), i);
        m_rows = m_reader.rows(kTable);
        try {
            m_version = m_reader.property(QStringLiteral("VNVersion")).toString();
        } catch (const db::DbError&) {
            m_version.clear();   // older files have none
        }
    }
    bool canDelete() const override { return false; }
    void deleteRows(const std::vector<db::Value>&) override
    {
        fail(3027, QStringLiteral("Eine Jet-Datenbank kann hier nur gelesen werden."));
    }

private:
    db::JetReader m_reader;
};

// A file of ours: the rows are read into memory, so the file is not held
// while the target is written.
class LayerSource final : public RowsInMemory {
public:
    LayerSource(db::Database database) : m_db(std::move(database))
    {
        if (!m_db.tableExists(kTable))
            fail(3011, QStringLiteral("Das Objekt Verbindungen wurde nicht gefunden."));
        db::RowReader rows = m_db.readRows(QStringLiteral("SELECT * FROM Verbindungen"));
        const QStringList names = rows.fieldNames();
        for (int i = 0; i < names.size(); ++i)
            m_columns.insert(names[i].toLower(), i);
        while (rows.next()) {
            std::vector<db::Value> row;
            row.reserve(size_t(names.size()));
            for (int i = 0; i < names.size(); ++i)
                row.push_back(rows.field(i));
            m_rows.push_back(std::move(row));
        }
        m_version = m_db.hasProperty(QStringLiteral("VNVersion")) ? m_db.property(QStringLiteral("VNVersion")).toString()
                                                                  : QString();
    }
    bool canDelete() const override { return true; }
    void deleteRows(const std::vector<db::Value>& keys) override
    {
        // One transaction spans the whole list, so if a single delete fails the source keeps all
        // these rows. A key that matches nothing is no error.
        m_db.beginTrans();
        try {
            for (const db::Value& k : keys)
                m_db.execute(QStringLiteral("DELETE FROM Verbindungen WHERE Beginn = ?"), {k});
            m_db.commitTrans();
        } catch (...) {
            if (m_db.inTransaction())
                m_db.rollback();
            throw;
        }
    }

private:
    db::Database m_db;
};

// A factor of 0 means no conversion, and Null stays Null rather than turning into an amount of 0.
// With 1.95583 an amount of 19.56 becomes 10.0009, rounded to four decimals.
db::Value divided(const db::Value& v, double factor)
{
    if (v.isNull() || factor == 0)
        return v;
    return db::Value(Currency::fromDouble(v.toCurrency().toDouble() / factor));
}

} // namespace

bool isJetFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(32);
    // Both names are 15 characters long and start at byte 4, so the first 19 bytes decide. A
    // shorter or unreadable file gives false, and openImportSource then handles it as one of our
    // own.
    return head.mid(4, 15) == "Standard Jet DB" || head.mid(4, 15) == "Standard ACE DB";
}

std::unique_ptr<ImportSource> openImportSource(const QString& path, const QByteArray& ownKey, const QString& password,
                                               bool forDeleting)
{
    if (!QFile::exists(path))
        fail(db::JetError::FileNotFound, QStringLiteral("Die Datei %1 wurde nicht gefunden.").arg(path));
    if (isJetFile(path))
        return std::make_unique<JetSource>(path);
    // Exclusive: nothing else changes the source while it is read (and deleted from).
    const db::OpenOptions options{true, !forDeleting};
    // The empty key is always in the list, so the loop below runs at least once, and up to three
    // times when both other keys are given.
    std::vector<QByteArray> keys{QByteArray()};
    if (!ownKey.isEmpty())
        keys.push_back(ownKey);
    if (!password.isEmpty())
        keys.push_back(password.toUtf8());
    for (size_t i = 0; i < keys.size(); ++i) {
        try {
            // LayerSource reads the table inside this try as well. Its 3011 for a missing table is
            // no key problem, so it ends the search at once.
            return std::make_unique<LayerSource>(db::Database::open(path, options, keys[i]));
        } catch (const db::DbError& e) {
            // A file that needs a key looks damaged without one: try the next key.
            const bool keyProblem = e.number() == db::JetError::NotAValidPassword
                                    || e.number() == db::JetError::UnrecognisedFormat;
            if (!keyProblem)
                throw;
            if (i + 1 == keys.size()) {
                // Not a database at all, when even a plain open cannot read its header.
                QFile f(path);
                const bool sqliteHeader = f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3", 16);
                // A file whose SQLite header is readable in clear is not hidden by a key, and one
                // under 512 bytes is not taken for a locked database either, so both keep the
                // unrecognised-format error. Otherwise a wrong password is reported, since an
                // encrypted file without its key looks like a damaged one.
                if (e.number() == db::JetError::UnrecognisedFormat && (sqliteHeader || f.size() < 512))
                    throw;
                fail(db::JetError::NotAValidPassword, e.description());
            }
        }
    }
    fail(db::JetError::NotAValidPassword, QStringLiteral("Kein gültiges Kennwort."));
}

const QStringList& importedFields()
{
    // Built on the first call and shared afterwards. importConnections compares the three amounts
    // and Kategorien by exact spelling, so a name changed here must be changed there too.
    static const QStringList fields{
        QStringLiteral("Beginn"), QStringLiteral("Ende"), QStringLiteral("Dauer"), QStringLiteral("DauerStr"),
        QStringLiteral("Gebühren"), QStringLiteral("Telefongebühren"), QStringLiteral("Providergebühren"),
        QStringLiteral("Verbindung"), QStringLiteral("Tarifzone"), QStringLiteral("Tarif"), QStringLiteral("Einheiten"),
        QStringLiteral("Provider"), QStringLiteral("Kategorien"), QStringLiteral("Carriername"), QStringLiteral("Kommentar"),
        QStringLiteral("DatenGesamt"), QStringLiteral("DatenEmpfangen"), QStringLiteral("DatenGesendet"),
        QStringLiteral("IP-Adresse"), QStringLiteral("Gekennzeichnet")};
    return fields;
}

namespace {

// Takes the rows this import added out again, in short transactions; false when the
// file could not be had for it.
bool removeImported(db::Database& d, const std::vector<db::Value>& keys)
{
    // 1200 keys take three transactions of 500, 500 and 200, and other programs can write in
    // between. If one fails, the groups committed before it stay removed and the result is false.
    constexpr size_t kPerTransaction = 500;
    try {
        for (size_t from = 0; from < keys.size(); from += kPerTransaction) {
            db::Transaction t(d);
            for (size_t i = from; i < std::min(keys.size(), from + kPerTransaction); ++i)
                d.execute(QStringLiteral("DELETE FROM Verbindungen WHERE Beginn = ?"), {keys[i]});
            t.commit();
        }
        return true;
    } catch (const db::DbError&) {
        return false;
    }
}

} // namespace

// Each source row ends up in exactly one of inserted, duplicates and failed, so after a finished
// import the three add up to rows: 10 rows may give 7, 2 and 1.
ImportCounts importConnections(ImportSource& source, const ListSource& target, const ImportOptions& options,
                               const std::function<void(int)>& progress, const std::function<bool()>& cancelled)
{
    ImportCounts counts;
    counts.rows = source.rowCount();
    db::Database d = db::Database::open(target.path(), db::OpenOptions{false, false}, target.key);
    // The fields both sides have; the rest of a row stays Null or its default.
    QStringList fields;
    const db::TableDef def = d.tableDef(kTable);
    for (const QString& f : importedFields()) {
        const bool inTarget = std::any_of(def.fields.begin(), def.fields.end(),
                                          [&](const db::FieldDef& fd) { return fd.name.compare(f, Qt::CaseInsensitive) == 0; });
        // Kategorien stays in even when the source lacks it, because options.categories may have
        // to be written there.
        if (inTarget && (source.hasField(f) || f == QLatin1String("Kategorien")))
            fields << f;
    }
    // Two lists, because only committed rows need deleting again after a failure; those of an open
    // transaction go with its rollback. Keys move over after each commit.
    std::vector<db::Value> inserted;   // committed by this import
    std::vector<db::Value> pending;    // in the open transaction
    int row = 0;
    try {
        while (row < counts.rows) {
            // One short transaction: the counter stores a finished connection in between.
            QElapsedTimer held;
            held.start();
            db::Transaction t(d);
            db::Recordset table = d.openTable(kTable);
            table.setIndex(QStringLiteral("Beginn"));
            // The test comes last so that a transaction handles at least one row even with a limit
            // of 0; otherwise the outer loop would never advance.
            do {
                const db::Value key = source.field(row, QStringLiteral("Beginn"));
                try {
                    // A row already in the target is left as it is. Its key does not enter
                    // `pending`, so the source keeps its copy even with deleteAtSource.
                    if (table.seek(key)) {
                        ++counts.duplicates;
                    } else {
                        table.addNew();
                        for (const QString& f : fields) {
                            db::Value v = source.field(row, f);
                            if (f == QStringLiteral("Gebühren") || f == QStringLiteral("Telefongebühren")
                                || f == QStringLiteral("Providergebühren"))
                                v = divided(v, options.euroFactor);
                            // Privat in the source and Import in the options give "Privat,
                            // Import"; a Null gives just "Import".
                            if (f == QStringLiteral("Kategorien") && !options.categories.isEmpty())
                                v = v.isNull() ? db::Value(options.categories)
                                               : db::Value(v.toString() + QStringLiteral(", ") + options.categories);
                            try {
                                table.setField(f, v);
                            } catch (const db::DbError&) {
                                // A value the field cannot hold: that field stays unset.
                            }
                        }
                        table.update();
                        ++counts.inserted;
                        pending.push_back(key);
                    }
                } catch (const db::DbError& e) {
                    // Drops the half-filled record before the next row. An error from this step is
                    // swallowed, as the first error decides how the row is counted.
                    try {
                        table.cancelUpdate();
                    } catch (const db::DbError&) {
                    }
                    if (e.number() == db::JetError::DuplicateKey)
                        ++counts.duplicates;
                    else
                        ++counts.failed;
                }
                // Called with the transaction still open, for duplicates and failures too. A slow
                // callback uses up the time limit, and one that throws leads into the undo path
                // below.
                if (progress)
                    progress(row + 1);
                ++row;
            } while (row < counts.rows && held.elapsed() < options.transactionMs);
            table.close();
            t.commit();
            inserted.insert(inserted.end(), pending.begin(), pending.end());
            pending.clear();
            // Asked only while rows remain, so once the last row is committed the import can no
            // longer be cancelled.
            if (row < counts.rows && cancelled && cancelled()) {
                // All or nothing for the user: what this import added goes again.
                removeImported(d, inserted);
                ImportCounts none;
                none.rows = counts.rows;
                none.cancelled = true;
                return none;
            }
        }
    } catch (...) {
        // The rollback comes first: it ends the open transaction, and removeImported then uses its
        // own transactions for the rows committed earlier. The original error is passed on
        // afterwards.
        if (d.inTransaction())
            d.rollback();
        removeImported(d, inserted);
        throw;
    }
    d.close();
    // Only once the rows are safe in the target do they go at the source.
    if (options.deleteAtSource && source.canDelete() && !inserted.empty()) {
        // The source loses just the rows inserted here; duplicates and refused rows remain. A
        // database error is reported in deleteError and not thrown, because the import itself has
        // succeeded.
        try {
            source.deleteRows(inserted);
            counts.deletedAtSource = true;
        } catch (const db::DbError& e) {
            counts.deleteError = e.description();   // the rows stay there: nothing is lost
        }
    }
    return counts;
}

} // namespace vantrel::app::connlist
