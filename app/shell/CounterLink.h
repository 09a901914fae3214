#pragma once
#include <QString>

namespace vantrel::app {

// The way to the counter's box (hWndMessageLinker): SendVNMessage.
class CounterLink {
public:
    explicit CounterLink(QString counterHandle) : m_handle(std::move(counterHandle)) {}

    // Nothing is sent when the counter's box is gone (0); waits at most 10 s for the answer.
    int send(const QString& message, const QString& parameter = QString()) const;
    // A notice without answer; nothing more while the window unloads (its last
    // area asks for the connection state).
    void notify(const QString& message) const
    {
        if (!m_closing)
            send(message);
    }
    void setClosing() { m_closing = true; }
    const QString& handle() const { return m_handle; }

private:
    QString m_handle;
    bool m_closing = false;
};

} // namespace vantrel::app
