#pragma once
#include <QImage>
#include <QRect>
#include <QWidget>

namespace vantrel::sys { class Desktop; }

namespace vantrel::window {

// frmDropShadow: a click-through, translucent window along the right (type 0) or
// bottom (type 1) edge of its owner, which it follows and dies with.
class DropShadow : public QWidget {
    Q_OBJECT
public:
    enum Type { Right = 0, Bottom = 1 };
    DropShadow(QWidget* owner, Type type, int size = 5);

    // Place of the shadow window for the owner's frame rectangle (pixels, right/bottom exclusive).
    static QRect placeFor(const QRect& owner, Type type, int size);
    // The shadow's pixels: black, alpha ramps darkest next to the owner's edge (before the constant 96).
    static QImage bitmap(Type type, int width, int height);
    // Shows both shadows for a pop-up, where a compositing manager blends them;
    // without one a translucent window paints as a solid black bar.
    static void attachTo(QWidget* owner, int size);
    // Whose compositor attachTo asks; null = the real desktop (tests fix it).
    static void setDesktop(const sys::Desktop* desktop);
    // Unloads the pop-up's shadows while the pop-up stays.
    static void detachFrom(QWidget* owner);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void paintEvent(QPaintEvent*) override;

private:
    void place(bool redraw);

    QWidget* m_owner;
    Type m_type;
    int m_size;
    QImage m_image;
};

} // namespace vantrel::window
