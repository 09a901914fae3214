#include "meter/MeterEngine.h"

#include <cmath>

#include "format/CurrencyFormat.h"
#include "meter/MeterText.h"
#include "ras/RasBackend.h"
#include "sys/Clock.h"

namespace vantrel::meter {

namespace {

// The clock of the tick counts whole seconds, as the system's Now did.
QDateTime wholeSeconds(QDateTime t)
{
    t.setTime(QTime(t.time().hour(), t.time().minute(), t.time().second()));
    return t;
}

// Whole number of a single, halves to even (CLng).
qint64 whole(float v)
{
    return qint64(std::nearbyint(double(v)));
}

// The billing step the tick divides by; 60 where a step of 0 would divide by zero.
float usableStep(float step)
{
    return step > 0.0f ? step : 60.0f;
}

} // namespace

MeterEngine::MeterEngine(MeterContext& context, MeterState& state)
    : m_ctx(context), m_s(state), m_lookup(context), m_traffic(context)
{
}

qint32 MeterEngine::leftInStep(qint32 elapsed, float step)
{
    step = usableStep(step);
    const float units = float(double(elapsed) / double(step));
    const double left = double(step) - (double(elapsed) - std::floor(double(units)) * double(step));
    return qint32(std::nearbyint(left));
}

void MeterEngine::tick()
{
    if (!m_servicesChecked) {
        requireServices(m_ctx);
        m_servicesChecked = true;
    }
    run(0);
}

void MeterEngine::run(int depth)
{
    MeterState& s = m_s;
    const QDateTime now = wholeSeconds(m_ctx.clock->now());

    // 1. Gap: a stalled or suspended PC, or a clock set back, is not metered.
    if (s.LastTime.isValid()) {
        const qint64 gap = s.LastTime.secsTo(now);
        if (gap > 7 || gap < -6)
            s.gesamtunterbrochen += qint32(gap - 1);
    }
    s.LastTime = now;

    // 2. Time and steps.
    const float step = usableStep(s.tariff.billingStep);
    s.elapsed = qint32(s.dVerbindungsbeginn.secsTo(now) - s.gesamtunterbrochen);
    s.units = float(double(s.elapsed) / double(step));
    s.leftInStep = leftInStep(s.elapsed, step);
    s.stepCount = s.units + 1.0f;

    // 3. Keep-alive echo every 30 s of connection time; not at second 0, when the
    // line has just come up and carries traffic anyway.
    if (s.keepAlive && s.elapsed > 0 && s.elapsed % 30 == 0)
        (*m_ctx.control).sendPing();

    // 4. Hang-up before the end of the step: fewer than 8 seconds left.
    if (s.hangUpBeforeStepEnd && s.leftInStep < 8) {
        (*m_ctx.control).hangUpConnection(s);
        return;
    }

    // 5. First minute.
    if (s.elapsed / 60 == 1 && !s.startupChecksDone) {
        s.startupChecksDone = true;
        (*m_ctx.hourNotices).runStartupChecks(s);
    }

    // 6. Hour change: the new rate starts with the next step (at once in Austria).
    // Mended: a connection that started without a rate waits on a 32000 s placeholder
    // whose boundary would hold back every later lookup; it is looked up at once. A
    // rate that went missing later keeps its running step to the step's end.
    if (now.time().hour() != s.bTarifStunde) {
        if (float(step) - float(s.leftInStep) < 1.0f || m_ctx.counter.bLand == 1 || s.tariff.placeholderStep) {
            s.bTarifStunde = now.time().hour();
            m_lookup.lookUp(s, TariffLookup::HourChange);
            if (s.fInfoBarShown
                && !(s.ProvFreiminutenRest >= 0 && s.provFreiminutenRestBeginn >= 1))
                (*m_ctx.notices).infoBarRestReset(int(s.tariff.billingStep));
            if (!s.provName.isEmpty()) {
                s.tariff.secondsAtLastTariffChange = s.elapsed;
                if (s.tariffCharge > Currency())
                    s.tariff.carriedTariffCharge = s.tariffCharge - s.traffic.trafficCharge - s.connectionFee;
            }
            (*m_ctx.hourNotices).showHourNotices(s, s.elapsed);
            if (depth < 2) {   // the re-run finds the hour current, so it cannot repeat
                run(depth + 1);
                return;
            }
        } else {
            (*m_ctx.hourNotices).showHourNotices(s, s.elapsed);
        }
    }

    // 7, 8. Time part of the tariff charge.
    chargeTime();
    s.tariffCharge = s.timePart;
    s.total = s.tariffCharge;

    // 9. Free time.
    countFreeTime();

    // 10. The dial-up connection and its data volume.
    if (!watchDialUp())
        return;

    // 11. Traffic charge.
    m_traffic.trafficCharge(s);
    if (s.traffic.trafficCharge > Currency()) {
        s.tariffCharge = s.timePart + s.traffic.trafficCharge;
        s.total = s.tariffCharge;
    }

    // 12. Charge and budget usage follow the connection; the recovery record.
    s.cVerbindungsgebuehr = s.total;
    if (s.budgets.fWBudget)
        s.budgets.sngWBudgetCurrent = s.weekUsageAtStart + s.cVerbindungsgebuehr;
    if (s.budgets.fMBudget)
        s.budgets.sngMBudgetCurrent = s.monthUsageAtStart + s.cVerbindungsgebuehr;
    (*m_ctx.recovery).afterTick(s, now);

    // 13. Unit-end warning.
    (*m_ctx.warnings).unitEndWarning(s);
    // 15. Labels, before the read-outs: the meter window shows them as the read-outs
    // are written, and would otherwise show the tick before.
    if (!s.windowHidden)
        updateLabels();
    // 14. Read-outs.
    (*m_ctx.readout).afterTick(s);
    // 16, 17. Warnings, unless muted.
    if (s.Stummschaltung)
        return;
    (*m_ctx.warnings).checkWarnings(s);
}

void MeterEngine::chargeTime()
{
    MeterState& s = m_s;
    if (!(s.tariff.tariffStep > 0.0f))
        return;   // free time lasts, or no tariff: the time part keeps its value
    const qint64 step = std::max<qint64>(1, whole(s.tariff.tariffStep));
    const double p = double(s.tariff.tariffPrice);
    const Currency cap = s.maximumFee;
    const bool capped = cap > Currency() && s.tariffCharge + s.periodFeeSum >= cap;
    if (s.tariff.longStepOffset != 0) {
        // Mended: the charge before a rate change is carried, as with short steps; the
        // old form repriced every step of the connection at the new rate.
        s.tariffSeconds = s.elapsed - s.tariff.secondsAtLastTariffChange + s.tariff.longStepOffset;
        if (!capped)
            s.timePart = Currency::fromDouble(double(s.tariffSeconds / step) * p) + s.tariff.carriedTariffCharge
                + s.connectionFee;
    } else {
        s.tariffSeconds = s.elapsed - s.tariff.secondsAtLastTariffChange;
        // The step begun is charged at its start.
        if (!capped)
            s.timePart = Currency::fromDouble(double(s.tariffSeconds / step + 1) * p) + s.tariff.carriedTariffCharge
                + s.connectionFee;
    }
    if (capped && !s.capNoticeShown) {
        s.capNoticeShown = true;
        if (s.tariffCharge > Currency())
            (*m_ctx.notices).allowanceWarning(QStringLiteral("Alla guud"), false);
    }
}

void MeterEngine::countFreeTime()
{
    MeterState& s = m_s;
    if (!(s.provFreiminutenRestBeginn > 0 && s.ProvFreiminutenRest >= 0))
        return;
    // Counted by the minute, every minute begun is used up at its start.
    const qint32 used = s.freeTimeBySecond ? s.elapsed : (s.elapsed / 60) * 60 + 60;
    s.ProvFreiminutenRest = s.provFreiminutenRestBeginn + s.provFreiminutenAbzugWegenAbrechnungszeitraumwechsel - used;
    // Mended: the free time ends on the first tick below 0, not only at exactly -1
    // or -60 (a rest that skipped those values was never charged).
    if (s.ProvFreiminutenRest < 0) {
        s.tariff.secondsAtLastTariffChange = s.elapsed;
        m_lookup.lookUp(s, TariffLookup::FreeTimeEnded);
        if (s.fInfoBarShown)
            (*m_ctx.notices).infoBarRestReset(int(s.tariff.billingStep));
        (*m_ctx.notices).allowanceWarning(QString(), false);
    }
}

bool MeterEngine::watchDialUp()
{
    MeterState& s = m_s;
    ConnectionControl& control = (*m_ctx.control);
    if (!s.hRasConn.isEmpty() && m_ctx.ras) {
        QList<ras::RasConnection> active;
        const int rc = m_ctx.ras->activeConnections(active);
        // A failed listing leaves the recording running; an empty one ends it.
        if (rc == ras::Ok && active.isEmpty()) {
            s.hRasConn.clear();
            control.endRecording(s);
            return false;
        }
        ras::ConnState state = ras::ConnState::Connected;
        const int st = m_ctx.ras->connectStatus(s.hRasConn, state);
        if (st == ras::ErrorInvalidHandle || (st == ras::Ok && ras::endsRecording(state))) {
            s.hRasConn.clear();
            control.endRecording(s);
            return false;
        }
        if (st == ras::Ok && ras::isCallbackState(state) && !s.IsCallback) {
            s.IsCallback = true;
            m_lookup.lookUp(s, TariffLookup::HourChange);
        }
        if (s.AutoTrennen != 0) {
            if (!control.watchedWindowVisible()) {
                s.AutoTrennenHwnd = 1234567;
                control.hangUpConnection(s);
                return false;
            }
            s.flashState = !s.flashState;
            control.flashWatchedWindow(s.flashState);
        }
        m_traffic.tick(s);
    } else if (s.AutoTrennen != 0) {
        if (!control.watchedWindowVisible()) {
            control.endRecording(s);
            return false;
        }
        s.flashState = !s.flashState;
        control.flashWatchedWindow(s.flashState);
    }
    return true;
}

void MeterEngine::updateLabels()
{
    MeterState& s = m_s;
    MeterLabels& l = s.labels;
    const format::ProgramValues pv = m_ctx.counter.programValues();
    const int dec = m_ctx.counter.iCurrencyDecimals;
    const float step = usableStep(s.tariff.billingStep);
    auto money = [&](Currency c, int decimals) { return format::VNFormatCurrency(c, decimals, pv); };
    auto percent = [&](Currency part) {
        const double share = s.total > Currency() ? part.toDouble() / s.total.toDouble() * 100.0 : 0.0;
        return QStringLiteral("   (") + QString::number(qint64(std::nearbyint(share))) + QStringLiteral(" %)");
    };

    bool moveProgress = true;
    if (s.tariffCharge == s.connectionFee && s.tariffCharge > Currency()) {
        l.lblProvGebuehren = money(s.tariffCharge, dec);
        l.Kosten = money(s.total - s.tariffCharge, dec);
    } else if (!s.provEnthaeltTelgebuehren && (s.tariff.longStepOffset > 0 || s.tariffCharge > Currency())) {
        l.lblProvGebuehren = money(s.tariffCharge, dec) + percent(s.tariffCharge);
        l.Kosten = money(s.total - s.tariffCharge, dec) + percent(s.total - s.tariffCharge);
        moveProgress = false;
    } else {
        const bool third = s.total.rounded(3) != s.total.rounded(2);
        l.Kosten = money(s.total, third && dec < 4 ? 3 : dec);
    }
    l.lblGesamtgebuehren = money(s.total, dec);
    if (s.tariff.rateMissing) {
        l.lblProvGebuehren = QStringLiteral("???");
        l.lblGesamtgebuehren = QStringLiteral("???");
    }
    if (moveProgress) {
        const qint64 st = std::max<qint64>(1, whole(step));
        const qint64 v = (qint64(s.elapsed) + 1) % st;
        if (v > 0)
            l.Fortschritt = int(v);
    }

    if (s.provFreiminutenRestBeginn > 0 && s.ProvFreiminutenRest >= 0 && s.ProvFreiminutenGesamt > 0) {
        const qint32 used = s.ProvFreiminutenGesamt - s.ProvFreiminutenRest;
        l.lblFreistundenFortschritt =
            QString::number(qint64(std::floor(double(used) / double(s.ProvFreiminutenGesamt) * 100.0)))
            + QStringLiteral(" % der Freiminuten sind verbraucht");
        l.lblFreistundenRest = text::freeTime(s.ProvFreiminutenRest, s.freeTimeBySecond);
        l.lblFreistundenVerbraucht = text::freeTime(std::max(0, used), s.freeTimeBySecond);
        if (s.ProvFreiminutenRest < s.ProvFreiminutenGesamt)
            l.prgFreistunden = used;
    }

    l.Aktuell = text::shortTime(m_ctx.clock->now(), m_ctx.counter.bLand);
    const qint64 count = qint64(std::floor(double(s.stepCount)));
    if (s.tariff.billedBySecond)
        l.Einheiten = QString::number(count - 1);
    else
        l.Einheiten = QString::number(count) + QStringLiteral("  ·  Restzeit: ") + QString::number(s.leftInStep)
            + QStringLiteral(" sek");
    l.Dauer = text::hms(std::max<qint64>(0, s.elapsed));
    updateBudgetLabels();
}

void MeterEngine::updateBudgetLabels()
{
    MeterState& s = m_s;
    const format::ProgramValues pv = m_ctx.counter.programValues();
    auto one = [&](Currency budget, Currency current, QString& cur, QString& rest, bool& red, QString& prozent,
                   Currency& progress) {
        cur = format::VNFormatCurrency(current, 2, pv);
        rest = format::VNFormatCurrency(budget - current, 2, pv);
        red = current > budget;
        // Mended: a budget of 0 would divide by zero.
        const double p = budget > Currency() ? current.toDouble() / budget.toDouble() * 100.0 : 0.0;
        const qint64 ip = qint64(std::floor(p));
        if (p > 100.0) {
            prozent = QStringLiteral("100 %, ") + QString::number(ip - 100) + QStringLiteral(" % überschritten");
            progress = budget;
        } else {
            prozent = QString::number(ip) + QStringLiteral(" % verbraucht");
            progress = current;
        }
    };
    MeterLabels& l = s.labels;
    if (s.budgets.fMBudget)
        one(s.budgets.sngMBudgetDM, s.budgets.sngMBudgetCurrent, l.lblMBudgetCurrent, l.lblMBudgetRest,
            l.lblMBudgetRestRed, l.MBudgetProzent, l.MBudgetProgress);
    if (s.budgets.fWBudget)
        one(s.budgets.sngWBudgetDM, s.budgets.sngWBudgetCurrent, l.lblWBudgetCurrent, l.lblWBudgetRest,
            l.lblWBudgetRestRed, l.WBudgetProzent, l.WBudgetProgress);
}

} // namespace vantrel::meter
