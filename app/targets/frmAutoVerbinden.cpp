/*
 * Builds the modal auto-connect dialog and moves its choice between the settings section and the
 * controls. The constructor leaves everything in the "off" state with an empty entry list. The
 * opener then calls Form_Load, which gets the phonebook from the host, restores the saved choice
 * and returns whether the dialog is to be shown. The two radio handlers only enable or grey the
 * entry and interval controls. On OK the choice is saved and synced first, and only then is the
 * counter told.
 */
#include "targets/frmAutoVerbinden.h"

#include "settings/SettingsStore.h"
#include "sys/MessageBoxService.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

namespace vantrel::app::targets {

// Needs no phonebook and reads no settings, so it cannot fail on missing entries; Form_Load does
// that part afterwards. The host, the settings and the message boxes are held by reference and
// must outlive the dialog.
frmAutoVerbinden::frmAutoVerbinden(AutoConnectDialogHost& host, settings::SettingsStore& settings,
                                   sys::MessageBoxService& boxes, QString sectionOptions, int iOSKind, QWidget* parent)
    : QDialog(parent), m_host(host), m_settings(settings), m_boxes(boxes), m_section(std::move(sectionOptions)),
      m_iOSKind(iOSKind)
{
    setObjectName(QStringLiteral("frmAutoVerbinden"));
    setWindowTitle(QStringLiteral("AutoVerbinden"));
    setModal(true);
    Label1 = new QLabel(autoConnectIntroText(), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    imgISDN = new QLabel(this);
    imgISDN->setObjectName(QStringLiteral("imgISDN"));
    imgISDN->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(32, 32));
    optKeinAutoVerbinden = new QRadioButton(
        QStringLiteral("\"AutoVerbinden\" nicht verwenden. Ich wähle mich immer selbst ins Internet ein."), this);
    optKeinAutoVerbinden->setObjectName(QStringLiteral("optKeinAutoVerbinden"));
    optKeinAutoVerbinden->setChecked(true);
    optAutoVerbinden =
        new QRadioButton(QStringLiteral("Vantrel soll sich regelmäßig automatisch ins Internet einwählen."), this);
    optAutoVerbinden->setObjectName(QStringLiteral("optAutoVerbinden"));
    Label2 = new QLabel(QStringLiteral("Dabei folgende DFÜ-Verbindung wählen:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    cmbRASVerbindung = new QComboBox(this);
    cmbRASVerbindung->setObjectName(QStringLiteral("cmbRASVerbindung"));
    cmbRASVerbindung->setAccessibleName(Label2->text());
    Label3 = new QLabel(
        QStringLiteral("Wenn eine Verbindung getrennt wurde, so lange warten, bis erneut gewählt wird:"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setWordWrap(true);
    cmbIntervall = new QComboBox(this);
    cmbIntervall->setObjectName(QStringLiteral("cmbIntervall"));
    cmbIntervall->setAccessibleName(Label3->text());
    for (const AutoConnectInterval& i : kAutoConnectIntervals)
        cmbIntervall->addItem(QString::fromUtf8(i.text));
    // Adding the first item to an empty combo box makes it current, so the index is put back to
    // -1. Without this the first interval would look chosen before anything was loaded.
    cmbIntervall->setCurrentIndex(-1);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    cmdAbbrechen->setObjectName(QStringLiteral("cmdAbbrechen"));
    // A push button in a dialog otherwise becomes the default while it has the focus. Switched off
    // here, Enter keeps meaning OK even with the focus on Abbrechen.
    cmdAbbrechen->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(imgISDN, 0, 0, Qt::AlignTop);
    grid->addWidget(Label1, 0, 1, 1, 2);
    grid->addWidget(optKeinAutoVerbinden, 1, 1, 1, 2);
    grid->addWidget(optAutoVerbinden, 2, 1, 1, 2);
    grid->addWidget(Label2, 3, 1, 1, 2);
    grid->addWidget(cmbRASVerbindung, 4, 1, 1, 2);
    grid->addWidget(Label3, 5, 1, 1, 2);
    grid->addWidget(cmbIntervall, 6, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdAbbrechen);
    grid->addLayout(buttons, 7, 0, 1, 3);
    grid->setColumnStretch(2, 1);
    // Each call places its second widget right behind its first, so the chain has to be built in
    // this order. It starts at OK, where showEvent puts the focus.
    setTabOrder(cmdOK, cmdAbbrechen);
    setTabOrder(cmdAbbrechen, optKeinAutoVerbinden);
    setTabOrder(optKeinAutoVerbinden, optAutoVerbinden);
    setTabOrder(optAutoVerbinden, cmbRASVerbindung);
    setTabOrder(cmbRASVerbindung, cmbIntervall);
    resize(460, 340);
    // Matches the radio button checked above; the handlers are not connected yet and would not do
    // it.
    enableChoice(false);

    connect(cmdOK, &QPushButton::clicked, this, &frmAutoVerbinden::cmdOK_Click);
    connect(cmdAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
    // The clicked signal comes from the user only, not from setChecked. Code that checks a radio
    // button therefore has to call the handler itself, as Form_Load does.
    connect(optAutoVerbinden, &QRadioButton::clicked, this, &frmAutoVerbinden::optAutoVerbinden_Click);
    connect(optKeinAutoVerbinden, &QRadioButton::clicked, this, &frmAutoVerbinden::optKeinAutoVerbinden_Click);
}

// The labels are greyed together with their combo boxes. Values stay in the boxes, so switching
// off and on again loses no choice.
void frmAutoVerbinden::enableChoice(bool on)
{
    for (QWidget* w : std::initializer_list<QWidget*>{Label2, Label3, cmbRASVerbindung, cmbIntervall})
        w->setEnabled(on);
}

void frmAutoVerbinden::optAutoVerbinden_Click()
{
    enableChoice(true);
}

void frmAutoVerbinden::optKeinAutoVerbinden_Click()
{
    enableChoice(false);
}

// Tells two failures apart: nullopt from the host shows an error but still returns true, while an
// empty phonebook offers to create an entry and returns false if there is none afterwards.
bool frmAutoVerbinden::Form_Load()
{
    std::optional<QStringList> entries = m_host.phonebookEntries();
    if (!entries) {
        m_boxes.critical(dialUpMissingText(), QStringLiteral("Vantrel"), this);
        return true;   // opens in its design state with empty lists
    }
    if (entries->isEmpty()) {
        if (m_boxes.questionYesNo(noEntriesQuestion(m_iOSKind), QStringLiteral("Vantrel"),
                                  sys::MessageBoxService::Icon::Question, true, this)
            != sys::MessageBoxService::Answer::Yes)
            return false;
        // The host call returns nothing, so the list is read again to see whether an entry was
        // made. Leaving the system's dialog without one ends the load with false.
        m_host.newPhonebookEntry();
        entries = m_host.phonebookEntries();
        if (!entries || entries->isEmpty())
            return false;
    }
    // The combo box and loadAutoConnect must get the same sorted list, because entryIndex is a
    // position in it: with "Alpha" and "Beta", index 1 selects "Beta".
    const QStringList sorted = sortedEntries(*entries);
    cmbRASVerbindung->addItems(sorted);
    const AutoConnectChoice choice = loadAutoConnect(m_settings, m_section, sorted);
    if (choice.on) {
        optAutoVerbinden->setChecked(true);
        optAutoVerbinden_Click();
    }
    // Set also when auto-connect is off, so the greyed boxes already show the loaded choice when
    // the user switches it on.
    cmbRASVerbindung->setCurrentIndex(choice.entryIndex);
    cmbIntervall->setCurrentIndex(choice.intervalIndex);
    if (m_iOSKind == 6) {
        Label2->setText(entryLabelText(m_iOSKind));
        // The accessible name was copied from the label in the constructor and does not follow a
        // later setText, so it is copied again.
        cmbRASVerbindung->setAccessibleName(Label2->text());
    }
    return true;
}

void frmAutoVerbinden::cmdOK_Click()
{
    const bool on = optAutoVerbinden->isChecked();
    // The interval goes over as a list position, -1 when none is chosen. A refused save keeps the
    // dialog open with the focus on the interval, and neither the sync nor the message to the
    // counter takes place.
    if (!saveAutoConnect(m_settings, m_section, on, cmbRASVerbindung->currentText(), cmbIntervall->currentIndex())) {
        m_boxes.warning(noIntervalText(), QStringLiteral("Vantrel"), this);
        cmbIntervall->setFocus();
        return;
    }
    // The sync comes before the message, so the counter is told only once the new values are
    // written. It is told after switching off as well.
    m_settings.sync();
    m_host.sendToCounter(QStringLiteral("AUTOCONNECT_CONFIGURED"), QString());
    accept();
}

void frmAutoVerbinden::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    activateWindow();   // the keyboard goes to the dialog also where no window manager hands it over
    cmdOK->setFocus();    // first in the tab order
}

} // namespace vantrel::app::targets
