#include "frmVerbindungszielManuell.h"

#include "TargetSettings.h"

#include "sys/MessageBoxService.h"
#include "ui/TahomaFont.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace vantrel::app::targets {

void selectAllOnFocus(QLineEdit* box, QObject* filter)
{
    box->installEventFilter(filter);
}

bool selectAllWhenFocused(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn)
        if (auto* box = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, box, [box] { box->selectAll(); });   // after the click has placed the caret
    return false;
}

frmVerbindungszielManuell::frmVerbindungszielManuell(TargetSettings& targets, sys::MessageBoxService& boxes,
                                                     const QStringList& tariffChoices, QWidget* parent)
    : QDialog(parent), m_targets(targets), m_boxes(boxes)
{
    setObjectName(QStringLiteral("frmVerbindungszielManuell"));
    setWindowTitle(QStringLiteral("Neues Verbindungsziel hinzufügen"));
    setModal(true);
    Label1 = new QLabel(QStringLiteral("Verbindungsziel:"), this);
    txtVerbName = new QLineEdit(this);
    txtVerbName->setObjectName(QStringLiteral("txtVerbName"));
    txtVerbName->setMaxLength(kMaxTargetName);
    Label2 = new QLabel(QStringLiteral("Tarif:"), this);
    cmbProvider = new QComboBox(this);
    cmbProvider->setObjectName(QStringLiteral("cmbProvider"));
    cmbProvider->setMaxVisibleItems(20);
    cmbProvider->addItems(tariffChoices);
    Command2 = new QPushButton(QStringLiteral("OK"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setDefault(true);
    Command3 = new QPushButton(QStringLiteral("Abbrechen"), this);
    Command3->setObjectName(QStringLiteral("Command3"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(txtVerbName, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(cmbProvider, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command2);
    buttons->addWidget(Command3);
    grid->addLayout(buttons, 2, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    setMinimumWidth(380);

    selectAllOnFocus(txtVerbName, this);
    connect(Command2, &QPushButton::clicked, this, &frmVerbindungszielManuell::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &QDialog::reject);
    ui::useTahomaWhereAvailable(this);
}

bool frmVerbindungszielManuell::eventFilter(QObject* watched, QEvent* event)
{
    return selectAllWhenFocused(watched, event) || QDialog::eventFilter(watched, event);
}

void frmVerbindungszielManuell::load(bool fNeuesVerbindungsziel, const QString& rowName, const QString& rowTariff)
{
    cmbProvider->setCurrentIndex(0);   // "(Keiner)"
    if (fNeuesVerbindungsziel) {
        m_oldName.clear();
        return;
    }
    // A tariff text that is no entry ("(Noch nicht festgelegt)") leaves "(Keiner)".
    const int at = cmbProvider->findText(rowTariff, Qt::MatchExactly);
    if (at >= 0)
        cmbProvider->setCurrentIndex(at);
    setWindowTitle(QStringLiteral("Verbindungsziel bearbeiten"));
    txtVerbName->setText(rowName);
    m_oldName = rowName;
    txtVerbName->setCursorPosition(int(rowName.size()));
}

void frmVerbindungszielManuell::Command2_Click()
{
    const QString name = txtVerbName->text().trimmed();
    switch (m_targets.saveManual(name, cmbProvider->currentText(), m_oldName)) {
    case Saved::Ok:
        accept();
        return;
    case Saved::Empty:
    case Saved::TooLong:
        m_boxes.warning(QStringLiteral("Geben Sie einen Namen für das Verbindungsziel an."), QStringLiteral("Vantrel"),
                        this);
        break;
    case Saved::Duplicate:
        m_boxes.warning(duplicateNameText(name), QStringLiteral("Vantrel"), this);
        break;
    }
    txtVerbName->setFocus();
}

} // namespace vantrel::app::targets
