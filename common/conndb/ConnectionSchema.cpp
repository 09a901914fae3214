/*
 * Describes the tables of the connection database as column lists, one function per table or per
 * later addition. For a new table, tableDef turns a list into the definition that createTable
 * takes; for an existing one, the build steps append the columns singly and use indexFor for their
 * indexes. The lists therefore follow the build steps, not the finished tables: Verbindungen gets
 * its columns from verbindungenBase, verbindungenProvider, verbindungenCarrier, verbindungenExt
 * and verbindungenExt21, in that order.
 */
#include "conndb/ConnectionSchema.h"

#include <QStringList>

namespace vantrel::conndb::schema {

using db::FieldDef;
using db::FieldType;

namespace {

Column col(const FieldDef& f, bool indexed = false) { return Column{f, indexed, false}; }
// A key column is marked as indexed too, because tableDef creates an index only for indexed
// columns and would otherwise drop the key.
Column key(const FieldDef& f) { return Column{f, true, true}; }
// Names go through fromUtf8 because several contain umlauts or ß, so this source must stay UTF-8.
FieldDef of(const char* name, FieldType t) { return FieldDef::of(QString::fromUtf8(name), t); }
FieldDef text(const char* name, int size, bool zeroLength = false)
{ return FieldDef::text(QString::fromUtf8(name), size, zeroLength); }
// A memo field may hold an empty text, while text() forbids it unless `zeroLength` is passed.
FieldDef memo(const char* name)
{ FieldDef f = of(name, FieldType::Memo); f.allowZeroLength = true; return f; }

} // namespace

db::IndexDef indexFor(const Column& c)
{
    db::IndexDef i;
    i.name = c.field.name;      // every index bears its field's name
    i.field = c.field.name;
    i.primary = c.primary;
    // Only the primary key is unique; the other indexes allow equal values in several rows.
    i.unique = c.primary;
    return i;
}

db::TableDef tableDef(const QString& name, const Columns& columns)
{
    db::TableDef t;
    t.name = name;
    // Fields keep the order of the list. For feiertage() this gives two fields and one index, the
    // primary one on Datum.
    for (const Column& c : columns) {
        t.fields.push_back(c.field);
        if (c.indexed)
            t.indexes.push_back(indexFor(c));
    }
    return t;
}

Columns verbindungenBase()
{
    // Beginn is the primary key, so two connections cannot be stored with the same begin value.
    return {
        key(of("Beginn", FieldType::Date)),
        col(of("Ende", FieldType::Date)),
        col(of("Dauer", FieldType::Long), true),
        col(text("DauerStr", 50)),
        col(of("Gebühren", FieldType::Currency), true),
        col(text("Verbindung", 255), true),
        col(text("Tarifzone", 50), true),
        col(text("Tarif", 50), true),
        col(of("Einheiten", FieldType::Integer), true),
    };
}

Columns feiertage()
{
    return { key(of("Datum", FieldType::Date)), col(text("Feiertag", 50)) };
}

Columns budgets()
{
    // One row per BudgetZeitraum, as it is the key.
    return {
        key(text("BudgetZeitraum", 50)),
        col(of("Budgetbeginn", FieldType::Date), true),
        col(text("Budgettyp", 25), true),
        col(of("BudgetDM", FieldType::Currency), true),
        col(of("BudgetAbschluss", FieldType::Currency), true),
        col(of("Budgetsaldo", FieldType::Currency), true),
    };
}

Columns verbindungenProvider()
{
    return {
        col(of("Telefongebühren", FieldType::Currency), true),
        col(of("Providergebühren", FieldType::Currency), true),
        col(text("Provider", 50), true),
        col(text("Kategorien", 255), true),
    };
}

Columns legacyProvider()
{
    // Providername is unique here but only indexed in the rate tables, where a provider can have
    // several rows.
    return {
        key(text("Providername", 50)),
        col(memo("Beschreibung")),
        col(text("Servicetelefon", 30, true)),
        col(text("E-Mail", 50, true)),
        col(text("Webseite", 255, true)),
        col(of("Freiminuten", FieldType::Long), true),
        col(of("Übrig", FieldType::Long), true),
        col(of("Abschlußtag", FieldType::Byte), true),
        col(of("NächsterAbschlußtermin", FieldType::Date), true),
        col(of("FeiertageWieWochenenden", FieldType::Byte), true),
        col(of("Providervorlaufzeit", FieldType::Byte), true),
        col(of("Grundgebühr", FieldType::Currency)),     // its index comes with BuildProviderExtDB
    };
}

Columns legacyProviderRates()
{
    // There is no key, so the engine does not prevent equal or overlapping periods.
    // BuildProviderDB uses the list for weekdays and weekends alike.
    return {
        col(text("Providername", 50), true),
        col(of("Beginn", FieldType::Byte), true),
        col(of("Ende", FieldType::Byte), true),
        col(of("Gebühren", FieldType::Currency), true),
        col(of("Zeiteinheit", FieldType::Long), true),
    };
}

Columns verbindungenCarrier() { return { col(text("Carriername", 50), true) }; }

Columns carrier()
{
    return {
        key(text("Carriername", 50)),
        col(text("Netzkennzahl", 15, true)),
        col(memo("Beschreibung")),
        col(text("Servicetelefon", 30, true)),
        col(text("E-Mail", 50, true)),
        col(text("Webseite", 255, true)),
        col(of("Tarifstand", FieldType::Date), true),
    };
}

Columns tarifzonen()
{
    // Tarifzone is not unique, so carriers can use the same zone name; Carriername tells such rows
    // apart.
    return {
        col(text("Tarifzone", 50), true),
        col(of("Tariftyp", FieldType::Byte), true),
        col(text("Carriername", 50), true),
        col(of("Abrechnungsart", FieldType::Byte), true),
        col(of("BeginnSekundenGenau", FieldType::Single), true),
        col(of("SchritteSekundenGenau", FieldType::Single), true),
        col(of("Verbindungsgrundgebühr", FieldType::Currency), true),
        col(of("FeiertageWieWochenenden", FieldType::Byte), true),
        col(of("CallByCall", FieldType::Byte), true),
        col(of("Preselection", FieldType::Byte), true),
        col(of("DirectAccess", FieldType::Byte), true),
    };
}

Columns tarifzeiten()
{
    // Zeiteinheit is a Single here but a Long in legacyProviderRates(), so fractions can be stored
    // for carriers only.
    return {
        col(text("Tarifzeit", 50, true), true),
        col(text("Carriername", 50), true),
        col(text("Tarifzone", 50), true),
        col(of("Beginn", FieldType::Byte), true),
        col(of("Ende", FieldType::Byte), true),
        col(of("Gebühren", FieldType::Currency), true),
        col(of("Zeiteinheit", FieldType::Single), true),
    };
}

Columns kategorien() { return { key(text("Kategorie", 50)), col(memo("Beschreibung")) }; }

Columns ausfuehren()
{
    // Verbindung is indexed without being unique, so one dial-up entry can start several programs.
    // The 255 characters of Startschalter must hold the parameters together with the markers that
    // composeStartschalter adds.
    return {
        col(text("Programm", 255), true),
        col(text("Startschalter", 255, true), true),
        col(of("Fenstermodus", FieldType::Byte), true),
        col(text("Verbindung", 255), true),
    };
}

Columns legacyProviderExt()
{
    // These go to Provider only; the rate tables get theirs from legacyProviderRatesExt().
    return {
        col(of("Maximalgebühr", FieldType::Currency), true),
        col(of("Verbindungsentgelt", FieldType::Currency), true),
        col(of("EnthältTelefongebühren", FieldType::Byte), true),
        col(of("Tarifstand", FieldType::Date), true),
    };
}

Columns legacyProviderRatesExt() { return { col(of("Abrechnungstakt", FieldType::Single), true) }; }

Columns erinnerungen()
{
    // TerminID is a counter, so the engine assigns the key and two reminders may share the same
    // Termin.
    return {
        key(FieldDef::counter(QStringLiteral("TerminID"))),
        col(of("Termin", FieldType::Date), true),
        col(of("Erledigt", FieldType::Byte), true),
        col(memo("Erinnerungstext")),
        col(text("Aktionstyp", 100), true),
        col(text("Aktionswert", 255, true), true),
    };
}

// Only DatenGesamt is indexed, which is why the re-typing step removes just that one index
// beforehand.
Columns verbindungenExt()
{
    // The data fields start as Long; BuildVerbindungenExtDBVersion25 re-types them to Currency.
    return {
        col(memo("Kommentar")),
        col(of("DatenEmpfangen", FieldType::Long)),
        col(of("DatenGesendet", FieldType::Long)),
        col(of("DatenGesamt", FieldType::Long), true),
    };
}

Columns verbindungenExt21()
{
    // Twenty characters hold a dotted IPv4 address, which needs at most 15, and the field may be
    // empty.
    return { col(of("Gekennzeichnet", FieldType::Byte), true), col(text("IP-Adresse", 20, true)) };
}

// The names must match the Long fields in verbindungenExt(), since the re-typing step looks up the
// columns by them.
QStringList dataFields()
{
    return { QStringLiteral("DatenGesamt"), QStringLiteral("DatenGesendet"), QStringLiteral("DatenEmpfangen") };
}

} // namespace vantrel::conndb::schema
