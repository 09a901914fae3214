/*
 * Works out what the connection costs per step and writes the result to MeterState and the start
 * window. lookUp() settles a callback or a new day first and then either prices the tariff or
 * shows a free minute. price() reads the tariff row and the rate row of the hour; a flat rate, a
 * missing rate and a found rate normally end in endOfPricing(), which makes tariffStep the billing
 * step. Errors end a lookup early and leave the values set so far, so the order of the assignments
 * matters.
 */
#include "meter/TariffLookup.h"

#include <cmath>

#include "db/Recordset.h"
#include "format/CurrencyFormat.h"
#include "meter/DayType.h"
#include "meter/MeterText.h"
#include "settings/SettingsStore.h"
#include "sys/Clock.h"
#include "tariff/RateRows.h"

namespace vantrel::meter {

namespace {

QString dontShow(const MeterContext& ctx, const QString& key)
{
    return ctx.settings->get(ctx.counter.sectionDontShow(), key, QStringLiteral("0"));
}

// Raised when a database file is missing and no new connection database was made.
struct LookupAbandoned {};

} // namespace

float TariffLookup::stepPrice(Currency gebuehren, qint64 zeiteinheit, float step)
{
    return tariff::stepPrice(gebuehren, zeiteinheit, step);
}

// For a long step the result lies between 1 and the step length as long as the recorded sum is not
// negative. With a step of 3600, 4000 recorded seconds give 400, while 7200 leave no rest and give
// the full 3600. Null, meaning nothing recorded, gives the full step as well.
qint32 TariffLookup::longStepOffset(qint64 recordedSeconds, bool recordedNull, float step)
{
    if (step <= 600.0f)
        return 0;
    const qint64 s = std::llround(double(step));
    if (recordedNull || s <= 0)
        return qint32(s);
    const qint64 rest = recordedSeconds % s;
    return qint32(rest == 0 ? s : rest);
}

// Brings steps of different length to one measure so that rates can be compared: a step of 1 s at
// 0.0005 and a step of 60 s at 0.03 both give 0.03.
Currency TariffLookup::pricePerMinute(float step, float price)
{
    if (step == 0.0f)
        return {};   // mended: no step yet, nothing to divide by
    // Integer / Single and Single x Single stay singles.
    return Currency::fromDouble(double(60.0f / step * price));
}

// Tries twice at most. A missing file leads to the second try only if dbNeuAngelegt() reports
// true; a refusal, or a file still missing afterwards, warns and throws. Other database errors
// return false without a message.
bool TariffLookup::openConnections(db::Database& out)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            out = m_ctx.databases.openConnections();
            return true;
        } catch (const db::DbError& e) {
            if (e.number() != db::JetError::FileNotFound)
                return false;
            if (attempt == 0 && (*m_ctx.startServices).dbNeuAngelegt())
                continue;
            (*m_ctx.notices).warningMessage(QStringLiteral(
                "Die Providertarife können nicht berechnet werden, da keine Verbindungsdatenbank angelegt wurde!"));
            // Caught by the empty handler in lookUp(), so the whole lookup stops here and
            // endOfPricing() is not reached.
            throw LookupAbandoned{};
        }
    }
    return false;
}

void TariffLookup::lookUp(MeterState& s, Mode mode)
{
    const QDateTime now = m_ctx.clock->now();
    StartWindowValues& start = (*m_ctx.startWindow);
    try {
        if (mode != FreeTimeEnded) {
            // Kept only by a callback or a lookup that ends early; the free-minute branch below
            // and endOfPricing() clear it again.
            s.tariff.sTarifzoneAktuell = start.Tarifzone;
            if (s.IsCallback) {
                callback(s);
                return;
            }
            // Runs before price(), which picks the rate table by the day type stored here. During
            // hour 0 each lookup outside FreeTimeEnded renews it.
            if (now.time().hour() == 0)
                midnight(s, now);
        }
        // Less than one free minute left counts as used up. Without a tariff name there is nothing
        // to price, so that case takes the free-minute branch too.
        if (s.ProvFreiminutenRest < 1 && !s.provName.isEmpty()) {
            price(s, mode, now);
            return;
        }
        // Free time left, or no tariff.
        s.tariff.billingStep = 60.0f;
        s.tariff.sProviderAktuell = s.provName;
        s.tariff.sTarifzoneAktuell.clear();
        start.Carrier.clear();
        start.Tarifzone.clear();
        s.labels.Label5 = QStringLiteral("Eine Freiminute:");
        // The cost display is hidden only while nothing has been charged; a charge already run up
        // stays visible.
        if (s.tariffCharge == Currency())
            s.labels.KostenVisible = false;
    } catch (const LookupAbandoned&) {
    } catch (const std::exception&) {
        // Any other error ends the lookup where it was; what was set stays.
    }
}

