/*
 * Turns the fields of a connection row, and the totals of a read, into the German display text of
 * the list, its tips and the status bar. cellText() picks the text by column code and hands
 * amounts, data sizes and short durations to small helpers, which a new column can reuse.
 * statusPanels() and feeTotalText() do the same for the totals. Country, currency and decimals
 * come in with the options or program values; the functions keep no state of their own, so their
 * order of calls does not matter.
 */
#include "ConnectionCells.h"

#include "format/CurrencyFormat.h"
#include "format/DurationText.h"
#include "format/LocaleTable.h"
#include "format/NumberFormat.h"

namespace vantrel::app::connlist {

namespace {

QString amountCell(double value, const CellOptions& o)
{
    return format::VNFormatCurrency(Currency::fromDouble(value), o.values.iCurrencyDecimals, o.values);
}

QString twoDigits(qint64 n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// A line break, stored as CR LF or (from the properties panel) as a lone LF,
// shows as two blanks: the cell has one line.
QString commentCell(QString comment)
{
    // The pair must go first: replaced singly, CR and LF would give four blanks for one break.
    comment.replace(QStringLiteral("\r\n"), QStringLiteral("  "));
    comment.replace(QLatin1Char('\n'), QStringLiteral("  "));
    comment.replace(QLatin1Char('\r'), QStringLiteral("  "));
    return comment;
}

} // namespace

QString dataText(Currency bytes, bool inMB, int bLand)
{
    // A MB is 1024 * 1024 bytes here, so 1572864 bytes come out as one and a half MB with two
    // decimals. bLand picks the separators.
    const auto& table = format::localeTable(bLand);
    if (inMB)
        return format::formatNumber(bytes.toDouble() / 1048576.0, QStringLiteral("#,##0.00"), table) + QStringLiteral(" MB");
    return format::formatNumber(bytes, QStringLiteral("#,###"), table) + QStringLiteral(" Bytes");
}

QString shortDuration(qint64 seconds)
{
    // Hours are not cut at 24: 90000 seconds give 25:00:00. For 3725 the parts are 1 hour, 62 - 60
    // = 2 minutes and 5 seconds, so 01:02:05.
    const qint64 h = seconds / 3600;
    const qint64 m = seconds / 60 - 60 * h;
    return twoDigits(h) + QLatin1Char(':') + twoDigits(m) + QLatin1Char(':') + twoDigits(seconds % 60);
}

QString durationInWords(qint64 total)
{
    // From one hour on the seconds are dropped: 7265 gives "2 Stunden, 1 Minute". Full hours show
    // no minutes, and below one hour minutesAndSecondsText() writes the whole text.
    const qint64 h = total / 3600;
    const qint64 m = total / 60 - 60 * h;
    QString t;
    if (h == 0)
        return format::minutesAndSecondsText(total);
    t = format::formatNumber(double(h), QStringLiteral("#,#")) + QStringLiteral(" Stunde");
    if (h > 1)
        t += QLatin1Char('n');
    if (m > 0) {
        t += QStringLiteral(", ") + QString::number(m) + QStringLiteral(" Minute");
        if (m > 1)
            t += QLatin1Char('n');
    }
    return t;
}

QString infoTipText(const std::optional<QString>& kategorien, const std::optional<QString>& kommentar)
{
    if (!kategorien)
        return kommentar.value_or(QString());
    // An empty comment is treated like a missing one, so no blank lines trail. Categories that are
    // present but empty still get their label.
    if (!kommentar || kommentar->isEmpty())
        return QStringLiteral("Kategorien: ") + *kategorien;
    return QStringLiteral("Kategorien: ") + *kategorien + QStringLiteral("\r\n\r\n") + *kommentar;
}

Currency netFee(const ConnectionRow& row, const CellOptions& o)
{
    // The stored fee includes the tax, so dividing takes it out: 11.60 at 1.16 gives 10.00. The
    // year is that of the connection's begin, not today's, so old German rows keep their rate.
    double divisor = o.mwStFaktor;
    if (o.values.bLand == format::Germany && row.beginn.date().year() < 2007)
        divisor = 1.16;
    return Currency::fromDouble(double(row.fee) / divisor);
}

QString cellText(const ConnectionRow& r, const QString& code, const CellOptions& o)
{
    const auto& table = format::localeTable(o.values.bLand);
    const auto is = [&code](const char* c) { return code == QLatin1String(c); };
    // Columns a base-fee row shows like a connection.
    if (is("DAT")) {
        const QDateTime b = r.beginn.toDateTime();
        return format::formatDate(b, QStringLiteral("ddd, "), table) + format::formatDate(b, QStringLiteral("Short Date"), table);
    }
    if (is("EUR"))
        return amountCell(r.fee, o);
    if (is("CTR"))
        return format::FormatOldCurrency(Currency::fromDouble(r.fee), o.values.iCurrencyDecimals, o.values);
    if (is("CTN"))
        return format::VNFormatCurrency(netFee(r, o), o.values.iCurrencyDecimals, o.values);
    if (is("CTU"))
        return amountCell(r.feeRunning, o);
    if (is("ISP"))
        return r.provider;
    if (is("CAT"))
        return r.kategorien.value_or(QString());
    if (is("COM"))
        return r.kommentar ? commentCell(*r.kommentar) : QString();
    if (is("IPA"))
        return r.ipAdresse;
    // DST is the last column answered for both kinds of row: a base fee shows its fixed label
    // whatever verbindung holds, while a connection without a target shows the placeholder.
    if (is("DST")) {
        if (r.baseFee)
            return QStringLiteral("(Monatsgrundgebühr)");
        return r.verbindung ? *r.verbindung : QStringLiteral("(Unbekannt)");
    }
    // Base-fee rows stop here, so the codes handled below come out empty for them. A column that
    // such rows should show has to be answered above this line.
    if (r.baseFee)
        return QString();
    if (is("BEG"))
        return format::formatDate(r.beginn.toDateTime(), QStringLiteral("Long Time"), table);
    if (is("END"))
        return format::formatDate(r.ende.toDateTime(), QStringLiteral("Long Time"), table);
    // The short form is computed from the seconds; the long form is the text stored with the row,
    // so it is empty when that text is missing.
    if (is("DUR"))
        return o.dauerKurz ? shortDuration(r.dauer) : r.dauerStr.value_or(QString());
    if (is("UNT"))
        return r.einheiten ? QString::number(*r.einheiten) : QString();
    if (is("UNU"))
        return QString::number(r.unitsRunning);
    if (is("DTC"))
        return r.datenGesamt ? dataText(*r.datenGesamt, o.datenInMB, o.values.bLand) : QString();
    if (is("DTS"))
        return r.datenGesendet ? dataText(*r.datenGesendet, o.datenInMB, o.values.bLand) : QString();
    if (is("DTR"))
        return r.datenEmpfangen ? dataText(*r.datenEmpfangen, o.datenInMB, o.values.bLand) : QString();
    if (is("DTD")) {
        // Any of the three without a value leaves the difference without one.
        if (!r.datenEmpfangen || !r.datenGesendet || !r.datenGesamt)
            return QString();
        // What the total holds beyond both directions: 1000 - (400 + 500) shows 100 Bytes. Nothing
        // is shown when the two directions reach or exceed the total.
        const Currency loss = *r.datenGesamt - (*r.datenGesendet + *r.datenEmpfangen);
        if (loss <= Currency())
            return QString();
        return format::formatNumber(loss, QStringLiteral("#,###"), table) + QStringLiteral(" Bytes");
    }
    // A running sum of zero gives one blank, not an empty text, unlike the data columns above,
    // where a missing value gives an empty one.
    if (is("DTU"))
        return r.dataRunning != Currency() ? dataText(r.dataRunning, o.datenInMB, o.values.bLand) : QStringLiteral(" ");
    if (is("SEC"))
        return QString::number(r.dauer);
    return QString();
}

QString feeTotalText(const ListTotals& t, const format::ProgramValues& v)
{
    const auto f = [&](float x) { return format::VNFormatCurrency(Currency::fromDouble(x), v.iCurrencyDecimals, v); };
    return f(t.fee) + QStringLiteral("  (Telefon: ") + f(t.phone) + QStringLiteral(" · Provider: ") + f(t.provider)
           + QLatin1Char(')');
}

StatusPanels statusPanels(const ListTotals& t, const format::ProgramValues& v)
{
    StatusPanels p;
    // An empty read fills the first panel alone; the other panels stay empty strings.
    if (t.count == 0) {
        p.panel1 = QStringLiteral("Keine Verbindungen vorhanden");
        return p;
    }
    const auto& table = format::localeTable(v.bLand);
    p.panel1 = t.count == 1 ? QStringLiteral("1 Verbindung")
                            : format::formatNumber(double(t.count), QStringLiteral("#,#"), table) + QStringLiteral(" Verbindungen");
    p.panel2 = durationInWords(t.duration);
    p.panel3 = format::VNFormatCurrency(Currency::fromDouble(t.fee), v.iCurrencyDecimals, v);
    // The panel shows hundredths of a MB, so its tip carries the byte count. Without data both
    // stay empty.
    if (t.data > Currency()) {
        p.panel4 = format::formatNumber(t.data.toDouble() / 1048576.0, QStringLiteral("#,##0.00"), table)
                   + QStringLiteral(" MB Daten");
        p.panel4Tip = format::formatNumber(t.data, QStringLiteral("#,##0"), table) + QStringLiteral(" Bytes");
    }
    // Zero units match neither branch and leave the panel empty.
    if (t.units > 1)
        p.panel5 = format::formatNumber(double(t.units), QStringLiteral("#,#"), table) + QStringLiteral(" Tarifeinheiten");
    else if (t.units == 1)
        p.panel5 = QStringLiteral("1 Tarifeinheit");
    return p;
}

} // namespace vantrel::app::connlist
