/*
 * Turns one selected tariff row, plus a few database reads, into finished German texts and ink
 * colours for display. infoBarTexts handles the row: it calls featureLines, which calls
 * priceCategoryLine, and uses baseFeeEquivalents for tariffs that have a base fee but no minute
 * price. When it sets ratesFromDatabase, the rate box text is left empty and has to come from
 * timeRatesText. Cells are compared with fixed words such as "Keine", so their exact spelling
 * steers the output. A land value of 2 switches to Swiss wording and Rappen.
 */
#include "InfoBarContent.h"

#include "db/Database.h"
#include "format/CurrencyFormat.h"
#include "format/LocaleTable.h"
#include "format/NumberFormat.h"
#include "types/OleDate.h"

#include <QRegularExpression>
#include <QUrlQuery>

#include <array>

namespace vantrel::app::tariffs {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kKeine = QStringLiteral("Keine");
const QString kKeineAngabe = QStringLiteral("(Keine Angabe)");
const QString kJa = QStringLiteral("Ja");

// The first number of a text in the country's format ("1,49 Cent", "Fr. 0.015"); 0 when none.
double regionalNumber(const QString& text, int land)
{
    const format::LocaleTable& table = format::localeTable(land);
    static const QRegularExpression number(QStringLiteral("-?[0-9][0-9.,']*"));
    QString t = number.match(text).captured(0);
    // Group separators go first. With "." for groups and "," for decimals, "1.234,5" becomes
    // "1234,5" and then "1234.5"; in the reverse order the new decimal point would be removed as
    // well.
    t.remove(table.groupSeparator);
    t.replace(table.decimalSeparator, QLatin1Char('.'));
    while (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    return t.toDouble();
}

// The whole number at the start of a text ("12 Monate" is 12; "(Keine Angabe)" 0).
double leadingNumber(const QString& text)
{
    // Anchored to the start, unlike regionalNumber, so a text that opens with a word gives 0.
    // Comma and point both count as the decimal sign, whatever the country.
    static const QRegularExpression number(QStringLiteral("^\\s*[0-9]+(?:[.,][0-9]+)?"));
    QString t = number.match(text).captured(0).trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return t.toDouble();
}

// A single-precision number as its shortest text (7 digits), the country's decimal sign.
QString singleText(float value, int land)
{
    QString t = QString::number(double(value), 'g', 7);
    // Very small or very large values come out with an exponent, such as 0.00001 as "1e-05"; fixed
    // notation with seven decimals replaces that.
    if (t.contains(QLatin1Char('e')))
        t = QString::number(double(value), 'f', 7);
    return t.replace(QLatin1Char('.'), format::localeTable(land).decimalSeparator);
}

QString currency(double amount, int decimals, int land)
{
    format::ProgramValues values = format::programValues();
    values.bLand = land;
    return format::VNFormatCurrency(Currency::fromDouble(amount), decimals, values);
}

// Black is kept for the one word that means no charge; whatever else the column holds, even an
// empty text, gets the fee colour.
InkText fee(const QString& column, const QString& none)
{
    return column == none ? InkText{none, Ink::Black} : InkText{column, Ink::Fee};
}

// Price of one minute in Cent (Rappen) of a rate row, as a currency value first.
QString ratePerMinute(const db::Value& gebuehren, const db::Value& zeiteinheit, int land)
{
    // A row without a time unit counts as one minute, as the meter reads it.
    const std::int64_t unit = zeiteinheit.toLong(0) > 0 ? zeiteinheit.toLong() : 1;
    // The unit is at least 1 here, so the division is valid. A fee of 0.03 for a unit of 2 gives
    // 0.015, shown as 1.5 Cent.
    const Currency perMinute = gebuehren.toCurrency() / double(unit);
    return format::formatNumber(perMinute.toDouble() * 100.0, QStringLiteral("0.####"), format::localeTable(land));
}

} // namespace

QString unitWord(int land)
{
    return land == 2 ? QStringLiteral("Rp") : QStringLiteral("Cent");
}

QString priceCategoryLine(const QString& minutenpreis, float average, int land)
{
    const float a = average;
    float p;
    if (land == 2)
        p = float(regionalNumber(minutenpreis, land));
    else
        p = float(regionalNumber(minutenpreis.section(QLatin1Char(' '), 0, 0), land) / 100.0);
    // A price equal to the average still counts as "Günstiger". The Swiss check works out the
    // upper limit in double instead of float, so prices right at that edge may fall differently.
    const float low = a - a / 6.0f;
    const float high = a + a / 2.5f;
    QString category;
    bool medium = false;
    if (p <= a)
        category = p < low ? QStringLiteral("· Sehr günstiger") : QStringLiteral("· Günstiger");
    else if (land == 2 ? double(p) > double(a) + double(a) / 2.5 : p > high)
        category = QStringLiteral("· Teuerer");
    else
        medium = true;

    if (land != 2) {
        if (medium)
            category = QStringLiteral("· Mittelmäßiger");
        return category + QStringLiteral(" gegenwärtiger Minutenpreis (") + minutenpreis + QLatin1Char(')');
    }
    // Francs become Rappen here: "Fr. 0.015" is read as 0.015 and printed as 1.5 Rp.
    const QString t = singleText(p * 100.0f, land);
    if (medium)
        return QStringLiteral("· Mittelmässiger gegenwärtiger Minutenpreis ( ") + t + QStringLiteral(" Rp)");
    return category + QStringLiteral(" gegenwärtiger Minutenpreis (") + t + QLatin1Char(' ') + unitWord(land)
        + QLatin1Char(')');
}

// Applies its rules one after another in display order. A missing column reads as an empty text,
// which is not "Keine", so rules that test only for that word expect a filled cell. Each line ends
// with a line break, the last one too.
QString featureLines(const InfoRow& row, float average, int land)
{
    QString f;
    const auto add = [&f](const QString& line) { f += line + kCrLf; };
    const QString minutenpreis = row.cell(QStringLiteral("Minutenpreis"));
    const QString volumeFee = row.cell(QStringLiteral("Datenvolumengebühr"));
    const QString freeVolume = row.cell(QStringLiteral("FreiesDatenvolumen"));
    const QString baseFee = row.cell(QStringLiteral("Grundgebühr"));
    const QString setupFee = row.cell(QStringLiteral("Einrichtungsgebühr"));
    const QString term = row.cell(QStringLiteral("Mindestvertragslaufzeit"));
    const QString freeMinutes = row.cell(QStringLiteral("Freiminuten"));

    if (row.cell(QStringLiteral("DSLNutzbar")) == kJa)
        add(QStringLiteral("· Dies ist ein DSL-Tarif"));
    // The price class is left out for a flatrate, even if the row has a minute price, and for rows
    // without one.
    if (row.cell(QStringLiteral("Flatrate")) == kJa)
        add(QStringLiteral("· Flatrate"));
    else if (!minutenpreis.isEmpty())
        add(priceCategoryLine(minutenpreis, average, land));
    if (row.cell(QStringLiteral("Sekundengenau")) == kJa)
        add(QStringLiteral("· Sekundengenaue Abrechnung"));
    if (const QString dialIn = row.cell(QStringLiteral("Einwählgebühr")); dialIn != kKeine)
        add(QStringLiteral("· Einwählgebühr wird berechnet (") + dialIn + QLatin1Char(')'));
    // A real limit, say "500 MB", gives one line for the volume and a second for the fee after it.
    // Otherwise a volume fee is reported as charged from the start.
    if (freeVolume != QLatin1String("Unbegrenzt") && freeVolume != QLatin1String("Keines") && freeVolume != kKeineAngabe) {
        add(QStringLiteral("· Freies Datenvolumen ist begrenzt auf ") + freeVolume);
        if (!volumeFee.isEmpty())
            add(QStringLiteral("· Danach fallen ") + volumeFee + QStringLiteral(" an Volumengebühr an"));
    } else if (!volumeFee.isEmpty()) {
        add(QStringLiteral("· Datenvolumengebühr wird immer berechnet (") + volumeFee + QLatin1Char(')'));
    }
    if (row.cell(QStringLiteral("Aufrunden")) == kJa)
        add(QStringLiteral("· Verbrauchtes Datenvolumen wird nach jeder Verbindung auf volle MB aufgerundet"));
    if (baseFee != kKeine)
        add(QStringLiteral("· Monatliche Grundgebühr wird berechnet (") + baseFee + QLatin1Char(')'));
    // The number decides: "12 Monate" gives the line, while "1 Monat", "Keine" and "(Keine
    // Angabe)" do not.
    if (leadingNumber(term) > 1)
        add(QStringLiteral("· Mindestvertragslaufzeit beträgt ") + term);
    if (setupFee != kKeineAngabe && setupFee != kKeine)
        add(QStringLiteral("· Einrichtungsgebühr wird berechnet (") + setupFee + QLatin1Char(')'));
    if (const QString turnover = row.cell(QStringLiteral("Mindestumsatz")); turnover != QLatin1String("Keiner"))
        add(QStringLiteral("· Monatl. Mindestumsatz wird verlangt (") + turnover + QLatin1Char(')'));
    // Fewer than 60 free seconds leave the cell empty: no whole free minute to show or divide by.
    if (freeMinutes != kKeine && !freeMinutes.isEmpty()) {
        // The converted price needs the numeric base fee as well as its cell text, and a positive
        // number of minutes to divide by. A fee of 9.00 with 300 free minutes comes to 0.030 per
        // minute.
        const double minutes = regionalNumber(freeMinutes, land);
        if (baseFee != kKeine && row.baseFee && minutes > 0)
            add(QStringLiteral("· Enthält ") + freeMinutes + QStringLiteral(" monatl. Freiminuten (umgerechnet zu ")
                + currency(*row.baseFee / minutes, 3, land) + QStringLiteral("/min)"));
        else
            add(QStringLiteral("· Enthält ") + freeMinutes + QStringLiteral(" monatl. Freiminuten"));
    }
    // With registration, a term of "Keine" adds the remark in brackets. Without it, the line
    // appears only if the term is stated, so "(Keine Angabe)" gives no line at all.
    const bool registration = row.cell(QStringLiteral("Anmeldepflichtig")) == kJa;
    if (registration && term != kKeine)
        add(QStringLiteral("· Anmeldung erforderlich"));
    else if (registration)
        add(QStringLiteral("· Anmeldung erforderlich (eine Mindestvertragslaufzeit existiert allerdings nicht)"));
    else if (term != kKeineAngabe)
        add(QStringLiteral("· Keine Anmeldung erforderlich"));
    return f;
}

// Spreads the monthly fee over 30 days: 60 minutes a day make 1800 minutes, and around the clock
// makes 43200. A fee of 9.00 thus gives 0.5 Cent per minute for the first and about 0.02 for the
// second. Labels and values alternate, which makes 14 lines.
QString baseFeeEquivalents(double baseFee, int land)
{
    static const std::array<std::pair<const char*, int>, 7> kDurations{{
        {"Bei 30 Minuten:", 900},
        {"Bei 60 Minuten:", 1800},
        {"Bei 1½ Stunden:", 2700},
        {"Bei 2 Stunden:", 3600},
        {"Bei 3 Stunden:", 5400},
        {"Bei 6 Stunden:", 10800},
        {"Rund um die Uhr:", 43200},
    }};
    QStringList lines;
    for (const auto& [label, minutes] : kDurations) {
        lines << QString::fromUtf8(label);
        lines << format::formatNumber(baseFee / minutes * 100.0, QStringLiteral("0.0#"), format::localeTable(land))
                + QLatin1Char(' ') + unitWord(land) + QStringLiteral("/min");
    }
    return lines.join(kCrLf);
}

InfoBarTexts infoBarTexts(const InfoRow& row, float average, int land)
{
    InfoBarTexts t;
    t.header = row.name;
    t.runsOut = row.cell(QStringLiteral("LäuftAus")) == kJa;
    t.availability = t.runsOut ? QStringLiteral("Dieser Tarif läuft aus und wird nicht mehr angeboten!")
                               : row.cell(QStringLiteral("Verfügbarkeit"));
    t.features = featureLines(row, average, land);
    if (t.features.isEmpty())
        t.features = QStringLiteral("-");

    const QString setup = row.cell(QStringLiteral("Einrichtungsgebühr"));
    t.setupFee = setup == kKeineAngabe ? InkText{kKeineAngabe, Ink::Black} : fee(setup, kKeine);
    const QString baseFee = row.cell(QStringLiteral("Grundgebühr"));
    t.baseFee = fee(baseFee, kKeine);
    t.minTurnover = fee(row.cell(QStringLiteral("Mindestumsatz")), QStringLiteral("Keiner"));
    const QString volume = row.cell(QStringLiteral("Datenvolumengebühr"));
    // For the volume fee it is the empty cell that means no charge, so the word is put in here.
    t.volumeFee = volume.isEmpty() ? InkText{kKeine, Ink::Black} : InkText{volume, Ink::Fee};

    const QString minutenpreis = row.cell(QStringLiteral("Minutenpreis"));
    if (!minutenpreis.isEmpty()) {
        if (land == 2) {
            const float p = float(regionalNumber(minutenpreis, land));
            t.minuteFee.text = singleText(p * 100.0f, land) + QLatin1Char(' ') + unitWord(land) + QStringLiteral("/min");
        } else {
            t.minuteFee.text = minutenpreis + QStringLiteral("/min");
        }
        t.rateHeading = QStringLiteral("Tarifzeiten:");
        t.ratesFromDatabase = true;
    } else {
        t.minuteFee.text = QStringLiteral("(Keine Zeitgebühren)");
        if (baseFee == kKeine) {
            t.rateHeading = QStringLiteral("Tarifzeiten:");
            t.minuteFees = QStringLiteral("-");
        } else {
            t.rateHeading = QStringLiteral("Die monatliche Grundgebühr von ") + baseFee
                + QStringLiteral(" würde - bezogen auf eine gewisse tägliche Verbindungsdauer einen ganzen Monat lang - "
                                 "folgende rechnerische Minutenpreise ergeben:");
            // If the row carries no numeric base fee, 0 is used and all seven lines show a zero
            // price.
            t.minuteFees = baseFeeEquivalents(row.baseFee.value_or(0.0), land);
        }
    }
    return t;
}

int visibleFeatureLines(bool smallFonts)
{
    return smallFonts ? 14 : 15;
}

// A text that just fills the box needs no arrow: with normal fonts 15 lines hide it and 16 show
// it.
bool featuresDownArrowShown(int lineCount, bool smallFonts)
{
    return lineCount > visibleFeatureLines(smallFonts);
}

// An unknown tariff gives an empty address, and of several rows with the name only the first is
// read.
QString webAddressOf(db::Database& db, const QString& tariff)
{
    db::Recordset r = db.openRecordset(QStringLiteral("SELECT Webseite FROM Provider WHERE Providername = ?"), {db::Value(tariff)});
    const QString address = r.eof() ? QString() : r.field(0).toString();
    r.close();
    return address;
}

// Builds the weekday block and then the weekend block with the same lambda. A tariff without rows
// in a table leaves just the heading.
QString timeRatesText(db::Database& db, const QString& tariff, int land)
{
    QString r = QStringLiteral("WERKTAGE") + kCrLf;
    const auto table = [&](const QString& name) {
        // A table name cannot be bound as a parameter, so it is put into the statement; it comes
        // only from the two literals below.
        db::Recordset rows = db.openRecordset(
            QStringLiteral("SELECT Beginn, Ende, Gebühren, Zeiteinheit FROM [%1] WHERE Providername = ?").arg(name),
            {db::Value(tariff)});
        QStringList begins, ends, prices;
        for (; !rows.eof(); rows.moveNext()) {
            begins << rows.field(0).toString();
            ends << rows.field(1).toString();
            prices << ratePerMinute(rows.field(2), rows.field(3), land);
        }
        rows.close();
        const QString unit = QLatin1Char(' ') + unitWord(land) + QStringLiteral("/min");
        // A single row is taken to cover the whole day, so its begin and end are not printed.
        // Several rows print as pairs of lines, such as "8-18 Uhr:" followed by the price.
        if (prices.size() == 1) {
            r += prices[0] + unit + QStringLiteral(" rund um die Uhr") + kCrLf;
        } else {
            for (int i = 0; i < prices.size(); ++i)
                r += begins[i] + QLatin1Char('-') + ends[i] + QStringLiteral(" Uhr:") + kCrLf + prices[i] + unit + kCrLf;
        }
    };
    table(QStringLiteral("Providertarife Werktage"));
    r += kCrLf + QStringLiteral("WOCHENENDEN") + kCrLf;
    table(QStringLiteral("Providertarife Wochenenden"));
    return r;
}

Ink gradeInk(float grade)
{
    if (grade <= 2.5f)
        return Ink::Green;
    if (grade >= 4.0f)
        return Ink::Fee;
    return Ink::Black;
}

// Uses the newest rating only: the sort puts the latest date first and later rows are ignored.
RatingTexts ratingTexts(db::Database& db, const QString& tariff)
{
    RatingTexts t;
    db::Recordset r = db.openRecordset(
        QStringLiteral("SELECT Bewertungsdatum, Stimmenanzahl, WertungErreichbarkeit, WertungGeschwindigkeit "
                       "FROM Providerbewertungen WHERE Providername = ? ORDER BY Bewertungsdatum DESC"),
        {db::Value(tariff)});
    if (r.eof()) {
        r.close();
        t.heading = QStringLiteral("Es sind noch keine Bewertungsergebnisse für diesen Tarif vorhanden.");
        t.reachability = t.speed = {QStringLiteral("-"), Ink::Black};
        t.explanation =
            QStringLiteral("Hinweis:") + kCrLf + QStringLiteral("Nutzer von ") + tariff
            + QStringLiteral(" können ihren Tarif einmal wöchentlich bewerten. Mit Schulnoten von 1 (\"sehr gut\") bis 6 "
                             "(\"ungenügend\") bewerten die Nutzer die Erreichbarkeit und Geschwindigkeit des "
                             "Internet-Tarifs. Die abgegebenen Bewertungen werden summiert, und für jede Woche wird eine "
                             "Gesamt-Durchschnittsnote errechnet.")
            + kCrLf + kCrLf
            + QStringLiteral("Einmal wöchentlich können auch Sie Ihre Internet-Tarife bewerten. Nachdem dies geschehen "
                             "ist, überträgt Vantrel die Bewertungsergebnisse der letzten Woche für sämtliche Tarife aus "
                             "dem Internet.")
            + kCrLf + QStringLiteral("Sofern dann in der Woche zuvor Nutzer den Tarif '") + tariff
            + QStringLiteral("' bewertet haben, werden die Bewertungsergebnisse an dieser Stelle angezeigt.");
        return t;
    }
    t.hasRating = true;
    t.heading = QStringLiteral("Bewertungszeitraum:");
    // The stored date is the last day of the seven-day period, so 3 March 2007 gives a start of
    // "25.02.".
    const QDateTime day = r.field(0).toDate().toDateTime();
    t.period = format::formatDate(day.addDays(-6), QStringLiteral("dd.mm.")) + QStringLiteral(" - ")
        + format::formatDate(day, QStringLiteral("Short Date"));
    t.votes = r.field(1).toString();
    const auto grade = [](const db::Value& v) {
        // The colour follows the unrounded grade, the text shows one decimal: 2.54 reads as 2.5
        // but is black, not green.
        const float g = float(v.toDouble(0.0));
        return InkText{format::formatNumber(double(g), QStringLiteral("0.0")), gradeInk(g)};
    };
    t.reachability = grade(r.field(2));
    t.speed = grade(r.field(3));
    r.close();
    return t;
}

QUrl commentsAddress(const QUrl& serverBase, const QString& tariff)
{
    QUrl url = serverBase;
    url.setPath(QStringLiteral("/pqt7redirects/dynamic/vn2000/kommentare.pl"));
    // Every character outside the unreserved set is encoded: "&", "#", "+" and "?" in a
    // name stay part of the one value (QUrlQuery alone would leave "+" and "?" bare).
    QUrlQuery query;
    // The encoded name is plain ASCII, so fromLatin1 loses nothing; "A+B" is sent as "A%2BB".
    query.setQuery(QStringLiteral("Tarifbezeichnung=") + QString::fromLatin1(QUrl::toPercentEncoding(tariff)));
    url.setQuery(query);
    return url;
}

} // namespace vantrel::app::tariffs