// No price is looked up for a callback: only the billing step and the display change, while
// tariffStep and tariffPrice keep their values.
void TariffLookup::callback(MeterState& s)
{
    s.tariff.billingStep = 32760.0f;
    s.labels.FortschrittMax = 987654;
    s.labels.FortschrittVisible = false;
    s.labels.Label6_2 = QStringLiteral(
        "Die laufende Verbindung ist eine Rückrufverbindung und für Sie daher nicht länger gebührenpflichtig.");
    s.labels.Label6_2Visible = true;
    if (s.fInfoBarShown)
        (*m_ctx.notices).infoBarRestReset(987654);
    // Needs both: the tip itself not switched off and tips enabled in general.
    if (!settings::switchOn(dontShow(m_ctx, QStringLiteral("NoCallbackTip"))) && m_ctx.counter.fShowTips)
        (*m_ctx.notices).hint(QStringLiteral("Rückruf"), QStringLiteral(
            "Vantrel hat erkannt, dass eine Rückrufverbindung aufgebaut wurde. Für den weiteren Verlauf der "
            "Verbindung müssen Sie nun keine Telefongebühren mehr zahlen, vielmehr fallen diese jetzt bei der "
            "Gegenstelle, die Sie zurückgerufen hat, an."));
}

void TariffLookup::midnight(MeterState&, const QDateTime& now)
{
    StartWindowValues& start = (*m_ctx.startWindow);
    QString holiday;
    // Opens the database directly instead of through openConnections(), so a missing file neither
    // warns nor abandons the lookup. Without this handler the error would reach lookUp() and the
    // hour would go unpriced.
    try {
        db::Database conn = m_ctx.databases.openConnections();
        holiday = holidayOn(conn, now.date());
    } catch (const std::exception&) {
        // No connection database: the holiday test is skipped, the other rules apply
        // (yesterday's holiday text is not carried into the new day).
    }
    const DayType t = determineDayType(now.date(), holiday, m_ctx.counter.bLand);
    start.tagtarif = t.tagtarif;
    start.IsFeiertag = t.isFeiertag;
}

