/*
 * Declares the about dialog, which watches its address label through eventFilter and opens the
 * address through the services it is given.
 */
#pragma once
#include <QDialog>

class QLabel;

namespace vantrel::ratescope {

class ChartServices;

// The chart's about box.
class frmInfo : public QDialog {
    Q_OBJECT
public:
    frmInfo(ChartServices& services, bool tahoma, QWidget* parent = nullptr);
    QLabel* Label2() const { return m_label2; }
    QLabel* Label3() const { return m_label3; }

    static QString versionText();
    static QString makerAddress();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Held by reference, so the services must outlive the dialog.
    ChartServices& m_services;
    QLabel* m_label2 = nullptr;
    QLabel* m_label3 = nullptr;
};

} // namespace vantrel::ratescope
