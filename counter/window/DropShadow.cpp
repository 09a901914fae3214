/*
 * Gives a pop-up a soft shadow made of two translucent windows, one at its right and one at its
 * bottom edge. attachTo() creates them as children of the owner, and each installs itself there as
 * an event filter, so the owner's moves, resizes, shows and hides drive it. place() renders the
 * ramp into m_image, which paintEvent() draws.
 */
#include "window/DropShadow.h"

#include "sys/Desktop.h"

#include <QEvent>
#include <QPainter>

namespace vantrel::window {

DropShadow::DropShadow(QWidget* owner, Type type, int size)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus
                         | Qt::WindowStaysOnTopHint),
      m_owner(owner), m_type(type), m_size(size)
{
    setObjectName(QStringLiteral("frmDropShadow"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    owner->installEventFilter(this);
    place(true);
}

namespace {
const sys::Desktop* g_desktop = nullptr;
}

void DropShadow::setDesktop(const sys::Desktop* desktop) { g_desktop = desktop; }

void DropShadow::attachTo(QWidget* owner, int size)
{
    const sys::Desktop& desktop = g_desktop ? *g_desktop : sys::QtDesktop::instance();
    if (!desktop.hasCompositor())
        return;
    for (Type t : {Right, Bottom}) {
        auto* s = new DropShadow(owner, t, size);
        // For an owner that is still hidden, the Show event in eventFilter() brings the shadow up
        // later.
        if (owner->isVisible())
            s->show();
    }
}

void DropShadow::detachFrom(QWidget* owner)
{
    for (DropShadow* s : owner->findChildren<DropShadow*>(QString(), Qt::FindDirectChildrenOnly)) {
        owner->removeEventFilter(s);
        s->hide();
        s->deleteLater();
    }
}

QRect DropShadow::placeFor(const QRect& o, Type type, int s)
{
    // QRect::right() is one less than left + width, so the exclusive edges are computed here. An
    // owner at 100,100 of 200 x 50 with s = 5 gets 300,105 (5 x 45) and 105,150 (200 x 5); the
    // bottom window covers the corner.
    const int L = o.left(), T = o.top(), R = o.left() + o.width(), B = o.top() + o.height();
    return type == Right ? QRect(R, T + s, s, B - T) : QRect(L + s, B, R - L, s);
}

QImage DropShadow::bitmap(Type type, int W, int H)
{
    QImage img(std::max(W, 1), std::max(H, 1), QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    for (int row = 0; row < H; ++row) {
        const int y = H - 1 - row;   // rows counted from the bottom
        for (int x = 0; x < W; ++x) {
            int a = 0;
            if (type == Bottom) {
                // Both ends fade over H columns: with H = 5, x = 2 gives r = 102, and the top row
                // (y = 4) gives a = 81.
                const int r = x < H ? 255 * x / H : (x >= W - H ? 255 * (W - x) / H : 255);
                a = r * y / H;
            } else {
                // Only the top W rows fade: with W = 5 the topmost row starts at 51 instead of
                // 255.
                const int r = y < H - W ? 255 : 255 * (H - y) / W;
                a = r * (W - x) / W;
            }
            img.setPixelColor(x, row, QColor(0, 0, 0, std::clamp(a, 0, 255)));
        }
    }
    return img;
}

void DropShadow::place(bool redraw)
{
    const QRect o = m_owner->frameGeometry();
    const QRect r = placeFor(o, m_type, m_size);
    // A move keeps the pixels; only a new size needs a new ramp.
    if (redraw) {
        const int bw = m_type == Right ? m_size : o.width();
        const int bh = m_type == Right ? o.height() - m_size : m_size;
        m_image = bitmap(m_type, bw, bh);
    }
    setGeometry(r);
    update();
}

bool DropShadow::eventFilter(QObject* o, QEvent* e)
{
    if (o == m_owner) {
        switch (e->type()) {
        case QEvent::Move: place(false); break;
        case QEvent::Resize: place(true); break;
        case QEvent::Show: place(true); show(); break;
        case QEvent::Hide: hide(); break;
        default: break;
        }
    }
    return QWidget::eventFilter(o, e);
}

void DropShadow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setOpacity(96.0 / 255.0);   // the constant alpha on top of the per-pixel ramp
    p.drawImage(0, 0, m_image);
}

} // namespace vantrel::window
