/*
 * Holds the fixed data of the areas and the small lookups on it. A name becomes an index through
 * areaIndex, and that index picks both the row in areaTable() and the column of codes in
 * areaToolTable(), so the two tables must keep the same order. applyAreaTools turns the codes into
 * calls on the tool registry; the menu entries and header texts are found by name instead. The
 * tables are built on first use and stay unchanged, so references to them remain valid.
 */
#include "AreaTable.h"

#include "shell/ToolRegistry.h"

namespace vantrel::app {

// A new area needs a code in every row of areaToolTable() at the same position. Inserting one in
// the middle without moving the codes would give all later areas the tool states of their
// neighbour.
const std::vector<AreaInfo>& areaTable()
{
    static const std::vector<AreaInfo> table = {
        {QStringLiteral("Vantrel-Startseite"), QStringLiteral("frmBrowser"), QStringLiteral("bdHauptbereiche")},
        {QStringLiteral("Verbindungsziele"), QStringLiteral("frmVerbindungsziele"), QStringLiteral("bdHauptbereiche")},
        {QStringLiteral("Verbindungsprotokoll"), QStringLiteral("frmVerbindungen"), QStringLiteral("bdHauptbereiche")},
        {QStringLiteral("Kategorien"), QStringLiteral("frmKategorien"), QStringLiteral("bdWeitereBereiche")},
        {QStringLiteral("Budgets"), QStringLiteral("frmBudgets"), QStringLiteral("bdHauptbereiche")},
        {QStringLiteral("Tarife"), QStringLiteral("frmProvider"), QStringLiteral("bdHauptbereiche")},
        {QStringLiteral("Tarifbewertungen"), QStringLiteral("frmTarifbewertungen"), QStringLiteral("bdWeitereBereiche")},
        {QStringLiteral("Verbindungskalender"), QStringLiteral("frmVerbindungskalender"), QStringLiteral("bdHauptbereiche")},
        {QStringLiteral("Monatsgrafik"), QStringLiteral("frmMonatsgrafik"), QStringLiteral("bdHauptbereiche")},
        {QStringLiteral("Tagesübersicht"), QStringLiteral("frmTagesuebersicht"), QStringLiteral("bdHauptbereiche")},
        {QStringLiteral("Zielaufschlüsselung"), QStringLiteral("frmZielaufschluesselung"), QStringLiteral("bdWeitereBereiche")},
        {QStringLiteral("Hilfe"), QStringLiteral("frmBrowser"), QString()},
    };
    return table;
}

// The comparison is exact, including case, umlauts and hyphens: "Tarife" gives 5, "tarife" gives
// -1. Callers must test for -1 before they use the result as an index.
int areaIndex(const QString& area)
{
    const auto& table = areaTable();
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].name == area)
            return int(i);
    return -1;
}

QStringList areaNames()
{
    QStringList names;
    for (const AreaInfo& a : areaTable())
        names << a.name;
    return names;
}

namespace {

// Splits at every single blank, so exactly one blank may stand between two codes. A doubled blank
// would yield an empty code and push the following ones one area to the right.
AreaToolRow row(const char* tool, const char* codes)
{
    return {QString::fromLatin1(tool), QString::fromLatin1(codes).split(QLatin1Char(' '))};
}

} // namespace

// "." is not the same as a reset: a tool with "." in an area must be put back by whoever leaves
// the area before, as DeactivateArea does for tlTarifgrafik and tlSpalten.
const std::vector<AreaToolRow>& areaToolTable()
{
    // Columns: Startseite, Verbindungsziele, Verbindungsprotokoll, Kategorien, Budgets,
    // Tarife, Tarifbewertungen, Verbindungskalender, Monatsgrafik, Tagesübersicht,
    // Zielaufschlüsselung, Hilfe.
    static const std::vector<AreaToolRow> table = {
        row("tlRasterlinien", "DU E E E DU E E DU DU E E DU"),
        row("tlGanzeZeileMarkieren", "DU E E E DU E E DU DU D D DU"),
        row("tlSpaltenbreitenAnpassen", "D E E E D E E D D E E D"),
        row("tlAktualisieren", "E E E E D E E E E E E D"),
        row("tlDrucken", "E D E D D D D D D D D E"),
        row("tlKopieren", "E D E D D D D D D D D E"),
        row("tlUmbenennen", "D D D . D . . . . . . D"),
        row("tlAllesMarkieren", "E D E . D D D D D D D E"),
        row("tlMarkierungUmkehren", "D D E . D D D . . . . D"),
        row("tlAbbrechen", "S H SD DS S S S S S S S S"),
        row("tlHinzufuegen", "H S S S H S H H H H H H"),
        row("tlBearbeiten", "H S S S H H H H H H H H"),
        row("tlEntfernen", "H S S S H S H H H H H H"),
        row("tlEigenschaftenToolbar", "H S H H H S H H H H H H"),
        row("tlVerknuepfungToolbar", "H S H H H H H H H H H H"),
        row("tlOptionenToolbar", "S H H H H H H H H H H H"),
        row("tlVerbindenToolbar", "H S H H H H H H H H H H"),
        row("tlSendenAnExcel", ". . S . . . . . . . . ."),
        row("tlKategorienFilter", ". . S . . . . . . . . ."),
        row("tlKommentarSuchen", ". . S . . . . . . . . ."),
        row("tlSendenAn", ". . E . . . . . . . . ."),
        row("tlSpalten", ". . S . . . . . . . . ."),
        row("tlInternettarifKennzeichnen", ". . S . . SE . . . . . ."),
        row("tlTarifgrafik", ". . . . . S . . . . . ."),
        row("tlInternettarifFilter", ". . . . . S . . . . . ."),
        row("tlInfoleiste", ". . . . . S . . . . . ."),
        row("tlTarifbewertungenAufraeumen", ". . . . . . S . . . . ."),
    };
    return table;
}

