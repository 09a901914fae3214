/*
 * Converts twips to pixels at 15 to one, resizes the window and centres it on the primary screen.
 */
#include "PopupPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace vantrel::warnings {

void placePopup(QWidget* w, int widthTwips, int heightTwips, int raiseTwips)
{
    const int width = widthTwips / 15;
    const int height = heightTwips / 15;
    w->resize(width, height);
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen the window keeps its new size but is not moved.
    if (!screen)
        return;
    const QRect r = screen->geometry();
    w->move(r.x() + (r.width() - width) / 2, r.y() + (r.height() - height) / 2 - raiseTwips / 15);
}

} // namespace vantrel::warnings
