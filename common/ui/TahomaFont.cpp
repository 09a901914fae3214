/*
 * Asks which family Qt really picks for Tahoma, and changes only the family of each child widget,
 * so size and weight stay.
 */
#include "ui/TahomaFont.h"

#include <QFontInfo>
#include <QWidget>

namespace vantrel::ui {

bool tahomaAvailable()
{
    return QFontInfo(QFont(QStringLiteral("Tahoma"))).family().toUpper() == QLatin1String("TAHOMA");
}

void useTahomaWhereAvailable(QWidget* form)
{
    if (!form || !tahomaAvailable())
        return;
    // Reaches only descendants that exist at this moment, so the call belongs after the form is
    // built.
    for (QWidget* w : form->findChildren<QWidget*>()) {
        QFont f = w->font();
        f.setFamily(QStringLiteral("Tahoma"));
        w->setFont(f);
    }
}

} // namespace vantrel::ui
