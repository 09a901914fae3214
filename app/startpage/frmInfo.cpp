/*
 * Builds the about box and keeps at most one reference to it for the main window. The box is
 * created on first request, deletes itself when closed, and may fade out first, depending on the
 * profile number it was given. Every way of closing it ends in done(), which gives up the shared
 * reference before the fade starts.
 */
#include "frmInfo.h"

#include "StartPagePictures.h"
#include "sys/ProductVersion.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantrel::app {

namespace {
// A QPointer turns null by itself when the dialog is deleted, for example together with its
// parent, so no dangling pointer remains.
QPointer<frmInfo> g_info;
}

frmInfo::frmInfo(int iOSKind, QWidget* parent) : QDialog(parent), m_iOSKind(iOSKind)
{
    setObjectName(QStringLiteral("frmInfo"));
    setWindowTitle(QStringLiteral("Info"));
    // Needed because nobody else deletes the box: QDialog::done() destroys it once it has closed.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* lettering = new QLabel(this);
    lettering->setObjectName(QStringLiteral("imgSchriftzugKleineSchriftarten"));
    lettering->setPixmap(QPixmap::fromImage(startPagePicture(QStringLiteral("vnlogo.png"))));
    auto* image2 = new QLabel(this);
    image2->setObjectName(QStringLiteral("Image2"));
    image2->setPixmap(QPixmap::fromImage(startPagePicture(QStringLiteral("provider.gif"))));
    auto* top = new QHBoxLayout;
    top->addWidget(lettering);
    top->addStretch();
    top->addWidget(image2);
    // The row was made without a parent; the outer layout takes ownership of it here.
    layout->addLayout(top);
    m_label2 = new QLabel(this);
    m_label2->setObjectName(QStringLiteral("Label2"));
    m_label2->setText(QStringLiteral("Vantrel Version ") + sys::productVersion());
    layout->addWidget(m_label2);
    auto* label4 = new QLabel(QStringLiteral("Alle Rechte vorbehalten"), this);
    label4->setObjectName(QStringLiteral("Label4"));
    layout->addWidget(label4);
    auto* line1 = new QFrame(this);
    line1->setObjectName(QStringLiteral("Line1"));
    line1->setFrameShape(QFrame::HLine);
    layout->addWidget(line1);
    auto* label9 = new QLabel(QStringLiteral("Besonderer Dank an:"), this);
    label9->setObjectName(QStringLiteral("Label9"));
    layout->addWidget(label9);
    auto* label6 = new QLabel(QStringLiteral("Alle, die Fehler gemeldet und Tarife gepflegt haben."), this);
    label6->setObjectName(QStringLiteral("Label6"));
    label6->setFont(QFont(QStringLiteral("Tahoma")));
    layout->addWidget(label6);
    auto* label3 = new QLabel(QStringLiteral("Dieses Programm ist urheberrechtlich geschützt."), this);
    label3->setObjectName(QStringLiteral("Label3"));
    layout->addWidget(label3);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("OK"));
    m_ok->setDefault(true);
    layout->addWidget(m_ok, 0, Qt::AlignRight);
    // accept() calls the virtual done(), so the button takes the same path as Escape or the
    // window's close button.
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
}

frmInfo* frmInfo::instance(int iOSKind, QWidget* parent)
{
    // Both arguments count only when a box is created; while one exists they are ignored. The
    // caller still has to show the box.
    if (!g_info)
        g_info = new frmInfo(iOSKind, parent);
    return g_info;
}

bool frmInfo::exists()
{
    return !g_info.isNull();
}

void frmInfo::done(int result)
{
    // Release the one reference at once so the next showing builds a fresh box.
    if (g_info == this)
        g_info = nullptr;
    // A hidden box has nothing to fade, so it closes at once like one of profile 6.
    if (!fadesOut() || !isVisible()) {
        QDialog::done(result);
        return;
    }
    // 250 ms blend before the window goes.
    auto* fade = new QPropertyAnimation(this, "windowOpacity", this);
    fade->setDuration(250);
    // Starts from the present opacity, so a window that is already translucent does not jump to
    // full first.
    fade->setStartValue(windowOpacity());
    fade->setEndValue(0.0);
    // The qualified call reaches the base class directly; a plain done() would start another fade
    // instead of closing. Until then the box stays visible and keeps its result back.
    connect(fade, &QPropertyAnimation::finished, this, [this, result] { QDialog::done(result); });
    // start() returns at once and the event loop drives the fade. The animation is a child of the
    // dialog and goes with it.
    fade->start();
}

} // namespace vantrel::app
