#pragma once
#include <QDialog>

class QComboBox;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;

namespace vantrel::sys { class MessageBoxService; }

namespace vantrel::app::targets {

class TargetSettings;

// Adds a manual target (new mode) or edits the selected one: its name and tariff.
// OK writes the keys; the area refills its list and tells the counter.
class frmVerbindungszielManuell : public QDialog {
    Q_OBJECT
public:
    frmVerbindungszielManuell(TargetSettings& targets, sys::MessageBoxService& boxes, const QStringList& tariffChoices,
                              QWidget* parent);

    // New mode when fNeuesVerbindungsziel; else the row's name and tariff text.
    void load(bool fNeuesVerbindungsziel, const QString& rowName = QString(), const QString& rowTariff = QString());
    void Command2_Click();

    QLabel* Label1;
    QLineEdit* txtVerbName;
    QLabel* Label2;
    QComboBox* cmbProvider;
    QPushButton* Command2;
    QPushButton* Command3;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TargetSettings& m_targets;
    sys::MessageBoxService& m_boxes;
    QString m_oldName;
};

// The controls both target dialogs share: the name (at most 30 characters), the
// tariff list, OK (default) and Abbrechen, and a row with the two buttons.
struct TargetNameControls {
    QLabel* Label1;
    QLineEdit* txtVerbName;
    QLabel* Label2;
    QComboBox* cmbProvider;
    QPushButton* Command2;
    QPushButton* Command3;
    QLayout* buttons;
};
TargetNameControls makeTargetNameControls(QDialog* dialog);

// The whole text of a name box is selected whenever it gets the focus.
void selectAllOnFocus(QLineEdit* box, QObject* filter);
bool selectAllWhenFocused(QObject* watched, QEvent* event);

} // namespace vantrel::app::targets
