/*
 * Writes the content of one parsed tariff or carrier file into the database tables, or takes a
 * tariff out of them. The main row is updated field by field, then its dependent rows (rates,
 * dial-in numbers, zones) are deleted and written again from the file. Some fields are copied only
 * when the file has a value, so the stored entry survives; others are overwritten even with null.
 * No state is kept between calls: the database, the parsed file and the job all come from the
 * caller.
 */
#include "UpdateMerge.h"

#include "db/DbError.h"
#include "db/Recordset.h"
#include "db/Transaction.h"
#include "types/OleDate.h"

namespace vantrel::online {

using tariffile::field;
using tariffile::Row;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// The new description first, the old one kept below it.
db::Value prepended(const db::Value& source, const db::Value& old)
{
    // "New" over "Old" becomes "New\r\n\r\nOld". Callers test the source for null first, so a file
    // without a description leaves the stored text untouched.
    return db::Value(source.toString() + QStringLiteral("\r\n\r\n") + (old.isNull() ? QString() : old.toString()));
}

// For fields where a gap in the file must not erase what is stored.
void copyWhenSet(db::Recordset& rs, const Row& src, const char* name)
{
    const db::Value v = field(src, u(name));
    if (!v.isNull())
        rs.setField(u(name), v);
}

// Clears all rows of the key, then inserts those of the file; an empty list leaves the key without
// rows. Call it inside a transaction, because a failure between the delete and the last insert
// would otherwise lose the old rows.
void replaceRows(db::Database& d, const QString& table, const QString& keyField, const QString& key,
                 const std::vector<Row>& rows, const QStringList& fields, bool byBeginn)
{
    // Table and column names cannot be bound as parameters, so they go into the SQL text; the key
    // itself is bound.
    d.execute(QStringLiteral("DELETE FROM [%1] WHERE [%2] = ?").arg(table, keyField), {db::Value(key)});
    // Sorting pointers avoids copying the rows. They stay valid because `rows` is not changed
    // here.
    std::vector<const Row*> ordered;
    for (const Row& r : rows)
        ordered.push_back(&r);
    // Rows with Beginn 1080, 0 and 480 are inserted as 0, 480, 1080. The sort is stable, so rows
    // with an equal Beginn keep the order of the file.
    if (byBeginn)
        std::stable_sort(ordered.begin(), ordered.end(), [](const Row* a, const Row* b) {
            return field(*a, QStringLiteral("Beginn")).toLong() < field(*b, QStringLiteral("Beginn")).toLong();
        });
    db::Recordset rs = d.openTable(table);
    for (const Row* r : ordered) {
        rs.addNew();
        // The key comes from the caller and not from the file's row, so the new rows belong to the
        // same name whose rows were just deleted.
        rs.setField(keyField, db::Value(key));
        for (const QString& f : fields)
            rs.setField(f, field(*r, f));
        rs.update();
    }
}

} // namespace

