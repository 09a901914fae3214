#pragma once
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vantrel::app::connlist {

// The filter panel above the connection list: filter mode (category, target,
// marked only) or search mode (comment text). Only the controls; what they do
// is frmVerbindungen's.
class picFiltern : public QWidget {
    Q_OBJECT
public:
    explicit picFiltern(QWidget* parent = nullptr);

    // Shows the controls of one mode and its label text.
    void showMode(bool search);

    QLabel* imgFiltern;
    QLabel* imgKategorienFilter;
    QLabel* imgSuchen;
    QLabel* Label1;
    QComboBox* cmbKategorien;
    QLabel* lblVerbindungszielFilter;
    QComboBox* cmbVerbindungszielFilter;
    QCheckBox* chkFilterGekennzeichnete;
    QLabel* lblFilterGekennzeichnete;   // the check box's text, on two lines as designed
    QLineEdit* txtSuchbegriff;
    QPushButton* cmdSuchen;
    QLabel* lblAusblendenFilter;

signals:
    void closeClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOutColumns();
};

} // namespace vantrel::app::connlist
