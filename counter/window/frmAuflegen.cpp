/*
 * Puts up a small frameless notice that stays on top while a connection is being cut. The
 * constructor does the whole job: it lays out two labels, places the window from a screen size in
 * twips and paints it before returning, so the caller may block straight afterwards. Closing the
 * window also deletes it.
 */
#include "window/frmAuflegen.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include "window/DropShadow.h"
#include "window/InfoBarLayout.h"

namespace vantrel::window {

frmAuflegen::frmAuflegen(int sw, int sh, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmAuflegen"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(3516 / kTwipsPerPixel, 1776 / kTwipsPerPixel);
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(16, 12, 16, 12);
    Label2 = new QLabel(QStringLiteral("Vantrel"), this);
    QFont f = Label2->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.6);
    Label2->setFont(f);
    Label1 = new QLabel(QStringLiteral("Verbindung wird getrennt..."), this);
    frame->addWidget(Label2);
    frame->addWidget(Label1);
    frame->addStretch(1);
    setStyleSheet(QStringLiteral("frmAuflegen, QWidget#frmAuflegen { border: 1px solid palette(dark); }"));
    if (sw <= 0 || sh <= 0) {
        const QRect r = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry()
                                                          : QRect(0, 0, 1024, 768);
        sw = r.width() * kTwipsPerPixel;
        sh = r.height() * kTwipsPerPixel;
    }
    // Centred across and 200 twips above the middle; the sums stay in twips until the last
    // division.
    move((sw - 3516) / 2 / kTwipsPerPixel, ((sh - 1776) / 2 - 200) / kTwipsPerPixel);
    DropShadow::attachTo(this, 5);
    show();
    repaint();   // visible before the blocking hang-up starts
    // User input stays queued, so no click can start another action inside this constructor.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace vantrel::window
