/*
 * Edits the info bar's behaviour options in a modal dialog. The constructor fills the controls
 * from the record it is given, and cmdOK_Click writes them all back together, so closing the
 * dialog another way leaves m_e as it was.
 */
#include "window/frmOptionenInfoBarVerhalten.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace vantrel::window {

frmOptionenInfoBarVerhalten::frmOptionenInfoBarVerhalten(InfoBarOptionsEdit& edit, QWidget* parent)
    : QDialog(parent), m_e(edit)
{
    setObjectName(QStringLiteral("frmOptionenInfoBarVerhalten"));
    setWindowTitle(QStringLiteral("Erweiterte InfoBar-Optionen"));
    setModal(true);
    auto* v = new QVBoxLayout(this);
    // Adds each box to the layout as it is made, so the order of the calls below is the order on
    // screen.
    auto box = [&](const char* text, bool on) {
        auto* c = new QCheckBox(QString::fromUtf8(text), this);
        c->setChecked(on);
        v->addWidget(c);
        return c;
    };
    chkMausflucht = box("Vor der Maus fliehen", m_e.fInfoBarMausflucht);
    chkMausfluchtAnimieren = box("Flucht vor der Maus animieren", m_e.fInfoBarMausfluchtAnimieren);
    chkEinblendenBeiIEVollbild = box("Bei Internet Explorer-Vollbild automatisch einblenden",
                                     m_e.fInfoBarEinblendenBeiIEVollbild);
    chkImmerImVordergrund = box("Immer im Vordergrund", m_e.fInfoBarImmerImVordergrund);
    chkTransparent = box("InfoBar-Fenster transparent darstellen", m_e.iInfoBarTransparent != 0);
    sldTransparenz = new QSlider(Qt::Horizontal, this);
    sldTransparenz->setRange(0, 255);
    // The slider runs opposite to the stored value: 200 appears as 55. Clamping comes first, so a
    // stored 300 counts as 255 and puts the slider at 0.
    sldTransparenz->setValue(255 - std::clamp(m_e.iInfoBarTransparentValue, 0, 255));
    v->addWidget(sldTransparenz);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &frmOptionenInfoBarVerhalten::cmdOK_Click);
    buttons->addWidget(cmdOK);
    v->addLayout(buttons);
}

void frmOptionenInfoBarVerhalten::cmdOK_Click()
{
    m_e.fInfoBarMausflucht = chkMausflucht->isChecked();
    m_e.fInfoBarMausfluchtAnimieren = chkMausfluchtAnimieren->isChecked();
    m_e.fInfoBarEinblendenBeiIEVollbild = chkEinblendenBeiIEVollbild->isChecked();
    m_e.fInfoBarImmerImVordergrund = chkImmerImVordergrund->isChecked();
    // The flag is reduced to 0 or 1, whatever other value was read.
    m_e.iInfoBarTransparent = chkTransparent->isChecked() ? 1 : 0;
    // Reverses the constructor's mapping, so an untouched slider at 55 gives 200 again. It is
    // written even with transparency switched off, which preserves the level for later.
    m_e.iInfoBarTransparentValue = 255 - sldTransparenz->value();
    accept();
}

} // namespace vantrel::window
