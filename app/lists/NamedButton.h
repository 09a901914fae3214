#pragma once
#include <QPushButton>

namespace vantrel::app::lists {

// A button with the object name the main window and the tests find it by.
inline QPushButton* namedButton(const QString& caption, const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

} // namespace vantrel::app::lists
