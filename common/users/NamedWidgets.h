#pragma once
#include <QLabel>
#include <QPushButton>

namespace vantrel::users {

// Controls with the object names the programs and tests find them by.
inline QLabel* namedLabel(const QString& text, const QString& name, QWidget* parent, bool wrap = false)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(wrap);
    return label;
}

inline QPushButton* namedButton(const QString& caption, const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

} // namespace vantrel::users
