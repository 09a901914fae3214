#pragma once
// Answers a window of the program under test the moment it is shown, also from
// inside a modal dialog's own event loop.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace vantrel::test {

// Runs `answer` once on the first visible top-level window of that object name.
class Answerer : public QObject {
public:
    Answerer(const QString& name, std::function<void(QWidget*)> answer) : m_name(name), m_answer(std::move(answer))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == m_name && w->isVisible()) {
                    m_timer.stop();
                    ++answered;
                    m_answer(w);
                    return;
                }
        });
        m_timer.start(10);
    }
    int answered = 0;

private:
    QString m_name;
    std::function<void(QWidget*)> m_answer;
    QTimer m_timer;
};

} // namespace vantrel::test
