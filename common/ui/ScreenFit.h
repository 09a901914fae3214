#pragma once
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace vantrel::ui {

// Where a top-level window goes so that all of it, title bar included, lies on
// the screen's free area. `framePos` is the place of the frame's top left corner
// (what the settings keep), `clientSize` the size inside the frame; `frame` the
// decoration around the client area. Too large a window is shrunk to the area, a
// window beyond an edge moves back. Returns the frame position and client size.
struct WindowFit {
    QPoint framePos;
    QSize clientSize;
};
WindowFit fitOnScreen(QPoint framePos, QSize clientSize, const QRect& available, const QMargins& frame);

// The decoration a window manager typically adds before the window is shown and
// its real frame is known: a title bar and thin borders.
QMargins typicalFrame(const QWidget* w);

// Places a top-level window by its frame (QWidget::move) with its client size,
// fitted into the free area of the screen that holds the position.
void placeWindow(QWidget* w, QPoint framePos, QSize clientSize);

} // namespace vantrel::ui
