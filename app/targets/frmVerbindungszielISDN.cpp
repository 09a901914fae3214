/*
 * Edits the name, recording and tariff of one ISDN number. The opener has to call load before
 * showing the dialog, because the number it keeps is what Command2_Click passes to TargetSettings
 * for saving. Name box, tariff list and buttons come from makeTargetNameControls, which the dialog
 * for manual targets uses too; the two recording radio buttons and the help text are added here.
 */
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
    // The struct only carries pointers out of the helper. The widgets are children of this dialog,
    // which deletes them.
    const TargetNameControls c = makeTargetNameControls(this);
    Label1 = c.Label1;
    txtVerbName = c.txtVerbName;
    Label2 = c.Label2;
    cmbProvider = c.cmbProvider;
    Command2 = c.Command2;
    Command3 = c.Command3;
    optAufzeichnen = new QRadioButton(QStringLiteral("Verbindungen mit folgendem Tarif aufzeichnen:"), this);
    optAufzeichnen->setObjectName(QStringLiteral("optAufzeichnen"));
    optAufzeichnen->setChecked(true);
    // A sorted list: "(Keiner)" sorts before the names.
    QStringList sorted = tariffChoices;
    // Compares without regard to case, so "alpha" comes before "Beta"; a plain comparison would
    // put all capitals first.
    std::sort(sorted.begin(), sorted.end(),
              [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
    cmbProvider->addItems(sorted);
    optNichtAufzeichnen = new QRadioButton(QStringLiteral("Verbindungen nicht aufzeichnen"), this);
    optNichtAufzeichnen->setObjectName(QStringLiteral("optNichtAufzeichnen"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(txtHelp, 0, 0, 1, 2);
    grid->addWidget(Label1, 1, 0);
    grid->addWidget(txtVerbName, 1, 1);
    grid->addWidget(optAufzeichnen, 2, 0, 1, 2);
    grid->addWidget(Label2, 3, 0);
    grid->addWidget(cmbProvider, 3, 1);
    grid->addWidget(optNichtAufzeichnen, 4, 0, 1, 2);
    grid->addLayout(c.buttons, 5, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    setMinimumWidth(400);
    setTabOrder(txtVerbName, cmbProvider);
    setTabOrder(cmbProvider, Command2);
    setTabOrder(Command2, Command3);

    // Uses toggled, which also fires on setChecked, so load greys the tariff list just by checking
    // the other radio button.
    connect(optAufzeichnen, &QRadioButton::toggled, cmbProvider, &QWidget::setEnabled);
    connect(Command2, &QPushButton::clicked, this, &frmVerbindungszielISDN::Command2_Click);
    ui::useTahomaWhereAvailable(this);
}

// Gets the events of txtVerbName, for which makeTargetNameControls installed this dialog as
// filter. selectAllWhenFocused returns false, so QDialog sees the event as well.
bool frmVerbindungszielISDN::eventFilter(QObject* watched, QEvent* event)
{
    return selectAllWhenFocused(watched, event) || QDialog::eventFilter(watched, event);
}

void frmVerbindungszielISDN::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    txtVerbName->setFocus();
    // The caret goes behind the last character. The selection of the whole text is queued by the
    // focus event and follows later.
    txtVerbName->setCursorPosition(int(txtVerbName->text().size()));
}

// The tariff column carries two things: either the text for "not recorded" or the name of a
// tariff. The recording state is read from it, so no extra argument is needed.
void frmVerbindungszielISDN::load(const QString& rowName, const QString& number, const QString& tariffColumn)
{
    m_number = number;
    txtVerbName->setText(rowName);
    // findText gives -1 when the list lacks "(Keiner)"; max turns that into 0, the first entry.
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
    // The number identifies the entry and is not editable here. An empty name keeps the dialog
    // open with the focus in the name box; any other result closes it.
    if (m_targets.saveIsdn(m_number, txtVerbName->text(), record, cmbProvider->currentText()) == Saved::Empty) {
        m_boxes.warning(QStringLiteral("Geben Sie das Verbindungsziel der Verbindung an (z. B. \"Power-Mailbox\")."),
                        QStringLiteral("Vantrel"), this);
        txtVerbName->setFocus();
        return;
    }
    accept();
}

} // namespace vantrel::app::targets
