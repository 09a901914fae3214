/*
 * Lays out a dialog with a symbol, a wrapping text and an OK button and places it by hand from a
 * screen size in twips; the symbol's label stays empty until PaintWarningIcon fills it.
 */
#include "window/frmMeldung.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include "window/InfoBarLayout.h"

namespace vantrel::window {

frmMeldung::frmMeldung(int sw, int sh, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMeldung"));
    setWindowTitle(QStringLiteral("Vantrel"));
    auto* v = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    picWarningSymbolHost = new QLabel(this);
    picWarningSymbolHost->setFixedSize(34, 34);
    lblText = new QLabel(this);
    lblText->setWordWrap(true);
    lblText->setMinimumWidth(7044 / kTwipsPerPixel - 90);
    row->addWidget(picWarningSymbolHost, 0, Qt::AlignTop);
    row->addWidget(lblText, 1);
    v->addLayout(row);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    v->addWidget(cmdOK, 0, Qt::AlignHCenter);
    // If either size is missing, both are replaced by the primary screen's pixel size turned into
    // twips, so the formula below deals with one unit. Without a screen, 1024 x 768 pixels are
    // used.
    if (sw <= 0 || sh <= 0) {
        const QRect r = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry()
                                                          : QRect(0, 0, 1024, 768);
        sw = r.width() * kTwipsPerPixel;
        sh = r.height() * kTwipsPerPixel;
    }
    // Centres a nominal 7044 x 4644 twips, not the laid-out size, and 50 twips above the middle. A
    // screen of 15360 x 11520 twips gives 4158 and 3438 - 50 = 3388 twips before the division to
    // pixels.
    move((sw - 7044) / 2 / kTwipsPerPixel, ((sh - 4644) / 2 - 50) / kTwipsPerPixel);
}

void frmMeldung::PaintWarningIcon()
{
    picWarningSymbolHost->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
}

} // namespace vantrel::window
