/*
 * Runs the update check: first the version file, then one job file per day from the last known
 * data day up to today. CheckforNewVersion() decides whether to run and starts the first request;
 * requestDone() passes each answer to the handler for m_step, which asks for the next file or ends
 * the run. Jobs gather in m_jobs until listing() hands them to the port together with the day they
 * reach. Automatic runs follow the user's settings and stay quieter than manual ones.
 */
#include "UpdateCheck.h"

#include "settings/SettingsStore.h"
#include "sys/Clock.h"
#include "sys/ProductVersion.h"

#include <algorithm>

namespace vantrel::online {

UpdateCheck::UpdateCheck(settings::SettingsStore& settings, sys::Clock& clock, UpdateCheckPort& port, QString userKey,
                         QObject* parent)
    : QObject(parent), m_settings(settings), m_clock(clock), m_port(port), m_userKey(std::move(userKey))
{
    connect(&m_http, &UpdateHttp::done, this, &UpdateCheck::requestDone);
}

// Any number but zero switches a flag on, so "1" and "-1" both count as set; a word such as "true"
// reads as 0 and counts as off.
bool UpdateCheck::flag(const QString& key, const QString& def) const
{
    return leadingNumber(m_settings.get(section(), key, def)) != 0;
}

void UpdateCheck::CheckforNewVersion(bool manual)
{
    // m_http carries one request sequence at a time; a call during a running check changes
    // nothing, not even m_manual.
    if (m_http.busy())
        return;
    m_manual = manual;
    if (!m_port.connectionAvailable()) {
        if (manual) {
            m_port.critical(QStringLiteral("Die Update-Überprüfung kann nur durchgeführt werden,\r"
                                           "wenn eine DFÜ-, AOL- oder LAN-Verbindung zum Internet besteht!"));
            m_port.setLastTime();
        }
        end(Step::Finished);
        return;
    }
    const QString today = dayStamp(m_clock.now().date());
    // An automatic run stops here without a request, a notice or a finished signal when checks are
    // switched off or one was already started today. A manual run ignores both settings.
    if (!manual
        && (!flag(QStringLiteral("CheckForUpdates"), QStringLiteral("1"))
            || m_settings.get(section(), QStringLiteral("LastUpdateCheck"), QStringLiteral("01-01-2000")) == today))
        return;
    // Saved before the first request, so a check that fails is not repeated automatically on the
    // same day. A manual check counts as the day's check too.
    m_settings.save(section(), QStringLiteral("LastUpdateCheck"), today);
    // Proxy and server are read once per run and later handed on with the jobs, so the downloads
    // get the same route as the check.
    m_proxy = chooseProxy(m_settings, m_userKey, m_port.dialUpWatched(), m_port.currentTargetName());
    m_http.setProxy(m_proxy);
    m_server = serverAddress(m_settings);
    if (manual || flag(QStringLiteral("CheckForNewVersion"), QStringLiteral("1"))) {
        m_step = Step::VersionFile;
        m_http.get(m_server.url(QString::fromLatin1(kVersionPath)));
    } else {
        jobStep();
    }
}

QString UpdateCheck::failureText(int code, const QString& error)
{
    return QStringLiteral("Als Ursache für das Scheitern der Update-Überprüfung wurde festgestellt:\r\r\"") + error
           + QStringLiteral("\"\rProblemnummer: ") + QString::number(code)
           + QStringLiteral("\r\rBitte geben Sie diese Daten beim Support an, wenn Sie das Problem nicht selbst lösen "
                            "können.\r\r\r\rHinweis: Wenn Sie in den Optionen von Vantrel unter der Registerkarte "
                            "\"Internet\" die Update-Überprüfungen deaktivieren, wird diese Fehlermeldung nicht mehr "
                            "erscheinen. Allerdings erhalten Sie dann auch keine Tarif- und Programm-Updates mehr. Das "
                            "Deaktivieren der Update-Überprüfungen wäre nur eine Notlösung, wenn das Problem dauerhaft "
                            "nicht gelöst werden kann.");
}

QString UpdateCheck::tipsText(const QString& host)
{
    return QStringLiteral(
               "Vantrel konnte die Update-Überprüfung eben nicht durchführen!\r\rBeachten Sie folgende Tips zur "
               "Problemlösung:\r1.) Wenn Sie eine Internet-Sicherheits-Software (einen Firewall wie z. B. Norton "
               "Internet Security) verwenden, müssen Sie dort ggf. erst einstellen, dass Internet-Zugriffe für "
               "Vantrel erlaubt werden.\r2.) Sollten Sie einen Provider nutzen, der die Verwendung eines "
               "Proxy-Servers zwingend vorschreibt, müssen Sie den Proxy-Server in den Optionen von Vantrel unter "
               "der Registerkarte \"Internet\" angeben, da sonst die Update-Überprüfung nicht durchgeführt werden "
               "kann.\r3.) Stellen Sie sicher, dass Ihr Internet-Zugang (Ihre Internet-Geräte und -Software) korrekt "
               "eingerichtet ist.\r\r4.) Sind die Punkte 1-3 auszuschließen, ist möglicherweise der Update-Server bei ")
           + host
           + QStringLiteral(" gegenwärtig nicht erreichbar. Führen Sie in diesem Fall die Update-Überprüfung bitte "
                            "später erneut durch.");
}

// The answer carries no hint of what was asked, so m_step has to be set before each request. On a
// failure the data day is not written, and a later run begins at the same day again.
void UpdateCheck::requestDone(const UpdateHttp::Result& result)
{
    if (!result.ok) {
        m_port.errorNotice(failureText(result.errorCode, result.errorText));
        m_port.errorNotice(tipsText(m_server.host));
        m_port.setLastTime();
        end(Step::Failed);
        return;
    }
    if (m_step == Step::VersionFile) {
        // An error page is no version number: only a 200 answer counts.
        versionStep(result.success() ? QString::fromLatin1(result.body).trimmed() : QString());
    } else if (m_step == Step::JobFiles) {
        // A 404 means a day without jobs: it is passed on as an empty text, which yields no jobs
        // and lets the walk go on to the next day.
        if (result.success() || result.notFound()) {
            jobFileArrived(result.success() ? result.body : QByteArray());
        } else {
            // Any other status is no job file: stop here, the day is fetched again next time.
            m_port.errorNotice(failureText(result.status, QStringLiteral("HTTP-Status %1").arg(result.status)));
            m_port.setLastTime();
            end(Step::Failed);
        }
    }
}

// An automatic run reacts only when the answer differs from the last one saved, so the same new
// version is not announced again. An empty answer, as after an error page, reads as 0 and counts
// as no version found.
void UpdateCheck::versionStep(const QString& answer)
{
    const QString key = QStringLiteral("LastVersionCheckVersionFound");
    if (m_manual || answer != m_settings.get(section(), key)) {
        m_settings.save(section(), key, answer);
        const double found = leadingNumber(answer);
        if (found != 0) {
            // The tolerance absorbs rounding: 2 + 71 / 100.0 and the parsed text "2.71" may differ
            // in the last bits, and the installed version could then look older than itself.
            if (ownVersion() < found - 1e-9) {
                m_port.newVersion(answer, m_server.url(QStringLiteral("/download/update.php")).toString());
                m_port.setLastTime();
            } else if (m_manual) {
                m_port.doneNotice(QStringLiteral("Ihre Vantrel-Version ist auf dem neuesten Stand.\r\rSie verwenden "
                                                 "Version %1.%2 von Vantrel.\rDiese Version ist die zur Zeit aktuelle "
                                                 "Version.\rGegenwärtig ist keine neuere Version von Vantrel verfügbar.")
                                      .arg(sys::productVersionMajor())
                                      .arg(sys::productVersionMinor()));
                m_port.setLastTime();
            }
        } else {
            if (m_manual)
                m_port.critical(QStringLiteral("Die Update-Überprüfung ist fehlgeschlagen, da die\rerforderliche Datei "
                                               "nicht auf dem Vantrel-Server vorhanden ist!\rBitte wiederholen Sie die "
                                               "Update-Überprüfung zu\reinem späteren Zeitpunkt."));
            m_port.setLastTime();
        }
    }
    // The job files are read whatever the version answer was.
    jobStep();
}

// Clears what an earlier run left behind, then picks the first day to read. An unreadable data day
// goes straight to listing() with m_failed set, which keeps that day from being overwritten.
void UpdateCheck::jobStep()
{
    m_step = Step::JobFiles;
    m_jobs.clear();
    m_failed = false;
    m_dataStand = QDate();
    if (!m_manual && !flag(QStringLiteral("CheckForTariffUpdates"), QStringLiteral("1"))) {
        end(Step::Finished);
        return;
    }
    const QDate today = m_clock.now().date();
    const std::optional<QDate> stand = m_port.readDataStand();
    if (!stand || !stand->isValid()) {
        m_failed = true;
        listing();
        return;
    }
    if (*stand == today) {
        listing();
        return;
    }
    // Reading starts on the day after the data day: with 10 March stored and 13 March today, the
    // first file is that of 11 March. A data day in the future is replaced by yesterday, so just
    // today's file is read.
    m_day = (*stand > today ? today.addDays(-1) : *stand).addDays(1);
    m_http.get(m_server.url(jobFilePath(m_day)));
}

// Adds one day's jobs and asks for the next day, so the files are read one after another and the
// jobs stay in day order.
void UpdateCheck::jobFileArrived(const QByteArray& text)
{
    const QDate today = m_clock.now().date();
    for (const UpdateJob& job : parseJobFile(text, m_day)) {
        if (m_jobs.size() >= kMaxJobs) {
            // The list is full: the day being read is dropped and fetched again next time.
            const bool oneDay = std::all_of(m_jobs.cbegin(), m_jobs.cend(), [&](const UpdateJob& j) { return j.day == m_day; });
            // If 11 March filled the list and 12 March brings one more job, the jobs of 12 March
            // are removed and 11 March becomes the data day, so the next run starts at 12 March.
            // When the list holds nothing but the day being read, dropping it would leave no jobs,
            // so the full list is offered.
            if (!oneDay) {
                m_day = m_day.addDays(-1);
                m_jobs.removeIf([&](const UpdateJob& j) { return j.day > m_day; });
                m_dataStand = m_day;
            }
            listing();
            return;
        }
        m_jobs << job;
    }
    // Today's file is the last one read; an empty day moves on in the same way as a full one.
    if (m_day < today) {
        m_day = m_day.addDays(1);
        m_http.get(m_server.url(jobFilePath(m_day)));
        return;
    }
    listing();
}

void UpdateCheck::listing()
{
    // No day was set by a full list, so the data day becomes today.
    if (!m_dataStand.isValid())
        m_dataStand = m_clock.now().date();
    if (!m_jobs.isEmpty()) {
        const bool ask = m_manual || flag(QStringLiteral("AskBeforeDownloadingUpdates"), QStringLiteral("0"));
        // The data day is not written while jobs are open; it travels with them to the port.
        // Manual runs ask before downloading whatever the setting says.
        m_port.jobsFound(UpdateDownloads{m_jobs, m_dataStand, m_manual, ask, m_server, m_proxy});
        end(Step::Finished);
        return;
    }
    // With nothing to download, the new data day is written at once and the empty days are not
    // read again.
    if (!m_failed)
        m_port.writeDataStand(m_dataStand);
    if (m_manual) {
        m_port.doneNotice(QStringLiteral("Es sind keine neuen Tarif-Updates für Vantrel verfügbar."));
        m_port.setLastTime();
    }
    end(Step::Finished);
}

// The step is stored before the signal, so a slot of finished already sees whether the run ended
// or failed.
void UpdateCheck::end(Step step)
{
    m_step = step;
    emit finished();
}

} // namespace vantrel::online
