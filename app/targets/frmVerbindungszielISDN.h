#pragma once
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vantrel::sys { class MessageBoxService; }

namespace vantrel::app::targets {

class TargetSettings;

// Edits one ISDN number of the area's list: its name, whether its calls are
// recorded, and its tariff. Numbers are never added or removed here.
class frmVerbindungszielISDN : public QDialog {
    Q_OBJECT
public:
    frmVerbindungszielISDN(TargetSettings& targets, sys::MessageBoxService& boxes, const QStringList& tariffChoices,
                           QWidget* parent);

    // From the selected row: its name, number and tariff column.
    void load(const QString& rowName, const QString& number, const QString& tariffColumn);
    void Command2_Click();

    QLabel* txtHelp;
    QLabel* Label1;
    QLineEdit* txtVerbName;
    QLabel* Label2;
    QRadioButton* optAufzeichnen;
    QComboBox* cmbProvider;
    QRadioButton* optNichtAufzeichnen;
    QPushButton* Command2;
    QPushButton* Command3;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    TargetSettings& m_targets;
    sys::MessageBoxService& m_boxes;
    QString m_number;
};

} // namespace vantrel::app::targets
