#include "ui/PercentPie.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vantrel::ui {

namespace {

constexpr int kWidth = 104;
constexpr int kHeight = 49;
constexpr double kPi = 3.1415927410125732;   // single precision, as the points always were
constexpr double kTwoPi = 2.0 * 3.14159265358979323846;

const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kMagenta = qRgb(255, 0, 255);

// Pixel drawing with the rules of the old drawing calls: no smoothing, lines
// without their end point, pies counter-clockwise from the first radial, and
// fills that stop at black.
class Canvas {
public:
    explicit Canvas(const QColor& background) : m_img(kWidth, kHeight, QImage::Format_RGB32)
    {
        m_img.fill(background.rgb());
    }

    QImage image() const { return m_img; }
    bool in(int x, int y) const { return x >= 0 && y >= 0 && x < kWidth && y < kHeight; }
    QRgb at(int x, int y) const { return m_img.pixel(x, y); }
    void set(int x, int y, QRgb c)
    {
        if (in(x, y))
            m_img.setPixel(x, y, c);
    }

    // Bresenham, the end point left out.
    void line(QPoint a, QPoint b, QRgb c)
    {
        int x = a.x(), y = a.y();
        const int dx = std::abs(b.x() - x), dy = -std::abs(b.y() - y);
        const int sx = x < b.x() ? 1 : -1, sy = y < b.y() ? 1 : -1;
        int err = dx + dy;
        while (x != b.x() || y != b.y()) {
            set(x, y, c);
            const int e2 = 2 * err;
            if (e2 >= dy) { err += dy; x += sx; }
            if (e2 <= dx) { err += dx; y += sy; }
        }
    }

    // Pie in the box (l, t)-(r, b) from the radial through `from` counter-clockwise to
    // the radial through `to`: filled with `fill`, outlined in black.
    void pie(int l, int t, int r, int b, QPointF from, QPointF to, QRgb fill)
    {
        const double cx = (l + r) / 2.0, cy = (t + b) / 2.0, rx = (r - l) / 2.0, ry = (b - t) / 2.0;
        const double a1 = angle(from.x() - cx, from.y() - cy);
        double sweep = angle(to.x() - cx, to.y() - cy) - a1;
        if (sweep <= 0)
            sweep += kTwoPi;
        const auto inside = [&](int x, int y) {
            const double u = (x + 0.5 - cx) / rx, v = (y + 0.5 - cy) / ry;
            return u * u + v * v <= 1.0;
        };
        const auto inSweep = [&](int x, int y) {
            double d = angle(x + 0.5 - cx, y + 0.5 - cy) - a1;
            if (d < 0)
                d += kTwoPi;
            return d <= sweep;
        };
        std::vector<QPoint> outline;
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x) {
                if (!inside(x, y) || !inSweep(x, y))
                    continue;
                set(x, y, fill);
                if (!inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1))
                    outline.push_back({x, y});
            }
        for (const QPoint& p : outline)
            set(p.x(), p.y(), kBlack);
        const QPoint centre(int(std::floor(cx)), int(std::floor(cy)));
        for (const QPointF& radial : {from, to}) {
            const double dx = radial.x() - cx, dy = radial.y() - cy;
            const double k = 1.0 / std::sqrt((dx * dx) / (rx * rx) + (dy * dy) / (ry * ry));
            QPoint end(int(std::floor(cx + dx * k)), int(std::floor(cy + dy * k)));
            end.setX(std::clamp(end.x(), l, r - 1));
            end.setY(std::clamp(end.y(), t, b - 1));
            line(centre, end, kBlack);
            set(end.x(), end.y(), kBlack);
        }
    }

    // Fill of the region around (x, y) up to black pixels; nothing when it starts on black.
    void borderFill(int x, int y, QRgb fill)
    {
        if (!in(x, y) || at(x, y) == kBlack)
            return;
        std::vector<bool> seen(kWidth * kHeight, false);
        std::vector<QPoint> todo{{x, y}};
        while (!todo.empty()) {
            const QPoint p = todo.back();
            todo.pop_back();
            if (!in(p.x(), p.y()) || seen[p.y() * kWidth + p.x()] || at(p.x(), p.y()) == kBlack)
                continue;
            seen[p.y() * kWidth + p.x()] = true;
            set(p.x(), p.y(), fill);
            todo.push_back({p.x() + 1, p.y()});
            todo.push_back({p.x() - 1, p.y()});
            todo.push_back({p.x(), p.y() + 1});
            todo.push_back({p.x(), p.y() - 1});
        }
    }

private:
    // Counter-clockwise on the screen (y grows downward), 0 to 2 pi.
    static double angle(double dx, double dy)
    {
        const double a = std::atan2(-dy, dx);
        return a < 0 ? a + kTwoPi : a;
    }

    QImage m_img;
};

} // namespace

PiePoint piePoint(int percent)
{
    percent = std::clamp(percent, 0, 100);
    // A half goes to the even neighbour.
    const int w = int(std::nearbyint(percent / 101.0 * 360.0));
    const double a = (270 - w) * kPi / 180.0;
    return {w, QPoint(52 + int(std::trunc(52.0 * std::sin(a))), 19 + int(std::trunc(19.5 * std::cos(a))))};
}

QImage percentPieImage(int percent, const QColor& background)
{
    percent = std::clamp(percent, 0, 100);
    const QRgb usedTop = qRgb(133, 159, 250), freeTop = qRgb(233, 238, 254);
    const QRgb freeRim = qRgb(215, 223, 253), usedRim = qRgb(113, 143, 249);
    const QPoint P = piePoint(percent).p;

    Canvas c(background);
    // The lower half of the rim, its radii then hidden so the fills can cross that line.
    c.pie(0, 10, 104, 49, QPointF(0, 29), QPointF(104, 29), freeRim);
    c.line({1, 29}, {102, 29}, kMagenta);
    c.line({0, 19}, {0, 29}, kBlack);
    c.line({103, 19}, {103, 29}, kBlack);
    if (P.y() > 19)
        c.line(P, {P.x(), P.y() + 10}, kBlack);   // where the used rim meets the rest
    c.pie(0, 0, 104, 39, P, QPointF(0, 19), usedTop);
    if (percent < 100)
        c.pie(0, 0, 104, 39, QPointF(0, 19), P, freeTop);
    if (P.y() > 19) {
        c.borderFill(P.x() - 1, P.y() + 5, freeRim);
        c.borderFill(P.x() + 1, P.y() + 5, usedRim);
    } else {
        c.borderFill(52, 44, freeRim);
    }
    return c.image();
}

void TortendiagrammZeichnen(QPainter& target, int percent, const QColor& background)
{
    target.drawImage(0, 0, percentPieImage(percent, background));
}

QPixmap DrawPercentPie(int percent)
{
    return QPixmap::fromImage(percentPieImage(percent, QApplication::palette().color(QPalette::Button)));
}

} // namespace vantrel::ui
