#pragma once
#include <QLabel>
#include <QPushButton>

namespace vantrel::app::targets {

// Named controls of the target dialogs: labels wrap unless told not to, buttons are
// no default button of their own (OK is).
inline QLabel* namedLabel(const QString& name, const QString& text, QWidget* parent, bool wrap = true)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setWordWrap(wrap);
    return l;
}

inline QPushButton* namedDialogButton(const QString& name, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

} // namespace vantrel::app::targets
