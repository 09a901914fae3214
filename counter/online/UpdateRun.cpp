/*
 * Works through a list of update jobs one at a time, driven by the event loop. start() prepares
 * the proxy and the temporary folder and calls next(), which either removes a tariff at once or
 * requests a file. The answer comes back in downloaded(), goes through apply() into the databases,
 * and entryFinished() moves the index and schedules next() again. m_index names the current job
 * throughout, and m_running decides whether an answer or a timer may still go on. Each run ends
 * once, in next() after the last job or in fail().
 */
#include "UpdateRun.h"

#include "LzExpand.h"
#include "UpdateMerge.h"

#include "db/DbError.h"
#include "settings/SettingsStore.h"
#include "shell/SpecialFolders.h"
#include "sys/Clock.h"
#include "tariffile/TariffFileReader.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSaveFile>
#include <QTimer>

namespace vantrel::online {

UpdateRun::UpdateRun(UpdateApplyPort& port, settings::SettingsStore& settings, sys::Clock& clock, QString userKey,
                     UpdateDownloads downloads, QObject* parent)
    : QObject(parent), m_port(port), m_settings(settings), m_clock(clock), m_userKey(std::move(userKey)),
      m_downloads(std::move(downloads))
{
    connect(&m_http, &UpdateHttp::done, this, &UpdateRun::downloaded);
    connect(&m_http, &UpdateHttp::progress, this, &UpdateRun::progress);
}

UpdateRun::~UpdateRun() = default;

void UpdateRun::start()
{
    // A second call during a run is ignored. After a run has ended, a new call begins again with
    // the first job.
    if (m_running)
        return;
    m_running = true;
    m_index = 0;
    m_failure.clear();
    m_http.setProxy(m_downloads.proxy);
    // A folder of our own (mode 0700): no other user can put a file or a link where we write.
    m_folder = std::make_unique<QTemporaryDir>(shell::tempFolder() + QStringLiteral("/vantrel-update-XXXXXX"));
    if (!m_folder->isValid()) {
        fail(QStringLiteral("Der temporäre Ordner für die Updates konnte nicht angelegt werden."));
        return;
    }
    next();
}

void UpdateRun::next()
{
    // Also reached at once for an empty list, which then counts as a success and still writes the
    // data stand.
    if (m_index >= count()) {
        // Cleared before the signal, so that a receiver of finished() already sees the run as
        // ended.
        m_running = false;
        m_port.writeDataStand(m_downloads.dataStand);
        m_folder.reset();
        emit finished(true);
        return;
    }
    const UpdateJob& job = m_downloads.jobs[m_index];
    // Removals are handled synchronously: no entryStarted() or processing() is emitted for them,
    // only entryDone().
    if (!job.needsFile()) {
        // A removal needs no file.
        try {
            db::Database d = m_port.openProviderForUpdate();
            UpdateMerge::removeTariff(d, job.name, m_port.isProviderUsed(job.name));
            m_settings.save(m_userKey + QStringLiteral("CurrentSettings"), QStringLiteral("ProviderUpdated"),
                            QStringLiteral("1"));
        } catch (const db::DbError& e) {
            fail(UpdateMerge::failureText(job.name, e.description()));
            return;
        } catch (const std::exception& e) {
            fail(UpdateMerge::failureText(job.name, QString::fromLocal8Bit(e.what())));
            return;
        }
        entryFinished();
        return;
    }
    emit entryStarted(m_index, jobListText(job));
    m_http.get(m_downloads.server.url(job.path), UpdateHttp::kFileLimit);
}

void UpdateRun::downloaded(const UpdateHttp::Result& result)
{
    // An answer that arrives after the run has ended is dropped.
    if (!m_running)
        return;
    const UpdateJob& job = m_downloads.jobs[m_index];
    // Only a whole 200 answer is the file; an error page never reaches the databases.
    if (!result.success()) {
        // Two cases: the server answered with another status, such as 404, or the transfer itself
        // broke and only an error text exists.
        fail(result.ok ? QStringLiteral("Die Datei für %1 ist auf dem Vantrel-Server nicht verfügbar (HTTP-Status %2).")
                             .arg(job.name)
                             .arg(result.status)
                       : QStringLiteral("Die Datei für %1 konnte nicht übertragen werden: %2")
                             .arg(job.name, result.errorText));
        return;
    }
    // The digest covers the body as transferred, before expansion. toHex() yields lowercase
    // digits, so the job's digest has to be lowercase hex too.
    if (QCryptographicHash::hash(result.body, QCryptographicHash::Sha256).toHex() != job.sha256) {
        fail(QStringLiteral("Die übertragene Datei für %1 ist beschädigt (die Prüfsumme stimmt nicht).").arg(job.name));
        return;
    }
    emit processing();
    apply(job, result.body);
}

void UpdateRun::apply(const UpdateJob& job, const QByteArray& body)
{
    const bool tariff = job.type == QLatin1String("PROVIDER");
    // The limit bounds the expanded size, which the download limit alone does not.
    const std::optional<QByteArray> expanded = expandLz(body, tariffile::TariffFileReader::kMaxFileBytes);
    if (!expanded) {
        fail(UpdateMerge::failureText(job.name, QStringLiteral("Die Datei ist beschädigt.")));
        return;
    }
    const QString target = m_folder->filePath(job.name + (tariff ? QStringLiteral(".vnp") : QStringLiteral(".vnt")));
    QSaveFile out(target);
    // QSaveFile puts the file in place only on commit(), so a short or failed write never leaves a
    // partial file under the target name.
    if (!out.open(QIODevice::WriteOnly) || out.write(*expanded) != expanded->size() || !out.commit()) {
        fail(UpdateMerge::failureText(job.name, QStringLiteral("Die Datei konnte nicht gespeichert werden.")));
        return;
    }
    try {
        if (tariff) {
            // The file is read completely before the database is opened, so an unreadable one
            // fails without touching any table.
            const tariffile::TariffFileContent file = tariffile::TariffFileReader::read(target);
            db::Database d = m_port.openProviderForUpdate();
            // False means the user no longer has this tariff. The job still counts as done; only
            // the ProviderUpdated mark is left out.
            if (UpdateMerge::applyTariff(d, file, job, m_port.countryCode(), m_clock.now().date()))
                m_settings.save(m_userKey + QStringLiteral("CurrentSettings"), QStringLiteral("ProviderUpdated"),
                                QStringLiteral("1"));
        } else {
            const tariffile::CarrierFileContent file = tariffile::CarrierFileReader::read(target);
            db::Database d = m_port.openConnectionsForUpdate();
            UpdateMerge::applyCarrier(d, file, job);
        }
    } catch (const db::DbError& e) {
        QFile::remove(target);
        fail(UpdateMerge::failureText(job.name, e.description()));
        return;
    } catch (const std::exception& e) {
        QFile::remove(target);
        fail(QStringLiteral("Die Update-Überprüfung konnte nicht durchgeführt werden,\rda hierbei folgender Fehler "
                            "aufgetreten ist: \r")
             + QString::fromLocal8Bit(e.what()) + QStringLiteral(" (Fehlernummer: 0)"));
        return;
    }
    QFile::remove(target);
    entryFinished();
}

void UpdateRun::entryFinished()
{
    const QList<UpdateJob>& jobs = m_downloads.jobs;
    // Needs the jobs in ascending order of day. With jobs of the 3rd, 3rd and 5th, the second one
    // writes the 3rd; the last has no successor, and next() writes the final stand instead.
    if (m_index + 1 < count() && jobs[m_index].day < jobs[m_index + 1].day)
        m_port.writeDataStand(jobs[m_index].day);   // a day is complete
    // Raised before the signal, so entryDone() reports the number of finished jobs: 1 after the
    // first.
    ++m_index;
    emit entryDone(m_index, count());
    // The next entry from the event loop, as the step timer did.
    QTimer::singleShot(1, this, [this] {
        // With `this` as context, the call is dropped if the run is destroyed before the timer
        // fires.
        if (m_running)
            next();
    });
}

// Every failure ends here. The state is settled and the folder removed before the port is told, so
// running(), failure() and failedDay() are already right when the port or a receiver of finished()
// asks.
void UpdateRun::fail(const QString& text)
{
    m_running = false;
    m_failure = text;
    // The index still points at the job that failed. With an empty list there is no such job, and
    // the day stays invalid.
    m_failedDay = m_index < count() ? m_downloads.jobs[m_index].day : QDate();
    m_folder.reset();
    m_port.jobFailed(text);
    emit finished(false);
}

} // namespace vantrel::online
