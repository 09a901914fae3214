/*
 * Turns a stored tariff row into the texts and states that the properties dialog starts from. Null
 * columns are handled field by field: some keep the default of TariffEntries, others give an empty
 * text or an unticked box. Amounts and volumes become text through the passed locale table. One
 * order matters: the byte basis has to be known before the volumes are converted, because they are
 * divided by it.
 */
#include "TariffEntries.h"

#include "EntryNumbers.h"
#include "FreeTimeRules.h"
#include "format/NumberFormat.h"

namespace vantrel::ratesmith {

namespace {

// Null gives an empty box, while a stored 0 is shown as an amount. The pattern keeps two to four
// decimals: 1.5 gets a second decimal, 1.2345 keeps all four.
QString amountText(const db::Value& v, const format::LocaleTable& table)
{
    return v.isNull() ? QString() : format::formatNumber(v.toCurrency(), QStringLiteral("0.00##"), table);
}

// Null and 0 count alike as not set.
bool setAndNonZero(const db::Value& v)
{
    return !v.isNull() && v.toDouble() != 0;
}

QString volumeText(const db::Value& bytes, bool basis1024, const format::LocaleTable& table)
{
    if (bytes.isNull())
        return {};
    // The column holds bytes and the box shows megabytes. That fits the "MB" default of the unit
    // fields, which entriesFromRow() leaves alone.
    return localeNumberText(bytes.toDouble() / bytesPerUnit(VolumeUnit::MB, basis1024), table);
}

} // namespace

TariffEntries entriesFromRow(const ProviderRow& row, const EditorState& state, const format::LocaleTable& table)
{
    const auto v = [&](const char* field) { return rowValue(row, QString::fromUtf8(field)); };
    TariffEntries e;
    const db::Value land = v("Land");
    // A tariff stored without a country takes the one of the editor state.
    e.land = land.isNull() ? state.bLand : int(land.toLong());
    if (!v("Tarifstand").isNull()) {
        e.tarifstand = v("Tarifstand").toDate();
        e.hasTarifstand = true;
    }
    const QString verfuegbarkeit = v("Verfügbarkeit").toString();
    // The option has no column of its own here: a non-empty text means a limited range.
    e.reichweiteBegrenzt = !verfuegbarkeit.isEmpty();
    e.reichweite = verfuegbarkeit;
    e.beschreibung = v("Beschreibung").toString();
    e.servicetelefon = v("Servicetelefon").toString();
    e.email = v("E-Mail").toString();
    e.website = v("Webseite").toString();

    const db::Value anmeldepflichtig = v("Anmeldepflichtig");
    // Fee, minimum term and address are read inside this branch, so a null here leaves all of them
    // empty even if their columns are filled.
    if (!anmeldepflichtig.isNull()) {
        e.anmeldung = anmeldepflichtig.toDouble() != 0;
        if (setAndNonZero(v("Einrichtungsgebühr")))
            e.anmeldegebuehr = amountText(v("Einrichtungsgebühr"), table);
        if (setAndNonZero(v("MindestvertragslaufzeitMonate")))
            e.mindestvertrag = localeNumberText(v("MindestvertragslaufzeitMonate").toDouble(), table);
        e.anmeldeadresse = v("Anmeldeadresse").toString();
    }
    const db::Value rechnung = v("Rechnungsstellung");
    // Null alone brings the default; a stored empty text stays empty.
    e.abrechnung = rechnung.isNull() ? QStringLiteral("Telefonrechnung") : rechnung.toString();

    e.monatsgrundgebuehr = amountText(v("Grundgebühr"), table);
    // A minimum turnover of 0 leaves the box empty, unlike the basic fee above, where a stored 0
    // is shown.
    if (!v("Mindestumsatz").isNull() && v("Mindestumsatz").toCurrency() > Currency())
        e.mindestumsatz = amountText(v("Mindestumsatz"), table);
    e.maximalgebuehr = amountText(v("Maximalgebühr"), table);
    // Stored in the main currency unit, shown in the small one: 0.05 appears as 5 with two
    // decimals.
    if (!v("Verbindungsentgelt").isNull())
        e.verbindungsgrundgebuehr =
            format::formatNumber(v("Verbindungsentgelt").toCurrency().mulDiv(100, 1), QStringLiteral("0.00##"), table);
    e.flatrate = v("Flatrate").toBool();
    if (!v("FeiertageWieWochenenden").isNull())
        e.feiertage = v("FeiertageWieWochenenden").toDouble() != 0;
    e.mitTelefongebuehren = true;
    if (!v("EnthältTelefongebühren").isNull())
        e.mitTelefongebuehren = v("EnthältTelefongebühren").toDouble() != 0;
    e.laeuftAus = setAndNonZero(v("Ablaufend"));
    e.nutzbarkeit = setAndNonZero(v("Nutzbarkeit"));
    if (!v("Abschlusstag").isNull())
        e.abschluss = QString::number(v("Abschlusstag").toLong());

    // Free time: the seconds below a full minute of the allowance are not shown.
    const db::Value frei = v("Freisekunden");
    // Null and 0 differ here: a stored allowance of 0 seconds still ticks the free-time box.
    e.freistunden = !frei.isNull();
    if (!frei.isNull()) {
        // 5430 seconds are 1 hour, 30 minutes and 30 seconds; the boxes get 1 and 30.
        const SplitSeconds s = splitSeconds(frei.toLong());
        e.freiStunden = QString::number(s.h);
        e.freiMinuten = QString::number(s.min);
    }
    // Read apart from the allowance, so the remaining time can be filled while free time is off.
    // Its seconds are shown.
    if (!v("Übrig").isNull()) {
        const SplitSeconds s = splitSeconds(v("Übrig").toLong());
        e.uebrigH = QString::number(s.h);
        e.uebrigMin = QString::number(s.min);
        e.uebrigSek = QString::number(s.sek);
    }
    e.sekundengenau = v("FreisekundenSekundengenau").toBool();

    const db::Value basis = v("DatenvolumenBasis");
    // A stored basis other than 1024 switches the option off; null keeps the default, which is on.
    if (!basis.isNull())
        e.basis1024 = basis.toLong() == 1024;
    const db::Value umfang = v("DatenvolumenUmfang");
    // The column counts from 1, the combo box from 0: a stored 3 selects position 2. Values
    // outside 1 to 3 leave position 0.
    if (!umfang.isNull() && umfang.toLong() >= 1 && umfang.toLong() <= 3)
        e.umfang = int(umfang.toLong()) - 1;
    e.aufrunden = setAndNonZero(v("DatenvolumenAufrunden"));
    e.angefallen = volumeText(v("DatenvolumenZeitraumAngefallenBytes"), e.basis1024, table);
    e.kontingent = !v("DatenvolumenZeitraumKontingentBytes").isNull();
    e.kontingentText = volumeText(v("DatenvolumenZeitraumKontingentBytes"), e.basis1024, table);
    e.einheitText = volumeText(v("DatenvolumenEinheitBytes"), e.basis1024, table);
    // A price is shown when the unit size is stored too. It is multiplied by 100 to match the
    // default of gebuehrenInSmallUnit. Rounding to seven digits removes what widening a single to
    // a double adds: 0.019 comes out as 1.9, without a tail of stray digits.
    if (!v("DatenvolumenEinheitBytes").isNull() && !v("DatenvolumenEinheitPreis").isNull())
        // A single: seven significant digits, as the field holds them.
        e.einheitGebuehren = localeNumberText(
            QString::number(v("DatenvolumenEinheitPreis").toDouble() * 100, 'g', 7).toDouble(), table);

    if (!v("Mailaccounts").isNull())
        e.mailaccounts = QString::number(v("Mailaccounts").toLong());
    if (!v("WebspaceMB").isNull())
        e.webspace = localeNumberText(v("WebspaceMB").toDouble(), table);
    e.newsserver = v("Newsserver").toString();
    e.sonstige = v("Zusatzleistungen").toString();
    e.kanalbuendelung = setAndNonZero(v("Kanalbündelung"));
    e.einschraenkungen = v("Einschränkungen").toString();
    return e;
}

} // namespace vantrel::ratesmith
