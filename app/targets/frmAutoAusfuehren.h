#pragma once
#include <QDialog>

#include "targets/AutoRunEntry.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace vantrel::sys { class MessageBoxService; }

namespace vantrel::app::targets {

class frmVerbindungszielRAS;

// One auto-run entry (modal over the dial-up target dialog): path or address,
// parameters, window state, delay and AutoBeenden. OK writes into the dial-up
// dialog's list; the table follows with that dialog's OK.
class frmAutoAusfuehren : public QDialog {
    Q_OBJECT
public:
    frmAutoAusfuehren(frmVerbindungszielRAS& owner, sys::MessageBoxService& boxes, const TargetPropsSession& session,
                      QWidget* parent);

    // Editing row n (from 1) of the owner's list; 0 (the default) adds a row.
    void editRow(int listviewIndex, const AutoRunListRow& row);
    int ListviewIndex = 0;

    void Command1_Click();   // OK
    void Command2_Click();   // Durchsuchen...
    void Command4_Click();   // Favoriten...
    void Command5_Click();   // Anwendungen...
    void txtPfad_Change();
    void sldVerzoegern_Scroll();

    QLabel* Label2;
    QLabel* Label1;
    QComboBox* txtPfad;
    QPushButton* Command2;
    QPushButton* Command4;
    QPushButton* Command5;
    QLabel* Label4;
    QLineEdit* txtStartschalter;
    QLabel* Label3;
    QComboBox* cmbAnzeigenIn;
    QLabel* Label6;
    QSlider* sldVerzoegern;
    QLabel* lblAutoAusfuehren;
    QCheckBox* chkAutoBeenden;
    QLabel* Label5;
    QPushButton* Command1;
    QPushButton* Command3;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void browse(const QString& title, int folder, const QStringList& filters, bool followDesktopEntries);

    frmVerbindungszielRAS& m_owner;
    sys::MessageBoxService& m_boxes;
    TargetPropsSession m_session;
    QString m_shownName;   // the edited row's name, for the notice while loading
};

// A start-menu entry chosen in the file dialog stands for the program it starts.
QString programOfDesktopEntry(const QString& path);

} // namespace vantrel::app::targets
