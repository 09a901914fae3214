/*
 * Draws the start page's pictures at run time with QPainter. A requested file name is cut to its
 * lower-case stem, compared with a table of header titles, then with the single drawings, and last
 * with the list of symbols. Each drawing starts from a transparent canvas of fixed pixel size, and
 * its coordinates are written for that size, so size and shapes have to change together.
 */
#include "StartPagePictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace vantrel::app {

namespace {

// The same blue as the rules and the column separator in the page's HTML (#6699CC).
const QColor kBlue(0x66, 0x99, 0xcc);
const QColor kDark(0x1f, 0x4e, 0x8c);

// A QImage created with a size has uninitialised pixels, so the fill is what makes the undrawn
// area transparent.
QImage canvas(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// A header strip: a blue gradient with the block's title.
QImage header(const QString& title)
{
    QImage img = canvas(204, 18);
    QPainter p(&img);
    // The gradient runs from dark to nearly white because the title is white and starts at the
    // left; a long title would lose contrast.
    QLinearGradient g(0, 0, 204, 0);
    g.setColorAt(0, kDark);
    g.setColorAt(1, QColor(0xe8, 0xf0, 0xf8));
    p.fillRect(img.rect(), g);
    QFont f(QStringLiteral("Verdana"));
    // A pixel size keeps the title within the 18 pixel strip whatever the screen's DPI; a point
    // size would not.
    f.setPixelSize(11);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(6, 0, 198, 18), Qt::AlignVCenter | Qt::AlignLeft, title);
    return img;
}

// A name without a branch here comes back as an empty 32 by 32 picture, not as a null image, so
// the caller filters the names first.
QImage symbol(const QString& name)
{
    QImage img = canvas(32, 32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kDark, 2));
    if (name == QStringLiteral("gebuehrenverbrauch")) {          // coins
        p.setBrush(QColor(0xf2, 0xc2, 0x3c));
        // The ellipses start at y = 18, 12 and 6 and are 9 high, so each later coin covers 3
        // pixels of the one below and the stack grows upwards.
        for (int i = 0; i < 3; ++i)
            p.drawEllipse(QRectF(5, 18 - i * 6, 22, 9));
    } else if (name == QStringLiteral("verbindungszeit")) {      // clock
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(3, 3, 26, 26));
        p.drawLine(QPointF(16, 16), QPointF(16, 8));
        p.drawLine(QPointF(16, 16), QPointF(22, 19));
    } else if (name == QStringLiteral("datenaufkommen")) {       // up and down arrows
        p.setBrush(kBlue);
        p.drawPolygon(QPolygonF({QPointF(4, 14), QPointF(11, 4), QPointF(18, 14)}));
        p.drawRect(QRectF(9, 14, 4, 12));
        p.drawPolygon(QPolygonF({QPointF(14, 18), QPointF(21, 28), QPointF(28, 18)}));
        p.drawRect(QRectF(19, 6, 4, 12));
    } else if (name == QStringLiteral("provider")) {             // globe
        p.setBrush(QColor(0xd6, 0xe6, 0xf5));
        p.drawEllipse(QRectF(3, 3, 26, 26));
        p.drawEllipse(QRectF(10, 3, 12, 26));
        p.drawLine(QPointF(3, 16), QPointF(29, 16));
    } else if (name == QStringLiteral("budgets")) {              // wallet
        p.setBrush(QColor(0x8b, 0x5a, 0x2b));
        p.drawRoundedRect(QRectF(3, 8, 26, 18), 3, 3);
        p.setBrush(QColor(0xf2, 0xc2, 0x3c));
        p.drawEllipse(QRectF(20, 14, 6, 6));
    }
    return img;
}

QImage logo()
{
    QImage img = canvas(220, 44);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(kBlue);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(2, 4, 36, 36));
    p.setPen(QPen(Qt::white, 3));
    p.drawLine(QPointF(12, 14), QPointF(20, 32));
    p.drawLine(QPointF(20, 32), QPointF(28, 14));
    QFont f(QStringLiteral("Verdana"));
    f.setPixelSize(26);
    f.setBold(true);
    p.setFont(f);
    p.setPen(kDark);
    p.drawText(QRect(46, 0, 174, 44), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Vantrel"));
    return img;
}

} // namespace

QImage startPagePicture(const QString& fileName)
{
    // Only the part before the first dot counts: "Pointer.GIF" and "pointer.png" both give
    // "pointer". A name without a dot is used whole.
    const QString name = fileName.section(QLatin1Char('.'), 0, 0).toLower();
    static const std::pair<const char*, const char*> kHeaders[] = {
        {"header_gebuehren", "Gebühren"},         {"header_verbindungszeit", "Verbindungszeit"},
        {"header_datenaufkommen", "Datenaufkommen"}, {"header_verbindungsziele", "Verbindungsziele"},
        {"header_budgets", "Budgets"},            {"header_aktuelles", "Aktuelles"},
        {"header_weblinks", "Weblinks"},
    };
    // Titles contain umlauts and are decoded as UTF-8, so this source has to stay UTF-8.
    for (const auto& [key, title] : kHeaders)
        if (name == QLatin1String(key))
            return header(QString::fromUtf8(title));
    if (name == QStringLiteral("vnlogo"))
        return logo();
    if (name == QStringLiteral("pointer")) {
        QImage img = canvas(10, 7);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(kDark);
        p.drawPolygon(QPolygonF({QPointF(2, 0), QPointF(8, 3.5), QPointF(2, 7)}));
        return img;
    }
    if (name == QStringLiteral("ausrufezeichen")) {
        QImage img = canvas(28, 26);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x80, 0x60, 0x00), 1));
        p.setBrush(QColor(0xff, 0xd0, 0x20));
        p.drawPolygon(QPolygonF({QPointF(14, 1), QPointF(27, 24), QPointF(1, 24)}));
        p.setPen(QPen(Qt::black, 3));
        p.drawLine(QPointF(14, 8), QPointF(14, 16));
        // The dot gets its size from the pen width of 3 set above.
        p.drawPoint(QPointF(14, 20.5));
        return img;
    }
    if (name == QStringLiteral("moveup")) {
        QImage img = canvas(11, 18);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        p.drawPolygon(QPolygonF({QPointF(0, 8), QPointF(5.5, 1), QPointF(11, 8)}));
        p.drawRect(QRectF(3.5, 8, 4, 9));
        return img;
    }
    // Keep this list in step with the branches of symbol(): a name missing here yields a null
    // image, one missing there a blank picture.
    if (name == QStringLiteral("gebuehrenverbrauch") || name == QStringLiteral("verbindungszeit")
        || name == QStringLiteral("datenaufkommen") || name == QStringLiteral("provider")
        || name == QStringLiteral("budgets"))
        return symbol(name);
    return {};
}

} // namespace vantrel::app
