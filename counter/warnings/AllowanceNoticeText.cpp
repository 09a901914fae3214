/*
 * Composes the notice for one of four events: maximum fee reached, allowance refilled, free volume
 * used up or free minutes used up. make() tests for them in that order and returns from the first
 * that fits, so a later branch relies on the earlier ones having been ruled out. Besides the
 * German texts, the result says what should change on the meter window; applying that is left to
 * the caller. The two helpers turn byte counts into the figures and units of the wording.
 */
#include "AllowanceNoticeText.h"

#include "format/CurrencyFormat.h"
#include "meter/MeterText.h"
#include "types/Currency.h"

namespace vantrel::warnings {

// The same 1073741824 bytes read as 1024 with basis 1024 and as 1073 with any other basis.
qint64 allowanceMegabytes(qint64 bytes, int basis)
{
    return basis == 1024 ? bytes / 1048576 : bytes / 1000000;
}

// Exact sizes are tested first because the general rules would word them differently: 1073741824
// is also a multiple of 1048576 and would read as 1024 MB.
QString dataUnitText(qint64 unit, int bLand)
{
    if (unit == 1048576)
        return QStringLiteral(" pro MB");
    if (unit == 1000000)
        return QStringLiteral(" pro 1000 KB");
    if (unit == 1073741824)
        return QStringLiteral(" pro GB");
    // 2097152 leaves no remainder and gives 2 MB without decimals. A unit of 0 would also land
    // here, as 0 MB, but make() asks only for units above 0.
    if (unit % 1048576 == 0)
        return QStringLiteral(" pro ") + QString::number(unit / 1048576) + QStringLiteral(" MB");
    // For other sizes one decimal is kept: 1572864 / 1048576 is 1.5.
    return QStringLiteral(" pro ") + meter::text::number(double(unit) / 1048576.0, QStringLiteral("#.0"), bLand)
        + QStringLiteral(" MB");
}

AllowanceNoticeText AllowanceNoticeText::make(const AllowanceNoticeInput& in, const format::ProgramValues& v)
{
    AllowanceNoticeText t;
    const QString cr = QStringLiteral("\n");
    const QString date = meter::text::dayMonth(in.nextBillingDate, v.bLand);
    // This special value must be caught before the general test for a non-empty RefillProvider,
    // which would take it for a refill. meterChange stays None.
    if (in.RefillProvider == QLatin1String("Alla guud")) {
        const QString p = in.provName;
        t.heading = QStringLiteral("Maximalgebühr");
        t.text = QStringLiteral("Sie haben eben das monatliche Maximum für Gebühren bei ") + p + QStringLiteral(" erreicht. ") + cr + cr
            + QStringLiteral("Sie können ab sofort ") + p + QStringLiteral(" bis zum nächsten Abrechnungstag am ") + date
            + QStringLiteral(" nutzen, ohne dass zusätzliche Gebühren anfallen.");
        return t;
    }
    if (!in.RefillProvider.isEmpty()) {
        const RefilledAllowance& r = in.refill;
        // A row without a tariff name falls back to RefillProvider.
        const QString tariff = r.tariff.isEmpty() ? in.RefillProvider : r.tariff;
        if (in.bIsTraffic) {
            t.heading = QStringLiteral("Freivolumen neu aufgefüllt!");
            t.text = QStringLiteral("Ihr Freivolumenkontingent bei ") + tariff
                + QStringLiteral(" wurde inzwischen neu aufgefüllt. Für den aktuellen Abrechnungsmonat stehen Ihnen nun wieder ")
                + QString::number(allowanceMegabytes(r.DatenvolumenZeitraumKontingentBytes, r.DatenvolumenBasis))
                + QStringLiteral(" MB an freiem Datenvolumen zur Verfügung.") + cr + cr
                + QStringLiteral("Volumenbasierte Gebühren fallen bei der Nutzung von ") + tariff
                + QStringLiteral(" erst dann wieder an, sobald Sie Ihr eben neu erhaltenes Freivolumen verbraucht haben werden.");
            t.meterChange = MeterChange::ShowVolume;
        } else {
            // The allowance is held in seconds, so 72000 is shown as 1200 minutes; a remainder
            // below a full minute is cut off.
            t.heading = QStringLiteral("Freiminuten neu aufgefüllt!");
            t.text = QStringLiteral("Ihr Freiminutenkontingent bei ") + tariff
                + QStringLiteral(" wurde inzwischen neu aufgefüllt. Für den aktuellen Abrechnungsmonat stehen Ihnen nun wieder ")
                + QString::number(r.Freisekunden / 60) + QStringLiteral(" Freiminuten zur Verfügung.") + cr + cr
                + QStringLiteral("Zeitabhängige Gebühren fallen bei der Nutzung von ") + tariff
                + QStringLiteral(" erst dann wieder an, sobald Sie Ihre eben neu erhaltenen Freiminuten verbraucht haben werden.");
            t.meterChange = MeterChange::ShowFreeTime;
        }
        return t;
    }
    // From here on RefillProvider is empty, which means that an allowance has just run out.
    const QString p = in.provName;
    if (in.bIsTraffic) {
        const QString mb = QString::number(allowanceMegabytes(in.cProvTrafficKontingent, in.lProvDatenvolumenBasis));
        // Without a data unit there is no price to name: priceText stays empty and the text does
        // without the bracket.
        if (in.cTrafficEinheitBytes > 0) {
            const Currency price = Currency::fromDouble(double(in.slTrafficEinheitPreis));
            // Switzerland gets a currency amount with three decimals. Elsewhere the price is
            // multiplied by 100 to give cents, so 0.02 for a unit of 1048576 bytes becomes 2.00
            // Cent pro MB, with the number written as bLand requires.
            const QString priceText = v.bLand == format::Switzerland
                ? format::VNFormatCurrency(price, 3, v)
                : meter::text::number(double(in.slTrafficEinheitPreis) * 100.0, QStringLiteral("0.00"), v.bLand)
                    + QStringLiteral(" Cent");
            t.priceText = priceText + dataUnitText(in.cTrafficEinheitBytes, v.bLand);
            t.text = QStringLiteral("Sie haben eben Ihr monatliches Freivolumen bei ") + p
                + QStringLiteral(" aufgebraucht. Ab sofort fallen Gebühren auf Datenvolumenbasis an (") + t.priceText
                + QStringLiteral(").") + cr + cr + QStringLiteral("Sie erhalten am ") + date + QStringLiteral(" erneut ") + mb
                + QStringLiteral(" MB an Freivolumen bei ") + p + QStringLiteral(".");
        } else {
            t.text = QStringLiteral("Sie haben eben Ihr monatliches Freivolumen bei ") + p + QStringLiteral(" aufgebraucht.") + cr
                + cr + QStringLiteral("Sie erhalten am ") + date + QStringLiteral(" erneut ") + mb
                + QStringLiteral(" MB an Freivolumen bei ") + p + QStringLiteral(".");
        }
        t.lblFreivolumenVoll = QStringLiteral("Ihr ") + p
            + QStringLiteral("-Freivolumen ist für diesen Abrechnungsmonat aufgebraucht. Sie erhalten am ") + date
            + QStringLiteral(" erneut ") + mb + QStringLiteral(" MB an Freivolumen.");
        t.heading = QStringLiteral("Freivolumen aufgebraucht!");
        t.meterChange = MeterChange::VolumeUsedUp;
        return t;
    }
    // Seconds despite the name: 36000 gives 600 minutes.
    const QString g = QString::number(in.ProvFreiminutenGesamt / 60);
    // Decides whether the time charge is described on its own or as coming on top of the telephone
    // charges. The second wording closes with a caution about cost and leaves the date of the next
    // allowance to lblFreistundenVoll.
    if (in.provEnthaeltTelgebuehren) {
        t.text = QStringLiteral("Sie haben eben Ihre monatlichen Freiminuten bei ") + p
            + QStringLiteral(" aufgebraucht. Ab sofort fallen auch zeitabhängige ") + p
            + QStringLiteral("-Gebühren während der Verbindung an (zur Zeit ") + in.rateText + QStringLiteral(").") + cr + cr
            + QStringLiteral("Sie erhalten am ") + date + QStringLiteral(" erneut ") + g + QStringLiteral(" Freiminuten bei ") + p
            + QStringLiteral(".");
    } else {
        t.text = QStringLiteral("Sie haben eben Ihre monatlichen Freiminuten bei ") + p
            + QStringLiteral(" aufgebraucht. Ab sofort fallen zuzüglich zu den Telefongebühren auch zeitabhängige ") + p
            + QStringLiteral("-Gebühren während der Verbindung an (zur Zeit ") + in.rateText + QStringLiteral(").") + cr + cr
            + QStringLiteral("Bitte denken Sie daran, dass diese zeitabhängigen Providergebühren eine erhebliche finanzielle Zusatzbelastung darstellen können!");
    }
    t.lblFreistundenVoll = QStringLiteral("Ihre ") + p
        + QStringLiteral("-Freiminuten sind für diesen Abrechnungsmonat aufgebraucht. Sie erhalten am ") + date
        + QStringLiteral(" erneut ") + g + QStringLiteral(" Freiminuten.");
    // The sound flag is handed on here alone; the branches above return with playSound still
    // false.
    t.playSound = in.soundFlags;
    t.heading = QStringLiteral("Freiminuten aufgebraucht!");
    t.meterChange = MeterChange::FreeTimeUsedUp;
    return t;
}

} // namespace vantrel::warnings
