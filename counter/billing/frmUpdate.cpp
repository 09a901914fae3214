/*
 * Builds a small window with a text above a progress bar; nothing here moves the bar, which is
 * reached through the public ProgressBar1.
 */
#include "billing/frmUpdate.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace vantrel::billing {

frmUpdate::frmUpdate(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUpdate"));
    setWindowTitle(QStringLiteral("Vantrel"));
    // Closing deletes the object, so it must be created with new and not used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    Label1 = new QLabel(QStringLiteral("Verbindungsdatenbank umwandeln..."));
    Label1->setObjectName(QStringLiteral("Label1"));
    ProgressBar1 = new QProgressBar;
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    auto* l = new QVBoxLayout(this);
    l->addWidget(Label1);
    l->addWidget(ProgressBar1);
    // 4992 x 1884 twips.
    resize(333, 126);
}

} // namespace vantrel::billing
