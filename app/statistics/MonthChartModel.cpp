/*
 * Turns the figures of a month into what the chart shows: axis maximum and labels, bar and share
 * values, colours, unit and totals text. ChartHover picks the read-out for a pointer position and
 * places its label. The free functions work from their arguments alone, whereas ChartHover
 * remembers the day shown, whether the share or the whole is displayed, and a reference height, so
 * that small pointer movements leave the label where it is. Positions are chart units, with y
 * growing downwards.
 */
#include "MonthChartModel.h"

#include "format/CurrencyFormat.h"
#include "format/LocaleTable.h"
#include "format/NumberFormat.h"

#include <cmath>

namespace vantrel::app::statistics {

std::optional<double> axisTop(int type, const MonthData& m)
{
    if (type == Gebuehren) {
        if (m.maxFee <= 0)
            return std::nullopt;
        if (m.maxFee < 2)
            return 2.0;
        if (m.maxFee < 4)
            return 4.0;
        // The next even number above the maximum: 5.3 gives 2 × (2 + 1) = 6, and exactly 6 gives
        // 8, so the highest bar stays below the top.
        return 2.0 * (std::floor(m.maxFee / 2.0) + 1.0);
    }
    if (type == Verbindungsdauer) {
        if (m.maxMinutes <= 0)
            return std::nullopt;
        // The integer division is intended: 45 minutes give 20 × (2 + 1) = 60, and 60 give 80. The
        // top is thus a multiple of 20, and each of the 20 axis steps is a whole number of
        // minutes.
        return 20.0 * (m.maxMinutes / 20 + 1);
    }
    if (m.maxMegabytes <= 0)
        return std::nullopt;
    if (m.maxMegabytes < 3)
        return 3.0;
    // Steps of five: 12 MB give 15, and exactly 15 give 20.
    return 5.0 * (std::floor(m.maxMegabytes / 5.0) + 1.0);
}

QStringList axisLabels(int type, double top, const format::ProgramValues& values)
{
    QStringList labels;
    const float step = float(top / 20.0);
    float v = 0;
    // Only a top divisible by 20 has whole steps: 40 steps by 2, while 6 steps by 0.3 and needs
    // decimals. The first label stays a bare 0 either way.
    const bool decimals = type != Verbindungsdauer && qint64(top) % 20 != 0;
    const auto& table = format::localeTable(values.bLand);
    for (int i = 0; i < 21; ++i) {
        if (decimals && v > 0)
            labels << format::formatNumber(double(v), QStringLiteral("##0.00"), table);
        else if (double(v) == std::floor(double(v)))
            labels << QString::number(qint64(v));
        else
            labels << QString::number(double(v), 'g', 7).replace(QLatin1Char('.'), table.decimalSeparator);
        v += step;
    }
    return labels;
}

double barValue(int type, const MonthDay& d)
{
    if (type == Gebuehren)
        return d.fee;
    if (type == Verbindungsdauer)
        return double(d.seconds) / 60.0;
    // One field serves all three volume types, because readMonth has already read the column that
    // belongs to the type.
    return d.megabytes;
}

double shareValue(int type, const MonthDay& d)
{
    if (type == Gebuehren)
        return d.shareFee;
    if (type == Verbindungsdauer)
        return double(d.shareSeconds) / 60.0;
    return d.shareMegabytes;
}

ChartColours chartColours(int type)
{
    if (type == Gebuehren)
        return {QColor(152, 24, 88), QColor(221, 112, 2), QColor(253, 138, 23)};
    if (type == Verbindungsdauer)
        return {QColor(16, 84, 120), QColor(33, 156, 231), QColor(106, 189, 238)};
    return {QColor(3, 116, 39), QColor(5, 207, 71), QColor(9, 249, 86)};
}

QString unitText(int type, const format::ProgramValues& values)
{
    if (type == Gebuehren)
        return values.sWaehrung == QStringLiteral("€") ? QStringLiteral("Euro") : values.sWaehrung;
    if (type == Verbindungsdauer)
        return QStringLiteral("min.");
    return QStringLiteral("MB");
}

QString totalsLine(const MonthData& m, const QString& target, bool stackedChecked, const format::ProgramValues& values)
{
    if (m.totalBytes <= Currency() && m.totalFees <= 0)
        return {};
    const auto& table = format::localeTable(values.bLand);
    const QString dot = QStringLiteral(" \u00B7 ");
    QString text = minutesText(qint64(m.totalSeconds) / 60) + dot
                   + format::VNFormatCurrency(Currency::fromDouble(m.totalFees), 2, values);
    if (m.totalUnits > 0)
        text += dot + format::formatNumber(m.totalUnits, QStringLiteral("#,#"), table) + QStringLiteral(" Tarifeinheiten");
    if (m.totalBytes.toDouble() > 1048576.0)
        text += dot + format::formatNumber(m.totalBytes.toDouble() / 1048576.0, QStringLiteral("#,0.00"), table)
                + QStringLiteral(" MB Volumen");
    else if (m.totalBytes != Currency())
        text += dot + format::formatNumber(m.totalBytes, QStringLiteral("#,##0"), table) + QStringLiteral(" Bytes Volumen");
    // Only an unstacked selection limits the totals to one target. In stacked mode readMonth sums
    // all targets, so the target's name would be wrong here.
    if (target != QStringLiteral("(Alle)") && !stackedChecked)
        return QStringLiteral("Monatssummen für ") + target + QStringLiteral(": ") + text;
    return QStringLiteral("Monatssummen: ") + text;
}

void ChartHover::move(double x, double y, const MonthData& month, const std::array<int, 32>& bars,
                      const std::array<int, 32>& shares, const std::function<double(const QString&)>& textWidth)
{
    // Each day owns a strip 120 units wide around its bar. The bar of day 1 runs from 335 to 415,
    // and both (335 − 202) / 120 and (415 − 202) / 120 give 1; day 2 begins at about 442.
    m_zeigerTag = int(std::nearbyint(x - 202.0)) / 120;
    if (m_zeigerTag < 1 || m_zeigerTag > 31) {
        m_angezeigterTag = 0;
        return;
    }
    const int day = m_zeigerTag;
    // While this holds, the two returns below leave the label alone as long as the pointer stays
    // in the same part of the bar, which keeps it from following every small movement.
    const bool near = std::abs(m_infoBezugY - y) < 300 && m_zeigerTag == m_angezeigterTag;
    if (m_anteilInfoAngezeigt && near && y > shares[size_t(day)])
        return;
    if (!m_anteilInfoAngezeigt && near && bars[size_t(day)] < y && y < shares[size_t(day)])
        return;
    if (m_anteilInfoAngezeigt && m_zeigerTag != m_angezeigterTag)
        m_anteilInfoAngezeigt = false;
    m_readout.visible = false;
    m_angezeigterTag = m_zeigerTag;
    const MonthDay& d = month.day[size_t(day)];
    const QString& current = m_anteilInfoAngezeigt ? d.infoAnteil : d.infoGesamt;
    // Resetting the day makes the next move evaluate the position afresh instead of taking one of
    // the early returns above.
    if (day > month.days || y < 100 || y > 1900 || y < bars[size_t(day)] || current.isEmpty()) {
        m_angezeigterTag = 0;
        return;
    }
    m_readout.left = x - 50;
    // A share top of 0 means no share, so the pointer always counts as inside it and infoAnteil is
    // used. That is right for such a day, since readMonth then leaves it equal to infoGesamt.
    if (y > shares[size_t(day)]) {
        m_readout.text = QLatin1Char(' ') + d.infoAnteil + QLatin1Char(' ');
        m_anteilInfoAngezeigt = true;
    } else {
        m_readout.text = QLatin1Char(' ') + d.infoGesamt + QLatin1Char(' ');
        m_anteilInfoAngezeigt = false;
    }
    // Low in the chart the label goes above the pointer instead of below it: y = 1700 becomes 1400
    // and puts the label at 1550, while y = 1600 puts it at 1750.
    if (y > 1650)
        y -= 300;
    m_infoBezugY = std::nearbyint(y);
    const double width = textWidth(m_readout.text);
    // Shifts the label left until it ends at the chart's right edge: 3800 with a width of 500
    // becomes 3500.
    if (m_readout.left + width > 4000)
        m_readout.left = 4000 - width;
    m_readout.top = y + 150;
    m_readout.visible = true;
}

void ChartHover::pointerOnReadout()
{
    // A low label jumps up, others move down. After a jump up the reference height is 0, so a
    // pointer at 300 or lower in the chart has the label placed anew by the next move.
    if (m_readout.top > 1650) {
        m_readout.top -= 150;
        m_infoBezugY = 0;
    } else {
        m_readout.top += 150;
        m_infoBezugY = std::nearbyint(m_readout.top);
    }
}

void ChartHover::hide()
{
    m_readout.visible = false;
}

} // namespace vantrel::app::statistics
