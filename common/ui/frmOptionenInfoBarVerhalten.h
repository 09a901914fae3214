#pragma once
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

namespace vantrel::ui {

// The six working values of the info bar's behaviour, kept by the opener (the
// management program's options dialog or the counter's own info-bar options).
struct InfoBarBehaviour {
    bool fInfoBarMausflucht = true;              // EscapeFromMouse
    bool fInfoBarMausfluchtAnimieren = true;     // AnimateEscape
    bool fInfoBarEinblendenBeiIEVollbild = true; // AutoshowIfIEFullscreen
    bool fInfoBarImmerImVordergrund = true;      // AlwaysOnTop
    int iInfoBarTransparent = 0;                 // ShowTransparent
    int iInfoBarTransparentValue = 200;          // ShowTransparentOpacity (alpha, 255 opaque)
};

// "Erweiterte InfoBar-Optionen", modal: edits the opener's working values and
// stores nothing itself; OK hands all six back, Abbrechen none.
class frmOptionenInfoBarVerhalten : public QDialog {
    Q_OBJECT
public:
    explicit frmOptionenInfoBarVerhalten(InfoBarBehaviour& values, QWidget* parent = nullptr);

    void cmdOK_Click();

    // The slider shows transparency: 255 - opacity, 1 ("weniger") to 205 ("stärker").
    static int sliderFor(int opacity);

    QCheckBox *chkMausflucht = nullptr, *chkMausfluchtAnimieren = nullptr, *chkIEVollbild = nullptr,
              *chkImmerImVordergrund = nullptr, *chkTransparenz = nullptr;
    QSlider* sldTransparenz = nullptr;
    QLabel *Label4 = nullptr, *Label5 = nullptr, *Label6 = nullptr;
    QPushButton *cmdOK = nullptr, *cmdAbbrechen = nullptr;

private:
    void transparencyClicked();
    InfoBarBehaviour& m_values;
};

} // namespace vantrel::ui
