#pragma once
#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace vantrel::window {

// The plain message window frmMeldung ("Vantrel"): a text with the system's error symbol.
class frmMeldung : public QDialog {
    Q_OBJECT
public:
    // Screen size in twips (0 = the primary screen).
    explicit frmMeldung(int screenWidthTwips = 0, int screenHeightTwips = 0, QWidget* parent = nullptr);
    // Puts the error symbol into picWarningSymbolHost (callers call it after filling lblText).
    void PaintWarningIcon();

    QLabel* lblText = nullptr;
    QLabel* picWarningSymbolHost = nullptr;
    QPushButton* cmdOK = nullptr;
};

} // namespace vantrel::window
