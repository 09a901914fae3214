/*
 * Creates the provider database and brings its tables to the layout with data-volume fields.
 * BuildProviderDB2000() makes the file with five tables and its properties, closes it, and passes
 * the path to BuildProviderDB2004(), which appends the extra fields, marks DSL providers, limits
 * the data date and compacts the file. Only then are the starter tariffs loaded, as they need
 * those fields. The table layouts are short column lists that makeTable() turns into definitions.
 * Exceptions from the database become message texts in the result.
 */
#include "userdb/ProviderDatabase.h"

#include <cstdio>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "db/Recordset.h"
#include "userdb/StarterTariffs.h"
#include "userdb/UserDatabase.h"

namespace vantrel::userdb {

using db::FieldDef;
using db::FieldType;
using db::IndexDef;
using db::TableDef;

namespace {

// Bits that can be combined, such as ZeroLength | Indexed; a plain enum, so the combination fits
// the int in Column.
enum Flags { None = 0, Indexed = 1, ZeroLength = 2, Primary = 4 };

struct Column {
    const char* name;
    FieldType type;
    int size;   // Text only
    int flags;
};

void add(TableDef& t, const Column& c)
{
    // Column names are decoded as UTF-8, which keeps the umlauts in names such as "Übrig".
    FieldDef f = FieldDef::of(QString::fromUtf8(c.name), c.type);
    // The size in the list is ignored for other types, hence the 0 given there.
    if (c.type == FieldType::Text)
        f.size = c.size;
    f.allowZeroLength = (c.flags & ZeroLength) != 0;
    t.fields.push_back(f);
    // The index takes the name of its field. Primary sets both index flags and needs no Indexed
    // beside it; Indexed alone leaves both false.
    if (c.flags & (Indexed | Primary))
        t.indexes.push_back(IndexDef{f.name, f.name, (c.flags & Primary) != 0, (c.flags & Primary) != 0});
}

// Fields and indexes are created in the order of the list.
TableDef makeTable(const QString& name, std::initializer_list<Column> columns)
{
    TableDef t;
    t.name = name;
    for (const Column& c : columns)
        add(t, c);
    return t;
}

// A function, not a global: OleDate's own statics may not be set up yet while globals are.
OleDate gesamtdatenstandCap() { return OleDate::fromDate(QDate(2003, 8, 21)); }

QString failureText(const char* firstLine, const QString& description)
{
    // Lines end in a carriage return, as every message of the system.
    return QString::fromUtf8(firstLine) + QLatin1Char('\r') + description + QLatin1Char('\r')
        + QStringLiteral("Ihre Verbindungsdatenbank ist vermutlich ungültig.");
}

// A database error gives its own description; other exceptions fall back to what(). The exception
// must arrive by reference, or the cast could not find the derived type.
QString describe(const std::exception& e)
{
    if (const auto* d = dynamic_cast<const db::DbError*>(&e))
        return d->description();
    return QString::fromUtf8(e.what());
}

// Compacts into the named temporary file, then puts it in place with one
// atomic rename: the original is never deleted before its copy is complete.
// Any failure keeps the uncompacted file.
void compactIntoPlace(const QString& path)
{
    // The copy lies in the same folder as the original, because a rename is atomic only within one
    // file system.
    const QString temp = QFileInfo(path).absolutePath() + QLatin1Char('/') + QLatin1String(kProviderCompactFileName);
    try {
        QFile::remove(temp);   // a leftover of an interrupted run would block the copy for ever
        db::Database::compact(path, temp);
        // std::rename replaces an existing target on POSIX systems, where QFile::rename would
        // refuse it. If the rename fails, the copy is dropped and the original stays in use.
        if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0)
            QFile::remove(temp);
    } catch (const std::exception&) {
        // The error goes no further: compacting only saves space, and the uncompacted file is just
        // as usable.
        QFile::remove(temp);
    }
}

} // namespace

QString ProviderDatabase::defaultPath()
{
    // The name is appended directly, so dataFolder() has to end in a separator.
    return UserDatabase::dataFolder() + QLatin1String(kProviderDatabaseFileName);
}

