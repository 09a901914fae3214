#pragma once
#include <QDialog>

#include "targets/ShortcutLink.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace vantrel::sys { class MessageBoxService; }

namespace vantrel::app::targets {

// Puts a desktop entry on the desktop that starts the counter for one target
// (modal). The opener fills the request: target, manual or dial-up, user, folders.
class frmVerknuepfung : public QDialog {
    Q_OBJECT
public:
    frmVerknuepfung(ShortcutRequest request, sys::MessageBoxService& boxes, QWidget* parent);

    void Command2_Click();   // OK
    const ShortcutRequest& request() const { return m_request; }

    QLabel* imgObjekt;
    QLabel* imgVerknuepfungspfeil;
    QLabel* Label1;
    QCheckBox* chkBeenden;
    QPushButton* Command2;
    QPushButton* Command3;

protected:
    void showEvent(QShowEvent* event) override;

private:
    ShortcutRequest m_request;
    sys::MessageBoxService& m_boxes;
};

} // namespace vantrel::app::targets
