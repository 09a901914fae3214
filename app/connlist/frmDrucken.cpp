/*
 * Builds a small notice window for printing, with an icon, a fixed line and a second line for the
 * printer's name. It has no buttons and doesn't close itself, so its owner shows and closes it.
 * The second line stays blank until setPrinterName is called.
 */
#include "frmDrucken.h"

#include "ui/TahomaFont.h"

#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QScreen>

namespace vantrel::app::connlist {

// CustomizeWindowHint turns off the default title bar hints, so the window asks for no close
// button.
frmDrucken::frmDrucken(bool tahoma, QWidget* parent) : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("frmDrucken"));
    setWindowTitle(QString());
    // Twips at 15 a pixel: 284 by 131 pixels.
    const QSize client(4260 / 15, 1965 / 15);
    setFixedSize(client);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(225 / 15, 255 / 15, 32, 32);
    Image1->setPixmap(QIcon(QStringLiteral(":/vnres/Drucken_16_XP")).pixmap(32, 32));
    Drucklos[0] = new QLabel(QStringLiteral("Verbindungen werden gedruckt..."), this);
    Drucklos[0]->setObjectName(QStringLiteral("Drucklos0"));
    Drucklos[0]->move(960 / 15, 528 / 15);
    // Must come before the second label, which takes its height from this one.
    Drucklos[0]->adjustSize();
    // Centred below the first line, whatever the name's length.
    Drucklos[1] = new QLabel(this);
    Drucklos[1]->setObjectName(QStringLiteral("Drucklos1"));
    Drucklos[1]->setAlignment(Qt::AlignHCenter);
    Drucklos[1]->setGeometry(0, 900 / 15, client.width(), Drucklos[0]->height());

    // Form load: across the screen's centre, 150 twips above it; Tahoma.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        // Before the first show frameGeometry has no frame, so its height is 131. A 1920 by 1080
        // screen at the origin gives x = (1920 - 289) / 2 = 815 and y = 474 - 10 = 464.
        move(s.left() + (s.width() - 4344 / 15) / 2, s.top() + (s.height() - frameGeometry().height()) / 2 - 150 / 15);
    }
    if (tahoma)
        ui::useTahomaWhereAvailable(this);
}

void frmDrucken::setPrinterName(const QString& name)
{
    Drucklos[1]->setText(name);
}

} // namespace vantrel::app::connlist
