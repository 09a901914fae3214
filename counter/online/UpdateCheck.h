#pragma once
#include "OnlineRules.h"
#include "UpdateHttp.h"
#include "UpdateRun.h"

#include <QObject>
#include <QTimer>

#include <optional>

namespace vantrel::settings { class SettingsStore; }
namespace vantrel::sys { class Clock; }

namespace vantrel::online {

// What the update check needs of the counter. Every method is the counter's to do.
class UpdateCheckPort {
public:
    virtual ~UpdateCheckPort() = default;
    // The connection test: Internet reachable or a dial-up connection watched.
    virtual bool connectionAvailable() = 0;
    virtual bool dialUpWatched() = 0;
    virtual QString currentTargetName() = 0;
    // Blocking messages; the caller sets the meter's LastTime after each.
    virtual void critical(const QString& text) = 0;
    virtual void errorNotice(const QString& text) = 0;   // frmMeldung with the error symbol
    virtual void doneNotice(const QString& text) = 0;    // frmMeldung with the "done" picture
    virtual void newVersion(const QString& version, const QString& webPage) = 0;
    virtual void setLastTime() = 0;
    // `Gesamtdatenstand` of the provider database (nullopt: not readable).
    virtual std::optional<QDate> readDataStand() = 0;
    virtual void writeDataStand(const QDate& day) = 0;
    // The jobs of the days fetched: the update window downloads and applies them.
    virtual void jobsFound(const UpdateDownloads& downloads) = 0;
};

// The version check of the counter's update run: once a day, or on request.
class UpdateCheck : public QObject {
    Q_OBJECT
public:
    enum class Step { Idle, VersionFile, JobFiles, Finished, Failed };
    static constexpr int kMaxJobs = 700;
    static constexpr const char* kVersionPath = "pqt7redirects/onlineupdates/vnversion2000.dat";

    UpdateCheck(settings::SettingsStore& settings, sys::Clock& clock, UpdateCheckPort& port, QString userKey,
                QObject* parent = nullptr);
    void CheckforNewVersion(bool manual);
    Step step() const { return m_step; }
    const QList<UpdateJob>& jobs() const { return m_jobs; }
    UpdateHttp& http() { return m_http; }

    static QString failureText(int code, const QString& error);
    static QString tipsText(const QString& host);

signals:
    void finished();

private:
    QString section() const { return m_userKey + QStringLiteral("Internet"); }
    bool flag(const QString& key, const QString& def) const;
    void requestDone(const UpdateHttp::Result& result);
    void versionStep(const QString& answer);
    void end(Step step);
    void jobStep();
    void jobFileArrived(const QByteArray& text);
    void listing();

    settings::SettingsStore& m_settings;
    sys::Clock& m_clock;
    UpdateCheckPort& m_port;
    QString m_userKey;
    UpdateHttp m_http;
    ServerAddress m_server;
    ProxyChoice m_proxy;
    Step m_step = Step::Idle;
    bool m_manual = false;
    bool m_failed = false;
    QDate m_day;
    QDate m_dataStand;
    QList<online::UpdateJob> m_jobs;
};

} // namespace vantrel::online