// Nothing is checked by these codes, only unchecked. For tlAbbrechen in area 2 the code is "SD",
// so the tool is shown and then disabled; for tlRasterlinien in area 0 "DU" disables and unchecks
// it.
void applyAreaTools(ToolRegistry& tools, int area)
{
    if (area < 0)
        return;
    for (const AreaToolRow& r : areaToolTable()) {
        // value() gives an empty string when a row has fewer codes than there are areas, so such a
        // tool keeps its state instead of reading past the end.
        for (const QChar code : r.codes.value(area)) {
            switch (code.unicode()) {
            case 'E': tools.setEnabled(r.tool, true); break;
            case 'D': tools.setEnabled(r.tool, false); break;
            case 'S': tools.setVisible(r.tool, true); break;
            case 'H': tools.setVisible(r.tool, false); break;
            case 'U': tools.setChecked(r.tool, false); break;
            default: break;   // "." keeps the state
            }
        }
    }
}

// Within one area and band the positions must rise, since each counts the entries inserted before
// it. AreaSwitch inserts in this order and removes in reverse.
const std::vector<AreaMenuEntry>& areaMenuEntries()
{
    static const std::vector<AreaMenuEntry> entries = {
        {QStringLiteral("Verbindungsprotokoll"), QStringLiteral("bdMenuAnsicht"), 5, QStringLiteral("tlSpalten")},
        {QStringLiteral("Verbindungsprotokoll"), QStringLiteral("bdPopupKontextmenue"), 2,
         QStringLiteral("tlInternettarifKennzeichnen")},
        {QStringLiteral("Tarife"), QStringLiteral("bdPopupKontextmenue"), 0, QStringLiteral("tlInternettarifKennzeichnen")},
        {QStringLiteral("Tarife"), QStringLiteral("bdPopupKontextmenue"), 1, QStringLiteral("tlTarifgrafik")},
        {QStringLiteral("Tarife"), QStringLiteral("bdPopupKontextmenue"), 2, QStringLiteral("sepMenuDatei1")},
    };
    return entries;
}

// The connection list and the budgets get a drop-down header with fixed start captions. The target
// area's wording depends on iOSKind: 6 gives "Wählverbindungen", any other value
// "DFÜ-Verbindungen". Everything else, also a name that is no area, is its own caption.
AreaHeaderText areaHeaderText(const QString& area, int iOSKind)
{
    if (area == QLatin1String("Verbindungsprotokoll"))
        return {QStringLiteral("Alle meine Verbindungen"),
                QStringLiteral("Klicken Sie hierauf, um Ihre Verbindungen aus einem anderen Zeitraum einzusehen"), true};
    if (area == QLatin1String("Budgets"))
        return {QStringLiteral("Aktuelle Budgets"),
                QStringLiteral("Klicken Sie hierauf, um zwischen aktuellen und früheren Budgets zu wechseln"), true};
    if (area == QLatin1String("Verbindungsziele"))
        return {iOSKind == 6 ? QStringLiteral("Wählverbindungen zur Überwachung mit Vantrel")
                             : QStringLiteral("DFÜ-Verbindungen zur Überwachung mit Vantrel"),
                QString(), false};
    return {area, QString(), false};
}

// The result is meant for the exact comparison in areaIndex, so the order of the steps matters.
// "&Tarife  " becomes "Tarife", but leading blanks, a blank before a line break and a single LF
// stay in the name.
QString areaNameFromCaption(const QString& caption)
{
    QString name = caption;
    name.remove(QLatin1Char('&'));
    while (name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    name.remove(QStringLiteral("\r\n"));
    return name;
}

// Compared exactly, so "isdn" gives the same empty result as an unknown word.
QString targetTabTool(const QString& connectionsArea)
{
    if (connectionsArea == QLatin1String("RAS"))
        return QStringLiteral("tlVerbindungszieleRAS");
    if (connectionsArea == QLatin1String("Modem"))
        return QStringLiteral("tlVerbindungszieleModem");
    if (connectionsArea == QLatin1String("ISDN"))
        return QStringLiteral("tlVerbindungszieleISDN");
    if (connectionsArea == QLatin1String("Manuell"))
        return QStringLiteral("tlVerbindungszieleManuell");
    return {};
}

} // namespace vantrel::app
