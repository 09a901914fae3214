/*
 * Handles the hourly notices, the start of a new billing period, the checks early in a connection
 * and the request to rate a tariff. The meter calls showHourNotices and runStartupChecks with its
 * state; the first acts once per clock hour and may reset the allowance fields, the second leads
 * on to the rating, the clock synchronisation and the version check. Messages and windows go out
 * through HourNoticeWindows, while switches and the date of the last synchronisation are kept in
 * the settings store.
 */
#include "HourNotices.h"

#include "settings/SettingsStore.h"
#include "sys/Clock.h"
#include "warnings/ConnectionWarnings.h"
#include "warnings/PopupTexts.h"
#include "warnings/WarningOptions.h"

#include <stdexcept>

namespace vantrel::warnings {

// Only the windows are required; the other pointers may be null and are tested before use. The
// clock and the settings are held by reference and must outlive this object, whereas the counter
// values are copied.
HourNotices::HourNotices(const sys::Clock& clock, settings::SettingsStore& settings, const meter::CounterValues& counter,
                         HourNoticeWindows* windows, ConnectionWarnings* warnings,
                         meter::StartWindowServices* startServices, meter::StartWindowValues* startWindow,
                         RatingData* rating)
    : m_clock(clock), m_settings(settings), m_counter(counter), m_windows(windows),
      m_warnings(warnings), m_startServices(startServices), m_startWindow(startWindow), m_rating(rating)
{
    if (!m_windows)
        throw std::invalid_argument("HourNotices: no notice windows");
}

QString HourNotices::option(const char* key, const char* def) const
{
    return m_settings.get(m_counter.sectionOptions(), QString::fromLatin1(key), QString::fromLatin1(def));
}

// The system's short date as month-day-year with dashes, as the old setting holds it.
QString HourNotices::todayText() const
{
    return m_clock.now().date().toString(QStringLiteral("MM-dd-yyyy"));
}

void HourNotices::showHourNotices(meter::MeterState& s, qint32)
{
    const QDateTime now = m_clock.now();
    const int hour = now.time().hour();
    // The guard starts at -1 and then holds 1 to 24, so the first call passes at whatever minute
    // it comes, and later ones only when the hour has changed.
    if (m_hourGuard == hour + 1)
        return;
    // Set before the muting test, so a notice that falls into a muted hour is dropped, not caught
    // up later in that hour.
    m_hourGuard = hour + 1;

    const bool hasAllowance = s.ProvFreiminutenGesamt > 0 || s.cProvTrafficKontingent > 0;
    // Done before the muting test because the allowances have to be renewed even when no notice
    // may appear.
    if (hasAllowance && s.provNaechsterAbrechnungstermin.isValid() && now.date() >= s.provNaechsterAbrechnungstermin)
        newBillingPeriod(s);

    if (s.Stummschaltung)
        return;
    // Midnight is left to the branch below, so it brings a single new-day notice even with both
    // options on, and also when only the hour option is on.
    if (m_hourChange && hour != 0) {
        m_windows->timeChangeNotice(text::newHour(hour), false);
    } else if (hour == 0 && (m_hourChange || m_dayChange)) {
        m_windows->timeChangeNotice(text::newDay(now.date(), m_counter.bLand), true);
    }
}

// Free time and free volume are renewed independently, since a tariff may have either or both.
void HourNotices::newBillingPeriod(meter::MeterState& s)
{
    if (s.ProvFreiminutenGesamt > 0) {
        s.ProvFreiminutenRest = s.ProvFreiminutenGesamt;
        s.provFreiminutenRestBeginn = s.ProvFreiminutenGesamt;
        s.labels.prgFreistundenMax = s.ProvFreiminutenGesamt;
        m_windows->infoBarRestReset(s.ProvFreiminutenGesamt);
        s.tariff.tariffStep = 0.0f;   // the new free time is not charged
        s.periodFeeSum = Currency();
    }
    if (s.cProvTrafficKontingent > 0) {
        s.provTrafficAngefallenAbzugWegenAbrechnungszeitraumwechsel = s.cGesamtTrafficAbrechnungszeitraumBytes;
        const meter::TrafficState& t = s.traffic;
        // The baseline follows the direction the tariff counts: 2 is sent, 3 is received, anything
        // else both. With 30 sent and 200 received it becomes 30, 200 or 230.
        s.traffic.paidTrafficBaseline = t.volumeScope == 2 ? t.sent : t.volumeScope == 3 ? t.received : t.sent + t.received;
        s.traffic.carriedTrafficCharge = s.traffic.trafficCharge;
        s.bProvDatenvolumenAufgebrauchtBenachrichtigt = false;
        m_windows->infoBarRestReset(100);
    }
    if (m_warnings)
        m_warnings->newBillingPeriod(s);
    if (m_startServices)
        m_startServices->providerlisteAktualisieren(true);
}

void HourNotices::runStartupChecks(meter::MeterState& s)
{
    // Set before anything else, so the checks count as done on every path, including the early
    // return below.
    s.startupChecksDone = true;
    const bool manual = fManualTimeSynchronization;
    if (m_windows->isOnline() || !s.hRasConn.isEmpty()) {
        if (!manual)
            askProviderRating(s, false);
        // A manual run overrides both the switch and the once-a-day limit, and it skips the rating
        // question above.
        const bool syncOn = option("SynchronizeTime", "1").trimmed() == QLatin1String("1") || manual;
        const QString internet = m_counter.VNUserKey + QStringLiteral("Internet");
        // The default date of 1999 never equals today, so a user without a stored synchronisation
        // counts as due.
        const bool due = settings::switchOn(option("SynchonizeTimeEveryConnection", "1")) || manual
            || m_settings.get(internet, QStringLiteral("LastTimeSynchronization"), QStringLiteral("01-01-1999")) != todayText();
        if (syncOn && due) {
            if (!m_windows->synchronizeNow(manual)) {
                m_windows->information(
                    QStringLiteral("Das Stellen der Systemuhr nach einem Time-Server im Internet ist nicht möglich, da das dafür notwendige Steuerelement nicht korrekt in Ihrem System registriert werden konnte!\n\nDie Option, die Systemuhr nach einem Time-Server im Internet zu stellen, wurde daher deaktiviert.\n(Dies hat keinen Einfluss auf die Gebührenzählung von Vantrel.)"));
                // Switching the option off keeps the same message from coming back at the next
                // connection; a manual run still tries again.
                m_settings.save(m_counter.sectionOptions(), QStringLiteral("SynchronizeTime"), QStringLiteral("0"));
                s.LastTime = m_clock.now();
            } else {
                // Stored in the same fixed format that the test above compares as text.
                m_settings.save(internet, QStringLiteral("LastTimeSynchronization"), todayText());
                // A successful manual run ends here without the version check; after a failure the
                // method still goes on to it.
                if (manual)
                    return;
            }
        }
    }
    m_windows->checkForNewVersion();
}

// Muting and the date of the next rating hold back a manual request too. Being manual skips only
// the switch and the not-today setting, and it makes the reasons for a refusal visible, where an
// automatic call just returns.
void HourNotices::askProviderRating(meter::MeterState& s, bool manual)
{
    const QDate today = m_clock.now().date();
    if (s.Stummschaltung)
        return;
    if (m_startWindow && m_startWindow->dNaechsteProviderBewertung.isValid() && m_startWindow->dNaechsteProviderBewertung > today)
        return;
    if (!manual) {
        const QString internet = m_counter.VNUserKey + QStringLiteral("Internet");
        if (!settings::switchOn(option("RateProviders", "1"))
            || m_settings.get(internet, QStringLiteral("NoProviderRatingToday")) == todayText())
            return;
    }
    if (m_windows->ratingWindowOpen() || !m_rating)
        return;
    const std::vector<RatingData::Row> rows = m_rating->recentTariffs(today.addDays(-8));
    const QString needTwo = QStringLiteral(" Um einen Internet-Tarif bewerten zu können, müssen Sie mindestens zweimal in den letzten sieben Tagen mit diesem verbunden gewesen sein.");
    if (rows.empty()) {
        if (manual)
            m_windows->warning(QStringLiteral("Vantrel hat in den letzten sieben Tagen keine Internet-Verbindung aufgezeichnet.") + needTwo);
        return;
    }
    // The rows come most used first, so if the first has fewer than two connections, no other
    // tariff can qualify.
    if (rows[0].count < 2) {
        if (manual)
            m_windows->warning(QStringLiteral("Vantrel hat in den letzten sieben Tagen nur eine Internet-Verbindung aufgezeichnet.") + needTwo);
        return;
    }
    HourNoticeWindows::RatingRequest r;
    const bool second = rows.size() > 1 && rows[1].count >= 2;
    if (m_rating->ratable(rows[0].provider)) {
        r.sProviderToRate = rows[0].provider;
        // Needs at least six connections; five are not enough.
        r.fProviderKommentarBerechtigung = rows[0].count > 5;
        if (second) {
            // Taken from the count alone, so it can be true while sProviderToRate2 stays empty
            // because that tariff is not ratable.
            r.fProviderKommentarBerechtigung2 = rows[1].count > 5;
            if (m_rating->ratable(rows[1].provider))
                r.sProviderToRate2 = rows[1].provider;
        }
    } else if (second && m_rating->ratable(rows[1].provider)) {
        // The second tariff moves up into the first slot, so a request that is shown has its first
        // name filled from a ratable row.
        r.sProviderToRate = rows[1].provider;
        r.fProviderKommentarBerechtigung = rows[1].count > 5;
    } else {
        // Reached when the top tariff is not ratable and the second is missing, used only once or
        // not ratable either. Tariffs further down are not tried.
        if (manual)
            m_windows->warning(QStringLiteral("Es können nur Internet-Tarife bewertet werden, die bereits bei Vantrel mitgeliefert werden. Sie waren in den letzten Tagen aber nur mit Internet-Tarifen verbunden, die Sie selbst in Vantrel eingegeben hatten. Diese Tarife können nicht bewertet werden."));
        return;
    }
    r.fManuellAusgefuehrt = manual;
    m_windows->showRating(r);
}

} // namespace vantrel::warnings
