#pragma once
#include "OnlineRules.h"
#include "UpdateHttp.h"

#include "db/Database.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QTemporaryDir>

#include <memory>

namespace vantrel::settings { class SettingsStore; }
namespace vantrel::sys { class Clock; }

namespace vantrel::online {

// The jobs an update check found, with what the downloads need.
struct UpdateDownloads {
    QList<UpdateJob> jobs;
    QDate dataStand;          // `Gesamtdatenstand` once every job is applied
    bool manual = false;      // the user asked for the check
    bool askFirst = false;    // show the list and wait for "Aktualisieren"
    ServerAddress server;
    ProxyChoice proxy;
};

// What applying the jobs needs of the counter. Every method is the counter's to do.
class UpdateApplyPort {
public:
    virtual ~UpdateApplyPort() = default;
    virtual db::Database openProviderForUpdate() = 0;
    virtual db::Database openConnectionsForUpdate() = 0;   // the user's connection database, writable
    virtual bool isProviderUsed(const QString& tariffName) = 0;
    virtual int countryCode() = 0;
    // A job that failed (frmHinweis with the error picture); the meter's LastTime follows.
    virtual void jobFailed(const QString& text) = 0;
    virtual void writeDataStand(const QDate& day) = 0;
    // The window closed: the info bar goes back on top when it is shown and wants to be.
    virtual void raiseInfoBar() = 0;
};

// Downloads and applies the jobs one after the other. A download must answer 200 with
// its whole length and match the job's SHA-256 digest; it is expanded in memory and
// written into a private temporary folder, read by the file reader, then merged in one
// transaction. `Gesamtdatenstand` advances after each completed day; the first failure
// stops the run there, so the failed day and all after it come again next time.
class UpdateRun : public QObject {
    Q_OBJECT
public:
    UpdateRun(UpdateApplyPort& port, settings::SettingsStore& settings, sys::Clock& clock, QString userKey,
              UpdateDownloads downloads, QObject* parent = nullptr);
    ~UpdateRun() override;

    void start();
    const UpdateDownloads& downloads() const { return m_downloads; }
    int count() const { return int(m_downloads.jobs.size()); }
    bool running() const { return m_running; }
    // The failure that stopped the run (empty while none).
    QString failure() const { return m_failure; }
    QDate failedDay() const { return m_failedDay; }

signals:
    void entryStarted(int index, const QString& listText);
    void processing();
    void progress(qint64 received, qint64 total);
    void entryDone(int done, int count);
    void finished(bool ok);

private:
    void next();
    void downloaded(const UpdateHttp::Result& result);
    void apply(const UpdateJob& job, const QByteArray& body);
    void entryFinished();
    void fail(const QString& text);

    UpdateApplyPort& m_port;
    settings::SettingsStore& m_settings;
    sys::Clock& m_clock;
    QString m_userKey;
    UpdateDownloads m_downloads;
    UpdateHttp m_http;
    std::unique_ptr<QTemporaryDir> m_folder;
    int m_index = 0;
    bool m_running = false;
    QString m_failure;
    QDate m_failedDay;
};

} // namespace vantrel::online
