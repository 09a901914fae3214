#pragma once
#include "NewUserCreation.h"

#include <QDialog>

#include <optional>

class QLineEdit;
class QPushButton;

namespace vantrel::sys { class MessageBoxService; }

namespace vantrel::logon {

// The counter's user dialog for a new user, opened from the log-on dialog's
// new-user entry: name, password twice, data folder. Thin: NewUserCreation does it.
class frmBenutzerEigenschaften : public QDialog {
    Q_OBJECT
public:
    frmBenutzerEigenschaften(NewUserCreation& creation, sys::MessageBoxService& messages, QWidget* parent = nullptr);

    // The user created by OK; nullopt while none (cancelled).
    const std::optional<CreatedUser>& created() const { return m_created; }

    QLineEdit* txtBenutzername = nullptr;
    QLineEdit* txtKennwort = nullptr;
    QLineEdit* txtKennwortBestaetigung = nullptr;
    QLineEdit* txtDBOrdner = nullptr;
    QPushButton* cmdDBOrdner = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdAbbrechen = nullptr;

    void cmdOK_Click();

private:
    void chooseFolder();

    NewUserCreation& m_creation;
    sys::MessageBoxService& m_messages;
    std::optional<CreatedUser> m_created;
    bool m_folderTyped = false;
};

} // namespace vantrel::logon
