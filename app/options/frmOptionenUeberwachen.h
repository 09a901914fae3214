#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vantrel::sys { class MessageBoxService; }

namespace vantrel::app::options {

class OptionsHost;

// "Vorlaufzeit für DFÜ-Verbindungen angeben": the global lead time of dial-up
// connections. Edits the options dialog's working value only; OK hands back an
// accepted entry (0..60 s), a refused one keeps the dialog open.
class frmOptionenUeberwachen : public QDialog {
    Q_OBJECT
public:
    frmOptionenUeberwachen(int& rasHandshakeTime, OptionsHost& host, sys::MessageBoxService& boxes, int iOSKind,
                           QWidget* parent = nullptr);

    void cmdOK_Click();

    QLineEdit* txtDFUeNetzwerkVorlaufzeit = nullptr;
    QPushButton *cmdOK = nullptr, *cmdAbbrechen = nullptr;
    QLabel* lblInfoVorlaufzeit = nullptr;

private:
    int& m_value;
    OptionsHost& m_host;
    sys::MessageBoxService& m_boxes;
    int m_iOSKind;
};

} // namespace vantrel::app::options
