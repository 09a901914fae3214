/*
 * Asks what to do with a newly seen ISDN number: record it now under a name and tariff, never
 * record it, or decide later. The three buttons lead to recordNow(), neverRecord() and reject().
 * The first two let m_choice do the storing, and all of them leave the outcome in m_answer. That
 * member tells the outcomes apart, since the dialog's result code is Rejected for both refusing
 * and cancelling.
 */
#include "targets/frmSetISDNZone.h"

#include "sys/MessageBoxService.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>

namespace vantrel::targets {

frmSetISDNZone::frmSetISDNZone(settings::SettingsStore& store, const QString& sectionPhonebook,
                               const QString& number, const QStringList& countryTariffs,
                               sys::MessageBoxService& boxes, QWidget* parent)
    : QDialog(parent), m_choice(store, sectionPhonebook, number), m_boxes(boxes)
{
    setObjectName(QStringLiteral("frmSetISDNZone"));
    setWindowTitle(QStringLiteral("Vantrel - Neue ISDN-Verbindung erkannt"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setModal(true);

    txtHelp = new QLabel(this);
    txtHelp->setObjectName(QStringLiteral("txtHelp"));
    txtHelp->setWordWrap(true);
    txtVerbName = new QLineEdit(this);
    txtVerbName->setObjectName(QStringLiteral("txtVerbName"));
    cmbProvider = new QComboBox(this);
    cmbProvider->setObjectName(QStringLiteral("cmbProvider"));
    cmbProvider->setMaxVisibleItems(20);
    // Filling an empty box selects its first item, so the first country tariff is the suggestion.
    // With no tariffs the current text stays empty, and recordNow() passes it on like that.
    cmbProvider->addItems(countryTariffs);
    Command2 = new QPushButton(QStringLiteral("Verbindung JETZT mit Vantrel aufzeichnen"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setDefault(true);
    Command1 = new QPushButton(QStringLiteral("Diese Verbindung NIE mit Vantrel aufzeichnen"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command3 = new QPushButton(QStringLiteral("Abbrechen"), this);
    Command3->setObjectName(QStringLiteral("Command3"));

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Verbindungsziel:"), this), 0, 0);
    grid->addWidget(txtVerbName, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Tarif:"), this), 1, 0);
    grid->addWidget(cmbProvider, 1, 1);
    // Of the two pictures only the second is shown.
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Picture2"));
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));
    auto* head = new QHBoxLayout;
    head->addWidget(picture, 0, Qt::AlignTop);
    head->addWidget(txtHelp, 1, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addSpacing(12);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addWidget(Command2);
    layout->addWidget(Command1);
    layout->addWidget(Command3);
    // At 15 twips to the pixel, 8190 / 15 is 546 and 5850 / 15 is 390.
    resize(546, 390);   // 8190 x 5850 twips

    connect(Command2, &QPushButton::clicked, this, &frmSetISDNZone::recordNow);
    connect(Command1, &QPushButton::clicked, this, &frmSetISDNZone::neverRecord);
    // reject() is virtual, so Esc and the close box reach the same override as this button.
    connect(Command3, &QPushButton::clicked, this, &frmSetISDNZone::reject);
}

void frmSetISDNZone::setHelpText(const QString& text)
{
    txtHelp->setText(text);
}

// Selecting the whole name lets the user replace it by simply typing. This happens on showing, so
// it also covers a name filled in after construction. Raising and activating bring the dialog to
// the front for that input.
void frmSetISDNZone::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    txtVerbName->setFocus();
    txtVerbName->selectAll();
    raise();
    activateWindow();
}

void frmSetISDNZone::recordNow()
{
    // A missing name keeps the dialog open with the cursor back in the field, and m_answer is left
    // as it was.
    if (m_choice.record(txtVerbName->text(), cmbProvider->currentText()) == IsdnTargetChoice::Result::NameMissing) {
        m_boxes.warning(IsdnTargetChoice::nameMissingText(), QString(), this);
        txtVerbName->setFocus();
        return;
    }
    // The answer is set before accept(), because that call ends the dialog and emits its signals;
    // whoever reacts to them already finds it.
    m_answer = IsdnTargetAnswer::Record;
    accept();
}

void frmSetISDNZone::neverRecord()
{
    // Unlike in recordNow(), no result is looked at here, so the dialog closes whatever name was
    // typed, even an empty one.
    m_choice.neverRecord(txtVerbName->text());
    m_answer = IsdnTargetAnswer::NeverRecord;
    // done() closes with the code for rejection but without going through reject(), whose task is
    // to note a cancel.
    done(QDialog::Rejected);
}

void frmSetISDNZone::reject()
{
    // "Abbrechen" and the close box store nothing: the number is asked about again.
    if (m_answer != IsdnTargetAnswer::NeverRecord)
        m_answer = IsdnTargetAnswer::Cancel;
    QDialog::reject();
}

} // namespace vantrel::targets
