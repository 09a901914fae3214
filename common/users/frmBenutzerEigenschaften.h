#pragma once
#include "users/UserStore.h"

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace vantrel::users {

class RightsList;
class UserDialogsHost;

// The user a log-on as a new user created.
struct CreatedUser {
    QString keyName;
    QString datenordner;
    QByteArray databaseKey;
};

// A user's properties: add a user, edit one (a rename too), or edit the
// Administrator (notes, password, data folder). In log-on mode (the counter's
// "(Als neuer Benutzer anmelden)") a person adds himself.
class frmBenutzerEigenschaften : public QDialog {
    Q_OBJECT
public:
    struct Opening {
        QString entry;                 // the user list's entry: a name, "Administrator" or "Neuen Benutzer hinzufügen"
        AdminSettings templateSettings;// the template as the user list shows it (new users)
        QStringList otherNames;        // every user's name and key name (the entry's own are left out)
        bool logOn = false;            // fAnmeldung
        // Log-on mode when the Administrator assigned no folder: the folder is
        // proposed below this one from the name, and can still be chosen.
        QString proposedFolderBase;
    };
    enum class Mode { User, Administrator, NewUser };

    frmBenutzerEigenschaften(const UserStore& store, UserDialogsHost& host, const Opening& opening, QWidget* parent = nullptr);

    Mode mode() const { return m_mode; }
    // After OK: the user list must be refilled (a user was added or renamed).
    bool userListChanged() const { return m_listChanged; }
    // After OK in log-on mode: who was created.
    const std::optional<CreatedUser>& created() const { return m_created; }

    void Command2_Click();   // OK
    // The name check (txtBenutzername_Validate); false when it refused the name.
    bool checkName();
    void cmdDBOrdnerAussuchen_Click();

    QTabWidget* regBenutzerEigenschaften = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* txtBenutzername = nullptr;
    QLineEdit* txtKennwort = nullptr;
    QLabel* Label12 = nullptr;
    QLabel* Label7 = nullptr;
    QLineEdit* txtDBOrdner = nullptr;
    QPushButton* cmdDBOrdnerAussuchen = nullptr;
    QPlainTextEdit* txtNotizen = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* lblAngelegt = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* lblLetzteAnmeldung = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* lblLetzteAbmeldung = nullptr;
    QLabel* Label14 = nullptr;
    RightsList* lvwBenutzerrechte = nullptr;
    QPushButton* OKButton = nullptr;       // "Alle zuweisen"
    QPushButton* CancelButton = nullptr;   // "Alle entfernen"
    QPushButton* Command2 = nullptr;       // OK
    QPushButton* Command1 = nullptr;       // Abbrechen

    static QString dateText(const db::Value& value);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void loadUser();
    void loadAdministrator();
    void loadNewUser();
    void loaded();   // the folder and password as shown at load
    void passwordLeft();
    bool passwordChanged() const;
    QString typedPassword() const;
    void showTab(int index);
    bool moveFolder(const QString& oldFolder, const QString& folder);
    bool addNewUser(const QString& folder);
    QString folderTitle() const;

    UserStore m_store;
    UserDialogsHost& m_host;
    Opening m_opening;
    Mode m_mode = Mode::NewUser;
    QString m_benutzernameNeu;
    QString m_keyName;
    QString m_datenordnerAlt;
    bool m_hadPassword = false;
    QString m_kennwortVorFokus;
    QString m_confirmed;             // the password text the repetition confirmed
    QString m_standardSpeicherordner;
    bool m_ordnerGewaehlt = false;
    bool m_loeschwarnungGezeigt = false;
    bool m_checkingPassword = false;
    bool m_checkingName = false;
    bool m_listChanged = false;
    std::optional<CreatedUser> m_created;
};

} // namespace vantrel::users
