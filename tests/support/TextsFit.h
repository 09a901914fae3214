#pragma once
// Whether a dialog shows every text whole: each visible label, check box, button
// and date field is as large as its text needs at its width, and lies inside the
// dialog. The list names what does not fit ("<text>: needs WxH, has WxH").
#include <QAbstractButton>
#include <QApplication>
#include <QDateTimeEdit>
#include <QFont>
#include <QLabel>
#include <QStringList>
#include <QWidget>

namespace vantrel::test {

inline QStringList textsThatDoNotFit(QWidget* dialog)
{
    QStringList out;
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(dialog))
            continue;
        QString text;
        QSize need;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->text().isEmpty())
                continue;
            text = label->text();
            need = label->wordWrap() ? QSize(0, label->heightForWidth(w->width())) : label->sizeHint();
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            if (button->text().isEmpty())
                continue;
            text = button->text();
            need = w->hasHeightForWidth() ? QSize(0, w->heightForWidth(w->width())) : w->sizeHint();
        } else if (auto* date = qobject_cast<QDateTimeEdit*>(w)) {
            text = date->text();
            need = QSize(w->sizeHint().width(), 0);
        } else {
            continue;
        }
        const QRect inDialog(w->mapTo(dialog, QPoint(0, 0)), w->size());
        if (need.width() > w->width() || need.height() > w->height())
            out << QStringLiteral("%1: needs %2x%3, has %4x%5")
                       .arg(text.left(40)).arg(need.width()).arg(need.height()).arg(w->width()).arg(w->height());
        if (!dialog->rect().contains(inDialog))
            out << QStringLiteral("%1: outside the dialog").arg(text.left(40));
    }
    return out;
}

// The application's font scaled as the desktop's 120 dpi scale it, for the life of the object.
class ScaledFont {
public:
    explicit ScaledFont(double factor) : m_old(QApplication::font())
    {
        QFont f = m_old;
        if (f.pointSizeF() > 0)
            f.setPointSizeF(f.pointSizeF() * factor);
        else
            f.setPixelSize(int(f.pixelSize() * factor));
        QApplication::setFont(f);
    }
    ~ScaledFont() { QApplication::setFont(m_old); }

private:
    QFont m_old;
};

} // namespace vantrel::test