// Runs in a fixed order: open the database, read the tariff row, settle a flat rate, find the rate
// of the hour, store step and price, then build the texts and the notice. The returns on a
// database failure skip endOfPricing(), so the former billing step stays in force.
void TariffLookup::price(MeterState& s, Mode mode, const QDateTime& now)
{
    const format::ProgramValues pv = m_ctx.counter.programValues();
    const int bLand = m_ctx.counter.bLand;
    const int hour = now.time().hour();
    db::Database provider;
    try {
        provider = m_ctx.databases.openProvider();
    } catch (const db::DbError& e) {
        if (e.number() != db::JetError::FileNotFound)
            return;
        if (!(*m_ctx.startServices).dbNeuAngelegt()) {
            (*m_ctx.notices).warningMessage(QStringLiteral(
                "Die Providertarife können nicht berechnet werden, da keine Verbindungsdatenbank angelegt wurde!"));
            return;
        }
        // An error on this second opening is not handled here and ends the lookup in lookUp().
        provider = m_ctx.databases.openProvider();
    }

    const db::Params byName{db::Value(s.provName)};
    db::Recordset prov = provider.openRecordset(
        QStringLiteral("SELECT Flatrate, FeiertageWieWochenenden FROM Provider WHERE Providername = ?"), byName);
    if (prov.eof()) {
        prov.close();
        missing(s, provider, now);
        endOfPricing(s);
        return;
    }
    const bool flat = prov.field(QStringLiteral("Flatrate")).toLong() != 0;
    long long holidaysLikeWeekends = 0;
    try {
        holidaysLikeWeekends = prov.field(QStringLiteral("FeiertageWieWochenenden")).toLong();
    } catch (const db::DbError&) {
        holidaysLikeWeekends = 0;   // unreadable counts as not 1
    }
    prov.close();

    // A flat rate still gets a step of 60 s, at price 0, so that endOfPricing() has a billing step
    // to pass on. The two flags are cleared in case an earlier lookup found no rate.
    if (flat) {
        s.labels.lblProvGebuehren = QStringLiteral("-");
        s.tariff.tariffStep = 60.0f;
        s.tariff.tariffPrice = 0.0f;
        s.tariff.rateMissing = false;
        s.tariff.placeholderStep = false;
        endOfPricing(s);
        return;
    }

    const int tagtarif = (*m_ctx.startWindow).tagtarif;
    // The day type, the holiday setting and the date together choose the table. Its name goes into
    // the SQL text because a parameter can stand for a value but not for a table.
    const QString table = tariff::rateTableFor(tagtarif, holidaysLikeWeekends, now.date());

    // The start hour is included and the end hour is not: a row from 8 to 18 still applies at 17
    // and no longer at 18. Adjoining rows therefore do not both match.
    db::Recordset rate = provider.openRecordset(
        QStringLiteral("SELECT Gebühren, Zeiteinheit, Abrechnungstakt FROM [%1] "
                       "WHERE Providername = ? AND Beginn <= ? AND Ende > ?").arg(table),
        {db::Value(s.provName), db::Value(hour), db::Value(hour)});
    if (rate.eof()) {
        rate.close();
        missing(s, provider, now);
        endOfPricing(s);
        return;
    }

    // Rate found.
    Currency oldPerMinute;
    QString oldRateText;
    // Step, price and rate text are overwritten further down, so the old rate has to be saved here
    // for the comparison.
    if (mode == HourChange) {
        oldPerMinute = pricePerMinute(s.tariff.tariffStep, s.tariff.tariffPrice);
        oldRateText = s.labels.lblProvTarif;
    }
    if (s.tariff.tariffPrice == 0.0f)
        s.labels.lblProvGebuehren = QStringLiteral("-");

    const float step = tariff::billingStep(rate.field(QStringLiteral("Abrechnungstakt")));
    const Currency gebuehren = rate.field(QStringLiteral("Gebühren")).toCurrency();
    const qint64 zeiteinheit = rate.field(QStringLiteral("Zeiteinheit")).toLong(0);
    rate.close();
    s.tariff.tariffStep = step;
    // A rate of 0.03 for a time unit of 1 gives 0.0005 for a step of 1 s and 0.03 for a step of 60
    // s.
    s.tariff.tariffPrice = stepPrice(gebuehren, zeiteinheit, step);
    s.tariff.rateMissing = false;
    s.tariff.placeholderStep = false;

    // Long steps: the step running over from the recorded connections.
    if (step > 600.0f) {
        // Step and price are already stored at this point. If the database cannot be opened, they
        // stay, while the rate text and the billing step remain the former ones.
        db::Database conn;
        if (!openConnections(conn))
            return;
        const db::Value sum = conn.scalar(QStringLiteral("SELECT Sum(Dauer) FROM Verbindungen WHERE Provider = ?"),
                                          byName);
        s.tariff.longStepOffset = longStepOffset(sum.toLong(0), sum.isNull(), step);
    } else {
        s.tariff.longStepOffset = 0;
    }

    const float p = s.tariff.tariffPrice;
    s.labels.lblProvTarif = text::rateText(p, step, pv);
    if (step == 1.0f && s.provEnthaeltTelgebuehren) {
        s.tariff.billedBySecond = true;
        s.tariff.unitWarningOff = true;
        s.labels.FortschrittVisible = false;
        s.labels.Label6_2 = QStringLiteral("Diese Verbindung wird sekundengenau abgerechnet.");
        s.labels.Label6_2Visible = true;
    } else {
        s.labels.Label6_2Visible = false;
    }
    s.labels.lblProvTarifCaptionVisible = true;

    if (mode == HourChange) {
        // Compared per minute, not per step: going from 0.03 per 60 s to 0.0005 per second is no
        // change and raises no notice.
        const Currency newPerMinute = pricePerMinute(step, p);
        if (newPerMinute != oldPerMinute && s.showTariffChange) {
            TariffChangeNotice n;
            n.pricier = newPerMinute > oldPerMinute;
            n.headline = n.pricier ? QStringLiteral("Ab jetzt wird mit einem teureren Tarif abgerechnet:")
                                   : QStringLiteral("Ab jetzt wird mit einem günstigeren Tarif abgerechnet:");
            n.hourLine = QStringLiteral("Es wurde inzwischen ") + QString::number(hour) + QStringLiteral(" Uhr.");
            n.oldRate = oldRateText + QStringLiteral("(") + s.provName + QStringLiteral(")");
            n.newRate = s.labels.lblProvTarif + QStringLiteral("(") + s.provName + QStringLiteral(")");
            // The price of a quarter of an hour.
            const Currency d = newPerMinute.mulDiv(15, 1) - oldPerMinute.mulDiv(15, 1);
            const Currency a = n.pricier ? d : -d;
            QString amount;
            QString tail;
            // Amounts below one unit are shown in Cent, here 30, except for bLand 1, which gets
            // the currency format.
            if (bLand != 1 && a < Currency::fromUnits(1)) {
                amount = text::number(a.toDouble() * 100.0, QStringLiteral("0.###"), bLand);
                tail = n.pricier ? QStringLiteral(" Cent mehr bezahlen als vorher!")
                                 : QStringLiteral(" Cent weniger zu bezahlen als vorher.");
            } else {
                amount = format::VNFormatCurrency(a, m_ctx.counter.iCurrencyDecimals, pv);
                tail = n.pricier ? QStringLiteral(" mehr bezahlen als vorher!")
                                 : QStringLiteral(" weniger zu bezahlen als vorher.");
            }
            n.difference = (n.pricier ? QStringLiteral("Sie müssen pro Viertelstunde ")
                                      : QStringLiteral("Sie brauchen pro Viertelstunde "))
                + amount + tail;
            if (!s.Stummschaltung)
                (*m_ctx.notices).tariffChange(n);
        }
    }
    endOfPricing(s);
}

