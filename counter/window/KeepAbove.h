#pragma once
#include <QObject>

class QWidget;

namespace vantrel::window {

// Keeps a notice above windows that open after it. A window manager does that
// for stays-on-top windows; on an X display without one nothing restacks, so a
// program that maps its window later (the management program) would cover the
// notice. There every top-level mapped later raises the notice again. Does
// nothing elsewhere (a window manager runs, Wayland, offscreen). Lives as long
// as the window.
class KeepAbove : public QObject {
public:
    static void keep(QWidget* window);

private:
    explicit KeepAbove(QWidget* window);
    ~KeepAbove() override;
    void readEvents();

    QWidget* m_window;
    struct Connection;
    Connection* m_x = nullptr;
};

} // namespace vantrel::window
