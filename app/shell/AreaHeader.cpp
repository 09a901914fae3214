/*
 * Draws the caption strip of the current area and runs its drop-down frame as a small state
 * machine. A mouse move over the caption raises the frame and starts a timer, which polls the
 * cursor and flattens the frame once it has left the strip. A press shows the pressed frame, opens
 * the popup and then settles on raised or flat by the cursor's position. m_3d holds whether the
 * strip counts as raised, while m_look holds what is drawn. The owner supplies the active area and
 * the popup as callbacks.
 */
#include "AreaHeader.h"

#include <QCursor>
#include <QEvent>
#include <QFontMetricsF>
#include <QLabel>

#include <cmath>

namespace vantrel::app {

namespace {

constexpr int kAreaTwipsPerPixel = 15;
// Halves are rounded away from zero: 75 twips give 5 pixels, 108 give 7 (7.2) and 24 give 2 (1.6).
int px(double twips) { return int(std::lround(twips / kAreaTwipsPerPixel)); }

const QColor kDarkGrey(64, 64, 64);

} // namespace

DownpointerPosition downpointerPosition(double captionWidthTwips)
{
    // A caption of 1000.5 twips gives 1330.5, rounded to 1330, with the hint at 1294. One of 7000
    // gives 7330 and is capped at 7212, with the hint at 7176.
    int x = int(std::nearbyint(captionWidthTwips + 330));   // halves to even
    if (x > 7212)
        x = 7212;
    return {x, x - 36};
}

AreaHeader::AreaHeader(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("picOrdnerHeader"));
    setAutoFillBackground(true);
    m_caption = new QLabel(QStringLiteral("Startseite"), this);
    m_caption->setObjectName(QStringLiteral("lblOrdnerHeader"));
    m_caption->setGeometry(px(75), px(15), px(7995), px(270));
    // Without tracking, Qt sends move events only while a button is held, and the frame would not
    // rise on hovering.
    m_caption->setMouseTracking(true);
    m_caption->installEventFilter(this);
    m_arrow = new QLabel(QStringLiteral("▼"), this);
    m_arrow->setObjectName(QStringLiteral("lblArrow"));
    QFont af = font();
    af.setPointSizeF(7.5);
    m_arrow->setFont(af);
    m_arrow->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_hint = new QLabel(QStringLiteral("Klick"), this);
    m_hint->setObjectName(QStringLiteral("lblClickHint"));
    QFont hf = font();
    hf.setPixelSize(7);
    m_hint->setFont(hf);
    // Arrow and hint can lie over the caption. Being transparent to the mouse, they let moves and
    // presses there reach the caption and its event filter.
    m_arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_hint->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The order matters: setLook() colours indexes 0 and 1 as the top and left edges and 2 and 3
    // as the right and bottom ones.
    const char* names[] = {"linOrdnerHeaderTop", "linOrdnerHeaderLeft", "linOrdnerHeaderRight", "linOrdnerHeaderBottom"};
    for (int i = 0; i < 4; ++i) {
        m_lines[i] = new QFrame(this);
        m_lines[i]->setObjectName(QLatin1String(names[i]));
        m_lines[i]->setAutoFillBackground(true);
        m_lines[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_lines[i]->hide();
    }
    // Design coordinates: the frame spans 7500 twips, not the whole strip.
    m_lines[0]->setGeometry(0, 0, px(7500), 1);
    m_lines[1]->setGeometry(0, 0, 1, px(3744));
    m_lines[2]->setGeometry(px(7500), 0, 1, px(3744));
    m_lines[3]->setGeometry(0, px(300), px(7500), 1);
    setDropDownVisible(false);
    RecalcDownpointerPosition();
    m_removeTimer.setObjectName(QStringLiteral("tmrOrdnerHeaderRemove3D"));
    // The timer repeats every 50 ms until removeTick() stops it, so the frame drops shortly after
    // the cursor leaves.
    m_removeTimer.setInterval(50);
    connect(&m_removeTimer, &QTimer::timeout, this, &AreaHeader::removeTick);
    cursorOnStrip = [this] { return rect().contains(mapFromGlobal(QCursor::pos())); };
    setLook(Look::Flat);
}

void AreaHeader::setCaption(const QString& text)
{
    m_caption->setText(text);
    m_caption->setToolTip(text);
    RecalcDownpointerPosition();
}

void AreaHeader::setDropDownVisible(bool visible)
{
    m_arrow->setVisible(visible);
    m_hint->setVisible(visible);
}

void AreaHeader::RecalcDownpointerPosition()
{
    QFont measure(QStringLiteral("Verdana"));
    measure.setPointSize(11);
    measure.setBold(true);
    // The text is measured in this fixed font, whatever font the label has. An advance of 100
    // pixels is 1500 twips, which puts the arrow at 1830 twips or pixel 122 and the hint at 1794
    // twips or pixel 120.
    const double widthTwips = QFontMetricsF(measure).horizontalAdvance(m_caption->text()) * kAreaTwipsPerPixel;
    const DownpointerPosition p = downpointerPosition(widthTwips);
    m_arrow->setGeometry(px(p.arrowLeft), px(108), px(312), px(288));
    m_hint->setGeometry(px(p.hintLeft), px(24), px(264), px(144));
}

bool AreaHeader::dropDownArea() const
{
    // With no callback set the area is empty, so hovering and pressing do nothing.
    const QString area = activeArea ? activeArea() : QString();
    return area == QStringLiteral("Verbindungsprotokoll") || area == QStringLiteral("Budgets");
}

void AreaHeader::setLook(Look look)
{
    // Changes the drawing alone; m_3d is left to the callers. Light edges at the top left look
    // raised, and swapping the two colours looks pressed.
    m_look = look;
    const QColor highlight = palette().color(QPalette::Light);
    const bool pressed = look == Look::Pressed;
    const QColor topLeft = pressed ? kDarkGrey : highlight;
    const QColor bottomRight = pressed ? highlight : kDarkGrey;
    for (int i = 0; i < 4; ++i) {
        QPalette p = m_lines[i]->palette();
        p.setColor(QPalette::Window, i < 2 ? topLeft : bottomRight);
        m_lines[i]->setPalette(p);
        m_lines[i]->setVisible(look != Look::Flat);
    }
}

void AreaHeader::captionMouseMove()
{
    // Further moves over a raised strip stop here, so they neither redraw the frame nor restart
    // the timer.
    if (!dropDownArea() || m_3d)
        return;
    setLook(Look::Raised);
    m_3d = true;
    m_removeTimer.start();
}

void AreaHeader::removeTick()
{
    if (!m_3d)
        return;
    // The test covers the whole strip, not just the caption that raised the frame. If
    // cursorOnStrip is unset, the cursor counts as gone.
    if (cursorOnStrip && cursorOnStrip())
        return;
    m_removeTimer.stop();
    setLook(Look::Flat);
    m_3d = false;
}

void AreaHeader::captionMouseDown()
{
    if (!dropDownArea())
        return;
    setLook(Look::Pressed);
    // Stopped so that no tick can flatten the pressed frame while the menu is open.
    m_removeTimer.stop();
    // At the strip's left edge, 300 twips below its top.
    const QPoint screen = mapToGlobal(QPoint(0, px(300)));
    const QString band = activeArea() == QStringLiteral("Budgets") ? QStringLiteral("bdPopupBudgets")
                                                                   : QStringLiteral("bdPopupVerbindungenZeitraeume");
    if (popupBand)
        popupBand(band, screen);
    // popupBand has returned with the menu closed, so the cursor is checked at once instead of at
    // the next tick. If it is still on the strip, m_3d stays true and the frame goes back to
    // raised with the timer running. A press without a preceding hover has m_3d false and ends
    // flat.
    removeTick();
    if (m_3d) {
        setLook(Look::Raised);
        m_removeTimer.start();
    } else {
        setLook(Look::Flat);
    }
}

bool AreaHeader::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_caption) {
        if (event->type() == QEvent::MouseMove)
            captionMouseMove();
        else if (event->type() == QEvent::MouseButtonPress) {
            captionMouseDown();
            // The press is consumed here, whichever mouse button it was, while moves are passed on
            // to the base class.
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace vantrel::app
