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

QStyle::StandardPixmap iconPixmap(int icon)
{
    switch (icon) {
    case TTI_WARNING: return QStyle::SP_MessageBoxWarning;
    case TTI_ERROR: return QStyle::SP_MessageBoxCritical;
    default: return QStyle::SP_MessageBoxInformation;
    }
}

} // namespace

BalloonToolTipWindow::BalloonToolTipWindow()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("tooltips_class32"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_initialTimer.setSingleShot(true);
    m_initialTimer.setInterval(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay));
    m_autoPopTimer.setSingleShot(true);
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

void BalloonToolTipWindow::addTool(const ToolInfo& tool)
{
    removeTool(tool.hwnd, tool.uId);
    m_tools.append(tool);
    if (tool.hwnd && (tool.uFlags & 16)) {
        tool.hwnd->setMouseTracking(true);
        tool.hwnd->installEventFilter(this);
    }
}

bool BalloonToolTipWindow::removeTool(const QWidget* control, int id)
{
    for (int i = 0; i < m_tools.size(); ++i) {
        if (m_tools[i].hwnd == control && m_tools[i].uId == id) {
            const bool stillWatched = std::count_if(m_tools.cbegin(), m_tools.cend(),
                                                    [&](const ToolInfo& t) { return t.hwnd == control; }) > 1;
            if (!stillWatched && m_tools[i].hwnd)
                m_tools[i].hwnd->removeEventFilter(this);
            m_tools.removeAt(i);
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

const ToolInfo* BalloonToolTipWindow::tool(const QWidget* control, int id) const
{
    for (const ToolInfo& t : m_tools)
        if (t.hwnd == control && t.uId == id)
            return &t;
    return nullptr;
}

const ToolInfo* BalloonToolTipWindow::toolAt(const QWidget* control, const QPoint& pos) const
{
    for (const ToolInfo& t : m_tools)
        if (t.hwnd == control && t.rect.contains(pos))
            return &t;
    return nullptr;
}

bool BalloonToolTipWindow::eventFilter(QObject* watched, QEvent* event)
{
    auto* control = qobject_cast<QWidget*>(watched);
    if (!control)
        return false;
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::Enter: {
        const QPoint pos = event->type() == QEvent::MouseMove
            ? static_cast<QMouseEvent*>(event)->position().toPoint()
            : control->mapFromGlobal(QCursor::pos());
        const ToolInfo* t = toolAt(control, pos);
        if (!t) {
            popDown();
        } else if (!isVisible() || m_shownText != t->lpszText) {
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
        m_initialTimer.stop();
        m_pendingControl = nullptr;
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
    if (!t)
        return;
    m_shownText = t->lpszText;
    layoutBalloon();
    // The stem sits near the balloon's left edge and points up at the mouse.
    move(globalPoint - m_anchor);
    show();
    raise();
    update();
    if (m_autoPopMs > 0)
        m_autoPopTimer.start(m_autoPopMs);
}

void BalloonToolTipWindow::popDown()
{
    m_autoPopTimer.stop();
    hide();
}

void BalloonToolTipWindow::layoutBalloon()
{
    const QFontMetrics fm(font());
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics fmBold(bold);
    int maxWidth = m_maxTipWidth > 0 ? m_maxTipWidth : 300;
    if (const QScreen* s = screen())
        maxWidth = std::min(maxWidth, s->availableGeometry().width() / 2);
    const QRect textRect = fm.boundingRect(QRect(0, 0, maxWidth, 10000), Qt::TextWordWrap | Qt::AlignLeft, m_shownText);
    int width = textRect.width();
    int height = textRect.height();
    if (!m_title.isEmpty()) {
        const int iconWidth = m_icon != TTI_NONE ? kIconSize + 6 : 0;
        width = std::max(width, iconWidth + fmBold.horizontalAdvance(m_title));
        height += std::max(fmBold.height(), m_icon != TTI_NONE ? kIconSize : 0) + 6;
    }
    m_bubble = QRect(0, kStem, width + 2 * kMargin, height + 2 * kMargin);
    m_anchor = QPoint(std::min(20, m_bubble.width() / 2), 0);
    resize(m_bubble.width() + 1, m_bubble.bottom() + 2);
}

void BalloonToolTipWindow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(m_bubble).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    QPainterPath stem;
    const qreal baseLeft = m_anchor.x() + 2;
    stem.moveTo(m_anchor.x() + 0.5, 0.5);
    stem.lineTo(baseLeft + 14, m_bubble.top() + 1);
    stem.lineTo(baseLeft, m_bubble.top() + 1);
    stem.closeSubpath();
    path = path.united(stem);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(kBackground);
    p.drawPath(path);

    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::black);
    int y = m_bubble.top() + kMargin;
    const int x = m_bubble.left() + kMargin;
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
        y += lineHeight + 6;
    }
    p.drawText(QRect(x, y, m_bubble.width() - 2 * kMargin, m_bubble.bottom() - y), Qt::TextWordWrap | Qt::AlignLeft,
               m_shownText);
}

} // namespace vantrel::ui
