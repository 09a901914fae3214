/*
 * Builds the texts and the window position of a download calculator purely from the values passed
 * in.
 */
#include "DownloadCost.h"

#include "format/CurrencyFormat.h"
#include "meter/MeterText.h"
#include "types/Currency.h"

#include <QRegularExpression>

namespace vantrel::warnings {

double downloadSize(const QString& text)
{
    // Only the start of the text has to be a number: "12.5 MB" gives 12.5, but "1,5" stops at the
    // comma and gives 1.
    static const QRegularExpression lead(QStringLiteral("^\\s*([+-]?(\\d+\\.?\\d*|\\.\\d+))"));
    const auto m = lead.match(text);
    return m.hasMatch() ? m.captured(1).toDouble() : 0.0;
}

QString downloadCostText(const QString& sizeText, float price, const format::ProgramValues& v)
{
    const float a = float(downloadSize(sizeText)) * price;
    const QString head = QStringLiteral("Downloadkosten:  ");
    // Tested before the Cent case, so small Swiss amounts stay in the currency format.
    if (v.bLand == format::Switzerland)
        return head + format::VNFormatCurrency(Currency::fromDouble(double(a)), 3, v);
    // A size of 5 at 0.0049 per MB costs 0.0245 and is shown as 2.45 in Cent.
    if (a < 1.0f)
        return head + meter::text::number(double(a * 100.0f), QStringLiteral("0.0#"), v.bLand) + QStringLiteral(" Cent");
    return head + format::VNFormatCurrency(Currency::fromDouble(double(a)), 2, v);
}

QString downloadTariffText(const QString& tariff, const QString& rate, bool rateVisible)
{
    if (rateVisible && !rate.isEmpty())
        return QStringLiteral("Aktueller Tarif: ") + tariff + QStringLiteral("  (") + rate + QLatin1Char(')');
    return QStringLiteral("Aktueller Tarif: ") + tariff + QStringLiteral("  (noch Freivolumen übrig)");
}

QPoint downloadCalculatorPosition(int left, int top, bool stored, int w, int h, int sw, int sh)
{
    if (!stored) {
        left = (sw - w) / 2;
        top = (sh - h) / 2 - 200;
    }
    // With a width of 5000 on a screen of 15000, a stored left of 12000 would end at 17000 and is
    // moved to 9800.
    if (left + w > sw)
        left = sw - w - 200;
    if (top + h > sh)
        top = sh - h - 500;
    return {left, top};
}

} // namespace vantrel::warnings
