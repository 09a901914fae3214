#pragma once
#include <QPalette>
#include <QPointF>
#include <QWidget>

#include <algorithm>

namespace vantrel::app::statistics {

// The picture box "Grafik" of the two charts: white, takes the keyboard, and
// draws in 4000 × 2100 chart units whatever its size.
class ChartBox : public QWidget {
public:
    explicit ChartBox(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("Grafik"));
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::white);
        setPalette(p);
        setFocusPolicy(Qt::StrongFocus);
    }
    QPointF toPixels(double x, double y) const { return {x * width() / 4000.0, y * height() / 2100.0}; }
    QPointF toUnits(const QPointF& p) const
    {
        return {p.x() * 4000.0 / std::max(1, width()), p.y() * 2100.0 / std::max(1, height())};
    }
};

} // namespace vantrel::app::statistics
