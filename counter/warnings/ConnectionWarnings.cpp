/*
 * Compares the running totals of a connection with stored next thresholds and, when one is
 * reached, shows a window or plays a sound and moves that threshold on. setUp has to come first,
 * because it copies the options and works out the starting thresholds. The charge, budget and
 * allowance thresholds live in the MeterState, while those for time, data and disconnect
 * suggestions live in m_w. The windows receive both, so the type or amount to show is written to
 * m_w before each such call.
 */
#include "ConnectionWarnings.h"

#include "format/NumberFormat.h"
#include "sys/Clock.h"
#include "sys/SoundPlayer.h"

#include <cmath>

#include <stdexcept>

namespace vantrel::warnings {

// Integer division drops the started step and the added 1 goes past it: with a step of 100, 250
// gives 300 and 300 gives 400.
qint64 smallestMultipleAbove(qint64 used, qint64 step)
{
    if (step <= 0)
        return 0;
    // Division truncates toward zero, so -250 with step 100 would give -100; a negative total gets
    // the first positive step instead.
    if (used < 0)
        return step;
    return (used / step + 1) * step;
}

ConnectionWarnings::ConnectionWarnings(const sys::Clock& clock, sys::SoundPlayer* sound, WarningWindows* windows)
    : m_clock(clock), m_sound(sound), m_windows(windows)
{
    if (!m_windows)
        throw std::invalid_argument("ConnectionWarnings: no warning windows");
}

void ConnectionWarnings::setUp(meter::MeterState& s, const WarningOptions& o, const QString& currency)
{
    m_o = o;
    m_currency = currency;
    // A fresh state also clears the break bases, so without TrennenGanztags the suggestions count
    // from 0 for this connection.
    m_w = WarningState();
    m_w.Viertelstundengong = o.Viertelstundengong;
    m_w.Gebuehrenwarner = o.Gebuehrenwarner;
    m_w.bDatenwarner = o.bDatenwarner;
    m_w.TrennenGanztags = o.TrennenGanztags;

    s.warngeldbetrag = o.chargeStep;
    m_w.Viertelstundensek = o.timeStep;
    m_w.lDatenwarnungMBSumme = o.DataWarningMB;

    if (o.TimeBreak || o.MoneyBreak) {
        // The day's totals become a base that suggestions() adds to those of the connection, so
        // the limits then apply to the whole day.
        if (o.TrennenGanztags) {
            m_w.breakBaseCharge = s.daySum;
            m_w.breakBaseSeconds = qint32(s.todayDuration);
        }
        // With a base of 4000 seconds and a step of 3600 the next suggestion is at 7200, which is
        // 3200 seconds into this connection.
        m_w.nextDurationSuggestion = qint32(smallestMultipleAbove(m_w.breakBaseSeconds, o.breakStep));
        m_w.nextChargeSuggestion =
            Currency::fromRaw(smallestMultipleAbove(m_w.breakBaseCharge.raw(), o.moneyBreakStep.raw()));
    }

    // Alarms come at each quarter or each tenth. A budget of 50.00 in quarters has steps of 12.50,
    // so with 30.00 already used the next alarm is at 37.50 and the passed ones are not repeated.
    const int parts = o.quarters ? 4 : 10;
    meter::BudgetValues& b = s.budgets;
    if (b.fWBudget) {
        s.WBudgetQuarter = b.sngWBudgetDM.mulDiv(1, parts);
        s.WBudgetWarnNext = Currency::fromRaw(smallestMultipleAbove(b.sngWBudgetCurrent.raw(), s.WBudgetQuarter.raw()));
    }
    if (b.fMBudget) {
        s.MBudgetQuarter = b.sngMBudgetDM.mulDiv(1, parts);
        s.MBudgetWarnNext = Currency::fromRaw(smallestMultipleAbove(b.sngMBudgetCurrent.raw(), s.MBudgetQuarter.raw()));
    }
    resetAllowanceSteps(s);
}

// Reads m_o, so setUp calls it only after taking the options. The steps are zeroed first: an alarm
// that is off or an allowance already used up keeps step 0, which alarms() ignores.
void ConnectionWarnings::resetAllowanceSteps(meter::MeterState& s)
{
    const int parts = m_o.quarters ? 4 : 10;
    s.FreiminutenQuarter = 0;
    s.FreiminutenWarnNext = 0;
    if (m_o.freeTimeAlarm && s.ProvFreiminutenRest > 0) {
        // With 3600 in total, 2000 left and tenths, the step is 360 and the 1600 used put the next
        // alarm at 1800.
        s.FreiminutenQuarter = s.ProvFreiminutenGesamt / parts;
        s.FreiminutenWarnNext =
            qint32(smallestMultipleAbove(s.ProvFreiminutenGesamt - s.ProvFreiminutenRest, s.FreiminutenQuarter));
    }
    s.cFreivolumenQuarter = 0;
    s.cFreivolumenWarnNext = 0;
    const qint64 period = s.cGesamtTrafficAbrechnungszeitraumBytes;
    if (m_o.freeVolumeAlarm && period < s.cProvTrafficKontingent) {
        s.cFreivolumenQuarter = s.cProvTrafficKontingent / parts;
        s.cFreivolumenWarnNext = smallestMultipleAbove(period, s.cFreivolumenQuarter);
    }
    // No real percentage equals -1, so the next volume alarm is certain to be shown.
    m_w.lastVolumePercent = -1;
}

// Sets the next alarm to the first step without looking at usage, unlike resetAllowanceSteps.
void ConnectionWarnings::newBillingPeriod(meter::MeterState& s)
{
    const int parts = m_o.quarters ? 4 : 10;
    if (m_o.freeTimeAlarm && s.ProvFreiminutenGesamt > 0) {
        s.FreiminutenQuarter = s.ProvFreiminutenGesamt / parts;
        s.FreiminutenWarnNext = s.FreiminutenQuarter;
    }
    if (m_o.freeVolumeAlarm && s.cProvTrafficKontingent > 0) {
        s.cFreivolumenQuarter = s.cProvTrafficKontingent / parts;
        s.cFreivolumenWarnNext = s.cFreivolumenQuarter;
        m_w.lastVolumePercent = -1;
    }
}

void ConnectionWarnings::play(const QString& file, bool muted)
{
    // The sound player may be null, and an empty file name means silence.
    if (m_sound && !muted && !file.isEmpty())
        m_sound->play(file);
}

// Muting does not stop this method: the sound is suppressed, but the icon still changes and is
// told about the muting.
void ConnectionWarnings::unitEndWarning(meter::MeterState& s)
{
    if (!m_o.UnitWarning || s.tariff.unitWarningOff)
        return;
    if (!(s.ProvFreiminutenGesamt > 0 || s.tariff.tariffPrice > 0.0f))
        return;
    // The elapsed seconds of the last warning are remembered so that a second call within the same
    // billing second does not warn again.
    if (s.leftInStep == m_o.UnitWarningSek && s.elapsed != m_w.lastUnitWarned) {
        if (m_o.UnitWarnSound)
            play(m_o.UnitWarnAudio, s.Stummschaltung);
        if (m_o.UnitWarnSymbol && !s.hangUpBeforeStepEnd)
            m_windows->unitWarningIcon(true, s.Stummschaltung);
        m_w.lastUnitWarned = s.elapsed;
    }
    if (s.leftInStep == 1 && m_o.UnitWarnSymbol)
        m_windows->unitWarningIcon(false, s.Stummschaltung);
}

void ConnectionWarnings::checkWarnings(meter::MeterState& s)
{
    if (s.Stummschaltung)
        return;   // thresholds stay; due warnings fire when muting ends
    chargeWarning(s);
    timeWarning(s);
    dataWarning(s);
    suggestions(s);
    alarms(s);
}

// A step of 0 would make the threshold never move and fire on every tick: such a warning stays off.
void ConnectionWarnings::chargeWarning(meter::MeterState& s)
{
    // The threshold moves one step per call. If the total jumps to 2.50 with a step of 1.00, two
    // successive calls warn, for 1.00 and for 2.00, and the third stays quiet.
    if (!m_w.Gebuehrenwarner || m_o.chargeStep <= Currency() || s.total < s.warngeldbetrag)
        return;
    if (m_o.MoneyWarnWindow) {
        m_w.MoneyWarnCallType = 0;
        m_windows->warningPopup(s, m_w);
    }
    if (m_o.Gebuehrenwarnton)
        play(m_o.MoneyWarnAudio);
    // Moved only after the pop-up call, so the pop-up is given the state with the threshold just
    // reached, not the next one.
    s.warngeldbetrag += m_o.chargeStep;
}

void ConnectionWarnings::timeWarning(meter::MeterState& s)
{
    if (!m_w.Viertelstundengong || m_o.timeStep <= 0 || s.elapsed < m_w.Viertelstundensek)
        return;
    if (m_o.TimeWarnWindow) {
        m_w.MoneyWarnCallType = 2;
        m_windows->warningPopup(s, m_w);
    }
    if (m_o.Zeitwarnton)
        play(m_o.TimeWarnAudio);
    m_w.Viertelstundensek += m_o.timeStep;
}

void ConnectionWarnings::dataWarning(meter::MeterState& s)
{
    if (s.kind != meter::ConnectionKind::DialUp || !m_w.bDatenwarner || m_o.DataWarningMB <= 0)
        return;
    const double mb = s.traffic.totalMB.toDouble();
    if (mb < double(m_w.lDatenwarnungMBSumme))
        return;
    if (m_o.DataWarnWindow) {
        // The window gets the whole MB actually reached, and the next threshold counts from there:
        // at 25.7 MB with a step of 10 it shows 25 and the next warning is due at 35.
        m_w.lDatenwarnungMBSumme = qint32(std::floor(mb));
        m_w.MoneyWarnCallType = 1;
        m_windows->warningPopup(s, m_w);
    }
    if (m_o.bDatenwarnton)
        play(m_o.DataWarnAudio);
    m_w.lDatenwarnungMBSumme += m_o.DataWarningMB;
    // Matters only without the window, since a floored total plus a step of at least 1 already
    // lies above mb. With sound only, threshold 10, step 10 and 25.7 MB, the sum 20 is still
    // behind and becomes 26.
    if (double(m_w.lDatenwarnungMBSumme) < mb)
        m_w.lDatenwarnungMBSumme = qint32(std::nearbyint(mb));   // halves to even, as the old rounding
}

void ConnectionWarnings::suggestions(meter::MeterState& s)
{
    const QString nowText = m_clock.now().time().toString(QStringLiteral("HH:mm:ss"));
    // The time is compared as text down to the second, so it is met only by a call made during
    // that second. The amount is cleared so that the window does not get the one from an earlier
    // limit.
    if (!m_w.ZeitPunktStoppZeitReal.isEmpty() && nowText == m_w.ZeitPunktStoppZeitReal) {
        m_w.SuggestBreakAnz.clear();
        m_windows->suggestBreak(s, m_w);
    }
    if (m_o.MoneyBreak && m_o.moneyBreakStep > Currency()
        && s.total + m_w.breakBaseCharge >= m_w.nextChargeSuggestion) {
        const Currency t = m_w.nextChargeSuggestion;
        // The raw value holds four decimals. Raw 50000 is a whole amount and becomes 5, while raw
        // 52500 goes through the two-decimal format.
        const QString amount = t.raw() % 10000 != 0 ? format::formatNumber(t.toDouble(), QStringLiteral("0.00"))
                                                    : QString::number(t.raw() / 10000);
        m_w.SuggestBreakAnz = amount + QLatin1Char(' ') + m_currency;
        m_windows->closeNoticePopups();
        m_windows->suggestBreak(s, m_w);
        m_w.nextChargeSuggestion += m_o.moneyBreakStep;
    }
    if (m_o.TimeBreak && m_o.breakStep > 0 && s.elapsed + m_w.breakBaseSeconds >= m_w.nextDurationSuggestion) {
        if (s.tariff.tariffPrice != 0.0f || m_o.alsoForNonTimeBasedRates) {
            m_w.SuggestBreakAnz = QLatin1Char(' ') + QString::number(m_w.nextDurationSuggestion / 60) + QStringLiteral(" min");
            m_windows->closeNoticePopups();
            m_windows->suggestBreak(s, m_w);
        }
        // Moves on even when the tariff has no price and the suggestion was skipped, so a passed
        // limit is not brought up later if a priced tariff follows.
        m_w.nextDurationSuggestion += m_o.breakStep;
    }
}

// Here each threshold moves before the window call, so budgetWarning receives a state that already
// holds the next step. iVerbrauchsalarmTyp tells it which of the four alarms is meant.
void ConnectionWarnings::alarms(meter::MeterState& s)
{
    const meter::BudgetValues& b = s.budgets;
    if (b.fWBudget && s.WBudgetQuarter > Currency() && b.sngWBudgetCurrent >= s.WBudgetWarnNext) {
        s.WBudgetWarnNext += s.WBudgetQuarter;
        m_w.iVerbrauchsalarmTyp = 0;
        m_windows->budgetWarning(s, m_w);
    }
    if (b.fMBudget && s.MBudgetQuarter > Currency() && b.sngMBudgetCurrent >= s.MBudgetWarnNext) {
        s.MBudgetWarnNext += s.MBudgetQuarter;
        m_w.iVerbrauchsalarmTyp = 1;
        m_windows->budgetWarning(s, m_w);
    }
    // Once the free time is used up there are no more alarms for it; the volume test below
    // likewise stops at the full quota.
    if (m_o.freeTimeAlarm && s.ProvFreiminutenRest > 0 && s.FreiminutenQuarter > 0
        && s.ProvFreiminutenGesamt - s.ProvFreiminutenRest >= s.FreiminutenWarnNext) {
        s.FreiminutenWarnNext += s.FreiminutenQuarter;
        m_w.iVerbrauchsalarmTyp = 2;
        m_windows->budgetWarning(s, m_w);
    }
    const qint64 period = s.cGesamtTrafficAbrechnungszeitraumBytes;
    if (m_o.freeVolumeAlarm && period < s.cProvTrafficKontingent && period >= s.cFreivolumenWarnNext
        && s.cFreivolumenQuarter > 0) {
        s.cFreivolumenWarnNext += s.cFreivolumenQuarter;
        const qint32 p = qint32(double(period) / double(s.cProvTrafficKontingent) * 100.0);
        // After a jump over several steps the following calls catch up one step each, and the
        // equal percentage keeps them silent. With a quota of 1000 in tenths and a jump to 355,
        // three calls pass 100, 200 and 300, but only the first shows 35 percent.
        if (p != m_w.lastVolumePercent) {
            m_w.lastVolumePercent = p;
            m_w.iVerbrauchsalarmTyp = 3;
            m_windows->budgetWarning(s, m_w);
        }
    }
}

} // namespace vantrel::warnings
