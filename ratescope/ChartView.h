#pragma once
#include <QWidget>

#include <vector>

#include "ChartDrawing.h"

namespace vantrel::ratescope {

// The picture box `Grafik`: shows the operations of the last drawing.
class ChartView : public QWidget {
    Q_OBJECT
public:
    explicit ChartView(QWidget* parent = nullptr);
    void Cls();
    void showOps(std::vector<ChartOp> ops);
    const std::vector<ChartOp>& ops() const { return m_ops; }
    // The chart as drawn (for the clipboard).
    QImage picture();

signals:
    void leftPressed();
    void rightReleased(const QPoint& globalPos);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    std::vector<ChartOp> m_ops;
};

} // namespace vantrel::ratescope
