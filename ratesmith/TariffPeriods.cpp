/*
 * Turns stored tariff periods into the texts of the period list, hands their hours to the coverage
 * rules, and checks a filled-in period dialog. checkPeriodEntry is a chain of tests that stops at
 * the first failure and returns its message with the field to focus; the period to write is filled
 * in only after the last test, the overlap with the listed lines, has passed. The functions keep
 * no state: prices, hours and the locale table come in as arguments and the results go back by
 * value.
 */
#include "TariffPeriods.h"

#include <array>
#include <cmath>

#include "EntryNumbers.h"
#include "format/NumberFormat.h"
#include "tariff/PeriodRules.h"

namespace vantrel::ratesmith {

QString periodTableName(DayType day)
{
    return day == DayType::Werktage ? QStringLiteral("Providertarife Werktage")
                                    : QStringLiteral("Providertarife Wochenenden");
}

PeriodListTexts periodListTexts(const TariffPeriod& p, const QString& sWaehrung, const format::LocaleTable& table)
{
    PeriodListTexts t;
    t.beginn = QString::number(p.beginn) + QStringLiteral(" Uhr");
    t.ende = QString::number(p.ende) + QStringLiteral(" Uhr");
    // Euro prices are shown in cents, so 0.02 becomes 2 before formatting; other currencies stay
    // in their main unit and get the passed symbol appended.
    if (sWaehrung != QStringLiteral("€"))
        t.gebuehren = format::formatNumber(p.gebuehren, QStringLiteral("0.00##"), table) + QLatin1Char(' ') + sWaehrung;
    else
        t.gebuehren = format::formatNumber(p.gebuehren.mulDiv(100, 1), QStringLiteral("0.0###"), table)
            + QStringLiteral(" Cent");
    if (p.zeiteinheit == 1)
        t.pro = QStringLiteral("Minute");
    else if (p.zeiteinheit == 60)
        t.pro = QStringLiteral("Stunde");
    else
        t.pro = QString::number(p.zeiteinheit) + QStringLiteral(" Minuten");
    // A Null increment shows as Minutentakt. Comparing doubles with == works because 1, 60 and
    // 3600 are held exactly; a value such as 90 falls through to the text with the number.
    const double takt = p.abrechnungstakt.value_or(60.0);
    if (takt == 60.0)
        t.abrechnung = QStringLiteral("Minutentakt");
    else if (takt == 1.0)
        t.abrechnung = QStringLiteral("Sekundengenau");
    else if (takt == 3600.0)
        t.abrechnung = QStringLiteral("Stundenweise");
    else
        t.abrechnung = localeNumberText(takt, table) + QStringLiteral("-Sekundentakt");
    return t;
}

namespace {

std::vector<tariff::HourSpan> spans(const std::vector<TariffPeriod>& periods)
{
    std::vector<tariff::HourSpan> out;
    for (const TariffPeriod& p : periods)
        out.push_back({p.beginn, p.ende});
    return out;
}

} // namespace

bool coversWholeDay(const std::vector<TariffPeriod>& periods)
{
    return tariff::coversWholeDay(spans(periods));
}

CoverageFault coverageFault(const std::vector<TariffPeriod>& weekdays, const std::vector<TariffPeriod>& weekends)
{
    return tariff::coverageFault(spans(weekdays), spans(weekends));
}

namespace {

// ok and period keep their defaults, so a caller must test ok before using period.
PeriodCheck fail(const QString& message, PeriodField focus)
{
    PeriodCheck c;
    c.message = message;
    c.focus = focus;
    return c;
}

} // namespace

PeriodCheck checkPeriodEntry(const PeriodEntry& e, const QString& name, int bLand, const format::LocaleTable& table,
                             const std::vector<std::pair<int, int>>& listed, int ursprungIndex)
{
    const QString hours23 = QStringLiteral("Geben Sie eine Stunde zwischen 0 und 23 Uhr an.");
    const QString hours24 = QStringLiteral("Geben Sie eine Stunde zwischen 0 und 24 Uhr an.");
    // These values stand for a whole day; with ganztags set the hour texts are not read at all.
    long long beginn = 0, ende = 24;
    if (!e.ganztags) {
        beginn = leadingWholeNumber(e.beginnText);
        ende = leadingWholeNumber(e.endeText);
        // A result of 0 counts only if the trimmed text is exactly "0", so a text like "abc" or
        // "00" that reads as 0 is refused instead of passing as midnight.
        if (beginn == 0 && e.beginnText.trimmed() != QStringLiteral("0"))
            return fail(hours23, PeriodField::Beginn);
        if (beginn < 0 || beginn > 23)
            return fail(hours23, PeriodField::Beginn);
        // An end of 0 passes this range but not the two tests below: with a start of 0 it is
        // identical, with a later start it lies before it. A period up to midnight therefore has
        // to end at 24.
        if (ende == 0 && e.endeText.trimmed() != QStringLiteral("0"))
            return fail(hours24, PeriodField::Ende);
        if (ende < 0 || ende > 24)
            return fail(hours24, PeriodField::Ende);
        if (beginn == ende)
            return fail(QStringLiteral("Beginn und Ende der Tarifzeit können nicht identisch sein\r"
                                       "und müssen mindestens eine Stunde auseinanderliegen!"),
                        PeriodField::Ende);
        if (ende < beginn)
            return fail(QStringLiteral(
                            "Das Ende der Tarifzeit muss nach dem Beginn liegen!\r\rHinweis: Wenn Sie eine Tarifzeit "
                            "eingeben möchten, die einen Tageswechsel enthält (z. B. von 20 bis 8 Uhr), dann teilen "
                            "Sie die Tarifzeit in zwei Tarifzeiten auf: Geben Sie den Teil vor Mitternacht (z. B. von "
                            "20 bis 24 Uhr) und den Teil nach Mitternacht (z. B. von 0 bis 8 Uhr) als jeweils eigene "
                            "Tarifzeit ein."),
                        PeriodField::Ende);
    }

    long long zeiteinheit = 1;
    switch (e.unit) {
    case PeriodEntry::Unit::Minute: zeiteinheit = 1; break;
    case PeriodEntry::Unit::Stunde: zeiteinheit = 60; break;
    case PeriodEntry::Unit::Mehrere: zeiteinheit = leadingWholeNumber(e.intervallText); break;
    }
    // Only the Mehrere choice can fail here, as 1 and 60 lie inside the range.
    if (zeiteinheit < 1 || zeiteinheit > 300)
        return fail(QStringLiteral("Geben Sie für die Gebührenangabe einen Wert zwischen 1 und 300 Minuten an!"),
                    PeriodField::Intervall);

    double takt = 60.0;
    switch (e.takt) {
    case PeriodEntry::Takt::Stundenweise: takt = 3600.0; break;
    case PeriodEntry::Takt::Minutentakt: takt = 60.0; break;
    case PeriodEntry::Takt::Sekundengenau: takt = 1.0; break;
    // Rounding to single comes before the range test, so 7200.0001 becomes 7200 and passes.
    case PeriodEntry::Takt::Sekunden: takt = float(leadingNumber(e.taktText)); break;   // kept as a single
    }
    if (takt < 1.0 || takt > 7200.0)
        return fail(QStringLiteral("Geben Sie für den Abrechnungstakt einen Wert zwischen 1 und 7200 Sekunden an!"),
                    PeriodField::TaktIntervall);

    if (e.betragText.trimmed().isEmpty())
        return fail(QStringLiteral("Geben Sie die Gebühren an, die für die Nutzung von ") + name
                        + QStringLiteral(" in der angegebenen Tarifzeit anfallen."),
                    PeriodField::Betrag);
    std::optional<Currency> amount = localeCurrency(e.betragText, table);
    // Small units are converted before the limit is tested, so the limits are in the main unit:
    // 10000 Cent become 100 and pass, 10001 become 100.01 and exceed 100.
    if (amount && e.inSmallUnit)
        amount = amount->mulDiv(1, 100);
    if (!amount)
        return fail(QStringLiteral("Geben Sie einen gültigen Geldbetrag an, der von ") + name
                        + QStringLiteral(" in der angegebenen Tarifzeit pro Zeiteinheit berechnet wird (z. B. '0,02' "
                                         "für 2 Cent pro Minute)."),
                    PeriodField::Betrag);
    struct Limit { int units; const char* text; };
    static constexpr Limit kLimits[] = {{100, "Sie können maximal 100 DM als Betrag festlegen!"},
                                        {700, "Sie können maximal 700 Schilling als Betrag festlegen!"},
                                        {100, "Sie können maximal 100 sFr. als Betrag festlegen!"}};
    // bLand picks the row of kLimits; the range test keeps the index inside the array, and a value
    // outside 0 to 2 means no upper limit. The limit itself is still allowed.
    if (bLand >= 0 && bLand <= 2 && *amount > Currency::fromUnits(kLimits[bLand].units))
        return fail(QString::fromUtf8(kLimits[bLand].text), PeriodField::Betrag);

    for (size_t i = 0; i < listed.size(); ++i) {
        // i counts from 0, ursprungIndex from 1. Without the skip an edited period would collide
        // with its own old hours, for instance when 8 to 18 is changed to 8 to 20.
        if (int(i) + 1 == ursprungIndex)
            continue;
        const auto [s, en] = listed[i];
        if (tariff::overlaps({int(beginn), int(ende)}, {s, en}))
            return fail(QStringLiteral("Ihre eben angegebene Tarifzeit überschneidet sich mit einer bereits "
                                       "vorhandenen Tarifzeit von ")
                            + name
                            + QStringLiteral("! \rGeben Sie entweder andere Beginn- und Endzeiten für die Tarifzeit "
                                             "an, oder löschen bzw. korrigieren Sie diejenige Tarifzeit, mit der sich "
                                             "Ihre eben angegebene Tarifzeit überschneidet."),
                        PeriodField::Beginn);
    }

    PeriodCheck ok;
    ok.ok = true;
    ok.period.beginn = int(beginn);
    ok.period.ende = int(ende);
    ok.period.gebuehren = *amount;
    ok.period.zeiteinheit = zeiteinheit;
    ok.period.abrechnungstakt = takt;
    return ok;
}

} // namespace vantrel::ratesmith