TableDef ProviderDatabase::providerTable()
{
    using T = FieldType;
    // Providername is the primary key, and the other tables repeat it with the same 120
    // characters. The data-volume fields are not listed here: BuildProviderDB2004() appends them,
    // so new and existing files get them the same way.
    return makeTable(QStringLiteral("Provider"), {
        {"Providername", T::Text, 120, Primary},
        {"Beschreibung", T::Memo, 0, ZeroLength},
        {"Servicetelefon", T::Text, 30, ZeroLength},
        {"E-Mail", T::Text, 100, ZeroLength},
        {"Webseite", T::Text, 255, ZeroLength},
        {"Freisekunden", T::Long, 0, Indexed},
        {"Übrig", T::Long, 0, Indexed},
        {"FreisekundenSekundengenau", T::Boolean, 0, Indexed},
        {"Abschlusstag", T::Byte, 0, Indexed},
        {"NächsterAbschlusstermin", T::Date, 0, Indexed},
        {"LetzterAbschlusstermin", T::Date, 0, Indexed},
        {"FeiertageWieWochenenden", T::Byte, 0, Indexed},
        {"Providervorlaufzeit", T::Byte, 0, Indexed},
        {"Grundgebühr", T::Currency, 0, Indexed},
        {"Maximalgebühr", T::Currency, 0, Indexed},
        {"Verbindungsentgelt", T::Currency, 0, Indexed},
        {"EnthältTelefongebühren", T::Byte, 0, Indexed},
        {"Tarifstand", T::Date, 0, Indexed},
        {"Land", T::Byte, 0, Indexed},
        {"Verfügbarkeit", T::Text, 255, ZeroLength | Indexed},
        {"Anmeldepflichtig", T::Byte, 0, Indexed},
        {"Einrichtungsgebühr", T::Currency, 0, Indexed},
        {"Anmeldeadresse", T::Text, 150, ZeroLength | Indexed},
        {"MindestvertragslaufzeitMonate", T::Single, 0, Indexed},
        {"WebspaceMB", T::Single, 0, None},
        {"Mailaccounts", T::Integer, 0, None},
        {"Internetdomains", T::Integer, 0, None},
        {"Newsserver", T::Text, 150, ZeroLength},
        {"Kanalbündelung", T::Byte, 0, None},
        {"Zusatzleistungen", T::Text, 255, ZeroLength},
        {"Einschränkungen", T::Text, 255, ZeroLength},
        {"Rechnungsstellung", T::Text, 80, ZeroLength | Indexed},
        {"Mindestumsatz", T::Currency, 0, Indexed},
        {"TransferlimitMB", T::Long, 0, Indexed},
        {"SelbstAngelegtDatum", T::Date, 0, None},
        {"KennzeichnungBenutzernamen", T::Text, 255, ZeroLength | Indexed},
        {"AktuelleMinutengebühr", T::Currency, 0, Indexed},
        {"AktuelleMinutengebührSekundengenau", T::Boolean, 0, None},
        {"Gebührensumme", T::Currency, 0, Indexed},
        {"Flatrate", T::Boolean, 0, Indexed},
        {"Stimmenanzahl", T::Long, 0, Indexed},
        {"WertungErreichbarkeit", T::Single, 0, Indexed},
        {"WertungGeschwindigkeit", T::Single, 0, Indexed},
        {"WertungService", T::Single, 0, Indexed},
    });
}

std::vector<FieldDef> ProviderDatabase::dataVolumeFields()
{
    using T = FieldType;
    // The nameless table serves only to turn the list into field definitions. Just the fields are
    // returned, so an Indexed flag in this list would be lost without notice.
    const TableDef t = makeTable(QString(), {
        {"DatenvolumenZeitraumKontingentBytes", T::Currency, 0, None},
        {"DatenvolumenZeitraumAngefallenBytes", T::Currency, 0, None},
        {"DatenvolumenEinheitPreis", T::Single, 0, None},
        {"DatenvolumenEinheitBytes", T::Currency, 0, None},
        {"DatenvolumenBasis", T::Integer, 0, None},
        {"DatenvolumenUmfang", T::Byte, 0, None},
        {"DatenvolumenAufrunden", T::Currency, 0, None},
        {"Ablaufend", T::Boolean, 0, None},
        {"Anbieter", T::Text, 255, None},
        {"Nutzbarkeit", T::Byte, 0, None},
    });
    return t.fields;
}

TableDef ProviderDatabase::rateTable(const QString& name)
{
    using T = FieldType;
    // One layout for the workday and the weekend table; the caller supplies the name. Providername
    // is indexed but not primary, so a provider can have several rows, one for each rate.
    return makeTable(name, {
        {"Providername", T::Text, 120, Indexed},
        {"Beginn", T::Byte, 0, Indexed},
        {"Ende", T::Byte, 0, Indexed},
        {"Gebühren", T::Currency, 0, Indexed},
        {"Zeiteinheit", T::Long, 0, Indexed},
        {"Abrechnungstakt", T::Single, 0, Indexed},
    });
}

TableDef ProviderDatabase::dialInTable()
{
    using T = FieldType;
    // Again a plain index on Providername, so several numbers can be stored for one provider.
    return makeTable(QStringLiteral("Providereinwähldaten"), {
        {"Providername", T::Text, 120, Indexed},
        {"Einwählnummer", T::Text, 50, Indexed},
        {"Modemeinwahl", T::Boolean, 0, Indexed},
        {"ISDNEinwahl", T::Boolean, 0, Indexed},
        {"Benutzername", T::Text, 100, Indexed},
        {"Kennwort", T::Text, 50, Indexed},
    });
}

TableDef ProviderDatabase::ratingsTable()
{
    using T = FieldType;
    // The last four columns have the same names and types as those in Provider; here they come
    // with a date, so a provider can have more than one rating row.
    return makeTable(QStringLiteral("Providerbewertungen"), {
        {"Providername", T::Text, 120, Indexed},
        {"Bewertungsdatum", T::Date, 0, Indexed},
        {"Stimmenanzahl", T::Long, 0, Indexed},
        {"WertungErreichbarkeit", T::Single, 0, Indexed},
        {"WertungGeschwindigkeit", T::Single, 0, Indexed},
        {"WertungService", T::Single, 0, Indexed},
    });
}

