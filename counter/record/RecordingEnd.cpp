/*
 * Ends a recording and turns the meter state into a summary, which is either confirmed at once or
 * handed to the window. hangUpConnection, isdnDisconnected and queryUnload lead up to the end or
 * refuse it; the closing work itself is done in unload. unload fixes m_end first, and buildSummary
 * reckons with it and with the shared MeterState, so interruptions and the line's handle are reset
 * only after the summary is built. m_flags carries who hung up and whether the system is shutting
 * down from the earlier calls into these steps.
 */
#include "record/RecordingEnd.h"

#include <cmath>

#include "format/CurrencyFormat.h"
#include "ipc/MessageLinker.h"
#include "meter/MeterText.h"
#include "ras/RasBackend.h"
#include "record/RecordTexts.h"
#include "settings/SettingsStore.h"
#include "sys/Clock.h"
#include "sys/SoundPlayer.h"

namespace vantrel::record {

namespace {
const QColor kRed(192, 0, 0);          // colour 192
const QColor kDarkBlue(0, 0, 128);     // &H800000
QDateTime wholeSeconds(QDateTime t)
{
    // Drops the milliseconds: 10:00:05.900 becomes 10:00:05.
    t.setTime(QTime(t.time().hour(), t.time().minute(), t.time().second()));
    return t;
}
} // namespace

RecordingEnd::RecordingEnd(RecordContext& ctx, meter::MeterState& state, RecordingWindow& window)
    : m_ctx(ctx), m_s(state), m_window(window)
{
}

QString RecordingEnd::option(const QString& key, const QString& def) const
{
    return m_ctx.settings->get(m_ctx.sectionOptions(), key, def);
}

void RecordingEnd::hangUpConnection()
{
    switch (m_s.kind) {
    case meter::ConnectionKind::DialUp:
        // Without a handle there is no line to drop, so neither the hang-up window nor the flag is
        // touched.
        if (m_s.hRasConn.isEmpty())
            return;
        m_window.showHangUpWindow();
        // buildSummary later picks its sentence about who disconnected from this flag. The
        // recording does not end here: the handle stays in the state until unload clears it.
        m_flags.userHungUp = true;
        m_window.startTick();
        if (m_ctx.ras)
            m_ctx.ras->hangUp(m_s.hRasConn);
        break;
    case meter::ConnectionKind::Isdn:
        // Nothing is cut for this kind and the recording goes on; the hint's wording for dial-up
        // links depends on iWinVersion.
        m_window.showHint(QStringLiteral("Trennen"),
                          QStringLiteral("Die laufende Verbindung kann mit Vantrel nicht getrennt werden.\r\r")
                              + (m_ctx.counter.iWinVersion == 6 ? QStringLiteral("Vantrel kann nur Wählverbindungen trennen.")
                                                                : QStringLiteral("Vantrel kann nur DFÜ-Verbindungen trennen."))
                              + QStringLiteral("\rVerbindungen hingegen, die durch die ISDN-CAPI-Überwachung erkannt "
                                               "wurden, müssen Sie per Hand in dem Programm trennen, mit dem Sie die "
                                               "Verbindung hergestellt haben."),
                          false);
        break;
    case meter::ConnectionKind::Manual:
        // A manual recording has no line to drop, so unloading the window is all that ending it
        // takes.
        m_window.unloadWindow();
        break;
    }
}

void RecordingEnd::isdnDisconnected()
{
    // Set first, so that the request is already in the state while the window unloads and the end
    // of the recording runs.
    m_s.endRequested = true;
    m_window.unloadWindow();
}

// Unloading by code or by shutdown passes without a question. The close box asks first, except for
// ISDN, where it merely minimises the window, because such a connection cannot be cut from here.
bool RecordingEnd::queryUnload(UnloadMode mode)
{
    if (m_s.kind == meter::ConnectionKind::Isdn && mode == UnloadMode::CloseBox) {
        m_window.minimiseWindow();
        return true;
    }
    if (mode != UnloadMode::CloseBox)
        return false;
    if (!m_window.askYesNo(QStringLiteral("Das Schließen des Vantrel-Verbindungsfensters trennt die Verbindung.\r"
                                          "Möchten Sie das Fenster schließen und somit die Verbindung trennen?")))
        return true;
    // Set for a manual recording too, but buildSummary tests that kind first and then reports an
    // ended recording, not a hang-up.
    m_flags.userHungUp = true;
    if (m_s.kind == meter::ConnectionKind::DialUp && !m_s.hRasConn.isEmpty()) {
        m_window.showHangUpWindow();
        if (m_ctx.ras)
            m_ctx.ras->hangUp(m_s.hRasConn);
    }
    return false;
}

// Needs m_end, which unload sets. Run it once per recording: it also changes the state, adding the
// rounding surcharge to the period's traffic and resetting AutoTrennenHwnd, so a second run would
// add the surcharge again.
std::unique_ptr<ConnectionSummary> RecordingEnd::buildSummary()
{
    meter::MeterState& s = m_s;
    FinishedConnection f;
    f.dVerbindungsbeginn = s.dVerbindungsbeginn;
    f.dVerbindungsende = m_end;
    // Interruptions do not count: 300 seconds from start to end with 60 interrupted give 240,
    // shown as "4 Minuten". A result of zero or less, as after the clock was set back, becomes 1.
    qint64 d = s.dVerbindungsbeginn.secsTo(m_end) - s.gesamtunterbrochen;
    f.lVerbindungsdauer = qint32(std::max<qint64>(1, d));
    f.sTarifzoneAktuell = s.tariff.sTarifzoneAktuell;
    f.sProviderAktuell = s.tariff.sProviderAktuell;
    f.sVerbindungsziel = s.sVerbindungsziel;
    f.cVerbindungsgebuehr = s.cVerbindungsgebuehr;
    f.budgets = s.budgets;
    // 7.
    f.Verbindungseinheiten = qint32(std::floor(double(s.stepCount)));
    f.varVerbGebuehren = s.cVerbindungsgebuehr;
    f.IsSekundengenau = s.tariff.billedBySecond;
    f.ProvGebuehren = s.tariffCharge;
    f.ProvFreiminutenRest = s.ProvFreiminutenRest;
    f.provFreiminutenRestBeginn = s.provFreiminutenRestBeginn;
    f.provFreistundenAbschluss = s.provNaechsterAbrechnungstermin;
    f.provFreiminutenSekundengenau = s.freeTimeBySecond;
    f.provName = s.provName;

    auto summary = std::make_unique<ConnectionSummary>(m_ctx, f);
    summary->txtKommentar = m_flags.comment;
    // Later figures must go to F, which the summary holds; f only seeded it.
    FinishedConnection& F = summary->figures();
    SummaryView& v = summary->view();
    v.Dauer = durationText(F.lVerbindungsdauer);
    // This value marks an automatic disconnection and wins over the other sentences; it is reset
    // once it has been used. When no case below applies, Label1 keeps the text it already has.
    if (s.AutoTrennenHwnd == 1234567) {
        v.Label1 = QStringLiteral("Die Verbindung wurde automatisch getrennt.");
        s.AutoTrennenHwnd = 0;
    } else {
        if (s.AutoTrennen != 0)
            m_window.stopWatchedWindowFlash();
        if (s.kind == meter::ConnectionKind::Manual)
            v.Label1 = QStringLiteral("Sie haben die Verbindungsaufzeichnung beendet.");
        else if (m_flags.userHungUp)
            v.Label1 = QStringLiteral("Sie haben die Verbindung mit Vantrel getrennt.");
    }

    // 8. Charges.
    const format::ProgramValues pv = m_ctx.counter.programValues();
    const int dec = m_ctx.counter.iCurrencyDecimals;
    const int bLand = m_ctx.counter.bLand;
    const Currency total = s.cVerbindungsgebuehr;
    const Currency tariff = s.tariffCharge;
    // A third decimal appears only when it carries something: with dec at 2, 0.123 is shown in
    // full, while 0.120 stays 0.12. From four decimals on, dec is used as it is.
    const int dec3 = (total.rounded(3) != total.rounded(2) && dec < 4) ? 3 : dec;
    auto money = [&](Currency c, int n) { return format::VNFormatCurrency(c, n, pv); };
    auto share = [&](Currency part) {
        // A total of zero would be a division by zero and counts as 0 %. A part of 0.03 in a total
        // of 0.12 gives 25 %.
        const double p = total > Currency() ? part.toDouble() / total.toDouble() * 100.0 : 0.0;
        return QStringLiteral("   (") + QString::number(qint64(std::nearbyint(p))) + QStringLiteral(" %)");
    };
    // Two amounts are shown only when the tariff charged something and its price does not already
    // include the telephone charges; the other branches show one total.
    const bool split = tariff > Currency() && !s.provEnthaeltTelgebuehren;
    if (split) {
        v.Label4Visible = true;
        v.lblProvidergebuehren = money(tariff, dec) + share(tariff);
        v.KostenBold = false;
        v.Kosten = money(total - tariff, dec) + share(total - tariff);
        v.Label6Visible = true;
        v.lblGesamtgebuehren = money(total, dec);
        v.lineProvVisible = true;
    } else if (s.tariff.billedBySecond) {
        if (s.provEnthaeltTelgebuehren)
            v.Label3 = QStringLiteral("Gebühren:");
        v.Kosten = money(total, dec3);
        v.Label6Visible = true;
        v.Label6 = QStringLiteral("Die Verbindung wurde sekundengenau abgerechnet.");
    } else {
        // The provider field holds the whole total in this branch, which is why Label4 gets a new
        // caption below.
        v.lblProvidergebuehren = money(total, dec3);
        v.lblProvidergebuehrenBold = true;
        if (s.provFreiminutenRestBeginn < 1) {
            v.Label3 = QStringLiteral("Tarifeinheiten:");
            v.KostenBold = false;
            v.Kosten = QString::number(F.Verbindungseinheiten);
        } else {
            v.Label3 = QStringLiteral("Verbrauch:");
            // Free seconds used, cut to whole minutes: 3600 at the start and 3450 left make 150,
            // shown as "2 Freiminuten".
            const qint32 n = (s.provFreiminutenRestBeginn - s.ProvFreiminutenRest) / 60;
            v.Kosten = n == 1 ? QStringLiteral("1 Freiminute") : QString::number(n) + QStringLiteral(" Freiminuten");
            if (total == Currency())
                v.lblProvidergebuehrenBold = false;
        }
        v.Label4Visible = true;
        v.Label4 = s.provEnthaeltTelgebuehren ? QStringLiteral("Gebühren:") : QStringLiteral("Telefongebühren:");
    }
    const bool noFreeTime = s.ProvFreiminutenGesamt <= 0 && s.provFreiminutenRestBeginn < 1;
    // With neither a charge nor free time to report, the emphasis moves from the money to the
    // duration and the volume.
    if (total == Currency() && noFreeTime) {
        v.DauerBold = true;
        v.lblDatenaufkommenBold = true;
        v.lblProvidergebuehrenBold = false;
        v.KostenBold = false;
    }
    if (!s.sVerbindungsziel.isEmpty()) {
        v.DauerTop = 816;
        v.lblVerbindungsziel = s.sVerbindungsziel;
        if (!split)
            F.sIPAdresse = s.traffic.ipAddress;
    } else {
        v.DauerTop = 864;
        // A connection without a name shows this text field. For such a connection unload also
        // does not skip the summary merely because the option is off.
        v.txtVerbindungVisible = true;
    }

    // 9. Allowances.
    if (s.cProvTrafficKontingent > 0) {
        v.picKontingenteVisible = v.lblFreiminutenVisible = true;
        v.lblFreiminutenDesc = QStringLiteral("Freivolumen:");
        // Reaching the allowance exactly does not count as used up and shows 0 MB left. This is
        // reckoned before the surcharge below is added, so the remainder leaves this connection's
        // rounding out.
        if (s.cGesamtTrafficAbrechnungszeitraumBytes > s.cProvTrafficKontingent) {
            v.lblFreiminuten = QStringLiteral("bereits aufgebraucht");
            v.lblFreiminutenColor = kRed;
        } else {
            // The tariff's basis decides what a megabyte is: 5000000 bytes left are 5 MB in
            // decimal units, but 4 MB with the basis 1024, since the division drops the rest.
            const qint64 unit = s.lProvDatenvolumenBasis != 1024 ? 1000000 : 1048576;
            const qint64 mb = (s.cProvTrafficKontingent - s.cGesamtTrafficAbrechnungszeitraumBytes) / unit;
            v.lblFreiminuten = meter::text::number(double(mb), QStringLiteral("#,##0"), bLand) + QStringLiteral(" MB übrig");
            v.lblFreiminutenColor = kDarkBlue;
        }
    } else if (s.provFreiminutenRestBeginn > 0 || m_flags.freeTimeUsedUpShown) {
        // The flag brings this line up even when the connection began with no free time left.
        v.picKontingenteVisible = v.lblFreiminutenVisible = true;
        if (s.ProvFreiminutenRest > 0) {
            // 5400 seconds read "1 h, 30 min übrig". Below an hour the hour part is left out, and
            // less than a minute shows as 0 min.
            const qint32 h = s.ProvFreiminutenRest / 3600, m = (s.ProvFreiminutenRest % 3600) / 60;
            v.lblFreiminuten = (h > 0 ? QString::number(h) + QStringLiteral(" h, ") : QString()) + QString::number(m)
                + QStringLiteral(" min übrig");
            v.lblFreiminutenColor = kDarkBlue;
        } else {
            v.lblFreiminuten = QStringLiteral("bereits aufgebraucht");
            v.lblFreiminutenColor = kRed;
        }
    }
    const meter::BudgetValues& b = s.budgets;
    // The rows close up: a missing allowance line moves both budgets up, and a missing monthly
    // budget leaves its place to the weekly one. This reads lblFreiminutenVisible, so the
    // allowance block has to come first.
    if (b.fMBudget) {
        if (!v.lblFreiminutenVisible) {
            v.MonatsbudgetTop = 444;
            v.WochenbudgetTop = 708;
        }
    } else {
        v.WochenbudgetTop = v.lblFreiminutenVisible ? 708 : 444;
    }
    auto budgetLine = [&](Currency amount, Currency current, QString& text, QColor& colour) {
        // A budget that is met exactly is not exceeded and has zero left. With 22.50 spent of
        // 20.00 the line says 2.50 over, in red.
        if (current > amount) {
            text = QStringLiteral("um ") + money(current - amount, 2) + QStringLiteral(" überschritten");
            colour = kRed;
        } else {
            text = money(amount - current, 2) + QStringLiteral(" übrig");
            colour = kDarkBlue;
        }
    };
    if (b.fMBudget) {
        v.picKontingenteVisible = v.lblMonatsbudgetVisible = true;
        budgetLine(b.sngMBudgetDM, b.sngMBudgetCurrent, v.lblMonatsbudget, v.lblMonatsbudgetColor);
    }
    if (b.fWBudget) {
        v.picKontingenteVisible = v.lblWochenbudgetVisible = true;
        budgetLine(b.sngWBudgetDM, b.sngWBudgetCurrent, v.lblWochenbudget, v.lblWochenbudgetColor);
    }

    // 11. Data volume.
    if (s.traffic.sent != 0) {
        // Byte counts travel in Currency as whole units, one unit for each byte.
        F.cDatenEmpfangen = Currency::fromUnits(s.traffic.received);
        F.cDatenGesendet = Currency::fromUnits(s.traffic.sent);
        const qint64 vol = s.traffic.received + s.traffic.sent;
        const qint64 u = s.traffic.roundingUnit;
        // A unit of zero means no rounding, and testing it first keeps the remainder from dividing
        // by zero.
        if (u > 0 && vol % u != 0) {
            // With a unit of 1024, 2100 bytes fill two units and start a third, so 3072 are
            // charged and the surcharge is 972.
            const qint64 rounded = u * (vol / u + 1);
            F.cGesamtTrafficVerbindungAufgerundet = Currency::fromUnits(rounded);
            s.cGesamtTrafficAbrechnungszeitraumBytes += rounded - vol;
            // Works on a copy: the summary gets the period rounded up to a full unit, while the
            // state keeps the exact sum including the surcharge.
            qint64 period = s.cGesamtTrafficAbrechnungszeitraumBytes;
            if (period % u != 0)
                period = u * (period / u + 1);
            F.cGesamtTrafficAbrechnungszeitraumBytes = Currency::fromUnits(period);
            const qint64 added = rounded - vol;
            // Measured against the rounded volume: 972 of 3072 is 31.64 % and is shown, whereas
            // 572 of 3072 stays under 20 % and only the bytes appear.
            const double pct = double(added) / double(rounded) * 100.0;
            v.lblRundungsaufschlagVisible = true;
            v.lblRundungsaufschlag = meter::text::number(double(added), QStringLiteral("#,##0"), bLand)
                + (pct > 20.0 ? QStringLiteral(" Bytes (=") + meter::text::number(pct, QStringLiteral("0.00"), bLand)
                                    + QStringLiteral("%)")
                              : QStringLiteral(" Bytes"));
        } else {
            F.cGesamtTrafficVerbindungAufgerundet = Currency::fromUnits(vol);
            F.cGesamtTrafficAbrechnungszeitraumBytes = Currency::fromUnits(s.cGesamtTrafficAbrechnungszeitraumBytes);
        }
        v.lblDatenaufkommenVisible = true;
        v.lblDatenaufkommen = meter::text::number(double(vol), QStringLiteral("#,##0"), bLand) + QStringLiteral(" Bytes");
        if (vol > 1024000)   // 1024000, as the window always divided
            v.lblDatenaufkommen += QStringLiteral("  (")
                + meter::text::number(double(vol) / 1024000.0, QStringLiteral("0.00"), bLand) + QStringLiteral(" MB)");
    }
    return summary;
}

std::optional<SummaryOutcome> RecordingEnd::unload()
{
    meter::MeterState& s = m_s;
    // 1.
    m_end = wholeSeconds(m_ctx.clock->now());
    s.hangUpBeforeStepEnd = false;
    // 2.
    if (settings::switchOn(option(QStringLiteral("EndConnSound"))) && m_ctx.sound)
        m_ctx.sound->play(m_ctx.sAppPath + QStringLiteral("Verbindung trennen.wav"));
    // 3, 5.
    m_window.removeTrayIcon();
    m_window.unloadConnectionWindows();
    // 4, 6 to 11.
    std::unique_ptr<ConnectionSummary> summary = buildSummary();
    summary->load();
    // 12.
    s.gesamtunterbrochen = 0;
    // 13.
    std::optional<SummaryOutcome> outcome;
    const int autoTrennen = s.AutoTrennen;
    const bool named = !s.sVerbindungsziel.isEmpty();
    const bool summaryOff = !settings::switchOn(option(QStringLiteral("ShowZusammenfassung")));
    // Three cases confirm without the user: a system shutdown, a named connection with the summary
    // switched off, and AutoTrennen at 2.
    if (m_flags.fShutDownIsHappening || (summaryOff && named) || autoTrennen == 2) {
        summary->figures().DontSaveCategories = true;
        outcome = summary->confirm();
        // Powering off comes after confirm has returned, and is left out when the system is
        // shutting down anyway.
        if (!m_flags.fShutDownIsHappening && autoTrennen == 2)
            m_window.powerOffComputer(settings::switchOn(option(QStringLiteral("PowerOffOnShutdown"), QStringLiteral("0"))));
    } else {
        // Stored before the summary waits for anybody; the watch goes on meanwhile.
        summary->storeAtEnd();
        // Ownership passes to the window, so summary must not be used after this. The outcome
        // stays empty, as nobody has confirmed yet.
        m_window.showSummary(std::move(summary));
    }
    // 14.
    if (s.kind == meter::ConnectionKind::DialUp && !s.hRasConn.isEmpty() && !m_flags.fDontDisconnectNow && m_ctx.ras)
        m_ctx.ras->hangUp(s.hRasConn);
    // Cleared even when the user stays online through a shutdown; from here on the state no longer
    // refers to the line.
    s.hRasConn.clear();
    // 15 to 17.
    if (s.keepAlive) {
        m_window.endKeepAlive();
        s.keepAlive = false;
    }
    m_window.endStartedPrograms();
    m_window.restoreReadoutTitle();
    // 18.
    const QString box = m_ctx.requiredHost().managementBox();
    // The box may be gone although its name is still known, so it is looked up before posting.
    if (!box.isEmpty() && ipc::MessageLinker::exists(box))
        ipc::MessageLinker::post(box, QStringLiteral("VERBINDUNG_GETRENNT"));
    return outcome;
}

} // namespace vantrel::record
