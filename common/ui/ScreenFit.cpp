/*
 * Keeps top-level windows reachable by fitting them into a screen's free area. placeWindow() picks
 * the screen, asks typicalFrame() for the decoration and hands both to fitOnScreen(), which is
 * plain arithmetic and touches no widget.
 */
#include "ui/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace vantrel::ui {

WindowFit fitOnScreen(QPoint framePos, QSize clientSize, const QRect& available, const QMargins& frame)
{
    const int extraW = frame.left() + frame.right();
    const int extraH = frame.top() + frame.bottom();
    QSize size(std::min(clientSize.width(), std::max(1, available.width() - extraW)),
               std::min(clientSize.height(), std::max(1, available.height() - extraH)));
    const int outerW = size.width() + extraW;
    const int outerH = size.height() + extraH;
    // The last position at which the outer window still fits. With an area of 1920 x 1080 at 0, 0,
    // a 4/30/4/4 frame and an 800 x 600 client the outer size is 808 x 634, so a wish for 1500,
    // 900 becomes 1112, 446. The max() keeps clamp's upper bound from falling below its lower one.
    const int right = std::max(available.left(), available.left() + available.width() - outerW);
    const int bottom = std::max(available.top(), available.top() + available.height() - outerH);
    QPoint pos(std::clamp(framePos.x(), available.left(), right), std::clamp(framePos.y(), available.top(), bottom));
    return {pos, size};
}

QMargins typicalFrame(const QWidget* w)
{
    // Once shown, the window manager's real frame is known.
    if (w && w->isVisible()) {
        const QRect outer = w->frameGeometry();
        const QRect inner = w->geometry();
        return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                outer.bottom() - inner.bottom()};
    }
    const int title = w ? w->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, w) : 30;
    return {4, std::max(title, 30), 4, 4};
}

void placeWindow(QWidget* w, QPoint framePos, QSize clientSize)
{
    // The position may lie on no present screen; screenAt() then gives null and the primary screen
    // steps in.
    QScreen* screen = QGuiApplication::screenAt(framePos);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen) {
        w->resize(clientSize);
        w->move(framePos);
        return;
    }
    const WindowFit fit = fitOnScreen(framePos, clientSize, screen->availableGeometry(), typicalFrame(w));
    w->resize(fit.clientSize);
    w->move(fit.framePos);   // move() places the frame: the title bar stays on the screen
}

} // namespace vantrel::ui
