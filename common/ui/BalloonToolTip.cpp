/*
 * Shows one tip window for many registered tools, each identified by its control and id. There are
 * two ways in: hovering, where the event filter notes a pending tool and the initial timer calls
 * popUp, and tracking, where trackActivate shows a tool until it is switched off. Both set
 * m_shownText, then call layoutBalloon, then placeAt, and that order matters because placing needs
 * the anchor the layout computes. While a tool is tracked, leaving the control or pressing a
 * button does not hide the window. Deactivating hides it but keeps the tracked tool for the next
 * activation.
 */
#include "ui/BalloonToolTip.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QStyle>

namespace vantrel::ui {

namespace {

constexpr int kMargin = 8;        // inner padding of the balloon
constexpr int kStem = 14;         // stem height
constexpr int kRadius = 7;
constexpr int kIconSize = 16;
const QColor kBackground(0xff, 0xff, 0xe1);   // classic info-tip yellow

// Icon values other than warning and error get the information symbol. paintEvent does not call
// this for TTI_NONE.
QStyle::StandardPixmap iconPixmap(int icon)
{
    switch (icon) {
    case TTI_WARNING: return QStyle::SP_MessageBoxWarning;
    case TTI_ERROR: return QStyle::SP_MessageBoxCritical;
    default: return QStyle::SP_MessageBoxInformation;
    }
}

} // namespace

// The tip must not take focus or activation from the window the user works in, hence
// WindowDoesNotAcceptFocus and WA_ShowWithoutActivating. The auto-pop timer gets its interval when
// it is started in popUp.
BalloonToolTipWindow::BalloonToolTipWindow(QWidget* owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("tooltips_class32"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_initialTimer.setSingleShot(true);
    m_initialTimer.setInterval(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay));
    m_autoPopTimer.setSingleShot(true);
    m_background = kBackground;
    m_text = Qt::black;
    // Only the control and id are kept while waiting; popUp looks the tool up again, so it uses
    // the text current when the delay ends.
    QObject::connect(&m_initialTimer, &QTimer::timeout, this, [this] {
        if (m_pendingControl)
            popUp(m_pendingControl, m_pendingId, m_pendingPoint);
    });
    QObject::connect(&m_autoPopTimer, &QTimer::timeout, this, [this] { popDown(); });
}

BalloonToolTipWindow::~BalloonToolTipWindow()
{
    for (const ToolInfo& t : m_tools)
        if (t.hwnd)
            t.hwnd->removeEventFilter(this);
}

// An entry with the same control and id is replaced, so the pair stays unique. Replacing the
// tracked tool also ends its tracking, through removeTool.
void BalloonToolTipWindow::addTool(const ToolInfo& tool)
{
    removeTool(tool.hwnd, tool.uId);
    m_tools.append(tool);
    if (tool.hwnd && (tool.uFlags & TTF_SUBCLASS)) {
        // Without mouse tracking Qt sends move events only while a button is down. Installing the
        // same filter again on one control does not double it, so a single removal is enough.
        tool.hwnd->setMouseTracking(true);
        tool.hwnd->installEventFilter(this);
    }
}

bool BalloonToolTipWindow::removeTool(const QWidget* control, int id)
{
    for (int i = 0; i < m_tools.size(); ++i) {
        if (m_tools[i].hwnd == control && m_tools[i].uId == id) {
            // The count includes the entry about to go, so more than one means another tool still
            // needs the filter on this control.
            const bool stillWatched = std::count_if(m_tools.cbegin(), m_tools.cend(),
                                                    [&](const ToolInfo& t) { return t.hwnd == control; }) > 1;
            if (!stillWatched && m_tools[i].hwnd)
                m_tools[i].hwnd->removeEventFilter(this);
            m_tools.removeAt(i);
            // Tracking must end with the tool, or setActive would later try to show one that no
            // longer exists.
            if (m_trackControl == control && m_trackId == id) {
                m_trackControl = nullptr;
                popDown();
            }
            // A pending tip is dropped whichever tool was removed; the next mouse move over a tool
            // starts the delay afresh.
            m_pendingControl = nullptr;
            m_initialTimer.stop();
            return true;
        }
    }
    return false;
}

void BalloonToolTipWindow::setTitle(int icon, const QString& title)
{
    m_icon = icon;
    m_title = title;
}

// The result points into m_tools, so use it before tools are added or removed.
const ToolInfo* BalloonToolTipWindow::tool(const QWidget* control, int id) const
{
    for (const ToolInfo& t : m_tools)
        if (t.hwnd == control && t.uId == id)
            return &t;
    return nullptr;
}

const ToolInfo* BalloonToolTipWindow::hitTest(const QWidget* control, const QPoint& pos) const
{
    if (!control)
        return nullptr;
    // The first match in the order of adding wins where rectangles overlap. A TTF_IDISHWND tool
    // covers its whole control and ignores its own rect.
    for (const ToolInfo& t : m_tools) {
        if (t.hwnd != control)
            continue;
        if ((t.uFlags & TTF_IDISHWND) ? control->rect().contains(pos) : t.rect.contains(pos))
            return &t;
    }
    return nullptr;
}

// Tracking tools are left out, so hovering does not start them; they appear through trackActivate.
const ToolInfo* BalloonToolTipWindow::toolAt(const QWidget* control, const QPoint& pos) const
{
    const ToolInfo* t = hitTest(control, pos);
    return t && !(t->uFlags & TTF_TRACK) ? t : nullptr;
}

// A negative value restores the default derived from the style's wake-up delay. TTDT_AUTOMATIC
// sets all three in proportion: 500 ms gives 500 initial, 5000 auto-pop and 100 reshow.
void BalloonToolTipWindow::setDelayTime(int which, int ms)
{
    const int initial = QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay);
    switch (which) {
    case TTDT_AUTOMATIC:
        if (ms < 0) {
            setDelayTime(TTDT_INITIAL, -1);
            setDelayTime(TTDT_AUTOPOP, -1);
            setDelayTime(TTDT_RESHOW, -1);
        } else {
            m_initialTimer.setInterval(ms);
            m_autoPopMs = ms * 10;
            m_reshowMs = ms / 5;
        }
        break;
    case TTDT_RESHOW: m_reshowMs = ms < 0 ? initial / 5 : ms; break;
    case TTDT_AUTOPOP: m_autoPopMs = ms < 0 ? initial * 10 : ms; break;
    case TTDT_INITIAL: m_initialTimer.setInterval(ms < 0 ? initial : ms); break;
    default: break;
    }
}

