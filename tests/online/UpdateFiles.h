/*
 * Builds the input of an update as bytes a test server can hand out, and the databases the update
 * changes. Tariff and carrier files are written to disk by the real writer or database code and
 * read back, then optionally wrapped by lzLiterals() and hashed by sha(). A hash in a job line
 * must be taken over the bytes as served, so compression comes before hashing. The databases start
 * with entries named "Alt", which keeps them apart from the new data.
 */
#pragma once
// Small tariff and carrier files for the update tests, and the databases they go into.
#include "conndb/ConnectionSchema.h"
#include "db/Database.h"
#include "db/Recordset.h"
#include "tariffile/TariffFileWriter.h"
#include "types/OleDate.h"
#include "userdb/ProviderDatabase.h"

#include <QCryptographicHash>
#include <QFile>

namespace vantrel::online::test {

using tariffile::Row;

// The fee must be text that Currency::parse accepts, since its result is dereferenced without a
// check.
inline Row periodRow(int from, int to, const char* fee)
{
    return {{"Beginn", db::Value(from)}, {"Ende", db::Value(to)}, {"Gebühren", db::Value(*Currency::parse(fee))},
            {"Zeiteinheit", db::Value(1)}, {"Abrechnungstakt", db::Value(60.0)}};
}

// A tariff file: free minutes, a description, two weekday periods given late-first.
inline tariffile::TariffFileContent tariffContent(const QString& name, const QString& description = "Neu",
                                                  std::optional<int> freeMinutes = 30)
{
    tariffile::TariffFileContent c;
    // Every field of the layout is entered with an empty value first, so a field not set below is
    // present but empty.
    for (const db::FieldDef& f : tariffile::providerLayout().fields)
        c.provider.emplace_back(f.name, db::Value());
    tariffile::setField(c.provider, "Providername", name);
    tariffile::setField(c.provider, "Beschreibung", description);
    tariffile::setField(c.provider, "FeiertageWieWochenenden", db::Value(1));
    // With std::nullopt the field stays empty, which is different from a tariff with 0 free
    // minutes.
    if (freeMinutes)
        tariffile::setField(c.provider, "Freiminuten", db::Value(std::int64_t(*freeMinutes)));
    tariffile::setField(c.provider, "Ablaufend", db::Value(false));
    tariffile::setField(c.provider, "Anbieter", QString("Neuer Anbieter"));
    c.version = QString(tariffile::kEuroVersion);
    // Whatever order they are given in, the two periods cover the day without a gap: 0 to 8 and 8
    // to 24.
    c.weekdays = {periodRow(8, 24, "0.0190"), periodRow(0, 8, "0.0100")};
    c.weekends = {periodRow(0, 24, "0.0050")};
    c.dialIns = std::vector<Row>{{{"Einwählnummer", QString("0191234")}}};
    return c;
}

// A file that cannot be opened gives an empty array, the same as an empty file.
inline QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline QByteArray tariffFile(const QString& folder, const tariffile::TariffFileContent& c)
{
    // The tariff's name becomes the file name, so it must be valid as one. The file stays in the
    // folder after the call.
    const QString path = folder + "/" + c.name() + ".file";
    tariffile::TariffFileWriter::write(path, c);
    return fileBytes(path);
}

// A carrier file in our database format.
inline QByteArray carrierFile(const QString& folder, const QString& zone)
{
    const QString path = folder + "/carrier-" + zone + ".file";
    // Removes what an earlier call with the same zone left, so the tables are created in a new
    // file.
    QFile::remove(path);
    {
        // The inner block destroys the database object before the file is read, so the bytes are
        // taken after it has let go of the file.
        db::Database d = db::Database::create(path);
        d.createTable(tariffile::carrierLayout());
        d.createTable(tariffile::zoneLayout());
        d.createTable(tariffile::zoneTimeLayout(tariffile::kZoneWeekdayTable));
        d.createTable(tariffile::zoneTimeLayout(tariffile::kZoneWeekendTable));
        d.execute("INSERT INTO Carrier (Netzkennzahl, Beschreibung, Tarifstand) VALUES ('01099', 'Neu', #02/01/2004#)");
        d.execute("INSERT INTO Tarifzonen (Tarifzone, Tariftyp, Abrechnungsart) VALUES (?, 1, 0)", {db::Value(zone)});
        // Both tables get the same period, 0 to 24, so the zone has a fee on weekdays and weekends
        // alike. The brackets are needed because the table names contain a space.
        for (const char* t : {"Tarifzeiten Werktage", "Tarifzeiten Wochenenden"})
            d.execute(QString("INSERT INTO [%1] (Tarifzeit, Tarifzone, Beginn, Ende, Gebühren, Zeiteinheit) "
                              "VALUES ('Tag', ?, 0, 24, 0.02, 1)").arg(t),
                      {db::Value(zone)});
    }
    return fileBytes(path);
}

// Gives 64 lowercase hex digits, the form used in the job lines.
inline QByteArray sha(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex();
}

// The classic LZ format with every byte a literal: what the expansion must undo.
inline QByteArray lzLiterals(const QByteArray& data)
{
    // The literal is split before "A" because A is a hex digit and would be read as part of the
    // escape \x33. The length 9 is the four letters, four bytes and the "A".
    QByteArray out("SZDD\x88\xF0\x27\x33" "A", 9);
    out.append('\0');
    const quint32 n = quint32(data.size());
    // The unpacked size, lowest byte first: 300 is written as 2C 01 00 00. It completes a header
    // of 14 bytes.
    for (int i = 0; i < 4; ++i)
        out.append(char((n >> (8 * i)) & 0xFF));
    for (qsizetype i = 0; i < data.size(); i += 8) {
        // Each of the eight set bits marks one following byte as a literal. The last group may be
        // shorter: 10 bytes of data become FF and 8 bytes, then FF and 2, so 26 bytes with the
        // header. Empty data gives the header alone.
        out.append(char(0xFF));
        out.append(data.mid(i, 8));
    }
    return out;
}

// VNProvider.dat with the tariff "Alt" (description "A", 100 s left, one period, a rating).
inline void makeProvider(const QString& path)
{
    // Creates the file with its tables, so it has to come before the open. The rows below belong
    // together through the name 'Alt' in five tables.
    userdb::ProviderDatabase::BuildProviderDB2000(path, QDate(2004, 2, 3));
    db::Database d = db::Database::open(path);
    d.execute("INSERT INTO Provider (Providername, Beschreibung, Übrig, Land) VALUES ('Alt', 'A', 100, 1)");
    d.execute("INSERT INTO [Providertarife Werktage] (Providername, Beginn, Ende, Gebühren, Zeiteinheit) "
              "VALUES ('Alt', 0, 24, 0.05, 1)");
    d.execute("INSERT INTO [Providertarife Wochenenden] (Providername, Beginn, Ende, Gebühren, Zeiteinheit) "
              "VALUES ('Alt', 0, 24, 0.05, 1)");
    d.execute("INSERT INTO Providereinwähldaten (Providername, Einwählnummer) VALUES ('Alt', '0190')");
    d.execute("INSERT INTO Providerbewertungen (Providername, Stimmenanzahl) VALUES ('Alt', 3)");
}

// A connection database with the carrier "Telco" and one old zone.
inline void makeConnections(const QString& path)
{
    namespace s = conndb::schema;
    db::Database d = db::Database::create(path);
    d.createTable(s::tableDef(s::names::Carrier, s::carrier()));
    d.createTable(s::tableDef(s::names::Tarifzonen, s::tarifzonen()));
    // Weekday and weekend periods share one table definition. Both tables stay empty, so the old
    // zone has no periods.
    d.createTable(s::tableDef(s::names::TarifzeitenWerktage, s::tarifzeiten()));
    d.createTable(s::tableDef(s::names::TarifzeitenWochenenden, s::tarifzeiten()));
    d.execute("INSERT INTO Carrier (Carriername, Beschreibung) VALUES ('Telco', 'A')");
    d.execute("INSERT INTO Tarifzonen (Tarifzone, Carriername) VALUES ('Alt', 'Telco')");
}

// The statement needs one placeholder, which takes the name. The database is opened anew on each
// call, so the count comes from the file and not from an object the test still holds.
inline qint64 count(const QString& path, const QString& sql, const QString& name)
{
    db::Database d = db::Database::open(path);
    return d.scalar(sql, {db::Value(name)}).toLong();
}

} // namespace vantrel::online::test
