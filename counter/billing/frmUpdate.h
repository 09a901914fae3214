#pragma once
#include <QDialog>

class QLabel;
class QProgressBar;

namespace vantrel::billing {

// The small progress window of the connection database's upgrade.
class frmUpdate : public QDialog {
    Q_OBJECT
public:
    explicit frmUpdate(QWidget* parent = nullptr);
    QLabel* Label1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
};

} // namespace vantrel::billing
