#pragma once
#include <QDialog>

#include "EditorServices.h"
#include "ProviderStore.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace vantrel::ratesmith {

// Adds or edits one dial-in number (entry dialog of the list of dial-in numbers).
class frmEinwaehldatenBearbeiten : public QDialog {
    Q_OBJECT
public:
    frmEinwaehldatenBearbeiten(EditorServices& services, QWidget* parent = nullptr);

    // 1-based position of the edited line; 0 for a new number.
    int EintragIndex = 0;
    void fill(const DialInNumber& n);   // editing: boxes, check boxes and the caption
    DialInNumber entry() const;         // after "OK"

    void Command2_Click();              // "OK"

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    EditorServices& m_services;
    QLineEdit* txtRufnummer;
    QLineEdit* txtBenutzername;
    QLineEdit* txtKennwort;
    QCheckBox* chkModem;
    QCheckBox* chkISDN;
    QPushButton* Command2;
    QPushButton* Command1;
};

} // namespace vantrel::ratesmith