int BalloonToolTipWindow::delayTime(int which) const
{
    switch (which) {
    case TTDT_RESHOW: return m_reshowMs;
    case TTDT_AUTOPOP: return m_autoPopMs;
    // The automatic value is not stored separately; the initial delay, from which the others were
    // derived, stands for it.
    case TTDT_AUTOMATIC:
    case TTDT_INITIAL: return m_initialTimer.interval();
    default: return 0;
    }
}

void BalloonToolTipWindow::setActive(bool on)
{
    m_active = on;
    if (!on) {
        m_initialTimer.stop();
        m_pendingControl = nullptr;
        popDown();
    } else if (m_trackControl) {
        // Tracking may have been requested or left on while inactive, so the balloon is brought up
        // now with the tool's present text.
        trackActivate(m_trackControl, m_trackId, true);
    }
}

void BalloonToolTipWindow::setTipColors(const QColor& background, const QColor& text)
{
    m_background = background;
    m_text = text;
    update();
}

bool BalloonToolTipWindow::updateToolText(const QWidget* control, int id, const QString& text)
{
    for (ToolInfo& t : m_tools) {
        if (t.hwnd == control && t.uId == id) {
            // A hover tip already on screen keeps its old text. As m_shownText then differs from
            // the tool's text, the next mouse move over the tool starts the delay for the new one.
            t.lpszText = text;
            // A shown tracking balloon of this tool shows the new text at once.
            if (isVisible() && m_trackControl == control && m_trackId == id) {
                m_shownText = text;
                // New text can change the size and with it the anchor, so the window is laid out
                // again before it is placed.
                layoutBalloon();
                placeAt(m_trackPoint);
                update();
            }
            return true;
        }
    }
    return false;
}

bool BalloonToolTipWindow::setToolRect(const QWidget* control, int id, const ToolRect& rect)
{
    for (ToolInfo& t : m_tools) {
        if (t.hwnd == control && t.uId == id) {
            t.rect = rect;
            return true;
        }
    }
    return false;
}

void BalloonToolTipWindow::trackActivate(const QWidget* control, int id, bool on)
{
    const ToolInfo* t = tool(control, id);
    if (!t)
        return;
    if (!on) {
        // Switching off a tool that is not the tracked one leaves the current balloon alone.
        if (m_trackControl == control && m_trackId == id) {
            m_trackControl = nullptr;
            popDown();
        }
        return;
    }
    // Noted before the active check, so a request made while inactive is carried out by
    // setActive(true).
    m_trackControl = control;
    m_trackId = id;
    if (!m_active)
        return;
    m_shownText = t->lpszText;
    layoutBalloon();
    placeAt(m_trackPoint);
    m_autoPopTimer.stop();   // a tracking balloon stays until it is switched off
    show();
    raise();
    update();
}

