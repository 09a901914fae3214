/*
 * Lays out and paints a check box with a wrapped label. textRect() splits the width into indicator
 * and text room, and both heightForWidth() and paintEvent() measure the text in that room with the
 * same flags, so the height a layout grants matches what is drawn. A change to the flags or the
 * split has to reach both.
 */
#include "ui/WrappingCheckBox.h"

#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>

namespace vantrel::ui {

namespace {
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;
}

WrappingCheckBox::WrappingCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag layouts would not ask heightForWidth() and would give the box its hinted
    // height at whatever width it gets.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// The room beside the indicator, for a box `width` wide.
QRect WrappingCheckBox::textRect(int width) const
{
    QStyleOptionButton opt;
    initStyleOption(&opt);
    const int indicator = style()->pixelMetric(QStyle::PM_IndicatorWidth, &opt, this)
                          + style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &opt, this);
    return QRect(indicator, 0, std::max(1, width - indicator), 0);
}

int WrappingCheckBox::heightForWidth(int width) const
{
    const QRect room = textRect(width);
    // The height of 100000 is only a bound that no label reaches; the width does the wrapping.
    const int text = fontMetrics().boundingRect(QRect(0, 0, room.width(), 100000), kTextFlags, this->text()).height();
    QStyleOptionButton opt;
    initStyleOption(&opt);
    // The taller of text and indicator wins: a text of 32 and an indicator of 13 pixels give 34.
    return std::max(text + 2, style()->pixelMetric(QStyle::PM_IndicatorHeight, &opt, this) + 2);
}

QSize WrappingCheckBox::sizeHint() const
{
    const QSize oneLine = QCheckBox::sizeHint();
    return QSize(oneLine.width(), heightForWidth(oneLine.width()));
}

QSize WrappingCheckBox::minimumSizeHint() const
{
    QStyleOptionButton opt;
    initStyleOption(&opt);
    const int indicator = style()->pixelMetric(QStyle::PM_IndicatorWidth, &opt, this);
    return QSize(indicator + 40, heightForWidth(indicator + 40));
}

void WrappingCheckBox::paintEvent(QPaintEvent*)
{
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    const QString text = opt.text;
    // With its text cleared the style draws just the indicator; the copy taken above is painted
    // separately, wrapped.
    opt.text.clear();
    // The indicator alone, centred on the first line; then the wrapped text.
    const int lineHeight = fontMetrics().height();
    const QRect room = textRect(width()).adjusted(0, 0, 0, height());
    // Capped at the widget's height so that textTop cannot go negative when the box is squeezed.
    const int textHeight = std::min(height(), fontMetrics().boundingRect(QRect(0, 0, room.width(), 100000), kTextFlags, text).height());
    const int textTop = (height() - textHeight) / 2;
    opt.rect = QRect(0, textTop, room.left(), lineHeight);
    p.drawControl(QStyle::CE_CheckBox, opt);
    p.drawItemText(QRect(room.left(), textTop, room.width(), textHeight), kTextFlags, palette(), isEnabled(), text,
                   QPalette::WindowText);
}

bool WrappingCheckBox::hitButton(const QPoint& pos) const
{
    // The whole widget reacts to a click, including the space beside short lines.
    return rect().contains(pos);
}

} // namespace vantrel::ui
