/*
 * Shows an error in a modal message box and returns after the user has closed it.
 */
#include "MessageBoxPresenter.h"

#include <QMessageBox>

namespace vantrel::isdnmon {

void WidgetMessageBoxPresenter::showError(const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
    box.setObjectName(QStringLiteral("VNCAPIMessageBox"));
    box.exec();
}

} // namespace vantrel::isdnmon
