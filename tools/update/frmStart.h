#pragma once
#include "UpdateInstaller.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace vantrel::sys { class MessageBoxService; }

namespace vantrel::update {

// The update dialog: ready (text, both buttons) -> installing (buttons hidden,
// hourglass) -> finished (success text, one "OK"); an error ends the program
// after its message, except "in use" with Retry, which installs again.
class frmStart : public QDialog {
    Q_OBJECT
public:
    enum class State { Ready, Installing, Finished };

    frmStart(UpdateInstaller& installer, sys::MessageBoxService& boxes, QWidget* parent = nullptr);

    // The Load event: font, ready text, in front.
    void load();
    State state() const { return m_state; }

    void cmdInstallieren_Click();

private:
    void endWith(const QString& message);

    UpdateInstaller& m_installer;
    sys::MessageBoxService& m_boxes;
    State m_state = State::Ready;

    QLabel* Label2;
    QLabel* Label3;
    QPushButton* cmdInstallieren;
    QPushButton* cmdAbbrechen;
};

} // namespace vantrel::update
