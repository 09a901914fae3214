/*
 * Prepares the meter state when a connection starts: sums so far, tariff, lead time, label texts,
 * warning thresholds and the programs to start with it. EinstellungenTreffen runs the steps in a
 * fixed order, since later ones read what earlier ones wrote into the shared MeterState: the
 * chosen provider name selects the tariff row, and its free time feeds the thresholds. Database
 * errors in the sums, tariff and program steps are caught there, so the set-up goes on with zeros
 * or with what was read. A first engine tick at the end decides whether the connection is
 * announced or the set-up returns false.
 */
#include "meter/ConnectionSetup.h"

#include "conndb/AutoRunRows.h"
#include "db/Recordset.h"
#include "format/CurrencyFormat.h"
#include "meter/MeterText.h"
#include "settings/SettingsStore.h"
#include "sys/Clock.h"

namespace vantrel::meter {

namespace {
qint64 wholeBytes(const db::Value& v)
{
    return v.toCurrency().raw() / 10000;
}
} // namespace

// Gives the first multiple of step that lies strictly above used: 250 with step 100 gives 300, and
// exactly 300 gives 400, so a mark already reached is not reported again.
qint64 nextMultipleAbove(qint64 used, qint64 step)
{
    // Guards the division. A step of 0 does occur, for instance when 7 seconds of free time are
    // split into 10 parts by integer division.
    if (step <= 0)
        return 0;
    return (used / step + 1) * step;
}

QString ConnectionSetup::option(const QString& key, const QString& def) const
{
    return m_ctx.settings->get(m_ctx.counter.sectionOptions(), key, def);
}

// Returns false when the first tick asks for the end of the connection; the caller then has a
// filled state but no announcement was sent.
bool ConnectionSetup::EinstellungenTreffen(MeterState& s)
{
    // Must come first, because the steps below dereference the services of the context without
    // testing them.
    requireServices(m_ctx);
    const QDateTime now = m_ctx.clock->now();
    readSums(s);
    // ShowNotifications is the master switch: when it is off, the three single switches are not
    // even read. Each of them counts as on when it has no entry.
    if (settings::switchOn(option(QStringLiteral("ShowNotifications"), QStringLiteral("1")))) {
        s.showTariffChange = settings::switchOn(option(QStringLiteral("Tarifchange"), QStringLiteral("1")));
        s.showDayChange = settings::switchOn(option(QStringLiteral("Daychange"), QStringLiteral("1")));
        s.showHourChange = settings::switchOn(option(QStringLiteral("Hourchange"), QStringLiteral("1")));
    } else {
        s.showTariffChange = s.showDayChange = s.showHourChange = false;
    }
    // Sets provName or leaves it empty; an empty name means there is no tariff row to read, so
    // readTariff is skipped.
    chooseTariff(s);
    if (!s.provName.isEmpty())
        readTariff(s);
    if (!s.provName.isEmpty()) {
        s.labels.tabTarif = true;
        s.labels.lblProvider = s.provName;
    }
    s.IsCallback = false;
    m_engine.lookup().lookUp(s, TariffLookup::SetUp);
    const QDate nextRating = (*m_ctx.startWindow).dNaechsteProviderBewertung;
    // The prompt appears on the due day and after it; an invalid date means no rating is planned.
    // It also hides the minimize check box.
    if (nextRating.isValid() && nextRating <= now.date()) {
        s.labels.ratingPromptVisible = true;
        s.labels.chkMinimizeVisible = false;
    }
    // Has to run before labels, which prints the start time that the lead time may move back.
    leadTime(s);
    labels(s);
    s.bTarifStunde = now.time().hour();
    // Needs the free time and the volume quota from readTariff, so it cannot move above it.
    thresholds(s);
    s.AutoshowIfIEFullscreen = settings::switchOn(m_ctx.settings->get(m_ctx.counter.sectionInfoBar(),
                                                      QStringLiteral("AutoshowIfIEFullscreen"), QStringLiteral("1")));
    s.showInfoBarOnStart = settings::switchOn(option(QStringLiteral("ShowInfoBarOnStart"), QStringLiteral("0")));
    // A basis still at 0 after the tariff steps becomes 1024 before the first tick.
    if (s.lProvDatenvolumenBasis == 0)
        s.lProvDatenvolumenBasis = 1024;
    if (s.kind == ConnectionKind::DialUp)
        readAutoRun(s);
    s.windowHidden = settings::switchOn(option(QStringLiteral("MinimizeOnStart"), QStringLiteral("0")));
    // The check box is hidden for a window that starts hidden, whether or not the rating prompt
    // has already hidden it.
    if (s.windowHidden)
        s.labels.chkMinimizeVisible = false;
    m_engine.tick();
    if (s.endRequested) {
        // The request is used up here, so the flag does not linger in the state after the set-up
        // has failed.
        s.endRequested = false;
        return false;
    }
    (*m_ctx.startServices).sendVNMessageApp(QStringLiteral("VERBINDUNG_HERGESTELLT"), s.sVerbindungsziel);
    return true;
}

// Fills the sums for today, this week and this month. Week and month come from the budget counters
// when a budget amount is set, and from the connection table otherwise.
void ConnectionSetup::readSums(MeterState& s)
{
    const QDate today = m_ctx.clock->now().date();
    const BudgetValues& b = s.budgets;
    try {
        db::Database conn = m_ctx.databases.openConnections();
        // The range is half open: a connection that begins at midnight tomorrow belongs to
        // tomorrow and is not counted twice.
        const db::Value from = db::Value(OleDate::fromDate(today));
        const db::Value to = db::Value(OleDate::fromDate(today.addDays(1)));
        db::Recordset day = conn.openRecordset(
            QStringLiteral("SELECT Sum(Gebühren) AS G, Sum(Dauer) AS D FROM Verbindungen "
                           "WHERE Beginn >= ? AND Beginn < ? AND Ende Is Not Null"),
            {from, to});
        // A Sum without matching rows still gives one row, with Null in its fields.
        if (!day.eof()) {
            s.daySum = day.field(QStringLiteral("G")).toCurrency();
            s.todayDuration = day.field(QStringLiteral("D")).toLong(0);
        }
        day.close();
        // A budget amount above zero means the running counter is kept for it, so the table is not
        // summed.
        if (b.sngWBudgetDM > Currency()) {
            s.weekSum = b.sngWBudgetCurrent;
        } else {
            // Monday: 6 days back on a Sunday, else weekday - 2 with Sunday = 1.
            const QDate monday = today.addDays(-(today.dayOfWeek() - 1));
            // Monday up to but not including the next Monday. On a Wednesday, dayOfWeek is 3, so
            // the range starts two days back.
            s.weekSum = conn.scalar(QStringLiteral("SELECT Sum(Gebühren) FROM Verbindungen WHERE Beginn >= ? AND "
                                                   "Beginn < ? AND Ende Is Not Null"),
                                    {db::Value(OleDate::fromDate(monday)), db::Value(OleDate::fromDate(monday.addDays(7)))})
                            .toCurrency();
        }
        if (b.sngMBudgetDM > Currency()) {
            s.monthSum = b.sngMBudgetCurrent;
        } else {
            // Counting from the first day lets addMonths reach the first of the next month, also
            // from December into January.
            const QDate first(today.year(), today.month(), 1);
            // Base-fee rows count here: no test on Ende.
            s.monthSum = conn.scalar(QStringLiteral("SELECT Sum(Gebühren) FROM Verbindungen WHERE Beginn >= ? AND Beginn < ?"),
                                     {db::Value(OleDate::fromDate(first)), db::Value(OleDate::fromDate(first.addMonths(1)))})
                             .toCurrency();
        }
    } catch (const std::exception&) {
        // One failed query resets all the values, including those already read, so no mix of real
        // and missing sums is left.
        s.daySum = s.weekSum = s.monthSum = Currency();
        s.todayDuration = 0;
    }
}

void ConnectionSetup::chooseTariff(MeterState& s)
{
    const QString phonebook = m_ctx.counter.sectionPhonebook();
    StartWindowValues& start = (*m_ctx.startWindow);
    // Cleared first, so a kind or target without a stored provider ends with an empty name and not
    // with the one of an earlier connection.
    s.provName.clear();
    switch (s.kind) {
    case ConnectionKind::DialUp:
        s.provName = m_ctx.settings->get(phonebook, QStringLiteral("RASProvider_") + s.sVerbindungsziel);
        s.labels.tabDatenvolumen = true;
        s.labels.ipVisible = true;
        m_engine.traffic().setUpDialUp(s);
        break;
    case ConnectionKind::Isdn:
        // The target decides whether a provider is looked up at all, but the key is built from the
        // ISDN number in the start window.
        if (!s.sVerbindungsziel.isEmpty())
            s.provName = m_ctx.settings->get(phonebook, QStringLiteral("ISDN2Provider_") + start.sISDNConnRufNr);
        s.labels.autoTrennenToolsVisible = false;
        break;
    case ConnectionKind::Manual:
        s.labels.SchliessenCaption = QStringLiteral("Aufzeichn. beenden");
        s.labels.SchliessenToolTip = QStringLiteral("Verbindungsaufzeichnung jetzt beenden");
        s.labels.mnuTrayTrennen = QStringLiteral("Verbindungsaufzeichnung beenden");
        // A provider chosen in the start window wins over the one stored for the target. Clearing
        // it makes the next manual recording fall back to the stored one.
        if (!start.sManuellerProvider.isEmpty()) {
            s.provName = start.sManuellerProvider;   // used once
            start.sManuellerProvider.clear();
        } else if (!s.sVerbindungsziel.isEmpty()) {
            s.provName = m_ctx.settings->get(phonebook, QStringLiteral("ManualProvider_") + s.sVerbindungsziel);
        }
        break;
    }
}

void ConnectionSetup::readTariff(MeterState& s)
{
    const int bLand = m_ctx.counter.bLand;
    const QDate today = m_ctx.clock->now().date();
    // Opens the database anew for each call and closes it on return, so a second call sees what
    // was written in between. False means there is no row for this provider.
    auto readRow = [&](ProviderRow& r) {
        db::Database p = m_ctx.databases.openProvider();
        db::Recordset rs = p.openRecordset(QStringLiteral("SELECT * FROM Provider WHERE Providername = ?"),
                                           {db::Value(s.provName)});
        if (rs.eof())
            return false;
        // Some column names hold umlauts, so the literals must be decoded as UTF-8.
        auto f = [&](const char* name) { return rs.field(QString::fromUtf8(name)); };
        r.Freisekunden = f("Freisekunden");
        r.Uebrig = f("Übrig");
        r.FreisekundenSekundengenau = f("FreisekundenSekundengenau");
        r.Abschlusstag = f("Abschlusstag");
        r.NaechsterAbschlusstermin = f("NächsterAbschlusstermin");
        r.Verbindungsentgelt = f("Verbindungsentgelt");
        r.Maximalgebuehr = f("Maximalgebühr");
        r.EnthaeltTelefongebuehren = f("EnthältTelefongebühren");
        r.DatenvolumenZeitraumAngefallenBytes = f("DatenvolumenZeitraumAngefallenBytes");
        r.DatenvolumenZeitraumKontingentBytes = f("DatenvolumenZeitraumKontingentBytes");
        r.DatenvolumenEinheitPreis = f("DatenvolumenEinheitPreis");
        r.DatenvolumenEinheitBytes = f("DatenvolumenEinheitBytes");
        r.DatenvolumenUmfang = f("DatenvolumenUmfang");
        r.DatenvolumenBasis = f("DatenvolumenBasis");
        r.DatenvolumenAufrunden = f("DatenvolumenAufrunden");
        r.Nutzbarkeit = f("Nutzbarkeit");
        return true;
    };
    try {
        ProviderRow row;
        if (!readRow(row))
            return;   // the lookup reports the missing tariff
        // 1. Billing date.
        if (row.NaechsterAbschlusstermin.isNull()) {
            // A tariff without a billing date gets the first of next month: on 17 May that is 1
            // June. The day of the month is set to 1 to match.
            const QDate next = QDate(today.year(), today.month(), 1).addMonths(1);
            db::Database p = m_ctx.databases.openProviderWritable();
            p.execute(QStringLiteral("UPDATE Provider SET Abschlusstag = 1, NächsterAbschlusstermin = ? WHERE Providername = ?"),
                      {db::Value(OleDate::fromDate(next)), db::Value(s.provName)});
            // The row in memory gets the same values as the table, which saves reading it again.
            row.Abschlusstag = db::Value(1);
            row.NaechsterAbschlusstermin = db::Value(OleDate::fromDate(next));
        }
        s.provNaechsterAbrechnungstermin = row.NaechsterAbschlusstermin.toDate().date();
        // The billing day itself already counts as reached.
        if (today >= s.provNaechsterAbrechnungstermin) {
            // Mended: called once, not while the date has come; a routine that fails
            // silently would otherwise loop for ever.
            (*m_ctx.startServices).providerlisteAktualisieren(true);
            // The update may have changed the row, so everything is read again. If the row is
            // gone, the remaining steps are left out.
            if (!readRow(row))
                return;
            s.provNaechsterAbrechnungstermin = row.NaechsterAbschlusstermin.toDate().date();
        }
        s.abschlusstag = int(row.Abschlusstag.toLong());
        // 2. Connection fee.
        if (!row.Verbindungsentgelt.isNull()) {
            // The fee also seeds both running amounts, so they start with it and not at zero.
            s.connectionFee = row.Verbindungsentgelt.toCurrency();
            s.tariffCharge = s.connectionFee;
            s.timePart = s.connectionFee;
            s.labels.lblProvName = s.provName + QStringLiteral("-Gebühren:");
        }
        // 3. Maximum fee and what the billing period has used of it.
        if (!row.Maximalgebuehr.isNull()) {
            s.maximumFee = row.Maximalgebuehr.toCurrency();
            // With billing day 1 the period starts on the first of this month, otherwise 30 days
            // before the next billing date: 15 May gives 15 April.
            const QDate periodStart = s.abschlusstag == 1 ? QDate(today.year(), today.month(), 1)
                                                           : s.provNaechsterAbrechnungstermin.addDays(-30);
            // Has its own handler, so a failed sum leaves periodFeeSum as it was and the free time
            // and volume below are still set up.
            try {
                db::Database conn = m_ctx.databases.openConnections();
                s.periodFeeSum = conn.scalar(QStringLiteral("SELECT Sum(Providergebühren) FROM Verbindungen "
                                                            "WHERE Provider = ? AND Beginn > ?"),
                                             {db::Value(s.provName), db::Value(OleDate::fromDate(periodStart))})
                                     .toCurrency();
            } catch (const std::exception&) {
            }
        }
        // 4.
        s.provEnthaeltTelgebuehren = true;
        // 5. Free time.
        if (row.Freisekunden.isNull()) {
            s.labels.lblProvName = QStringLiteral("Gebühren:");
        } else {
            // These values are seconds in spite of their names; the text below divides by 60 to
            // show minutes.
            s.ProvFreiminutenGesamt = qint32(row.Freisekunden.toLong());
            // Read as text and trimmed; anything that is not a whole number gives 0, which counts
            // as used up.
            s.ProvFreiminutenRest = qint32(row.Uebrig.toString().trimmed().toLongLong());
            s.freeTimeBySecond = row.FreisekundenSekundengenau.toBool();
            // Keeps the free time left at the start, apart from the value that holds the current
            // rest.
            s.provFreiminutenRestBeginn = s.ProvFreiminutenRest;
            s.labels.lblFreistunden = text::freeTimeTotal(s.ProvFreiminutenGesamt);
            if (s.ProvFreiminutenRest > 0) {
                // The bar shows what is used: 3600 in total with 900 left gives 2700. The maximum
                // is set along with it.
                s.labels.prgFreistundenMax = s.ProvFreiminutenGesamt;
                s.labels.prgFreistunden = s.ProvFreiminutenGesamt - s.ProvFreiminutenRest;
            } else {
                s.labels.lblFreistundenVerbraucht = s.labels.lblFreistunden;
                s.labels.lblFreistundenRest = QStringLiteral("0 min");
                s.labels.lblFreistundenVoll = QStringLiteral("Ihre ") + s.provName
                    + QStringLiteral("-Freiminuten sind für diesen Abrechnungsmonat aufgebraucht. Sie erhalten am ")
                    + text::dayMonth(s.provNaechsterAbrechnungstermin, bLand) + QStringLiteral(" erneut ")
                    + QString::number(s.ProvFreiminutenGesamt / 60) + QStringLiteral(" Freiminuten.");
            }
        }
        // 6. Free volume and data price.
        m_engine.traffic().setUpTariff(s, row);
        // 7.
        s.noDialUpLeadTime = row.Nutzbarkeit.toLong() == 1;
    } catch (const std::exception&) {
        // The set-up goes on with what was read.
    }
}

void ConnectionSetup::leadTime(MeterState& s)
{
    if (s.kind != ConnectionKind::DialUp)
        return;
    const QString own = m_ctx.settings->get(m_ctx.counter.sectionPhonebook(),
                                            QStringLiteral("RASHandshakeTime_") + s.sVerbindungsziel);
    // A value stored for this connection wins over the general option, even when it is "0"; the
    // option counts when nothing is stored.
    const QString value = !own.isEmpty() ? own : option(QStringLiteral("RASHandshakeTime"), QStringLiteral("0"));
    // Limits the value: 300 becomes 255, while -5 or text that is not a number becomes 0.
    const int lead = int(qBound(0LL, value.trimmed().toLongLong(), 255LL));   // a byte
    if (lead > 0) {
        // Moves the start back, so the dialling time counts as connected: with a lead of 20,
        // 10:00:20 becomes 10:00:00.
        s.dVerbindungsbeginn = s.dVerbindungsbeginn.addSecs(-lead);
        return;
    }
    // The hint comes when no lead time applies, unless the user stored "0" for this connection,
    // the tariff needs none, or the hint is switched off. A stored "0" is taken as a decision, an
    // empty value is not.
    if (own != QLatin1String("0") && !s.noDialUpLeadTime
        && !settings::switchOn(m_ctx.settings->get(m_ctx.counter.sectionDontShow(), QStringLiteral("NoRASTimeWarning"), QStringLiteral("0")))) {
        const QString word = m_ctx.counter.iWinVersion == 6 ? QStringLiteral("Wählverbindungs-Vorlaufzeit")
                                                            : QStringLiteral("DFÜ-Verbindungs-Vorlaufzeit");
        (*m_ctx.notices).hint(QStringLiteral("RASVorlaufzeit"),
            QStringLiteral("Sie haben noch keine ") + word
                + QStringLiteral(" angegeben! Sie sollten unbedingt eine solche Vorlaufzeit festlegen, damit Vantrel die "
                                 "Gebühren genau abrechnen kann.\r\nStellen Sie die ")
                + word + QStringLiteral(" im Vantrel-Startfenster im Menü \"Extras\" unter \"Optionen\", Registerkarte "
                                        "\"Überwachen\" ein."));
    }
}

// Writes the start texts and also resets running values: the fee, the automatic hang-up and the
// time of the last tick.
void ConnectionSetup::labels(MeterState& s)
{
    MeterLabels& l = s.labels;
    const int bLand = m_ctx.counter.bLand;
    l.lblVerbindungsziel = s.sVerbindungsziel.isEmpty() ? QStringLiteral("(Unbekannt)") : s.sVerbindungsziel;
    l.Start = text::shortTime(s.dVerbindungsbeginn, bLand);
    l.txtTarif = s.provEnthaeltTelgebuehren ? s.provName : QString();
    l.Dauer = l.Einheiten = l.Kosten = QStringLiteral("0");
    s.cVerbindungsgebuehr = Currency();
    s.AutoTrennen = 0;
    // Taken from the clock and not from the start of the connection, which the lead time may have
    // moved back.
    s.LastTime = m_ctx.clock->now();
    const float step = s.tariff.billingStep;
    // A step of exactly one second needs no progress bar, so the caption counts seconds instead of
    // units.
    if (step != 1.0f) {
        l.FortschrittMax = int(step);
        l.Einheitsanz = (s.tariff.billedBySecond ? QStringLiteral("Schritte à ") : QStringLiteral("Einheiten à "))
            + text::singleText(step, bLand) + QStringLiteral(" sek:");
    } else {
        l.FortschrittVisible = false;
        l.Einheitsanz = QStringLiteral("Verbindungssekunden:");
    }
    s.tickIntervalMs = 700;
    // Overrides the branch above for short steps: with 10 seconds the caption names the unit, but
    // the bar is hidden.
    if (step < 13.0f) {
        l.FortschrittVisible = false;
        // Units under 5 seconds that are not billed by the second are checked every 100 ms instead
        // of every 700, so a new unit shows up soon after it begins.
        if (step < 5.0f && !s.tariff.billedBySecond)
            s.tickIntervalMs = 100;
    }
    const format::ProgramValues pv = m_ctx.counter.programValues();
    const BudgetValues& b = s.budgets;
    if (b.fMBudget) {
        l.lblMBudgetDM = format::VNFormatCurrency(b.sngMBudgetDM, 2, pv);
        l.lblMonatsbudgetDesc = QStringLiteral("Monatsbudget (bis ") + text::dayMonth(b.dMBudgetEnd, bLand) + QStringLiteral(")");
        // Snapshot of the usage before this connection, so its own cost can be told apart from it
        // later.
        s.monthUsageAtStart = b.sngMBudgetCurrent;
    } else {
        l.Label10 = QStringLiteral("Für diesen Monat wurde kein Budget festgelegt.");
    }
    if (b.fWBudget) {
        l.lblWBudgetDM = format::VNFormatCurrency(b.sngWBudgetDM, 2, pv);
        l.lblWochenbudgetDesc = QStringLiteral("Wochenbudget (bis ") + text::dayMonth(b.dWBudgetEnd, bLand) + QStringLiteral(")");
        s.weekUsageAtStart = b.sngWBudgetCurrent;
    } else {
        l.Label12 = QStringLiteral("Für diese Woche wurde kein Budget festgelegt.");
    }
}

void ConnectionSetup::thresholds(MeterState& s)
{
    // The alarm options live in the Options section; the alarms are on unless switched off.
    const QString cs = m_ctx.counter.sectionOptions();
    const bool quarter = settings::switchOn(m_ctx.settings->get(cs, QStringLiteral("ShowBudgetSuccessRange"), QStringLiteral("0")));
    // Warnings come at each quarter or at each tenth of a budget or allowance.
    const int parts = quarter ? 4 : 10;
    BudgetValues& b = s.budgets;
    if (b.fWBudget) {
        // With tenths, a budget of 50.00 gives a step of 5.00; with 12.30 used, the next warning
        // is at 15.00. The comparison works on the raw integers, so no rounding of fractions comes
        // in.
        s.WBudgetQuarter = b.sngWBudgetDM.mulDiv(1, parts);
        s.WBudgetWarnNext = Currency::fromRaw(nextMultipleAbove(b.sngWBudgetCurrent.raw(), s.WBudgetQuarter.raw()));
    }
    if (b.fMBudget) {
        s.MBudgetQuarter = b.sngMBudgetDM.mulDiv(1, parts);
        s.MBudgetWarnNext = Currency::fromRaw(nextMultipleAbove(b.sngMBudgetCurrent.raw(), s.MBudgetQuarter.raw()));
    }
    // This switch covers the free-time and free-volume alarms below, not the two budgets above.
    const bool alarm = settings::switchOn(m_ctx.settings->get(cs, QStringLiteral("ShowConsumptionAlarm"), QStringLiteral("1")));
    if (alarm && settings::switchOn(m_ctx.settings->get(cs, QStringLiteral("ShowConsumptionAlarmFreeTime"), QStringLiteral("1")))
        && s.ProvFreiminutenRest > 0) {
        // In seconds: 36000 in quarters gives 9000, and with 20000 left 16000 are used, so the
        // next warning is at 18000.
        s.FreiminutenQuarter = s.ProvFreiminutenGesamt / parts;
        s.FreiminutenWarnNext =
            qint32(nextMultipleAbove(s.ProvFreiminutenGesamt - s.ProvFreiminutenRest, s.FreiminutenQuarter));
    }
    const qint64 period = s.traffic.periodVolumeBefore;
    // A quota that is used up, or one of 0, gets no further threshold.
    if (alarm && settings::switchOn(m_ctx.settings->get(cs, QStringLiteral("ShowConsumptionAlarmFreeTraffic"), QStringLiteral("1")))
        && period < s.cProvTrafficKontingent) {
        s.cFreivolumenQuarter = s.cProvTrafficKontingent / parts;
        s.cFreivolumenWarnNext = nextMultipleAbove(period, s.cFreivolumenQuarter);
    }
}

// Reads the programs to start with this connection. A database error on the first attempt rebuilds
// the tables and tries once more; after a failure that is not mended, keepAlive is left unset too.
void ConnectionSetup::readAutoRun(MeterState& s)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            db::Database conn = m_ctx.databases.openConnections();
            db::Recordset rs = conn.openRecordset(
                QStringLiteral("SELECT Programm, Fenstermodus, Startschalter FROM [Ausführen] WHERE Verbindung = ?"),
                {db::Value(s.sVerbindungsziel)});
            // Cleared in each attempt, so rows read before an error are not listed twice after the
            // retry.
            s.autoRun.clear();
            for (; !rs.eof(); rs.moveNext()) {
                AutoRunProgram p;
                p.file = rs.field(QStringLiteral("Programm")).toString();
                // The stored mode counts from 0 and the show mode from 1; an empty or unreadable
                // text gives 1.
                p.showMode = int(rs.field(QStringLiteral("Fenstermodus")).toString().trimmed().toLongLong()) + 1;
                const conndb::StartSwitches sw =
                    conndb::parseStartschalter(rs.field(QStringLiteral("Startschalter")).toString());
                p.parameters = sw.parameters;
                p.endWithConnection = sw.endWithConnection;
                p.delaySeconds = sw.delaySeconds;
                s.autoRun.push_back(p);
            }
            break;
        } catch (const db::DbError& e) {
            // A malformed query would fail again after a rebuild, so it is not retried, and
            // neither is a second failure.
            if (e.number() == db::JetError::MalformedQuery || attempt == 1)
                return;
            (*m_ctx.startServices).rebuildCategoryTables();
        } catch (const std::exception&) {
            return;
        }
    }
    // Reached after a successful read; the other ways out of the loop return from the method.
    s.keepAlive = settings::switchOn(m_ctx.settings->get(m_ctx.counter.sectionPhonebook(),
                                         QStringLiteral("RASAlwaysStayOnline_") + s.sVerbindungsziel, QStringLiteral("0")));
}

} // namespace vantrel::meter
