#pragma once
#include "LogOnModel.h"

#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace vantrel::sys { class MessageBoxService; }

namespace vantrel::logon {

// The log-on dialog. Thin: the list, the password check and the user's values are
// LogOnModel's. `newUser` opens the user dialog in log-on mode; nullopt = cancelled.
class frmAnmelden : public QDialog {
    Q_OBJECT
public:
    using NewUserFunction = std::function<std::optional<CreatedUser>(QWidget* parent)>;

    frmAnmelden(LogOnModel& model, sys::MessageBoxService& messages, NewUserFunction newUser = {},
                QWidget* parent = nullptr);

    // Load: builds the list, then tries the automatic log-on. True when that logged
    // somebody on (the dialog need not be shown).
    bool loadAndTryAutomatic(const QString& commandLine, const QString& osUserName, bool dontAutolog);
    // Activate: preselects the entry of the OS user.
    void preselect(const QString& osUserName);

    const std::optional<LoggedOnUser>& loggedOn() const { return m_loggedOn; }
    // True when the user chose "Beenden" (allowed) or closed the window.
    bool quitRequested() const { return m_quit; }

    QListWidget* Liste = nullptr;
    QLineEdit* txtKennwort = nullptr;
    QPushButton* Command1 = nullptr;   // OK
    QPushButton* Command3 = nullptr;   // Beenden
    QLabel* Label1 = nullptr;
    QLabel* imgPfeilLogo = nullptr;

    void Command1_Click();
    void Command3_Click();

    // Escape: the same check as the close box.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void fillList();

    LogOnModel& m_model;
    sys::MessageBoxService& m_messages;
    NewUserFunction m_newUser;
    std::optional<LoggedOnUser> m_loggedOn;
    bool m_quit = false;
};

} // namespace vantrel::logon
