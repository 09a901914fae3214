#pragma once

class QWidget;

namespace vantrel::ui {

// The forms' font step: whether the desktop has "Tahoma" (the name reads back as
// "TAHOMA"), and giving that family to every widget of a form when it does.
bool tahomaAvailable();
void useTahomaWhereAvailable(QWidget* form);

} // namespace vantrel::ui
