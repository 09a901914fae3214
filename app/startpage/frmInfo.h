#pragma once
#include <QDialog>

class QLabel;
class QPushButton;

namespace vantrel::app {

// The about box "Info".
class frmInfo : public QDialog {
    Q_OBJECT
public:
    // `iOSKind` 6 (Vista and later) closes at once; other profiles fade out.
    explicit frmInfo(int iOSKind, QWidget* parent = nullptr);
    QLabel* Label2() const { return m_label2; }
    QPushButton* OK() const { return m_ok; }
    bool fadesOut() const { return m_iOSKind != 6; }

    // The main window's one reference: created on first use, released on unload.
    static frmInfo* instance(int iOSKind, QWidget* parent);
    static bool exists();

protected:
    void done(int result) override;

private:
    int m_iOSKind;
    QLabel* m_label2 = nullptr;
    QPushButton* m_ok = nullptr;
};

} // namespace vantrel::app