// Finds the row by the job's name, edits or adds it, then replaces the period and dial-in rows.
// `applied` is set as the last step in the transaction body, so true means that every write before
// it went through.
bool UpdateMerge::applyTariff(db::Database& d, const tariffile::TariffFileContent& file, const UpdateJob& job, int bLand,
                              const QDate& today)
{
    const Row& src = file.provider;
    const QString name = job.name;
    bool applied = false;
    db::runInTransaction(d, [&] {
        db::Recordset rs = d.openRecordset(QStringLiteral("SELECT * FROM Provider WHERE Providername = ?"),
                                           {db::Value(name)});
        if (rs.eof()) {
            // This return leaves only the lambda: `applied` stays false, and the caller learns
            // that nothing was written.
            if (job.action != QLatin1String("ADD"))
                return;
            rs.addNew();
            rs.setField(QStringLiteral("Providername"), db::Value(name));
        } else {
            rs.edit();
        }
        const OleDate tomorrow = OleDate::fromDate(today.addDays(1));
        // Gives the tariff a billing date when it has none: on 31 January, Abschlusstag becomes 1
        // and NächsterAbschlusstermin 1 February. An existing date is kept. It runs when free
        // minutes, a basic or maximum fee or a volume quota is present; repeated calls for one job
        // lead to the same values.
        const auto billingDateRule = [&] {
            if (rs.field(u("NächsterAbschlusstermin")).isNull()) {
                rs.setField(u("Abschlusstag"), db::Value(std::int64_t(today.addDays(1).day())));
                rs.setField(u("NächsterAbschlusstermin"), db::Value(tomorrow));
            }
        };
        const db::Value description = field(src, u("Beschreibung"));
        if (!description.isNull())
            rs.setField(u("Beschreibung"), prepended(description, rs.field(u("Beschreibung"))));
        for (const char* f : {"Servicetelefon", "E-Mail", "Webseite"})
            copyWhenSet(rs, src, f);
        const db::Value minutes = field(src, u("Freiminuten"));
        // Without free minutes both the allowance and the remainder are cleared. Otherwise 90
        // minutes are stored as 5400 seconds, and Übrig takes that value only when it is empty, so
        // a remainder of 1200 seconds survives the update.
        if (minutes.isNull()) {
            rs.setField(u("Freisekunden"), db::Value());
            rs.setField(u("Übrig"), db::Value());
        } else {
            const db::Value seconds(std::int64_t(minutes.toLong() * 60));
            rs.setField(u("Freisekunden"), seconds);
            if (rs.field(u("Übrig")).isNull())
                rs.setField(u("Übrig"), seconds);
            billingDateRule();
        }
        // From here on the file's values are written even when null, so a fee that the file no
        // longer names disappears from the row.
        rs.setField(u("FeiertageWieWochenenden"), field(src, u("FeiertageWieWochenenden")));
        for (const char* f : {"Grundgebühr", "Maximalgebühr"}) {
            const db::Value v = field(src, u(f));
            rs.setField(u(f), v);
            if (!v.isNull())
                billingDateRule();
        }
        for (const char* f : {"Verbindungsentgelt", "EnthältTelefongebühren"})
            rs.setField(u(f), field(src, u(f)));
        // The day of the job counts here, whereas applyCarrier takes Tarifstand from the file.
        rs.setField(u("Tarifstand"), db::Value(OleDate::fromDate(job.day)));
        for (const char* f : {"Land", "FreisekundenSekundengenau", "Verfügbarkeit", "Anmeldepflichtig",
                              "Einrichtungsgebühr", "Anmeldeadresse", "MindestvertragslaufzeitMonate", "WebspaceMB",
                              "Mailaccounts", "Internetdomains", "Newsserver", "Kanalbündelung", "Zusatzleistungen",
                              "Einschränkungen", "Rechnungsstellung", "Mindestumsatz", "TransferlimitMB", "Flatrate"})
            rs.setField(u(f), field(src, u(f)));
        // Has to follow the loop above, which writes Land from the file and may leave it null; the
        // country code passed in then fills the gap.
        if (rs.field(u("Land")).isNull())
            rs.setField(u("Land"), db::Value(std::int64_t(bLand)));
        // Files of older days know nothing of data volumes.
        if (job.day > QDate(2003, 8, 21)) {
            // The comparison is strict: a job of 21 August 2003 leaves the volume fields as they
            // are, one of 22 August overwrites them.
            const db::Value quota = field(src, u("DatenvolumenZeitraumKontingentBytes"));
            rs.setField(u("DatenvolumenZeitraumKontingentBytes"), quota);
            if (!quota.isNull())
                billingDateRule();
            for (const char* f : {"DatenvolumenEinheitPreis", "DatenvolumenEinheitBytes", "DatenvolumenBasis",
                                  "DatenvolumenUmfang", "DatenvolumenAufrunden", "Ablaufend", "Anbieter",
                                  "Nutzbarkeit"})
                rs.setField(u(f), field(src, u(f)));
        }
        rs.update();
        const QStringList periodFields{u("Beginn"), u("Ende"), u("Gebühren"), u("Zeiteinheit"), u("Abrechnungstakt")};
        replaceRows(d, u(tariffile::kWeekdayTable), u("Providername"), name, file.weekdays, periodFields, true);
        replaceRows(d, u(tariffile::kWeekendTable), u("Providername"), name, file.weekends, periodFields, true);
        // A file without a dial-in part is treated like an empty list, so the old numbers are
        // removed.
        replaceRows(d, u(tariffile::kDialInTable), u("Providername"), name, file.dialIns.value_or(std::vector<Row>{}),
                    {u("Einwählnummer"), u("Modemeinwahl"), u("ISDNEinwahl"), u("Benutzername"), u("Kennwort")},
                    false);
        applied = true;
    });
    return applied;
}

