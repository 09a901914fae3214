#pragma once
#include <QDateTime>
#include <QHostAddress>
#include <QObject>
#include <QTimer>
#include <QUdpSocket>

namespace vantrel::online {

// Asks a time server for the time. One query at a time; `done` comes once per start.
class TimeClient : public QObject {
    Q_OBJECT
public:
    // Error numbers of `done`.
    static constexpr int kHostNotFound = 11001;
    static constexpr int kTimedOut = 10060;
    static constexpr int kBadAnswer = 10054;

    using QObject::QObject;
    ~TimeClient() override = default;
    // `host` is a name or address, optionally with ":port".
    virtual void start(const QString& host) = 0;

signals:
    // `local`: the server's time as local time; `errorCode` 0 on success.
    void done(const QDateTime& local, int errorCode, const QString& errorText);
};

// SNTP over UDP (port 123 unless the host names one): one request, the server's
// transmit time stamp is the answer; 5 s for the answer.
class SntpTimeClient : public TimeClient {
    Q_OBJECT
public:
    static constexpr int kTimeoutMs = 5000;
    explicit SntpTimeClient(QObject* parent = nullptr);
    void start(const QString& host) override;

    // The request packet, and the time an answer carries (invalid when it is no answer).
    static QByteArray request();
    static QDateTime answerTime(const QByteArray& packet);

private:
    void send(const QHostAddress& address);
    void finish(const QDateTime& local, int code, const QString& text);

    QUdpSocket m_socket;
    QTimer m_limit;
    QHostAddress m_target;
    quint16 m_port = 123;
    int m_lookup = -1;
    bool m_busy = false;
};

} // namespace vantrel::online
