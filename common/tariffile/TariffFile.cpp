/*
 * Describes the tables of tariff and carrier exchange files and gives access to row fields by
 * name. The layout functions pass short column lists to layout(), which turns them into table
 * definitions; the reader uses these as its list of known columns and their limits. The column
 * order here is also the order of the fields in the rows it builds, so moving an entry changes the
 * rows.
 */
#include "tariffile/TariffFile.h"

namespace vantrel::tariffile {

using db::FieldDef;
using db::FieldType;

namespace {

// A shorthand for one field, so that the tables below stay readable as lists. The size is 0 where
// it does not apply.
struct Column {
    const char* name;
    FieldType type;
    int size;          // Text only
    bool zeroLength;
};

db::TableDef layout(const QString& name, std::initializer_list<Column> columns)
{
    db::TableDef t;
    t.name = name;
    for (const Column& c : columns) {
        FieldDef f = FieldDef::of(QString::fromUtf8(c.name), c.type);
        // For the other types the size that FieldDef::of() set stays in place; the 0 from the list
        // never reaches the definition.
        if (c.type == FieldType::Text)
            f.size = c.size;
        f.allowZeroLength = c.zeroLength;
        t.fields.push_back(f);
    }
    return t;
}

} // namespace

// A Null comes back both for a missing field and for one that holds Null; where the difference
// matters, hasField() tells them apart.
db::Value field(const Row& row, const QString& name)
{
    for (const auto& [n, v] : row)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

bool hasField(const Row& row, const QString& name)
{
    for (const auto& entry : row)
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void setField(Row& row, const QString& name, const db::Value& value)
{
    for (auto& [n, v] : row)
        if (n.compare(name, Qt::CaseInsensitive) == 0) {
            // The entry keeps its place and its spelling; only the value changes. Setting webseite
            // on a row with Webseite therefore adds no second field.
            v = value;
            return;
        }
    row.emplace_back(name, value);
}

// The names are matched against the file's columns, so a changed letter here makes the reader pass
// over that column. Byte counts of the data volume are Currency, which goes beyond the range of
// Long.
db::TableDef providerLayout()
{
    using T = FieldType;
    return layout(QString::fromUtf8(kProviderTable), {
        {"Providername", T::Text, 120, false},
        {"Beschreibung", T::Memo, 0, true},
        {"Servicetelefon", T::Text, 30, true},
        {"E-Mail", T::Text, 50, true},
        {"Webseite", T::Text, 255, true},
        {"Freiminuten", T::Long, 0, false},
        {"FeiertageWieWochenenden", T::Byte, 0, false},
        {"Grundgebühr", T::Currency, 0, false},
        {"Maximalgebühr", T::Currency, 0, false},
        {"Verbindungsentgelt", T::Currency, 0, false},
        {"EnthältTelefongebühren", T::Byte, 0, false},
        {"FreistundenOhneTelefongb", T::Byte, 0, false},
        {"Tarifstand", T::Date, 0, false},
        {"Land", T::Byte, 0, false},
        {"Freisekunden", T::Long, 0, false},
        {"FreisekundenSekundengenau", T::Boolean, 0, false},
        {"Verfügbarkeit", T::Text, 255, true},
        {"Anmeldepflichtig", T::Byte, 0, false},
        {"Einrichtungsgebühr", T::Currency, 0, false},
        {"Anmeldeadresse", T::Text, 150, true},
        {"MindestvertragslaufzeitMonate", T::Single, 0, false},
        {"WebspaceMB", T::Single, 0, false},
        {"Mailaccounts", T::Integer, 0, false},
        {"Internetdomains", T::Integer, 0, false},
        {"Newsserver", T::Text, 150, true},
        {"Kanalbündelung", T::Byte, 0, false},
        {"Zusatzleistungen", T::Text, 255, true},
        {"Einschränkungen", T::Text, 255, true},
        {"Rechnungsstellung", T::Text, 80, true},
        {"Mindestumsatz", T::Currency, 0, false},
        {"TransferlimitMB", T::Long, 0, false},
        {"Flatrate", T::Boolean, 0, false},
        {"DatenvolumenZeitraumKontingentBytes", T::Currency, 0, false},
        {"DatenvolumenEinheitPreis", T::Single, 0, false},
        {"DatenvolumenEinheitBytes", T::Currency, 0, false},
        {"DatenvolumenBasis", T::Integer, 0, false},
        {"DatenvolumenUmfang", T::Byte, 0, false},
        {"DatenvolumenAufrunden", T::Currency, 0, false},
        {"Ablaufend", T::Boolean, 0, false},
        {"Anbieter", T::Text, 255, false},
        {"Nutzbarkeit", T::Byte, 0, false},
    });
}

// Shared by the weekday and the weekend table, which differ in name only. Beginn and Ende are
// hours; as Byte they cannot be negative, and checkPeriods() narrows them to one day.
db::TableDef periodLayout(const QString& table)
{
    using T = FieldType;
    return layout(table, {
        {"Beginn", T::Byte, 0, false},
        {"Ende", T::Byte, 0, false},
        {"Gebühren", T::Currency, 0, false},
        {"Zeiteinheit", T::Long, 0, false},
        {"Abrechnungstakt", T::Single, 0, false},
    });
}

db::TableDef dialInLayout()
{
    using T = FieldType;
    return layout(QString::fromUtf8(kDialInTable), {
        {"Einwählnummer", T::Text, 50, false},
        {"Modemeinwahl", T::Boolean, 0, false},
        {"ISDNEinwahl", T::Boolean, 0, false},
        {"Benutzername", T::Text, 100, false},
        {"Kennwort", T::Text, 50, false},
    });
}

db::TableDef carrierLayout()
{
    using T = FieldType;
    return layout(QString::fromUtf8(kCarrierTable), {
        {"Netzkennzahl", T::Text, 15, true},
        {"Beschreibung", T::Memo, 0, true},
        {"Servicetelefon", T::Text, 30, true},
        {"E-Mail", T::Text, 50, true},
        {"Webseite", T::Text, 255, true},
        {"Tarifstand", T::Date, 0, false},
    });
}

// Tarifzone is the name by which the rows of the two time tables refer to a zone.
db::TableDef zoneLayout()
{
    using T = FieldType;
    return layout(QString::fromUtf8(kZoneTable), {
        {"Tarifzone", T::Text, 50, false},
        {"Tariftyp", T::Byte, 0, false},
        {"Abrechnungsart", T::Byte, 0, false},
        {"BeginnSekundenGenau", T::Single, 0, false},
        {"SchritteSekundenGenau", T::Single, 0, false},
        {"Verbindungsgrundgebühr", T::Currency, 0, false},
        {"FeiertageWieWochenenden", T::Byte, 0, false},
        {"CallByCall", T::Byte, 0, false},
        {"Preselection", T::Byte, 0, false},
        {"DirectAccess", T::Byte, 0, false},
    });
}

// Zeiteinheit is Single here but Long in periodLayout(), so a fraction survives in a carrier file
// and is rounded in a tariff file.
db::TableDef zoneTimeLayout(const QString& table)
{
    using T = FieldType;
    return layout(table, {
        {"Tarifzeit", T::Text, 50, true},
        {"Tarifzone", T::Text, 50, false},
        {"Beginn", T::Byte, 0, false},
        {"Ende", T::Byte, 0, false},
        {"Gebühren", T::Currency, 0, false},
        {"Zeiteinheit", T::Single, 0, false},
    });
}

} // namespace vantrel::tariffile
