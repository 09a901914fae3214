/*
 * Holds the controls and focus behaviour shared by the two target dialogs, and the dialog that
 * adds or edits a manual target. The opener calls load, which sets new or edit mode through
 * m_oldName. Command2_Click hands the old and the new name to TargetSettings and closes only when
 * saving succeeds. A dialog using the shared controls must forward its eventFilter to
 * selectAllWhenFocused and connect OK itself.
 */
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

// Only installs the filter; the selecting happens when the filter object's eventFilter calls
// selectAllWhenFocused. The box does not take ownership of the filter.
void selectAllOnFocus(QLineEdit* box, QObject* filter)
{
    box->installEventFilter(filter);
}

// Returns false in every case, so the box still handles its own focus event. The box is also the
// timer's context object: if it is deleted before the timer fires, the call is dropped.
bool selectAllWhenFocused(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn)
        if (auto* box = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, box, [box] { box->selectAll(); });   // after the click has placed the caret
    return false;
}

// Creates the widgets as children of the dialog but adds them to no layout. The button row has no
// parent until the caller adds it to its grid. Abbrechen is connected here, while OK is left to
// the caller because each dialog saves differently.
TargetNameControls makeTargetNameControls(QDialog* dialog)
{
    TargetNameControls c{};
    c.Label1 = new QLabel(QStringLiteral("Verbindungsziel:"), dialog);
    c.txtVerbName = new QLineEdit(dialog);
    c.txtVerbName->setObjectName(QStringLiteral("txtVerbName"));
    c.txtVerbName->setAccessibleName(QStringLiteral("Verbindungsziel"));
    c.txtVerbName->setMaxLength(kMaxTargetName);
    c.Label2 = new QLabel(QStringLiteral("Tarif:"), dialog);
    c.cmbProvider = new QComboBox(dialog);
    c.cmbProvider->setObjectName(QStringLiteral("cmbProvider"));
    c.cmbProvider->setAccessibleName(QStringLiteral("Tarif"));
    c.cmbProvider->setMaxVisibleItems(20);
    c.Command2 = new QPushButton(QStringLiteral("OK"), dialog);
    c.Command2->setObjectName(QStringLiteral("Command2"));
    c.Command2->setDefault(true);
    c.Command3 = new QPushButton(QStringLiteral("Abbrechen"), dialog);
    c.Command3->setObjectName(QStringLiteral("Command3"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(c.Command2);
    buttons->addWidget(c.Command3);
    c.buttons = buttons;
    selectAllOnFocus(c.txtVerbName, dialog);
    QObject::connect(c.Command3, &QPushButton::clicked, dialog, &QDialog::reject);
    return c;
}

frmVerbindungszielManuell::frmVerbindungszielManuell(TargetSettings& targets, sys::MessageBoxService& boxes,
                                                     const QStringList& tariffChoices, QWidget* parent)
    : QDialog(parent), m_targets(targets), m_boxes(boxes)
{
    setObjectName(QStringLiteral("frmVerbindungszielManuell"));
    setWindowTitle(QStringLiteral("Neues Verbindungsziel hinzufügen"));
    setModal(true);
    const TargetNameControls c = makeTargetNameControls(this);
    Label1 = c.Label1;
    txtVerbName = c.txtVerbName;
    Label2 = c.Label2;
    cmbProvider = c.cmbProvider;
    Command2 = c.Command2;
    Command3 = c.Command3;
    // Keeps the caller's order, unlike the ISDN dialog, which sorts. load relies on "(Keiner)"
    // being the first entry.
    cmbProvider->addItems(tariffChoices);

    auto* grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(txtVerbName, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(cmbProvider, 1, 1);
    grid->addLayout(c.buttons, 2, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    setMinimumWidth(380);

    connect(Command2, &QPushButton::clicked, this, &frmVerbindungszielManuell::Command2_Click);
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
        // An empty old name is what tells saveManual that a target is added and none is renamed.
        m_oldName.clear();
        return;
    }
    // A tariff text that is no entry ("(Noch nicht festgelegt)") leaves "(Keiner)".
    const int at = cmbProvider->findText(rowTariff, Qt::MatchExactly);
    // findText returns -1 without a match, and setting that would clear the box, so index 0 from
    // above is kept.
    if (at >= 0)
        cmbProvider->setCurrentIndex(at);
    setWindowTitle(QStringLiteral("Verbindungsziel bearbeiten"));
    txtVerbName->setText(rowName);
    // Keeps the name as it was in the row, so saving can find the existing entry after the user
    // has typed another one.
    m_oldName = rowName;
    txtVerbName->setCursorPosition(int(rowName.size()));
}

void frmVerbindungszielManuell::Command2_Click()
{
    // Outer blanks are dropped before saving, so "  Mailbox " is stored as "Mailbox" and a name of
    // blanks only counts as empty. The duplicate message shows the trimmed name too.
    const QString name = txtVerbName->text().trimmed();
    switch (m_targets.saveManual(name, cmbProvider->currentText(), m_oldName)) {
    case Saved::Ok:
        accept();
        return;
    // Both cases share one message, which asks for a name.
    case Saved::Empty:
    case Saved::TooLong:
        m_boxes.warning(QStringLiteral("Geben Sie einen Namen für das Verbindungsziel an."), QStringLiteral("Vantrel"),
                        this);
        break;
    case Saved::Duplicate:
        m_boxes.warning(duplicateNameText(name), QStringLiteral("Vantrel"), this);
        break;
    }
    // Reached only after a refused save; the dialog stays open with the focus on the name to
    // correct.
    txtVerbName->setFocus();
}

} // namespace vantrel::app::targets
