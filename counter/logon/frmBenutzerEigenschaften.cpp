/*
 * Collects name, password, its repetition and data folder for a new user and hands them to
 * NewUserCreation as typed. The folder field is filled from the name until the user types or picks
 * a folder, which m_folderTyped records for the rest of the dialog's life. OK stores the created
 * user and accepts; a refusal or exception shows a message and leaves the dialog open with its
 * input. Cancel rejects without storing anything, so created() stays empty.
 */
#include "frmBenutzerEigenschaften.h"

#include "sys/MessageBoxService.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantrel::logon {

frmBenutzerEigenschaften::frmBenutzerEigenschaften(NewUserCreation& creation, sys::MessageBoxService& messages,
                                                   QWidget* parent)
    : QDialog(parent), m_creation(creation), m_messages(messages)
{
    setObjectName(QStringLiteral("frmBenutzerEigenschaften"));
    setWindowTitle(QStringLiteral("Neuer Benutzer"));
    setWindowFlag(Qt::WindowStaysOnTopHint);   // over the topmost log-on dialog

    const auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    txtBenutzername = edit("txtBenutzername");
    txtBenutzername->setMaxLength(50);
    txtKennwort = edit("txtKennwort");
    txtKennwort->setEchoMode(QLineEdit::Password);
    txtKennwortBestaetigung = edit("txtKennwortBestaetigung");
    txtKennwortBestaetigung->setEchoMode(QLineEdit::Password);
    txtDBOrdner = edit("txtDBOrdner");
    cmdDBOrdner = new QPushButton(QStringLiteral("..."), this);
    cmdDBOrdner->setObjectName(QStringLiteral("cmdDBOrdner"));
    cmdDBOrdner->setToolTip(QStringLiteral("Datenordner auswählen"));
    cmdDBOrdner->setFixedWidth(cmdDBOrdner->fontMetrics().horizontalAdvance(QStringLiteral("...")) * 3);

    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(txtDBOrdner, 1);
    folderRow->addWidget(cmdDBOrdner);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Benutzername:"), txtBenutzername);
    form->addRow(QStringLiteral("&Kennwort:"), txtKennwort);
    form->addRow(QStringLiteral("Kennwort &bestätigen:"), txtKennwortBestaetigung);
    // QFormLayout sets a buddy by itself for a widget but not for a nested layout, so the shortcut
    // of this label is tied to the edit by hand.
    auto* folderLabel = new QLabel(QStringLiteral("&Datenordner:"), this);
    folderLabel->setBuddy(txtDBOrdner);
    form->addRow(folderLabel, folderRow);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    cmdAbbrechen->setObjectName(QStringLiteral("cmdAbbrechen"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdAbbrechen);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(buttons);
    // Wide enough for the usual data folder path; a longer one scrolls, its tooltip shows it whole.
    setMinimumWidth(qMin(900, fontMetrics().horizontalAdvance(NewUserCreation::defaultFolder(QStringLiteral("Mustermann")))
                                  + fontMetrics().horizontalAdvance(QStringLiteral("Kennwort bestätigen:")) + 160));

    // The folder follows the name until the user types one of his own.
    connect(txtBenutzername, &QLineEdit::textChanged, this, [this](const QString& name) {
        // A name of blanks empties the folder instead of giving a default folder for no name.
        if (!m_folderTyped)
            txtDBOrdner->setText(name.trimmed().isEmpty()
                                     ? QString()
                                     : NewUserCreation::defaultFolder(NewUserCreation::keyNameFor(name)));
    });
    // textEdited fires for the user's typing but not for setText, so filling the folder from the
    // name leaves the flag alone.
    connect(txtDBOrdner, &QLineEdit::textEdited, this, [this] { m_folderTyped = true; });
    // textChanged fires for typing and setText alike, so the tooltip also follows the folders
    // filled in by code.
    connect(txtDBOrdner, &QLineEdit::textChanged, txtDBOrdner, &QLineEdit::setToolTip);
    connect(cmdDBOrdner, &QPushButton::clicked, this, [this] { chooseFolder(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
}

void frmBenutzerEigenschaften::chooseFolder()
{
    // The picker starts at the folder typed in the dialog.
    QString start = txtDBOrdner->text().trimmed();
    // "/srv/data/" becomes "/srv/data", while a lone "/" is kept because of the size test.
    if (start.size() > 1 && start.endsWith(QLatin1Char('/')))
        start.chop(1);
    const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Datenordner"), start);
    // Cancelling the picker gives an empty string; the folder and the flag then stay as they were.
    if (folder.isEmpty())
        return;
    // setText does not raise textEdited, so a picked folder has to be marked here, or the next
    // change of the name would replace it.
    m_folderTyped = true;
    txtDBOrdner->setText(folder);
}

void frmBenutzerEigenschaften::cmdOK_Click()
{
    // The two passwords are not compared here; both go to the creation, whose message reports a
    // refusal.
    NewUserInput input{txtBenutzername->text(), txtKennwort->text(), txtKennwortBestaetigung->text(),
                       txtDBOrdner->text()};
    NewUserResult result;
    try {
        result = m_creation.create(input);
    } catch (const std::exception&) {
        // After an exception the result still has no user, so this text takes the same path as a
        // refusal.
        result.message = QStringLiteral("Der Benutzer konnte nicht angelegt werden.");
    }
    if (!result.user) {
        m_messages.critical(result.message, QStringLiteral("Vantrel"), this);
        return;
    }
    // Stored before accept, so created() is filled when the caller gets control back.
    m_created = std::move(result.user);
    txtKennwort->clear();
    txtKennwortBestaetigung->clear();
    accept();
}

} // namespace vantrel::logon
