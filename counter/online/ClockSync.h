#pragma once
#include "ClockSetter.h"
#include "TimeClient.h"

#include "net/TimeServers.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>

namespace vantrel::settings { class SettingsStore; }
namespace vantrel::sys { class Clock; }

namespace vantrel::online {

// What the clock synchronisation needs of the counter. Every method is the counter's to do.
class ClockSyncPort {
public:
    virtual ~ClockSyncPort() = default;
    virtual void critical(const QString& text) = 0;
    virtual void warning(const QString& text) = 0;
    virtual void information(const QString& text) = 0;
    // The "no right" message: the meter window comes to the front first.
    virtual void notAllowed(const QString& text) = 0;
    // frmHinweis with its second picture, without "Diesen Hinweis nicht mehr anzeigen".
    virtual void logFailed(const QString& text) = 0;
    // frmZeitwechsel: heading and text, topmost; the window in front before gets it back.
    virtual void correctionNotice(const QString& heading, const QString& text) = 0;
    // The recorded connection's start moves with the clock; labels `Start` and `Aktuell` follow.
    virtual void moveConnectionStart(qint64 seconds) = 0;
    virtual void setLastTime() = 0;
};

// Sets the PC clock from a time server: the user's own server or one of the built-in
// ones, one set call with the whole difference, the connection's start moved with
// it, the clock log, the notice.
class ClockSync : public QObject {
    Q_OBJECT
public:
    // The built-in servers (German, Austrian).
    static constexpr const char* kGermanServer = net::kGermanTimeServer;
    static constexpr const char* kAustrianServer = net::kAustrianTimeServer;

    ClockSync(settings::SettingsStore& settings, sys::Clock& clock, TimeClient& client, ClockSetter& setter,
              ClockSyncPort& port, QString userKey, QObject* parent = nullptr);

    void SynchronizeNow(bool manual);
    bool busy() const { return m_busy; }
    QString host() const { return m_host; }

    // Texts and the log line, for the tests and the notice.
    static QString correctionText(qint64 c, QString* heading);
    static QString logHeader();
    static QString logLine(const QDateTime& after, const QDateTime& before, qint64 correction, const QString& host);
    static QString generalDate(const QDateTime& t);
    static QString defaultLogFile();

signals:
    void finished();

private:
    void answered(const QDateTime& local, int code, const QString& text);
    void setClock(const QDateTime& server);
    void cannotSet(ClockSetter::Result r, qint64 ms);
    bool writeLog(const QDateTime& after, const QDateTime& before, qint64 c);
    void end();
    QString option(const char* key, const char* def) const;

    settings::SettingsStore& m_settings;
    sys::Clock& m_clock;
    TimeClient& m_client;
    ClockSetter& m_setter;
    ClockSyncPort& m_port;
    QString m_userKey;
    QString m_host;
    bool m_busy = false;
    bool m_manual = false;
    bool m_ownServer = false;
    bool m_retried = false;
};

} // namespace vantrel::online