void BalloonToolTipWindow::setTrackPosition(const QPoint& globalPoint)
{
    // Kept even when nothing is tracked, so the position can be set before trackActivate shows the
    // balloon.
    m_trackPoint = globalPoint;
    if (m_trackControl && isVisible())
        placeAt(globalPoint);
}

QSize BalloonToolTipWindow::bubbleSize(const QString& text) const
{
    // Null pointers make this a pure measurement: the layout of a visible tip is untouched.
    return layoutFor(text, nullptr, nullptr);
}

// Converts between text area and window area, in either direction. With no extra margins a balloon
// adds 8 pixels left, right and below, and 22 above, because the 14-pixel stem sits on top.
QRect BalloonToolTipWindow::adjustRect(const QRect& r, bool textToWindow) const
{
    const QMargins m(padding(Qt::LeftEdge), padding(Qt::TopEdge) + (m_balloon ? kStem : 0), padding(Qt::RightEdge),
                     padding(Qt::BottomEdge));
    return textToWindow ? r.marginsAdded(m) : r.marginsRemoved(m);
}

int BalloonToolTipWindow::padding(Qt::Edge edge) const
{
    switch (edge) {
    case Qt::LeftEdge: return kMargin + m_margins.left();
    case Qt::TopEdge: return kMargin + m_margins.top();
    case Qt::RightEdge: return kMargin + m_margins.right();
    case Qt::BottomEdge: return kMargin + m_margins.bottom();
    }
    return kMargin;
}

// Returns false on every path, so the watched control still receives its events.
bool BalloonToolTipWindow::eventFilter(QObject* watched, QEvent* event)
{
    auto* control = qobject_cast<QWidget*>(watched);
    if (!control)
        return false;
    if (!m_active)
        return false;
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::Enter: {
        // Only a move can be cast to QMouseEvent; for Enter the cursor position is mapped into the
        // control instead.
        const QPoint pos = event->type() == QEvent::MouseMove
            ? static_cast<QMouseEvent*>(event)->position().toPoint()
            : control->mapFromGlobal(QCursor::pos());
        const ToolInfo* t = toolAt(control, pos);
        if (!t) {
            if (!m_trackControl)
                popDown();
        } else if (!isVisible() || m_shownText != t->lpszText) {
            // Each further move restarts the timer, so the tip comes up once the pointer has
            // rested for the initial delay, at the last point noted. A visible tip with the same
            // text is left as it is.
            m_pendingControl = control;
            m_pendingId = t->uId;
            m_pendingPoint = control->mapToGlobal(pos);
            m_initialTimer.start();
        }
        break;
    }
    case QEvent::Leave:
    case QEvent::MouseButtonPress:
    case QEvent::Hide:
        // The pending tip is cancelled even while another tool is tracked; only hiding is held
        // back then.
        m_initialTimer.stop();
        m_pendingControl = nullptr;
        if (!m_trackControl)
            popDown();
        break;
    default:
        break;
    }
    return false;
}

void BalloonToolTipWindow::popUp(const QWidget* control, int id, const QPoint& globalPoint)
{
    const ToolInfo* t = tool(control, id);
    if (!t || !m_active)
        return;
    m_shownText = t->lpszText;
    layoutBalloon();
    placeAt(globalPoint);
    show();
    raise();
    update();
    // With an auto-pop time of zero or less the tip stays until an event or call hides it.
    if (m_autoPopMs > 0)
        m_autoPopTimer.start(m_autoPopMs);
}

void BalloonToolTipWindow::popDown()
{
    m_autoPopTimer.stop();
    hide();
}

void BalloonToolTipWindow::placeAt(const QPoint& globalPoint)
{
    // A balloon's stem sits near its left edge and points up at the point; a plain
    // tip has its top-left corner there.
    move(globalPoint - m_anchor);
}