// Serves two cases, a tariff without a Provider row and a tariff without a rate for this hour.
// Both mark the charges as unknown; the hint tells them apart by a query of its own.
void TariffLookup::missing(MeterState& s, db::Database& provider, const QDateTime& now)
{
    s.tariff.rateMissing = true;
    // A rate that disappears mid-connection keeps the running step and price; only a
    // connection without any priced step yet waits on a stand-in step.
    if (s.tariff.tariffStep == 0.0f)
        s.tariff.placeholderStep = true;
    s.labels.lblProvGebuehren = QStringLiteral("???");
    s.labels.lblGesamtgebuehren = QStringLiteral("???");
    // With the tip switched off, a tariffStep of 0 stays 0, and endOfPricing() then leaves the
    // billing step alone.
    if (settings::switchOn(dontShow(m_ctx, QStringLiteral("NoProviderMissingTip"))))
        return;
    const bool rowPresent = !provider
                                 .scalar(QStringLiteral("SELECT Providername FROM Provider WHERE Providername = ?"),
                                         {db::Value(s.provName)})
                                 .isNull();
    const int hour = now.time().hour();
    if (!rowPresent) {
        (*m_ctx.notices).hint(QStringLiteral("Providertarif"),
            QStringLiteral("Der Internet-Tarif ") + s.provName
                + QStringLiteral(", der ursprünglich für dieses Verbindungsziel festgelegt worden war, ist in Vantrel "
                                 "nicht mehr als Internet-Tarif eingerichtet!\r\n\r\nBitte öffnen Sie daher Ihre "
                                 "Verbindungsziele und geben Sie einen anderen Internet-Tarif für dieses "
                                 "Verbindungsziel an. Oder fügen Sie Vantrel ")
                + s.provName + QStringLiteral(" erneut als Internet-Tarif hinzu."));
    } else {
        // A running step is kept. Only a connection without one gets 32000, which endOfPricing()
        // then takes over as the billing step.
        if (s.tariff.tariffStep == 0.0f)
            s.tariff.tariffStep = 32000.0f;
        (*m_ctx.notices).hint(QStringLiteral("Providertarif"),
            QStringLiteral("Für den Zeitraum zwischen ") + QString::number(hour) + QStringLiteral(" und ")
                + QString::number(hour + 1) + QStringLiteral(" Uhr wurden keine ") + s.provName
                + QStringLiteral("-Tarife definiert! Vantrel kann daher in der aktuellen Stunde keine "
                                 "Internet-Gebühren berechnen.\r\n\r\nBitte rufen Sie die Eigenschaften des "
                                 "Internet-Tarifs '")
                + s.provName + QStringLiteral("' im Vantrel-Anwendungsfenster auf und geben Sie dort die fehlende "
                                              "Tarifzeit an."));
    }
}

// Shared ending of a flat, a missing and a found rate. It reads tariffStep and tariffPrice, so
// both have to be final before the call.
void TariffLookup::endOfPricing(MeterState& s)
{
    StartWindowValues& start = (*m_ctx.startWindow);
    s.labels.lblProvName = QStringLiteral("Gebühren:");
    s.labels.lblProvGebuehrenVisible = false;
    s.labels.KostenVisible = true;
    // Mended: a step of 0 (no rate and the notice switched off) would divide by zero in the tick.
    if (s.tariff.tariffStep > 0.0f)
        s.tariff.billingStep = s.tariff.tariffStep;
    s.tariff.sProviderAktuell = s.provName;
    s.tariff.sTarifzoneAktuell.clear();
    start.Carrier.clear();
    start.Tarifzone.clear();
    const float p = s.tariff.tariffPrice;
    const int bLand = m_ctx.counter.bLand;
    // Below 1 the price is shown in hundredths: 0.0125 becomes 1.25, called Rp. for bLand 2 and
    // Cent otherwise.
    if (p < 1.0f)
        s.labels.Label5 = text::singleText(p * 100.0f, bLand)
            + (bLand == 2 ? QStringLiteral(" Rp. pro Durchlauf:") : QStringLiteral(" Cent pro Durchlauf:"));
    else
        s.labels.Label5 = format::VNFormatCurrency(Currency::fromDouble(double(p)), m_ctx.counter.iCurrencyDecimals,
                                                   m_ctx.counter.programValues())
            + QStringLiteral(" pro Durchlauf:");
}

} // namespace vantrel::meter
