#pragma once
#include "users/UserStore.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace vantrel::users {

class RightsList;
class UserDialogsHost;

// "Benutzerverwaltung": the users of the PC, the template for new users and the
// log-on rules. Adding and editing happen in frmBenutzerEigenschaften; the
// removal here. The template and log-on tabs are stored by OK only.
class frmBenutzer : public QDialog {
    Q_OBJECT
public:
    frmBenutzer(UserStore store, UserDialogsHost& host, QWidget* parent = nullptr);

    // Refills the user list (BenutzerlisteFuellen).
    void BenutzerlisteUpdaten();

    // Handlers, public so the main window's tests and the counter press them.
    void Command2_Click();          // Hinzufügen...
    void cmdEigenschaften_Click();  // Eigenschaften
    void Command1_Click();          // Entfernen
    void cmdDBOrdnerAussuchen_Click();
    void cmdOK_Click();

    // The template as the window shows it now, saved or not.
    AdminSettings shownSettings() const;
    QStringList userNames() const;   // texts of the user entries (not the fixed two)

    QTabWidget* regBenutzer = nullptr;
    QListWidget* Liste = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* cmdEigenschaften = nullptr;
    QPushButton* Command1 = nullptr;
    RightsList* lvwBenutzerrechte = nullptr;
    QRadioButton* optSpeicherortSelber = nullptr;
    QRadioButton* optSpeicherortDefiniert = nullptr;
    QLineEdit* txtDBOrdner = nullptr;
    QPushButton* cmdDBOrdnerAussuchen = nullptr;
    QCheckBox* chkAnmeldungNeuerBenutzer = nullptr;
    QCheckBox* chkAutoAnmelden = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdAbbrechen = nullptr;
    QMenu* mnuBenutzer = nullptr;

    static QString notSetText();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUserTab(QWidget* page);
    void buildTemplateTab(QWidget* page);
    void buildLogOnTab(QWidget* page);
    void load();
    void selectionChanged();
    void openEntry(QListWidgetItem* item);
    void showProperties(const QString& entry);
    void tabChanged(int index);
    bool folderMissing() const;
    void showContextMenu(const QPoint& pos);

    UserStore m_store;
    UserDialogsHost& m_host;
    int m_letzterTab = 0;
    bool m_switchingBack = false;
};

} // namespace vantrel::users
