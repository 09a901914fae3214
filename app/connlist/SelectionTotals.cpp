/*
 * Adds up the selected rows and words the sums for the status panels. sumSelection reads the
 * packed rows directly, so no ConnectionRow is built per row, and its result goes into
 * selectionPanels. With no selection, wholeListPanels starts from the finished list totals instead
 * and adds only the tooltip of the fee panel.
 */
#include "SelectionTotals.h"

#include "format/CurrencyFormat.h"
#include "format/LocaleTable.h"
#include "format/NumberFormat.h"

namespace vantrel::app::connlist {

SelectionSums sumSelection(const ConnectionRows& rows, const std::vector<int>& selected)
{
    SelectionSums s;
    bool anyUnmarked = false;
    for (const int i : selected) {
        if (i < 0 || i >= int(rows.size()))
            continue;   // a row that is gone adds nothing
        const PackedRow& r = rows.packed(size_t(i));
        // The first position that still exists; it is the topmost row only because the caller
        // passes positions in list order.
        if (s.firstRow < 0)
            s.firstRow = i;
        ++s.selected;
        s.seconds += r.dauer;
        s.fee += r.fee;
        // A base fee row adds zero here, whatever data amount it stores.
        s.data += r.datenListe();
        s.units += r.einheitenListe;
        // A base fee row counts as unmarked even when its marked flag is set, so one of them makes
        // allMarked false.
        if (r.baseFee || !r.marked)
            anyUnmarked = true;
    }
    s.allMarked = s.selected > 0 && !anyUnmarked;
    return s;
}

QString selectionDurationText(qint64 seconds)
{
    return durationInWords(seconds == 0 ? 1 : seconds);
}

namespace {

void dataPanel(StatusPanels& p, Currency bytes, const format::LocaleTable& table)
{
    // Without data the panel and its tooltip stay empty. 1572864 bytes divide to 1.5 and show two
    // decimals, while the tooltip gives the exact count.
    if (bytes > Currency()) {
        p.panel4 = format::formatNumber(bytes.toDouble() / 1048576.0, QStringLiteral("#,##0.00"), table)
                   + QStringLiteral(" MB Daten");
        p.panel4Tip = format::formatNumber(bytes, QStringLiteral("#,##0"), table) + QStringLiteral(" Bytes");
    }
}

QString unitsText(qint32 units, const format::LocaleTable& table)
{
    if (units > 1)
        return format::formatNumber(double(units), QStringLiteral("#,#"), table) + QStringLiteral(" Tarifeinheiten");
    return units == 1 ? QStringLiteral("1 Tarifeinheit") : QString();
}

} // namespace

StatusPanels selectionPanels(const SelectionSums& s, const ConnectionRow* single, const format::ProgramValues& v)
{
    const auto& table = format::localeTable(v.bLand);
    StatusPanels p;
    p.panel3 = format::VNFormatCurrency(Currency::fromDouble(s.fee), v.iCurrencyDecimals, v);
    // A lone base fee row shows only its fee and this label; duration, data and units stay empty.
    if (single && single->baseFee) {
        p.panel1 = QStringLiteral("Monatsgrundgebühr markiert");
        return p;
    }
    p.panel1 = s.selected == 1 ? QStringLiteral("1 Verbindung markiert")
                               : format::formatNumber(double(s.selected), QStringLiteral("#,#"), table)
                                     + QStringLiteral(" Verbindungen markiert");
    p.panel2 = selectionDurationText(s.seconds);
    dataPanel(p, s.data, table);
    p.panel5 = unitsText(s.units, table);
    return p;
}

StatusPanels wholeListPanels(const ListTotals& t, const QString& gebuehrenSummeText, const format::ProgramValues& v)
{
    StatusPanels p = statusPanels(t, v);
    if (t.count > 0 && !gebuehrenSummeText.isEmpty()) {
        // For "5,00 (3,00 + 2,00)" open is 5, mid starts behind the bracket, and chop drops the
        // closing one, leaving "3,00 + 2,00".
        const int open = int(gebuehrenSummeText.indexOf(QLatin1Char('(')));
        p.panel3Tip = gebuehrenSummeText.mid(open + 1);
        p.panel3Tip.chop(1);
    }
    return p;
}

} // namespace vantrel::app::connlist
