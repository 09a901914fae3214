/*
 * Loads and changes tariffs, their charge periods and their dial-in numbers in the provider
 * database. The tables are tied together by Providername, so a rename has to touch several of
 * them, and changes that take more than one statement run in a transaction. Methods that open the
 * file hold it in a local database object whose scope limits the exclusive access. Values go into
 * the SQL as positional parameters, while table names are put into the text. Database errors pass
 * through to the caller, except those of the final compaction.
 */
#include "ProviderStore.h"

#include "db/Recordset.h"
#include "db/Transaction.h"
#include "types/OleDate.h"

namespace vantrel::ratesmith {

// The exact spelling is looked up first; the slower scan finds a field whose name differs only in
// case. A missing field and a stored Null look the same to the caller.
db::Value rowValue(const ProviderRow& row, const QString& field)
{
    const auto it = row.find(field);
    if (it != row.end())
        return it->second;
    for (const auto& [name, value] : row)
        if (name.compare(field, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

db::Database ProviderStore::open(bool readOnly) const
{
    db::OpenOptions o;
    // Reading is exclusive as well, so even a load fails while another program has the file open.
    o.exclusive = true;
    o.readOnly = readOnly;
    return db::Database::open(m_path, o);
}

db::Database ProviderStore::openForSave() const
{
    return open(false);
}

ProviderRow ProviderStore::loadTariff(const QString& name) const
{
    db::Database d = open(true);
    db::Recordset rs = d.openTable(QStringLiteral("Provider"));
    rs.setIndex(QStringLiteral("Providername"));
    // The seek uses the index chosen above. A miss throws, so a caller cannot mistake an unknown
    // tariff for an empty row.
    if (!rs.seek(db::Value(name)))
        throw db::DbError(db::JetError::NoCurrentRecord, QStringLiteral("Kein aktueller Datensatz."));
    ProviderRow row;
    // Copies the fields out because the recordset and the database end with this method.
    for (const QString& f : rs.fieldNames())
        row[f] = rs.field(f);
    return row;
}

// Works on a database the caller already has open, so several reads can share one exclusive
// opening; the member overload opens its own.
std::vector<TariffPeriod> ProviderStore::periods(db::Database& d, const QString& name, DayType day)
{
    std::vector<TariffPeriod> out;
    db::Recordset rs = d.openRecordset(QStringLiteral("SELECT * FROM [%1] WHERE Providername = ? ORDER BY Beginn")
                                           .arg(periodTableName(day)),
                                       {db::Value(name)});
    for (; !rs.eof(); rs.moveNext()) {
        TariffPeriod p;
        p.beginn = int(rs.field(QStringLiteral("Beginn")).toLong());
        p.ende = int(rs.field(QStringLiteral("Ende")).toLong());
        p.gebuehren = rs.field(QStringLiteral("Gebühren")).toCurrency();
        p.zeiteinheit = rs.field(QStringLiteral("Zeiteinheit")).toLong();
        // Null leaves the optional empty, which keeps "not set" apart from a stored 0. writePeriod
        // turns the empty optional back into Null.
        const db::Value takt = rs.field(QStringLiteral("Abrechnungstakt"));
        if (!takt.isNull())
            p.abrechnungstakt = takt.toDouble();
        out.push_back(p);
    }
    return out;
}

std::vector<TariffPeriod> ProviderStore::periods(const QString& name, DayType day) const
{
    db::Database d = open(true);
    return periods(d, name, day);
}

// Reads the whole day type and picks the period by its exact start; a value inside a period finds
// nothing.
std::optional<TariffPeriod> ProviderStore::period(const QString& name, DayType day, int beginn) const
{
    for (const TariffPeriod& p : periods(name, day))
        if (p.beginn == beginn)
            return p;
    return std::nullopt;
}

void ProviderStore::writePeriod(const QString& name, DayType day, std::optional<int> ursprung, const TariffPeriod& p)
{
    db::Database d = open(false);
    const db::Value takt = p.abrechnungstakt ? db::Value(*p.abrechnungstakt) : db::Value();
    const QString table = periodTableName(day);
    // The old start is the key because the start itself may be edited: moving a period from 480 to
    // 540 sets Beginn to 540 where it is 480. If no row has the old start, nothing is changed and
    // nothing is inserted.
    if (ursprung) {
        // The parameters follow the order of the question marks, so the name is bound twice, once
        // as a new value and once as the key.
        d.execute(QStringLiteral("UPDATE [%1] SET Beginn = ?, Ende = ?, [Gebühren] = ?, Providername = ?, "
                                 "Zeiteinheit = ?, Abrechnungstakt = ? WHERE Providername = ? AND Beginn = ?")
                      .arg(table),
                  {db::Value(p.beginn), db::Value(p.ende), db::Value(p.gebuehren), db::Value(name),
                   db::Value(std::int64_t(p.zeiteinheit)), takt, db::Value(name), db::Value(*ursprung)});
    } else {
        d.execute(QStringLiteral("INSERT INTO [%1] (Beginn, Ende, [Gebühren], Providername, Zeiteinheit, "
                                 "Abrechnungstakt) VALUES (?, ?, ?, ?, ?, ?)")
                      .arg(table),
                  {db::Value(p.beginn), db::Value(p.ende), db::Value(p.gebuehren), db::Value(name),
                   db::Value(std::int64_t(p.zeiteinheit)), takt});
    }
}

void ProviderStore::removePeriod(const QString& name, DayType day, int beginn)
{
    db::Database d = open(false);
    d.execute(QStringLiteral("DELETE * FROM [%1] WHERE Providername = ? AND Beginn = ?").arg(periodTableName(day)),
              {db::Value(name), db::Value(beginn)});
}

void ProviderStore::copyWeekdaysToWeekends(const QString& name)
{
    db::Database d = open(false);
    // Both steps or neither: a failed copy must not leave the weekends empty.
    db::runInTransaction(d, [&] {
        // Has to come before the insert, which only adds rows; otherwise the old weekend periods
        // would remain beside the copies. A tariff without weekday periods ends up without weekend
        // periods.
        d.execute(QStringLiteral("DELETE * FROM [Providertarife Wochenenden] WHERE Providername = ?"),
                  {db::Value(name)});
        d.execute(QStringLiteral("INSERT INTO [Providertarife Wochenenden] (Providername, Beginn, Ende, [Gebühren], "
                                 "Zeiteinheit, Abrechnungstakt) SELECT Providername, Beginn, Ende, [Gebühren], "
                                 "Zeiteinheit, Abrechnungstakt FROM [Providertarife Werktage] WHERE "
                                 "Providername = ?"),
                  {db::Value(name)});
    });
}

bool ProviderStore::tariffExists(const QString& name) const
{
    db::Database d = open(true);
    // COUNT yields a row even without a match, so the scalar is then 0.
    return d.scalar(QStringLiteral("SELECT COUNT(*) FROM Provider WHERE Providername = ?"), {db::Value(name)}).toLong()
        > 0;
}

void ProviderStore::addNewTariff(const QString& name, const QDate& today) const
{
    db::Database d = open(false);
    d.execute(QStringLiteral("INSERT INTO Provider (Providername, Tarifstand) VALUES (?, ?)"),
              {db::Value(name), db::Value(OleDate::fromDate(today))});
}

void ProviderStore::deleteNewTariff(const QString& name) const
{
    db::Database d = open(false);
    db::runInTransaction(d, [&] {
        d.execute(QStringLiteral("DELETE * FROM Provider WHERE Providername = ?"), {db::Value(name)});
        // Clears the periods of both day types, so a later tariff of the same name does not
        // inherit them.
        for (DayType day : {DayType::Werktage, DayType::Wochenenden})
            d.execute(QStringLiteral("DELETE * FROM [%1] WHERE Providername = ?").arg(periodTableName(day)),
                      {db::Value(name)});
    });
}

// The check and the updates share one exclusive opening, so no other program can take the new name
// in between. Renaming "alpha" to "Alpha" counts 0 because the second condition excludes the
// tariff's own row; the name of a different tariff counts 1 and is refused.
bool ProviderStore::rename(const QString& loaded, const QString& name) const
{
    db::Database d = open(false);
    // The tariff's own row is the one the loaded name finds: the key ignores case.
    if (d.scalar(QStringLiteral("SELECT COUNT(*) FROM Provider WHERE Providername = ? AND NOT (Providername = ?)"),
                 {db::Value(name), db::Value(loaded)})
            .toLong()
        > 0)
        return false;
    db::runInTransaction(d, [&] {
        // The names are decoded as UTF-8 because one of them contains an umlaut. A new table that
        // stores the tariff name has to be added here, or its rows keep the old name.
        for (const char* table : {"Provider", "Providerbewertungen", "Providereinwähldaten", "Providertarife Werktage",
                                  "Providertarife Wochenenden"})
            d.execute(QStringLiteral("UPDATE [%1] SET Providername = ? WHERE Providername = ?")
                          .arg(QString::fromUtf8(table)),
                      {db::Value(name), db::Value(loaded)});
    });
    return true;
}

std::vector<DialInNumber> ProviderStore::dialIns(const QString& name) const
{
    db::Database d = open(true);
    std::vector<DialInNumber> out;
    // No order is requested, so callers must not rely on the sequence of the numbers.
    db::Recordset rs = d.openRecordset(QStringLiteral("SELECT * FROM [Providereinwähldaten] WHERE Providername = ?"),
                                       {db::Value(name)});
    for (; !rs.eof(); rs.moveNext()) {
        DialInNumber n;
        n.nummer = rs.field(QStringLiteral("Einwählnummer")).toString();
        n.modem = rs.field(QStringLiteral("Modemeinwahl")).toBool();
        n.isdn = rs.field(QStringLiteral("ISDNEinwahl")).toBool();
        n.benutzername = rs.field(QStringLiteral("Benutzername")).toString();
        n.kennwort = rs.field(QStringLiteral("Kennwort")).toString();
        out.push_back(n);
    }
    return out;
}

void ProviderStore::replaceDialIns(const QString& name, const std::vector<DialInNumber>& numbers) const
{
    {
        // Lives in its own block so the exclusive opening ends before the compaction works on the
        // same file.
        db::Database d = open(false);
        // Deleting and writing again are one step: a failure keeps the old numbers.
        db::runInTransaction(d, [&] {
            d.execute(QStringLiteral("DELETE * FROM [Providereinwähldaten] WHERE Providername = ?"), {db::Value(name)});
            for (const DialInNumber& n : numbers) {
                // A user name or password of blanks only is stored as Null; other text keeps its
                // outer blanks.
                const auto orNull = [](const QString& t) { return t.trimmed().isEmpty() ? db::Value() : db::Value(t); };
                d.execute(QStringLiteral("INSERT INTO [Providereinwähldaten] (Providername, Einwählnummer, "
                                         "Modemeinwahl, ISDNEinwahl, Benutzername, Kennwort) VALUES (?, ?, ?, ?, ?, ?)"),
                          {db::Value(name), db::Value(n.nummer), db::Value(n.modem), db::Value(n.isdn),
                           orNull(n.benutzername), orNull(n.kennwort)});
            }
        });
    }
    // Reached only after the replacement succeeded, since an error above leaves the method. Only
    // database errors are swallowed here.
    try {
        db::Database::compactInPlace(m_path);
    } catch (const db::DbError&) {
        // Another program has the file open: the numbers are stored, only not compacted.
    }
}

} // namespace vantrel::ratesmith
