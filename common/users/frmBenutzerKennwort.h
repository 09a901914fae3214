#pragma once
#include "users/UserStore.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vantrel::users {

class UserDialogsHost;

// The password dialog. The own-password page lets the logged-on user set, change
// or remove his password; the confirmation page has a password typed in the user
// properties dialog repeated. A password is never read back into a box: a box that
// shows the present password holds a placeholder that cannot be typed.
class frmBenutzerKennwort : public QDialog {
    Q_OBJECT
public:
    // Own-password page (fKennwortÄndern True).
    frmBenutzerKennwort(UserStore store, UserDialogsHost& host, QWidget* parent = nullptr);
    // Confirmation page: `typed` is the properties dialog's password box as typed.
    frmBenutzerKennwort(UserDialogsHost& host, const QString& description, const QString& typed, bool topmost,
                        QWidget* parent = nullptr);

    // Confirmation page: the repetition matched ("Confirmed").
    bool confirmed() const { return m_confirmed; }

    void OKButton_Click();

    // A text no keyboard produces, shown masked in place of a present password.
    static QString placeholder();

    QLabel* lblBeschreibung = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txtKennwortNeu = nullptr;
    QLabel* Label11 = nullptr;
    QLineEdit* txtKennwortBestaetigung = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void ownPageOk();
    void confirmationOk();

    std::optional<UserStore> m_store;
    UserDialogsHost& m_host;
    bool m_ownPage = false;
    bool m_hadPassword = false;
    QString m_keyName;
    QString m_typed;
    bool m_confirmed = false;
};

} // namespace vantrel::users
