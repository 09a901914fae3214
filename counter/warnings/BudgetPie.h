#pragma once
#include <QWidget>

class QPainter;

namespace vantrel::warnings {

// The three-dimensional budget pie: 104 x 49 pixels, an ellipse of 104 x 39 with
// 10 pixels of depth (the shared pie of common/ui), on the button-face colour.
void drawBudgetPie(QPainter& painter, int percent);

// A picture box holding the pie (picKontingentChart).
class BudgetPie : public QWidget {
public:
    explicit BudgetPie(QWidget* parent = nullptr);
    void setPercent(int percent);       // limited to 0..100
    int percent() const { return m_percent; }
    QSize sizeHint() const override { return {104, 49}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int m_percent = 0;
};

} // namespace vantrel::warnings
