#pragma once
#include <QApplication>

namespace vantrel::sys { class MessageBoxService; }

namespace vantrel::counter {

// The counter's application object. An exception that a timer, a slot or an event
// handler lets out would end the counter (and lose a running recording): it is shown
// as a program error through the message service and the counter carries on.
class CounterApplication : public QApplication {
public:
    CounterApplication(int& argc, char** argv);
    void setMessageBoxService(sys::MessageBoxService* messages) { m_messages = messages; }
    bool notify(QObject* receiver, QEvent* event) override;

    // The text shown for an exception that reached the event loop (tests).
    static QString errorText(int number, const QString& description);

private:
    void report(int number, const QString& description);

    sys::MessageBoxService* m_messages = nullptr;
    bool m_reporting = false;
};

} // namespace vantrel::counter
