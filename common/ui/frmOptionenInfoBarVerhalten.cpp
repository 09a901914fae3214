/*
 * Shows the extended InfoBar options in a modal dialog and writes them back only on OK. The
 * constructor builds the controls, connects them and then loads the values, in that order, so that
 * loading already drives the dependent controls through their signals. The stored opacity and the
 * slider run in opposite directions: sliderFor() converts on loading and cmdOK_Click() converts
 * back.
 */
#include "ui/frmOptionenInfoBarVerhalten.h"

#include "ui/TahomaFont.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

namespace vantrel::ui {

namespace {

QLabel* heading(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

} // namespace

// Turns opacity into transparency, since the slider grows towards "stärker": 200 becomes 55. An
// opacity of 0 would give 255 and ends at 205, while 255 would give 0 and ends at 1. The bounds
// must match the slider's range set in the constructor.
int frmOptionenInfoBarVerhalten::sliderFor(int opacity)
{
    // An opacity the slider cannot show (outside 50..254) goes to its nearest end.
    return std::clamp(255 - opacity, 1, 205);
}

frmOptionenInfoBarVerhalten::frmOptionenInfoBarVerhalten(InfoBarBehaviour& values, QWidget* parent)
    : QDialog(parent), m_values(values)
{
    setObjectName(QStringLiteral("frmOptionenInfoBarVerhalten"));
    setWindowTitle(QStringLiteral("Erweiterte InfoBar-Optionen"));
    setModal(true);
    auto* v = new QVBoxLayout(this);
    v->addWidget(heading(QStringLiteral("Verhalten der InfoBar"), this));
    // Each call appends to the layout, so the order of the calls below is the order on the screen.
    auto box = [&](const char* name, const char* text) {
        auto* c = new QCheckBox(QString::fromUtf8(text), this);
        c->setObjectName(QLatin1String(name));
        v->addWidget(c);
        return c;
    };
    chkMausflucht = box("chkMausflucht", "Vor der Maus fliehen");
    chkMausfluchtAnimieren = box("chkMausfluchtAnimieren", "Flucht vor der Maus animieren");
    chkMausfluchtAnimieren->setContentsMargins(20, 0, 0, 0);
    chkIEVollbild = box("chkIEVollbild", "Bei Browser-Vollbild automatisch einblenden");
    chkImmerImVordergrund = box("chkImmerImVordergrund", "Immer im Vordergrund");
    v->addSpacing(8);
    v->addWidget(heading(QStringLiteral("Transparenz"), this));
    auto* label2 = new QLabel(QStringLiteral(
        "Transparenz bewirkt, dass die InfoBar zu einem gewissen Grad durchsichtig dargestellt wird. So können Sie "
        "auch den Inhalt darunter liegender Fenster erkennen. Je stärker die Transparenz, desto weniger deckt die "
        "InfoBar die Fenster darunter ab."), this);
    label2->setObjectName(QStringLiteral("Label2"));
    label2->setWordWrap(true);
    v->addWidget(label2);
    chkTransparenz = box("chkTransparenz", "InfoBar-Fenster transparent darstellen");
    auto* grid = new QGridLayout;
    Label4 = new QLabel(QStringLiteral("Transparenzgrad:"), this);
    Label5 = new QLabel(QStringLiteral("weniger"), this);
    Label6 = new QLabel(QStringLiteral("stärker"), this);
    sldTransparenz = new QSlider(Qt::Horizontal, this);
    sldTransparenz->setAccessibleName(QStringLiteral("Transparenzgrad"));
    sldTransparenz->setObjectName(QStringLiteral("sldTransparenz"));
    // Slider 1 stands for opacity 254 and 205 for opacity 50, so the bar can be made neither fully
    // opaque nor invisible here.
    sldTransparenz->setRange(1, 205);
    sldTransparenz->setSingleStep(1);
    sldTransparenz->setPageStep(5);
    grid->addWidget(Label4, 0, 0);
    grid->addWidget(Label5, 0, 1);
    grid->addWidget(sldTransparenz, 0, 2);
    grid->addWidget(Label6, 0, 3);
    grid->setColumnStretch(2, 1);
    v->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    cmdAbbrechen->setObjectName(QStringLiteral("cmdAbbrechen"));
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdAbbrechen);
    v->addLayout(buttons);
    // Has to follow the creation of all controls, because it only touches children that exist
    // already. The headings stay bold, as only the family changes.
    useTahomaWhereAvailable(this);

    // As designed: the animation box and the slider's labels start disabled.
    chkMausfluchtAnimieren->setEnabled(false);
    // The signals connected below fire only on a change. A box that is loaded as unchecked emits
    // nothing, so the disabled state has to be set by hand.
    for (QLabel* l : {Label4, Label5, Label6})
        l->setEnabled(false);
    connect(chkMausflucht, &QCheckBox::toggled, chkMausfluchtAnimieren, &QWidget::setEnabled);
    connect(chkTransparenz, &QCheckBox::toggled, this, &frmOptionenInfoBarVerhalten::transparencyClicked);
    connect(cmdOK, &QPushButton::clicked, this, &frmOptionenInfoBarVerhalten::cmdOK_Click);
    connect(cmdAbbrechen, &QPushButton::clicked, this, &QDialog::reject);

    // Without a parent the placement is left to Qt and the window manager.
    if (parent)
        move(parent->frameGeometry().topLeft() + QPoint(7, 7));   // 110 twips
    // Runs after the connections: checking this box enables the animation box through its toggled
    // signal.
    chkMausflucht->setChecked(m_values.fInfoBarMausflucht);
    chkMausfluchtAnimieren->setChecked(m_values.fInfoBarMausfluchtAnimieren);
    chkIEVollbild->setChecked(m_values.fInfoBarEinblendenBeiIEVollbild);
    chkImmerImVordergrund->setChecked(m_values.fInfoBarImmerImVordergrund);
    // Any value other than 0 counts as on.
    chkTransparenz->setChecked(m_values.iInfoBarTransparent != 0);
    // Called directly because an unchecked box has sent no signal, and the slider, unlike its
    // labels, has not been disabled yet.
    transparencyClicked();
    sldTransparenz->setValue(sliderFor(m_values.iInfoBarTransparentValue));
}

void frmOptionenInfoBarVerhalten::transparencyClicked()
{
    // Reads the box instead of taking the signal's argument, so that the constructor can call this
    // too.
    const bool on = chkTransparenz->isChecked();
    sldTransparenz->setEnabled(on);
    for (QLabel* l : {Label4, Label5, Label6})
        l->setEnabled(on);
}

void frmOptionenInfoBarVerhalten::cmdOK_Click()
{
    // The values are touched nowhere else, so "Abbrechen" leaves them as they were. Settings of
    // disabled controls are saved as well: the animation choice and the slider position survive
    // while their main box is off.
    m_values.fInfoBarMausflucht = chkMausflucht->isChecked();
    m_values.fInfoBarMausfluchtAnimieren = chkMausfluchtAnimieren->isChecked();
    m_values.fInfoBarEinblendenBeiIEVollbild = chkIEVollbild->isChecked();
    m_values.fInfoBarImmerImVordergrund = chkImmerImVordergrund->isChecked();
    // Normalises to 1 or 0, whatever other non-zero value was loaded.
    m_values.iInfoBarTransparent = chkTransparenz->isChecked() ? 1 : 0;
    // The reverse of sliderFor(): slider 55 is stored as opacity 200.
    m_values.iInfoBarTransparentValue = 255 - sldTransparenz->value();
    // Comes last, so that whoever waits for the dialog's result finds the values already updated.
    accept();
}

} // namespace vantrel::ui
