/*
 * Turns one database row into the texts, picture, grey flag and base fee of a list line. tariffRow
 * reads fields through a callback, so it does not depend on where the row comes from, and appends
 * the cells strictly in column order. Null usually means "not stated" and is kept apart from zero
 * or empty text, which mean "none". Some cells depend on earlier results: the flatrate test
 * suppresses prices, the volume price decides how a missing allowance reads, and the DSL cell
 * chooses the picture.
 */
#include "TariffCells.h"

#include "db/Value.h"
#include "format/CurrencyFormat.h"
#include "format/LocaleTable.h"
#include "format/NumberFormat.h"

#include <cmath>

namespace vantrel::app::tariffs {

namespace {

const QString kCellKeineAngabe = QStringLiteral("(Keine Angabe)");
const QString kCellJa = QStringLiteral("Ja");
const QString kNein = QStringLiteral("Nein");

QString yesNo(bool b)
{
    return b ? kCellJa : kNein;
}

// Known-or-unknown Yes/No: Null "(Keine Angabe)", else by the test.
QString stated(const db::Value& v, bool yes)
{
    // `yes` is computed by the caller even for Null, so callers pass a default to the conversion;
    // the result is then ignored.
    return v.isNull() ? kCellKeineAngabe : yesNo(yes);
}

QString amount(const db::Value& v, int decimals, int land)
{
    // A local copy, so setting the country here does not change the program-wide values.
    format::ProgramValues values = format::programValues();
    values.bLand = land;
    return format::VNFormatCurrency(v.toCurrency(), decimals, values);
}

QString numberCell(double v, const QString& pattern)
{
    return format::formatNumber(v, pattern);
}

// A number as its plain text (whole numbers without decimals, the locale's separator).
QString plain(double v)
{
    return numberCell(v, QStringLiteral("0.#######"));
}

QString centOrAmount(double price, int land)
{
    // Country 2 gets a currency amount with three decimals. Elsewhere the price is multiplied by
    // 100 and shown in cents: 0.0123 becomes 1.23 Cent, with the locale's separator.
    if (land == 2) {
        format::ProgramValues values = format::programValues();
        values.bLand = land;
        return format::VNFormatCurrency(Currency::fromDouble(price), 3, values);
    }
    return numberCell(price * 100.0, QStringLiteral("0.00")) + QStringLiteral(" Cent");
}

} // namespace

// The plus signs on both sides delimit the name, so a search for "+++ann+++" does not hit
// "+++anna+++". This string is what tariffRow looks for in the marks field.
QString userMark(const QString& ursprungsbenutzername)
{
    return QStringLiteral("+++") + (ursprungsbenutzername.isEmpty() ? QStringLiteral("Administrator") : ursprungsbenutzername)
        + QStringLiteral("+++");
}

QString dataVolumePriceText(double preis, double einheitBytes, int land)
{
    QString unit;
    // Comparing doubles for equality works here because whole byte counts of this size are
    // represented exactly. Both 1048576 and 1000000 have their own wording, so the two units are
    // not confused.
    if (einheitBytes == 1048576.0) {
        unit = QStringLiteral(" pro MB");
    } else if (einheitBytes == 1000000.0) {
        unit = QStringLiteral(" pro 1000 KB");
    } else if (einheitBytes == 1073741824.0) {
        unit = QStringLiteral(" pro GB");
    } else {
        // Other units are expressed in MB of 1048576 bytes: 52428800 gives " pro 50 MB", and
        // 1572864 gives 1.5, which takes the pattern with one decimal.
        const double x = einheitBytes / 1048576.0;
        unit = QStringLiteral(" pro ") + (x == std::floor(x) ? plain(x) : numberCell(x, QStringLiteral("#.0")))
            + QStringLiteral(" MB");
    }
    return centOrAmount(preis, land) + unit;
}

TariffRow tariffRow(const FieldOf& field, const CellContext& c)
{
    TariffRow row;
    row.name = field(QStringLiteral("Providername")).toString();
    QStringList& cells = row.cells;
    cells.reserve(24);

    const db::Value verfuegbarkeit = field(QStringLiteral("Verfügbarkeit"));
    // Null is unknown, whereas an empty text is a statement of its own: available nationwide.
    cells << (verfuegbarkeit.isNull() ? kCellKeineAngabe
              : verfuegbarkeit.toString().isEmpty() ? QStringLiteral("Bundesweit") : verfuegbarkeit.toString());

    const db::Value nutzbarkeit = field(QStringLiteral("Nutzbarkeit"));
    cells << stated(nutzbarkeit, nutzbarkeit.toLong(0) == 1);

    const db::Value ablaufend = field(QStringLiteral("Ablaufend"));
    // The grey flag treats Null as not expiring, although the cell then says "(Keine Angabe)".
    row.grey = ablaufend.toBool(false);
    cells << stated(ablaufend, row.grey);

    const db::Value anmeldepflichtig = field(QStringLiteral("Anmeldepflichtig"));
    cells << stated(anmeldepflichtig, anmeldepflichtig.toBool(false));

    const bool flatrate = field(QStringLiteral("Flatrate")).toBool(false);
    const db::Value einheitPreis = field(QStringLiteral("DatenvolumenEinheitPreis"));
    // A full flatrate also includes the telephone charges and has no volume price; a Null price
    // counts as zero. A flatrate that fails one of these tests shows "Nein" here.
    const bool full = flatrate && field(QStringLiteral("EnthältTelefongebühren")).toBool(false)
        && einheitPreis.toDouble(0.0) == 0.0;
    cells << yesNo(full);

    // 6 and 7: the current price and its per-second flag.
    const db::Value price = field(QStringLiteral("AktuelleMinutengebühr"));
    // Flatrates show no minute price. Both branches append two cells, because a missing one would
    // shift every later cell into the wrong column.
    if (!full && !flatrate && !price.isNull()) {
        cells << centOrAmount(price.toDouble(), c.land)
              << yesNo(field(QStringLiteral("AktuelleMinutengebührSekundengenau")).toBool(false));
    } else {
        cells << QString() << QString();
    }

    const db::Value entgelt = field(QStringLiteral("Verbindungsentgelt"));
    // Only Null reads "Keine"; a stored zero is shown as an amount.
    cells << (entgelt.isNull() ? QStringLiteral("Keine") : amount(entgelt, 2, c.land));

    QString volumePrice;
    // Stays empty for a zero or Null price; the allowance cell below relies on that.
    if (!full && einheitPreis.toDouble(0.0) > 0.0)
        volumePrice = dataVolumePriceText(float(einheitPreis.toDouble()),
                                          field(QStringLiteral("DatenvolumenEinheitBytes")).toDouble(0.0), c.land);
    cells << volumePrice;

    const db::Value grund = field(QStringLiteral("Grundgebühr"));
    if (grund.isNull()) {
        cells << QStringLiteral("Keine");
    } else {
        cells << amount(grund, 2, c.land);
        // The tag is set even for a fee of zero, so an empty optional means that no fee is stored.
        row.baseFee = grund.toCurrency();
    }

    const db::Value umsatz = field(QStringLiteral("Mindestumsatz"));
    cells << (umsatz.isNull() || umsatz.toDouble() == 0.0 ? QStringLiteral("Keiner") : amount(umsatz, 2, c.land));

    const db::Value frei = field(QStringLiteral("Freisekunden"));
    // Integer division drops started minutes: 5400 seconds give 90, and 3599 give 59.
    cells << (frei.isNull() ? QStringLiteral("Keine") : numberCell(double(frei.toLong() / 60), QStringLiteral("#,###")));

    const db::Value kontingent = field(QStringLiteral("DatenvolumenZeitraumKontingentBytes"));
    // Without a stored allowance the volume is unlimited if it costs nothing extra, but there is
    // no free volume if each unit is charged.
    if (kontingent.isNull())
        cells << (volumePrice.isEmpty() ? QStringLiteral("Unbegrenzt") : QStringLiteral("Keines"));
    else
        cells << numberCell(kontingent.toDouble() / 1048576.0, QStringLiteral("#,###")) + QStringLiteral(" MB");

    const db::Value aufrunden = field(QStringLiteral("DatenvolumenAufrunden"));
    cells << stated(aufrunden, aufrunden.toDouble(0.0) > 0.0);

    const db::Value einrichtung = field(QStringLiteral("Einrichtungsgebühr"));
    cells << (einrichtung.isNull() ? kCellKeineAngabe
              : einrichtung.toDouble() == 0.0 ? QStringLiteral("Keine") : amount(einrichtung, 2, c.land));

    const db::Value laufzeit = field(QStringLiteral("MindestvertragslaufzeitMonate"));
    // 24 gives "24 Monate"; a fractional term keeps its decimals through plain().
    cells << (laufzeit.isNull() ? kCellKeineAngabe
              : laufzeit.toDouble() == 0.0 ? QStringLiteral("Keine") : plain(float(laufzeit.toDouble())) + QStringLiteral(" Monate"));

    const db::Value rechnung = field(QStringLiteral("Rechnungsstellung"));
    cells << (rechnung.isNull() ? kCellKeineAngabe : rechnung.toString());

    const db::Value web = field(QStringLiteral("WebspaceMB"));
    cells << (web.isNull() ? kCellKeineAngabe
              : web.toDouble() == 0.0 ? QStringLiteral("Keiner") : numberCell(web.toDouble(), QStringLiteral("#,###")) + QStringLiteral(" MB"));

    const db::Value mail = field(QStringLiteral("Mailaccounts"));
    cells << (mail.isNull() ? kCellKeineAngabe : mail.toLong() == 0 ? QStringLiteral("Keine") : QString::number(mail.toLong()));

    const db::Value news = field(QStringLiteral("Newsserver"));
    // Empty text means no server; otherwise the stored text is shown in parentheses after "Ja".
    cells << (news.isNull() ? kCellKeineAngabe
              : news.toString().isEmpty() ? QStringLiteral("Keiner") : QStringLiteral("Ja (") + news.toString() + QStringLiteral(")"));

    const db::Value kanal = field(QStringLiteral("Kanalbündelung"));
    cells << stated(kanal, kanal.toBool(false));

    for (const char* note : {"WertungErreichbarkeit", "WertungGeschwindigkeit"}) {
        const db::Value v = field(QString::fromLatin1(note));
        // A missing grade leaves the cell empty, so it cannot be taken for a grade of 0.0.
        cells << (v.isNull() ? QString() : numberCell(float(v.toDouble()), QStringLiteral("0.0")));
    }

    const db::Value stimmen = field(QStringLiteral("Stimmenanzahl"));
    cells << (stimmen.isNull() ? QStringLiteral("(Noch keine)") : QString::number(stimmen.toLong()));

    // Picture after the cells: the user's own mark first, then DSL.
    if (!c.mark.isEmpty() && field(QStringLiteral("KennzeichnungBenutzernamen")).toString().contains(c.mark, Qt::CaseSensitive))
        row.picture = RowPicture::Marked;
    else if (cells[1] == kCellJa)
        row.picture = RowPicture::Dsl;
    return row;
}

} // namespace vantrel::app::tariffs
