#pragma once
#include <QCheckBox>

namespace vantrel::ui {

// A check box whose text wraps onto further lines at its width, as the old
// check boxes with a multi-line style did: the text stays whole in text().
class WrappingCheckBox : public QCheckBox {
public:
    explicit WrappingCheckBox(const QString& text, QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    QRect textRect(int width) const;
};

} // namespace vantrel::ui
