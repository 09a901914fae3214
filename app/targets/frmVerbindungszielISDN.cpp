#include "frmVerbindungszielISDN.h"

#include "TargetSettings.h"
#include "frmVerbindungszielManuell.h"

#include "sys/MessageBoxService.h"
#include "ui/TahomaFont.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace vantrel::app::targets {

frmVerbindungszielISDN::frmVerbindungszielISDN(TargetSettings& targets, sys::MessageBoxService& boxes,
                                               const QStringList& tariffChoices, QWidget* parent)
    : QDialog(parent), m_targets(targets), m_boxes(boxes)
{
    setObjectName(QStringLiteral("frmVerbindungszielISDN"));
    setWindowTitle(QStringLiteral("ISDN-Verbindungsziel bearbeiten"));
    setModal(true);
    txtHelp = new QLabel(this);
    txtHelp->setObjectName(QStringLiteral("txtHelp"));
    txtHelp->setWordWrap(true);
    Label1 = new QLabel(QStringLiteral("Verbindungsziel:"), this);
    txtVerbName = new QLineEdit(this);
    txtVerbName->setObjectName(QStringLiteral("txtVerbName"));
    txtVerbName->setMaxLength(kMaxTargetName);
    Label2 = new QLabel(QStringLiteral("Tarif:"), this);
    optAufzeichnen = new QRadioButton(QStringLiteral("Verbindungen mit folgendem Tarif aufzeichnen:"), this);
    optAufzeichnen->setObjectName(QStringLiteral("optAufzeichnen"));
    optAufzeichnen->setChecked(true);
    cmbProvider = new QComboBox(this);
    cmbProvider->setObjectName(QStringLiteral("cmbProvider"));
    cmbProvider->setMaxVisibleItems(20);
    // A sorted list: "(Keiner)" sorts before the names.
    QStringList sorted = tariffChoices;
    std::sort(sorted.begin(), sorted.end(),
              [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
    cmbProvider->addItems(sorted);
    optNichtAufzeichnen = new QRadioButton(QStringLiteral("Verbindungen nicht aufzeichnen"), this);
    optNichtAufzeichnen->setObjectName(QStringLiteral("optNichtAufzeichnen"));
    Command2 = new QPushButton(QStringLiteral("OK"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setDefault(true);
    Command3 = new QPushButton(QStringLiteral("Abbrechen"), this);
    Command3->setObjectName(QStringLiteral("Command3"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(txtHelp, 0, 0, 1, 2);
    grid->addWidget(Label1, 1, 0);
    grid->addWidget(txtVerbName, 1, 1);
    grid->addWidget(optAufzeichnen, 2, 0, 1, 2);
    grid->addWidget(Label2, 3, 0);
    grid->addWidget(cmbProvider, 3, 1);
    grid->addWidget(optNichtAufzeichnen, 4, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command2);
    buttons->addWidget(Command3);
    grid->addLayout(buttons, 5, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    setMinimumWidth(400);
    setTabOrder(txtVerbName, cmbProvider);
    setTabOrder(cmbProvider, Command2);
    setTabOrder(Command2, Command3);

    selectAllOnFocus(txtVerbName, this);
    connect(optAufzeichnen, &QRadioButton::toggled, cmbProvider, &QWidget::setEnabled);
    connect(Command2, &QPushButton::clicked, this, &frmVerbindungszielISDN::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &QDialog::reject);
    ui::useTahomaWhereAvailable(this);
}

bool frmVerbindungszielISDN::eventFilter(QObject* watched, QEvent* event)
{
    return selectAllWhenFocused(watched, event) || QDialog::eventFilter(watched, event);
}

void frmVerbindungszielISDN::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    txtVerbName->setFocus();
    txtVerbName->setCursorPosition(int(txtVerbName->text().size()));
}

void frmVerbindungszielISDN::load(const QString& rowName, const QString& number, const QString& tariffColumn)
{
    m_number = number;
    txtVerbName->setText(rowName);
    const int none = std::max(0, cmbProvider->findText(noTariffChoice(), Qt::MatchExactly));
    if (tariffColumn == notRecordedText()) {
        cmbProvider->setCurrentIndex(none);
        optNichtAufzeichnen->setChecked(true);
        return;
    }
    // A tariff that is no entry (not set, of another country, gone) shows "(Keiner)".
    const int at = cmbProvider->findText(tariffColumn, Qt::MatchExactly);
    cmbProvider->setCurrentIndex(at >= 0 ? at : none);
}

void frmVerbindungszielISDN::Command2_Click()
{
    const bool record = optAufzeichnen->isChecked();
    if (m_targets.saveIsdn(m_number, txtVerbName->text(), record, cmbProvider->currentText()) == Saved::Empty) {
        m_boxes.warning(QStringLiteral("Geben Sie das Verbindungsziel der Verbindung an (z. B. \"Power-Mailbox\")."),
                        QStringLiteral("Vantrel"), this);
        txtVerbName->setFocus();
        return;
    }
    accept();
}

} // namespace vantrel::app::targets
