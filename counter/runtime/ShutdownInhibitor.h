#pragma once
#include <QObject>

namespace vantrel::counter {

// Keeps the machine from going down before a running recording's row is stored: a
// delay lock while a recording runs, and the notice that the system is about to shut
// down. The counter ends the recording on `shutdownPending` and then lets go.
class ShutdownInhibitor : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~ShutdownInhibitor() override = default;
    // A recording started: take the lock (without waiting for the answer).
    virtual void take() = 0;
    // The recording's row is stored: the system may go down.
    virtual void release() = 0;
    virtual bool held() const = 0;

signals:
    void shutdownPending();
};

// systemd-logind on the system bus: Inhibit("shutdown", ..., "delay") and
// PrepareForShutdown. Without a system bus it does nothing.
class LogindInhibitor : public ShutdownInhibitor {
    Q_OBJECT
public:
    explicit LogindInhibitor(QObject* parent = nullptr);
    ~LogindInhibitor() override;
    void take() override;
    void release() override;
    bool held() const override { return m_fd >= 0; }

private slots:
    void prepareFor(bool starting);

private:
    int m_fd = -1;
    bool m_wanted = false;
    bool m_connected = false;
};

} // namespace vantrel::counter