db::Database ProviderDatabase::open(const QString& path, const db::OpenOptions& options)
{
    return db::Database::open(path, options);
}

ProviderBuildResult ProviderDatabase::BuildProviderDB2000(const QString& path, const QDate& today)
{
    ProviderBuildResult result;
    try {
        db::Database d = db::Database::create(path);
        d.createTable(providerTable());
        d.createTable(rateTable(QStringLiteral("Providertarife Werktage")));
        d.createTable(rateTable(QStringLiteral("Providertarife Wochenenden")));
        d.createTable(dialInTable());
        d.createTable(ratingsTable());
        // Properties are created here because BuildProviderDB2004() reads or sets VNVersion and
        // Gesamtdatenstand on the finished file.
        d.createProperty(QStringLiteral("DBVersion"), db::PropertyType::Text, db::Value(QStringLiteral("6.00")));
        // Starts at the day before today, not at today.
        d.createProperty(QStringLiteral("LetzteOnlineAktualisierung"), db::PropertyType::Date,
                         db::Value(OleDate::fromDate(today.addDays(-1))));
        d.createProperty(QStringLiteral("VNVersion"), db::PropertyType::Text, db::Value(QStringLiteral("6.00.03")));
        d.createProperty(QStringLiteral("Gesamtdatenstand"), db::PropertyType::Date, db::Value(gesamtdatenstandCap()));
        // Must come before BuildProviderDB2004(), which opens the same file exclusively.
        d.close();
    } catch (const std::exception& e) {
        // The result keeps ok false, and neither the field update nor the starter tariffs are
        // tried.
        result.messages << failureText("Es ist folgender Fehler beim Anlegen der Providerdatenbank aufgetreten:",
                                       describe(e));
        return result;
    }
    // From here on the basic file exists, so ok stays true even if a later step fails. Callers
    // have to look at the messages as well to learn of a failed field update or tariff load.
    result.ok = true;
    const ProviderBuildResult dataVolume = BuildProviderDB2004(path);
    result.messages << dataVolume.messages;
    if (!dataVolume.ok)
        return result;   // the example volume tariff needs the data-volume fields
    // No installer fills the file here: it starts with example tariffs, so the
    // first connection can be priced at once.
    try {
        StarterTariffs::load(path);
    } catch (const std::exception& e) {
        // The database remains usable without the examples, so this only adds a message.
        result.messages << failureText("Es ist folgender Fehler beim Anlegen der Providerdatenbank aufgetreten:",
                                       describe(e));
    }
    return result;
}

ProviderBuildResult ProviderDatabase::BuildProviderDB2004(const QString& path)
{
    ProviderBuildResult result;
    try {
        // The table layout is changed below, so no other user may have the file open.
        db::OpenOptions exclusive;
        exclusive.exclusive = true;
        db::Database d = db::Database::open(path, exclusive);
        for (const FieldDef& f : dataVolumeFields()) {
            try {
                d.appendField(QStringLiteral("Provider"), f);
            } catch (const db::DbError& e) {
                // A field that is already there is skipped, so the routine can run again on an
                // updated or half-updated file. Any other error leaves the loop and ends in the
                // message below.
                if (e.number() != db::JetError::FieldExists)
                    throw;
            }
        }
        {
            // The inner block ends the recordset's life before the properties are set and the
            // database is closed.
            db::Recordset rs = d.openTable(QStringLiteral("Provider"));
            for (; !rs.eof(); rs.moveNext()) {
                // The search ignores case and position: "Fast DSL 2" and "mydsl" both match. Other
                // providers keep the value they have. A newly built file has no providers yet, so
                // the loop does nothing there.
                if (rs.field(QStringLiteral("Providername")).toString().toLower().contains(QLatin1String("dsl"))) {
                    rs.edit();
                    rs.setField(QStringLiteral("Nutzbarkeit"), db::Value(1));
                    rs.update();
                }
            }
            rs.close();
        }
        d.setProperty(QStringLiteral("VNVersion"), db::Value(QStringLiteral("6.00.03")));
        // Only a later date is pulled back to the cap; an earlier or equal one stays.
        if (d.property(QStringLiteral("Gesamtdatenstand")).toDate() > gesamtdatenstandCap())
            d.setProperty(QStringLiteral("Gesamtdatenstand"), db::Value(gesamtdatenstandCap()));
        d.close();
    } catch (const std::exception& e) {
        result.messages << failureText(
            "Es ist folgender Fehler beim Anlegen der Datenvolumen-Felder für Provider aufgetreten:", describe(e));
        return result;
    }
    // Runs after close(), since the file is copied and then replaced under its own name. The
    // outcome does not affect ok: the fields are already stored.
    compactIntoPlace(path);
    result.ok = true;
    return result;
}

} // namespace vantrel::userdb
