#pragma once
#include <QObject>
#include <QTimer>

#include <functional>

namespace vantrel::counter {

// Watches whether the desktop has a tray. When the tray host comes back (it was
// restarted, or started after the counter) the idle icon is added again; without a
// tray the counter keeps working and says so once. A tray host on the session bus is
// seen the moment it registers; the timer is the slow fallback for trays that only
// speak X11, so an idle counter wakes rarely.
class TrayWatch : public QObject {
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 120000;

    // `available`: is there a tray now; `reAdd`: show the icon again;
    // `notice`: the one notice that there is none.
    TrayWatch(std::function<bool()> available, std::function<void()> reAdd, std::function<void(const QString&)> notice,
              QObject* parent = nullptr);

    // Starts watching from the current state (the icon was just shown, or not).
    void start();
    void stop();
    bool running() const { return m_timer.isActive(); }
    // One look (the timer's slot; tests call it directly).
    void check();

    static QString noTrayNotice();

private:
    std::function<bool()> m_available;
    std::function<void()> m_reAdd;
    std::function<void(const QString&)> m_notice;
    QTimer m_timer;
    bool m_wasAvailable = false;
    bool m_noticeGiven = false;
};

} // namespace vantrel::counter