void UpdateMerge::applyCarrier(db::Database& d, const tariffile::CarrierFileContent& file, const UpdateJob& job)
{
    const Row& src = file.carrier;
    const QString name = job.name;
    db::runInTransaction(d, [&] {
        db::Recordset rs = d.openRecordset(QStringLiteral("SELECT * FROM Carrier WHERE Carriername = ?"),
                                           {db::Value(name)});
        // Unlike a tariff, a missing carrier is an error and is never added. The exception leaves
        // the transaction body before anything is written, and its text ends up in the notice to
        // the user.
        if (rs.eof())
            throw db::DbError(db::JetError::NoCurrentRecord,
                              QStringLiteral("Der Anbieter %1 ist in Ihrer Verbindungsdatenbank nicht vorhanden.")
                                  .arg(name));
        rs.edit();
        copyWhenSet(rs, src, "Netzkennzahl");
        const db::Value description = field(src, u("Beschreibung"));
        if (!description.isNull())
            rs.setField(u("Beschreibung"), prepended(description, rs.field(u("Beschreibung"))));
        for (const char* f : {"Servicetelefon", "E-Mail", "Webseite"})
            copyWhenSet(rs, src, f);
        // Written even when null, unlike the number and contact fields above.
        rs.setField(u("Tarifstand"), field(src, u("Tarifstand")));
        rs.update();
        replaceRows(d, u(tariffile::kZoneTable), u("Carriername"), name, file.zones,
                    {u("Tarifzone"), u("Tariftyp"), u("Abrechnungsart"), u("BeginnSekundenGenau"),
                     u("SchritteSekundenGenau"), u("Verbindungsgrundgebühr"), u("FeiertageWieWochenenden"),
                     u("CallByCall"), u("Preselection"), u("DirectAccess")},
                    false);
        const QStringList timeFields{u("Tarifzeit"), u("Tarifzone"), u("Beginn"), u("Ende"), u("Gebühren"),
                                     u("Zeiteinheit")};
        replaceRows(d, u(tariffile::kZoneWeekdayTable), u("Carriername"), name, file.weekdays, timeFields, true);
        replaceRows(d, u(tariffile::kZoneWeekendTable), u("Carriername"), name, file.weekends, timeFields, true);
    });
}

void UpdateMerge::removeTariff(db::Database& d, const QString& name, bool used)
{
    db::runInTransaction(d, [&] {
        // A tariff in use keeps its row and its rates and only gets the Ablaufend mark; the
        // deletes below are then skipped.
        if (used) {
            d.execute(QStringLiteral("UPDATE Provider SET Ablaufend = True WHERE Providername = ?"), {db::Value(name)});
            return;
        }
        for (const char* table : {"Provider", tariffile::kWeekdayTable, tariffile::kWeekendTable,
                                  tariffile::kDialInTable})
            d.execute(QStringLiteral("DELETE FROM [%1] WHERE Providername = ?").arg(u(table)), {db::Value(name)});
    });
}

QString UpdateMerge::failureText(const QString& name, const QString& description)
{
    return QStringLiteral("Es ist folgender Fehler beim Integrieren des Tarifs von ") + name
           + QStringLiteral(" in Ihre Tarifdatenbank aufgetreten: \"") + description
           + QStringLiteral("\"!\r\rDas Aktualisieren dieses Tarifs war nicht erfolgreich.");
}

} // namespace vantrel::online
