#pragma once
#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QSlider>

#include "window/InfoBarOptionsEdit.h"

namespace vantrel::window {

// The info bar's behaviour dialog ("Erweitert..." of the options window), shown
// modally: it edits the options window's working copy and stores nothing itself.
class frmOptionenInfoBarVerhalten : public QDialog {
    Q_OBJECT
public:
    frmOptionenInfoBarVerhalten(InfoBarOptionsEdit& edit, QWidget* parent = nullptr);

    void cmdOK_Click();   // writes the boxes and the slider back and closes

    QCheckBox *chkMausflucht = nullptr, *chkMausfluchtAnimieren = nullptr, *chkEinblendenBeiIEVollbild = nullptr,
              *chkImmerImVordergrund = nullptr, *chkTransparent = nullptr;
    QSlider* sldTransparenz = nullptr;   // 255 - opacity: further right = more see-through
    QPushButton* cmdOK = nullptr;

private:
    InfoBarOptionsEdit& m_e;
};

} // namespace vantrel::window
