/*
 * Builds the content of an exchange file from two sources: the provider row comes from the
 * dialog's current entries, the periods and dial-in numbers from the tariff stored under the given
 * name. For the row, the save computes its values, the fields in which the file differs are laid
 * over them, and the file's layout decides what is written out. The file name and the user's
 * notices are made by separate helpers. Writing the file is left to the caller. The editor state
 * and locale table are held by reference and must outlive the exporter.
 */
#include "TariffExport.h"

#include <QDir>
#include <QStandardPaths>

#include "EntryNumbers.h"
#include "FreeTimeRules.h"
#include "TariffSave.h"
#include "db/Recordset.h"

namespace vantrel::ratesmith {

using tariffile::Row;

namespace {

const QChar kExportCR(13);
// Jet's "Datentypen in Kriterienausdruck unverträglich".
constexpr int kTypeConversion = 3421;

// Uses the database error type, so a caller can handle a bad number in the same way as a failed
// read.
[[noreturn]] void notANumber(const QString& what)
{
    throw db::DbError(kTypeConversion, what + QStringLiteral(" ist keine gültige Zahl"));
}

} // namespace

Row TariffExport::providerRow(const TariffEntries& e, const QString& name) const
{
    // The save's rules give most fields; the file differs where it carries less.
    TariffSave save(m_state, m_table, m_today);
    const auto saved = save.rowValues(e);
    // Searches by name. An absent field is told apart from one saved as null, though both end as
    // null in the finished row.
    const auto savedValue = [&](const QString& f) -> std::optional<db::Value> {
        for (const auto& [n, v] : saved)
            if (n == f)
                return v;
        return std::nullopt;
    };

    // Values put here win over the saved ones, even when they are null. A name that the layout
    // lacks has no effect, since the final loop runs over the layout.
    Row special;
    const auto put = [&](const char* f, const db::Value& v) { special.emplace_back(QString::fromUtf8(f), v); };
    put("Providername", name);
    put("Beschreibung", QString());   // the user's own comment stays at home
    // Hours and minutes become one count: 1 and 30 give 90. Halves go to the even number, so a sum
    // of 90.5 gives 90. Without free time the value is null and not 0, because the import takes a
    // non-null value as an allowance.
    put("Freiminuten", e.freistunden ? db::Value(std::int64_t(roundHalfEven(leadingNumber(e.freiStunden) * 60
                                                                           + leadingNumber(e.freiMinuten))))
                                     : db::Value());
    // The file carries the day of the export, not the date held in the entries.
    put("Tarifstand", db::Value(OleDate::fromDate(m_today)));
    // The extra services are blanked too, although the entries carry values for them.
    put("WebspaceMB", db::Value());
    put("Mailaccounts", db::Value());
    put("Newsserver", QString());
    put("Kanalbündelung", db::Value(0));
    put("Zusatzleistungen", QString());
    put("Einschränkungen", QString());
    const double perUnitKontingent = bytesPerUnit(volumeUnit(e.kontingentUnit), e.basis1024);
    // The check box decides: a number left in the text while the box is off is neither parsed nor
    // exported.
    if (e.kontingent) {
        const auto n = localeNumber(e.kontingentText, m_table);
        if (!n)
            notANumber(QStringLiteral("Das Freivolumen"));
        // 500 units of 1048576 bytes give 524288000. A unit factor of 0 stores null, so the file
        // then states no free volume.
        put("DatenvolumenZeitraumKontingentBytes",
            perUnitKontingent == 0 ? db::Value() : db::Value(Currency::fromDouble(*n * perUnitKontingent)));
    } else {
        put("DatenvolumenZeitraumKontingentBytes", db::Value());
    }
    // The price is required once the unit size is a number. Without a numeric unit size the price
    // is not checked here.
    if (localeNumber(e.einheitText, m_table) && !localeNumber(e.einheitGebuehren, m_table))
        notANumber(QStringLiteral("Der Preis pro Datenvolumen-Tarifeinheit"));
    // The check box is stored as a byte count, one megabyte in the chosen basis, and as null when
    // off. Loading a row ticks the box for a value other than 0.
    put("DatenvolumenAufrunden",
        e.aufrunden ? db::Value(Currency::fromUnits(e.basis1024 ? 1048576 : 1000000)) : db::Value());

    Row row;
    // Walking the layout gives each of its fields one entry in the layout's order: the special
    // value first, then the saved one, then null.
    for (const db::FieldDef& f : tariffile::providerLayout().fields) {
        if (tariffile::hasField(special, f.name))
            row.emplace_back(f.name, tariffile::field(special, f.name));
        else if (const auto v = savedValue(f.name))
            row.emplace_back(f.name, *v);
        else
            row.emplace_back(f.name, db::Value());
    }
    return row;
}

tariffile::TariffFileContent TariffExport::content(const ProviderStore& store, const TariffEntries& e,
                                                   const QString& name) const
{
    tariffile::TariffFileContent c;
    // Comes before the database is opened, so an unreadable number ends the export without a read.
    c.provider = providerRow(e, name);
    c.version = QString::fromLatin1(tariffile::kEuroVersion);
    db::Database d = store.openForRead();
    for (DayType day : {DayType::Werktage, DayType::Wochenenden}) {
        // The reference lets one loop body fill both lists.
        std::vector<Row>& rows = day == DayType::Werktage ? c.weekdays : c.weekends;
        for (const TariffPeriod& p : ProviderStore::periods(d, name, day))
            rows.push_back({{QStringLiteral("Beginn"), db::Value(p.beginn)},
                            {QStringLiteral("Ende"), db::Value(p.ende)},
                            {QStringLiteral("Gebühren"), db::Value(p.gebuehren)},
                            {QStringLiteral("Zeiteinheit"), db::Value(std::int64_t(p.zeiteinheit))},
                            {QStringLiteral("Abrechnungstakt"),
                             p.abrechnungstakt ? db::Value(*p.abrechnungstakt) : db::Value()}});
    }
    std::vector<Row> dialIns;
    db::Recordset rs = d.openRecordset(QStringLiteral("SELECT * FROM [Providereinwähldaten] WHERE Providername = ?"),
                                       {db::Value(name)});
    for (; !rs.eof(); rs.moveNext()) {
        Row r;
        // The provider name is not among the copied fields: the import writes the tariff's name
        // into each dial-in row itself.
        for (const char* f : {"Einwählnummer", "Modemeinwahl", "ISDNEinwahl", "Benutzername", "Kennwort"})
            r.emplace_back(QString::fromUtf8(f), rs.field(QString::fromUtf8(f)));
        dialIns.push_back(std::move(r));
    }
    // Assigned even when no row was found. The import tells an empty list from an absent one.
    c.dialIns = std::move(dialIns);
    return c;
}

QString TariffExport::fileName(const QString& name)
{
    QString out;
    for (const QChar c : name.trimmed()) {
        // Each unsuitable character becomes one underscore, so "A/B: x" gives "A_B_ x.vnp".
        if (c.category() == QChar::Other_Control || QStringLiteral("/\\:*?<>\"|").contains(c))
            out += QLatin1Char('_');
        else
            out += c;
    }
    // No hidden file, no "." or "..".
    while (out.startsWith(QLatin1Char('.')))
        out.remove(0, 1);
    // A name made of dots or blanks has nothing left at this point: "..." becomes "Tarif.vnp".
    if (out.trimmed().isEmpty())
        out = QStringLiteral("Tarif");
    return out + QStringLiteral(".vnp");
}

QString TariffExport::doneText(const QString& name, const QString& fileName, const QString& folder)
{
    const QString desktop = QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    // cleanPath() also turns the separators into "/", which the comparisons below rely on.
    const QString clean = QDir::cleanPath(folder);
    // A folder counts as the desktop if a part of its path begins with "desktop" in upper or lower
    // case, if it is the desktop folder or if it lies below that. The added slash keeps a
    // neighbour such as "/home/x/Schreibtisch2" from matching "/home/x/Schreibtisch".
    const bool onDesktop = clean.toUpper().contains(QStringLiteral("/DESKTOP")) || clean == desktop
        || clean.startsWith(desktop + QLatin1Char('/'));
    const QString place = onDesktop ? QStringLiteral("auf dem Desktop") : QStringLiteral("im Ordner ") + clean;
    return QStringLiteral("Eine Tarifdatei für ") + name + QStringLiteral(" wurde unter dem Dateinamen '") + fileName
        + QStringLiteral("' ") + place + QStringLiteral(" erstellt.") + kExportCR + kExportCR
        + QStringLiteral("Sie können die erzeugte Datei jetzt z. B. per E-Mail an Bekannte versenden, oder die Datei im "
                         "Web zum Download für andere Benutzer zur Verfügung stellen.")
        + kExportCR + kExportCR
        + QStringLiteral("Um die erzeugte Tarifdatei in Vantrel zu verwenden, fügen Sie einen neuen Tarif in Vantrel "
                         "hinzu, und wählen Sie dabei die Option \"Tarife aus einer Tarifdefinitionsdatei importieren\" "
                         "aus. Geben Sie anschließend den Ordner an, in dem sich die Tarifdatei befindet, um die Tarife "
                         "aus der Datei in Vantrel zu integrieren.")
        + kExportCR + kExportCR
        + QStringLiteral("Die erzeugte Tarifdatei ist abwärtskompatibel und kann daher auch in früheren "
                         "Vantrel-Versionen verwendet werden.");
}

QString TariffExport::failureText(const QString& errorText)
{
    return QStringLiteral("Folgender Fehler ist beim Erstellen der Tarifdatei aufgetreten: ") + errorText
        + QStringLiteral(".") + kExportCR + QChar(10) + kExportCR + QChar(10)
        + QStringLiteral("Die Tarifdaten konnten nicht exportiert werden!");
}

} // namespace vantrel::ratesmith