// Computes size, bubble rectangle and anchor without touching members, so both bubbleSize and
// layoutBalloon can use it. Text wraps at the set maximum or 300 pixels, and at no more than half
// the screen's width.
QSize BalloonToolTipWindow::layoutFor(const QString& text, QRect* bubble, QPoint* anchor) const
{
    const QFontMetrics fm(font());
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics fmBold(bold);
    int maxWidth = m_maxTipWidth > 0 ? m_maxTipWidth : 300;
    if (const QScreen* s = screen())
        maxWidth = std::min(maxWidth, s->availableGeometry().width() / 2);
    const QRect textRect = fm.boundingRect(QRect(0, 0, maxWidth, 10000), Qt::TextWordWrap | Qt::AlignLeft, text);
    int width = textRect.width();
    int height = textRect.height();
    if (!m_title.isEmpty()) {
        const int iconWidth = m_icon != TTI_NONE ? kIconSize + 6 : 0;
        // The title is not wrapped, so a long one can make the bubble wider than maxWidth.
        width = std::max(width, iconWidth + fmBold.horizontalAdvance(m_title));
        height += std::max(fmBold.height(), m_icon != TTI_NONE ? kIconSize : 0) + 6;
    }
    const int stem = m_balloon ? kStem : 0;
    // In balloon mode the bubble starts below the stem, at y = 14, leaving the window's top strip
    // for it.
    const QRect b(0, stem, width + padding(Qt::LeftEdge) + padding(Qt::RightEdge),
                  height + padding(Qt::TopEdge) + padding(Qt::BottomEdge));
    if (bubble)
        *bubble = b;
    // The anchor is the pixel that lands on the target point, here the stem's tip: 20 pixels in
    // for a bubble 100 wide, 15 for one 30 wide.
    if (anchor)
        *anchor = m_balloon ? QPoint(std::min(20, b.width() / 2), 0) : QPoint(0, 0);
    // QRect::bottom() is top + height - 1, so adding 2 leaves the same spare pixel below as the
    // width has on the right.
    return QSize(b.width() + 1, b.bottom() + 2);
}

// Run this after the shown text changes and before placeAt or painting: it stores the bubble and
// anchor both rely on.
void BalloonToolTipWindow::layoutBalloon()
{
    resize(layoutFor(m_shownText, &m_bubble, &m_anchor));
    // Without a compositor the translucent corners would show black: the window's
    // shape follows the outline.
    if (m_balloon)
        setMask(QRegion(outline().toFillPolygon().toPolygon()).united(QRegion(m_bubble.adjusted(kRadius, 0, -kRadius, 0))));
    else
        clearMask();
}

QPainterPath BalloonToolTipWindow::outline() const
{
    QPainterPath path;
    if (m_balloon) {
        // Half-pixel insets put the one-pixel pen on pixel centres, so the line is sharp.
        path.addRoundedRect(QRectF(m_bubble).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
        QPainterPath stem;
        // The stem is a triangle from the anchor down to a base 14 pixels wide. Its base lies one
        // pixel inside the bubble, so the union gives one outline with no line between them.
        const qreal baseLeft = m_anchor.x() + 2;
        stem.moveTo(m_anchor.x() + 0.5, 0.5);
        stem.lineTo(baseLeft + 14, m_bubble.top() + 1);
        stem.lineTo(baseLeft, m_bubble.top() + 1);
        stem.closeSubpath();
        path = path.united(stem);
    } else {
        path.addRect(QRectF(m_bubble).adjusted(0.5, 0.5, -0.5, -0.5));
    }
    return path;
}

void BalloonToolTipWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = outline();
    p.setPen(QPen(m_text, 1));
    p.setBrush(m_background);
    p.drawPath(path);

    // Smoothing is for the curved outline only.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(m_text);
    // The content starts at the same padding layoutFor added around it.
    int y = m_bubble.top() + padding(Qt::TopEdge);
    const int x = m_bubble.left() + padding(Qt::LeftEdge);
    if (!m_title.isEmpty()) {
        int tx = x;
        int lineHeight = QFontMetrics(font()).height();
        if (m_icon != TTI_NONE) {
            const QIcon icon = style()->standardIcon(iconPixmap(m_icon));
            p.drawPixmap(x, y, icon.pixmap(kIconSize, kIconSize));
            tx += kIconSize + 6;
            lineHeight = std::max(lineHeight, kIconSize);
        }
        QFont bold = font();
        bold.setBold(true);
        p.setFont(bold);
        p.drawText(QRect(tx, y, m_bubble.right() - tx, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, m_title);
        p.setFont(font());
        // The text moves below the title by the 6-pixel gap that layoutFor reserved.
        y += lineHeight + 6;
    }
    // right() is inclusive, hence the + 1: a bubble 116 wide with padding 8 gives 115 - 8 - 8 + 1
    // = 100, the width layoutFor allowed for the content. The wrap flags are also those used for
    // measuring.
    p.drawText(QRect(x, y, m_bubble.right() - padding(Qt::RightEdge) - x + 1, m_bubble.bottom() - y), Qt::TextWordWrap | Qt::AlignLeft,
               m_shownText);
}

} // namespace vantrel::ui
