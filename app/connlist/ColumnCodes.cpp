/*
 * Maps three-letter column codes to a fixed table of texts and widths, and converts between a list
 * of codes and its packed string form. Parsing looks each code up in the table, so its result
 * holds known codes only, while joining writes whatever codes it is given. Country rules apply on
 * top of the table, once when a header is chosen and once when a list is parsed.
 */
#include "ColumnCodes.h"

namespace vantrel::app::connlist {

const std::vector<ColumnDef>& columnDefs()
{
    // Built on the first call and kept until the program ends, so pointers into it from columnDef
    // stay valid.
    static const std::vector<ColumnDef> specs = {
        {"DAT", "Datum", "Datum", "Datum", 125, false, false},
        {"BEG", "Beginn", "Beginn der Verbindung", "Beginn", 73, false, false},
        {"END", "Ende", "Ende der Verbindung", "Ende", 73, false, false},
        {"DUR", "Dauer", "Dauer", "Dauer", 190, false, false},
        {"UNT", "Einheiten", "Tarifeinheiten", "Einheiten", 82, true, false},
        {"UNU", "Einheiten kumuliert", "Tarifeinheiten kumuliert", "EinheitenKumuliert", 72, true, false},
        {"EUR", "Gebühren in €", "Gebühren", "Gebühren", 100, true, false},
        {"CTR", "Gebühren in DM", "Gebühren in DM", "GebührenAlteWährung", 100, true, true},
        {"CTN", "Gebühren netto", "Gebühren netto", "GebührenNetto", 110, true, true},
        {"CTU", "Gebühren kumuliert", "Gebühren kumuliert", "GebührenKumuliert", 110, true, false},
        {"ISP", "Tarif", "Tarif", "Provider", 150, false, false},
        {"DST", "Verbindungsziel", "Verbindungsziel", "Verbindungsziel", 150, false, false},
        {"DTC", "Volumen gesamt", "Datenvolumen gesamt", "Datenaufkommen", 130, true, false},
        {"DTS", "Volumen gesendet", "Datenvolumen gesendet", "DatenGesendet", 130, true, false},
        {"DTR", "Volumen empfangen", "Datenvolumen empfangen", "DatenEmpfangen", 130, true, false},
        {"DTD", "Volumen-Rundungsverlust", "Datenvolumen-Rundungsverlust", "DatenRundungsverlust", 130, true, false},
        {"DTU", "Volumen kumuliert", "Datenvolumen kumuliert", "DatenKumuliert", 130, true, false},
        {"IPA", "IP-Adresse", "IP-Adresse", "IPAdresse", 130, false, false},
        {"CAT", "Kategorien", "Kategorien", "Kategorien", 210, false, false},
        {"COM", "Kommentar", "Kommentar", "Kommentar", 210, false, false},
        {"SEC", "Verbindungssekunden", "Dauer in Sekunden", "DauerInSek", 95, true, false},
    };
    return specs;
}

// Linear search with an exact, case-sensitive match; an unknown code gives nullptr, which callers
// must check.
const ColumnDef* columnDef(const QString& code)
{
    for (const ColumnDef& s : columnDefs())
        if (code == QLatin1String(s.code))
            return &s;
    return nullptr;
}

QString columnHeader(const ColumnDef& column, int bLand)
{
    const QString code = QLatin1String(column.code);
    if (code == QLatin1String("EUR") && bLand == 2)
        return QStringLiteral("Gebühren");
    if (code == QLatin1String("CTR") && bLand == 1)
        return QStringLiteral("Gebühren in öS");
    // The table texts contain umlauts and the euro sign, so they are read as UTF-8, whereas the
    // codes are plain ASCII.
    return QString::fromUtf8(column.header);
}

QString columnWidthKey(const ColumnDef& column)
{
    // Built from widthKey, not the code or header: ISP gives ConnectionListColumnWidth_Provider.
    return QStringLiteral("ConnectionListColumnWidth_") + QString::fromUtf8(column.widthKey);
}

QStringList parseColumnCodeList(const QString& list, int bLand)
{
    QStringList codes;
    // Integer division drops an incomplete last group: "-DAT-BE" has 7 characters, so only DAT is
    // read.
    const int groups = int(list.size()) / 4;
    for (int i = 0; i < groups; ++i) {
        // Skips the separator without checking it; in "-DAT-BEG", i = 1 reads from index 5 and
        // gives BEG.
        const QString code = list.mid(4 * i + 1, 3);
        const ColumnDef* column = columnDef(code);
        if (!column || (column->notInSwitzerland && bLand == 2) || codes.contains(code))
            continue;
        codes << code;
    }
    return codes;
}

QString joinColumnCodeList(const QStringList& codes)
{
    QString s;
    // The dash precedes the first code too, keeping every three-letter code in the four-character
    // group that parseColumnCodeList expects.
    for (const QString& c : codes)
        s += QLatin1Char('-') + c;
    return s;
}

} // namespace vantrel::app::connlist
