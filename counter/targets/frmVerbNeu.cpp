/*
 * Collects a name, a tariff and a save option for a connection started by hand and passes them to
 * m_choice when Starten is pressed. m_choice judges the input: with a missing or taken name the
 * dialog stays open for correction, otherwise the callback is run and the dialog closes.
 * Cancelling never calls m_choice.
 */
#include "targets/frmVerbNeu.h"

#include "sys/MessageBoxService.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantrel::targets {

// boxes is kept as a reference and must outlive the dialog. startNewConn may be empty; Starten
// then closes the dialog without starting anything.
frmVerbNeu::frmVerbNeu(settings::SettingsStore& store, const QString& sectionPhonebook,
                       const QStringList& countryTariffs, sys::MessageBoxService& boxes,
                       std::function<void(const ManualTargetChoice&)> startNewConn, QWidget* parent)
    : QDialog(parent), m_choice(store, sectionPhonebook), m_boxes(boxes), m_startNewConn(std::move(startNewConn))
{
    setObjectName(QStringLiteral("frmVerbNeu"));
    setWindowTitle(QStringLiteral("Manuell starten mit neuem Verbindungsziel"));
    txtVerbName = new QLineEdit(this);
    txtVerbName->setObjectName(QStringLiteral("txtVerbName"));
    cmbProvider = new QComboBox(this);
    cmbProvider->setObjectName(QStringLiteral("cmbProvider"));
    cmbProvider->setMaxVisibleItems(21);
    // "(Keiner)" (no tariff) heads the list unless the tariff file brings it itself.
    if (!countryTariffs.contains(QString::fromLatin1(ManualTargetChoice::kNoTariff)))
        cmbProvider->addItem(QString::fromLatin1(ManualTargetChoice::kNoTariff));
    cmbProvider->addItems(countryTariffs);
    // Preselects kNoTariff if it was added above, otherwise whichever tariff comes first in
    // countryTariffs.
    cmbProvider->setCurrentIndex(0);
    chkSpeichern = new QCheckBox(QStringLiteral("Verbindungsziel speichern, weil ich es öfters benötigen werde"), this);
    chkSpeichern->setObjectName(QStringLiteral("chkSpeichern"));
    Command2 = new QPushButton(QStringLiteral("Starten"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setDefault(true);
    Command3 = new QPushButton(QStringLiteral("Abbrechen"), this);
    Command3->setObjectName(QStringLiteral("Command3"));

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Verbindungsziel:"), this), 0, 0);
    grid->addWidget(txtVerbName, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Tarif:"), this), 1, 0);
    grid->addWidget(cmbProvider, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command2);
    buttons->addWidget(Command3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(chkSpeichern);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(Command2, &QPushButton::clicked, this, &frmVerbNeu::start);
    connect(Command3, &QPushButton::clicked, this, &frmVerbNeu::reject);
}

void frmVerbNeu::start()
{
    // The trimmed name serves the message about a taken name alone; m_choice.start gets the text
    // as typed.
    const QString name = txtVerbName->text().trimmed();
    switch (m_choice.start(txtVerbName->text(), cmbProvider->currentText(), chkSpeichern->isChecked())) {
    case ManualTargetChoice::Result::NameMissing:
        m_boxes.warning(ManualTargetChoice::nameMissingText(), QString(), this);
        txtVerbName->setFocus();
        return;
    case ManualTargetChoice::Result::NameTaken:
        m_boxes.warning(ManualTargetChoice::nameTakenText(name), QString(), this);
        txtVerbName->setFocus();
        // Selected whole, so that typing at once replaces the taken name.
        txtVerbName->selectAll();
        return;
    case ManualTargetChoice::Result::Start:
        break;
    }
    // The window disappears before the callback runs, so it does not stand in the way meanwhile;
    // accept() sets the result only afterwards.
    hide();
    // The callback gets a reference to a member of this dialog, so it must copy whatever it needs
    // after the dialog is gone.
    if (m_startNewConn)
        m_startNewConn(m_choice);
    accept();
}

} // namespace vantrel::targets
