/*
 * Supplies the SQL fragments and German texts of the tariff list. SortState turns header clicks
 * into an ORDER BY clause taken from the column table, and listQuery joins it with the tab's
 * condition and the caller's filter into one statement. The pieces are joined as plain text, so
 * each brings its own leading space and only listQuery adds the final semicolon. The country is
 * left as a parameter for the caller to bind.
 */
#include "TariffListQuery.h"

#include <cmath>

namespace vantrel::app::tariffs {

namespace {

// One list column. Its place in the table is its number minus one, and the order matches the cells
// written by tariffRow: column 1 is the name and cell n belongs to column n + 1.
struct Column {
    const char* key;
    const char* caption;
    // Clause of the first click. It is not necessarily ascending: DSLNutzbar starts with DESC, so
    // that DSL tariffs with the value 1 come first.
    const char* first;
    // Clause of the second click, with the direction reversed for each sort field.
    const char* second;
};

// clang-format off
const Column kColumns[kColumnCount] = {
    {"Tarifname", "Tarif", " ORDER BY Providername", " ORDER BY Providername DESC"},
    {"Verfügbarkeit", "Verfügbarkeit", " ORDER BY Verfügbarkeit", " ORDER BY Verfügbarkeit DESC"},
    {"DSLNutzbar", "DSL-Tarif", " ORDER BY Nutzbarkeit DESC", " ORDER BY Nutzbarkeit"},
    {"LäuftAus", "Läuft aus", " ORDER BY Ablaufend DESC, Providername DESC", " ORDER BY Ablaufend, Providername"},
    {"Anmeldepflichtig", "Anmeldepflichtig", " ORDER BY Anmeldepflichtig", " ORDER BY Anmeldepflichtig DESC"},
    {"Flatrate", "Flatrate", " ORDER BY DatenvolumenEinheitPreis DESC, Flatrate DESC, EnthältTelefongebühren",
     " ORDER BY DatenvolumenEinheitPreis,  Flatrate, EnthältTelefongebühren DESC"},
    {"Minutenpreis", "Gegenwärtiger Minutenpreis", " ORDER BY AktuelleMinutengebühr", " ORDER BY AktuelleMinutengebühr DESC"},
    {"Sekundengenau", "Sekundengenaue Abrechnung", " ORDER BY AktuelleMinutengebührSekundengenau",
     " ORDER BY AktuelleMinutengebührSekundengenau DESC"},
    {"Einwählgebühr", "Einwählgebühr", " ORDER BY Verbindungsentgelt", " ORDER BY Verbindungsentgelt DESC"},
    {"Datenvolumengebühr", "Datenvolumengebühr", " ORDER BY DatenvolumenEinheitPreis", " ORDER BY DatenvolumenEinheitPreis DESC"},
    {"Grundgebühr", "Monatl. Grundgebühr", " ORDER BY Grundgebühr", " ORDER BY Grundgebühr DESC"},
    {"Mindestumsatz", "Monatl. Mindestumsatz", " ORDER BY Mindestumsatz", " ORDER BY Mindestumsatz DESC"},
    {"Freiminuten", "Freiminuten", " ORDER BY Freisekunden", " ORDER BY Freisekunden DESC"},
    {"FreiesDatenvolumen", "Freies Datenvolumen", " ORDER BY DatenvolumenZeitraumKontingentBytes",
     " ORDER BY DatenvolumenZeitraumKontingentBytes DESC"},
    {"Aufrunden", "Aufrunden auf volle MB", " ORDER BY DatenvolumenAufrunden", " ORDER BY DatenvolumenAufrunden DESC"},
    {"Einrichtungsgebühr", "Einrichtungsgebühr", " ORDER BY Einrichtungsgebühr", " ORDER BY Einrichtungsgebühr DESC"},
    {"Mindestvertragslaufzeit", "Mindestvertragslaufzeit", " ORDER BY MindestvertragslaufzeitMonate",
     " ORDER BY MindestvertragslaufzeitMonate DESC"},
    {"Rechnungsstellung", "Rechnungsstellung", " ORDER BY Rechnungsstellung", " ORDER BY Rechnungsstellung DESC"},
    {"Webspeicherplatz", "Web-Speicherplatz", " ORDER BY WebspaceMB", " ORDER BY WebspaceMB DESC"},
    {"Postfächer", "E-Mail-Postfächer", " ORDER BY Mailaccounts", " ORDER BY Mailaccounts DESC"},
    {"Newsserver", "Eigener News-Server", " ORDER BY Newsserver", " ORDER BY Newsserver DESC"},
    {"Kanalbündelung", "Kanalbündelung", " ORDER BY Kanalbündelung", " ORDER BY Kanalbündelung DESC"},
    {"Erreichbarkeitsnote", "Erreichbarkeitsnote", " ORDER BY WertungErreichbarkeit", " ORDER BY WertungErreichbarkeit DESC"},
    {"Geschwindigkeitsnote", "Geschwindigkeitsnote", " ORDER BY WertungGeschwindigkeit", " ORDER BY WertungGeschwindigkeit DESC"},
    {"AbgegebeneStimmen", "Abgegebene Stimmen", " ORDER BY Stimmenanzahl", " ORDER BY Stimmenanzahl DESC"},
};
// clang-format on

bool inRange(int column)
{
    // Guards the table access at column - 1; the lookups return an empty string for any other
    // number.
    return column >= 1 && column <= kColumnCount;
}

} // namespace

QString columnKey(int column)
{
    // The table holds UTF-8 text with umlauts, hence fromUtf8.
    return inRange(column) ? QString::fromUtf8(kColumns[column - 1].key) : QString();
}

QString columnCaption(int column)
{
    return inRange(column) ? QString::fromUtf8(kColumns[column - 1].caption) : QString();
}

QString sortClause(int column, bool second)
{
    if (!inRange(column))
        return {};
    return QString::fromUtf8(second ? kColumns[column - 1].second : kColumns[column - 1].first);
}

void SortState::click(int k)
{
    if (inRange(k)) {
        // Only a repeated click on the column that now shows its first order reverses it. Clicking
        // 7, 7, 7 after another column gives first, second, first; changing to 8 starts with first
        // again.
        const bool second = k == sortierspalte && !sortierungAbsteigend;
        sortierung = sortClause(k, second);
        sortierungAbsteigend = second;
    }
    // Also stored for a number outside the table, while the clause stays as it was. The next click
    // on a real column then counts as a new column and starts with its first order.
    sortierspalte = k;
}

SortState SortState::replay(int storedColumn, bool storedDescending)
{
    SortState s;
    s.sortierspalte = storedColumn;
    // click() flips the direction, so the opposite of the stored one is set beforehand. With
    // column 7 stored as descending the flag is false here, click(7) sees a repeated click and
    // chooses the second clause; stored as ascending it chooses the first.
    s.sortierungAbsteigend = !storedDescending;
    s.click(storedColumn);
    return s;
}

// The list counts from 0 while the other tab functions count from 1, so entry 0 is tab 1.
QStringList tabCaptions()
{
    return {QStringLiteral("Alle Tarife"), QStringLiteral("ISDN/Modem-Tarife ohne Anmeldung"),
            QStringLiteral("ISDN/Modem-Tarife mit Anmeldung"), QStringLiteral("DSL-Tarife")};
}

QString tabToolTip(int tab)
{
    if (tab == 2)
        return QStringLiteral("Internet by Call-Tarife");
    if (tab == 3)
        return QStringLiteral("z.B. Tarife mit Freiminuten-Kontingent");
    return {};
}

QString tabCondition(int tab)
{
    switch (tab) {
    // Nz turns Null into 0. Without it a comparison with Null would not be true, and tariffs
    // lacking the value would disappear from the tab.
    case 2: return QStringLiteral(" AND Nz(Nutzbarkeit, 0) <> 1 AND Nz(Anmeldepflichtig, 0) = 0");
    case 3: return QStringLiteral(" AND Nz(Nutzbarkeit, 0) <> 1 AND Nz(Anmeldepflichtig, 0) = 1");
    // No Nz is needed, since a Null value does not equal 1 and is left out as intended.
    case 4: return QStringLiteral(" AND Nutzbarkeit = 1 ");
    // Tab 1 and unknown numbers add no condition, so all tariffs of the country are listed.
    default: return {};
    }
}

QString listQuery(int tab, const QString& filterBedingung, const QString& sortierung)
{
    // Tab condition and filter follow an existing WHERE, so a filter has to begin with " AND" or
    // be empty. The sort clause has to come last and without a semicolon.
    return QStringLiteral("SELECT * FROM Provider WHERE Land = ?") + tabCondition(tab) + filterBedingung + sortierung
        + QStringLiteral(";");
}

QString countAndAverageQuery()
{
    // Covers the whole country regardless of tab and filter. Avg skips Null, so tariffs without a
    // current minute price do not lower the average.
    return QStringLiteral("SELECT Count(Providername) AS Provideranzahl, Avg(AktuelleMinutengebühr) AS "
                          "Minutendurchschnitt FROM Provider WHERE Land = ?;");
}

QString statusText(int listed, int total, bool filtered)
{
    // Handled first, so the texts below can rely on at least one listed tariff.
    if (listed <= 0)
        return filtered ? QStringLiteral("Keine passenden Tarife vorhanden") : QStringLiteral("Keine Tarife vorhanden");
    if (!filtered)
        return listed == 1 ? QStringLiteral("1 Tarif") : QStringLiteral("%1 Tarife").arg(listed);
    // A total of zero would mean a division by zero, so the share is then 0.
    const double share = total > 0 ? double(listed) / double(total) * 100.0 : 0.0;
    return QStringLiteral("%1 %2 %3 gefiltert, das sind %4%")
        .arg(listed)
        .arg(listed == 1 ? QStringLiteral("Tarif aus") : QStringLiteral("Tarife aus"))
        .arg(total)
        .arg(qint64(std::floor(share + 0.5)));
}

} // namespace vantrel::app::tariffs
