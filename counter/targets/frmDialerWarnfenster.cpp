/*
 * Shows a warning window for a dialled premium number and can print it as an instruction sheet.
 * The constructor builds the window from texts supplied by DialerWarning, and the OK button passes
 * the check box state back there before closing. Closing by any route reports once through the
 * callback and then deletes the window. Printing runs from print(), which picks a printer, through
 * printTo(), which opens the page, to paintPage(), which draws a line of text and a picture of
 * this very window.
 */
#include "targets/frmDialerWarnfenster.h"

#include "targets/DialerWarning.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDate>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace vantrel::targets {

namespace {
// Makes a wrapping label whose text can be marked and copied with the mouse. The parent owns it,
// and the object name lets it be found later.
QLabel* label(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}
} // namespace

// Qt::Window makes this a window of its own even when a parent is given; the parent then still
// owns it. The number is moved into m_number, so the texts below are built from the member.
frmDialerWarnfenster::frmDialerWarnfenster(settings::SettingsStore& store, QString sectionOptions,
                                           QString dialedNumber, const Addresses& addresses, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), m_store(store),
      m_sectionOptions(std::move(sectionOptions)), m_number(std::move(dialedNumber))
{
    setObjectName(QStringLiteral("frmDialerWarnfenster"));
    setWindowTitle(QStringLiteral("Vantrel - 0900-Überwachung"));
    // The window must be created with new, since Qt deletes it after an accepted close. Pointers
    // to it are not to be used after that.
    setAttribute(Qt::WA_DeleteOnClose);

    shpBack = new QFrame(this);
    shpBack->setObjectName(QStringLiteral("shpBack"));
    // A plain child frame does not paint its palette background by itself; without this the pale
    // red set below would not show.
    shpBack->setAutoFillBackground(true);
    QPalette pal = shpBack->palette();
    pal.setColor(QPalette::Window, QColor(255, 244, 244));
    shpBack->setPalette(pal);
    shpBack->setFrameShape(QFrame::Box);

    imgHeader = new QLabel(shpBack);
    imgHeader->setObjectName(QStringLiteral("imgHeader"));
    imgHeader->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
    Label3 = label(shpBack, "Label3", QStringLiteral("DIALER-WARNUNG!"));
    QFont big = Label3->font();
    big.setPointSize(big.pointSize() + 8);
    big.setBold(true);
    Label3->setFont(big);
    Label3->setStyleSheet(QStringLiteral("color: #c00000"));
    lblVerbindung = label(shpBack, "lblVerbindung", DialerWarning::connectionText());
    lblNumberInfo = label(shpBack, "lblNumberInfo", DialerWarning::numberInfo(m_number));
    QFont bold = lblNumberInfo->font();
    bold.setBold(true);
    lblNumberInfo->setFont(bold);
    Label5 = label(shpBack, "Label5", QStringLiteral("Gegenmaßnahmen:"));
    Label5->setFont(bold);
    Label2 = label(shpBack, "Label2",
                   QStringLiteral("1. Sie sollten sicherstellen, dass die Verbindung über die teuere Nummer sofort "
                                  "getrennt wird. Die sicherste und schnellste Möglichkeit ist, das Kabel jetzt aus "
                                  "der ISDN-Karte zu ziehen."));
    Label1 = label(shpBack, "Label1", DialerWarning::downloadText(addresses.download));
    Label4 = label(shpBack, "Label4", DialerWarning::infoText(addresses.info));
    chkNichtMehrWarnen = new QCheckBox(
        QStringLiteral("In Zukunft bei Verbindungen mit dieser Rufnummer nicht mehr warnen, da es sich um eine bewusst "
                       "hergestellte Verbindung mit einem seriösen Anbieter handelt"),
        shpBack);
    chkNichtMehrWarnen->setObjectName(QStringLiteral("chkNichtMehrWarnen"));
    chkNichtMehrWarnen->setToolTip(QStringLiteral("Aktivieren Sie dieses Kontrollkästchen, wenn Vantrel von "
                                                  "Verbindungen mit dieser Rufnummer in Zukunft nicht mehr warnen soll."));
    // A long check box text needs wrapping: keep the box, put the text beside it.
    chkNichtMehrWarnen->setText(QString());
    auto* chkText = label(shpBack, "chkNichtMehrWarnenText",
                          QStringLiteral("In Zukunft bei Verbindungen mit dieser Rufnummer nicht mehr warnen, da es "
                                         "sich um eine bewusst hergestellte Verbindung mit einem seriösen Anbieter "
                                         "handelt"));
    // label() has made this text selectable; that is taken back here because it stands in for the
    // caption of the check box.
    chkText->setTextInteractionFlags(Qt::NoTextInteraction);
    chkText->setBuddy(chkNichtMehrWarnen);
    cmdOK = new QPushButton(QStringLiteral("OK, gelesen"), shpBack);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdDrucken = new QPushButton(QStringLiteral("Anleitung drucken"), shpBack);
    cmdDrucken->setObjectName(QStringLiteral("cmdDrucken"));

    auto* head = new QHBoxLayout;
    head->addWidget(imgHeader);
    head->addWidget(Label3, 1);
    auto* chk = new QHBoxLayout;
    chk->addWidget(chkNichtMehrWarnen, 0, Qt::AlignTop);
    chk->addWidget(chkText, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdDrucken);
    buttons->addWidget(cmdOK);
    auto* inner = new QVBoxLayout(shpBack);
    inner->addLayout(head);
    inner->addWidget(lblVerbindung);
    inner->addWidget(lblNumberInfo);
    inner->addSpacing(6);
    inner->addWidget(Label5);
    inner->addWidget(Label2);
    inner->addWidget(Label1);
    inner->addWidget(Label4);
    inner->addSpacing(6);
    inner->addLayout(chk);
    inner->addLayout(buttons);
    auto* outer = new QVBoxLayout(this);
    // Without margins the frame reaches the window's edges, so its colour and border enclose the
    // whole content.
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(shpBack);
    resize(520, 480);

    connect(cmdOK, &QPushButton::clicked, this, &frmDialerWarnfenster::ok);
    connect(cmdDrucken, &QPushButton::clicked, this, &frmDialerWarnfenster::print);
}

// The acknowledgement comes before close(), while the window and its check box still certainly
// exist. Closing by the title bar does not pass through here, so a ticked box has no effect then.
void frmDialerWarnfenster::ok()
{
    DialerWarning::acknowledge(m_store, m_sectionOptions, m_number, chkNichtMehrWarnen->isChecked());
    close();
}

void frmDialerWarnfenster::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // A window gets a show event each time it is shown again, for example after being hidden; the
    // flag limits the sound to the first one.
    if (!m_soundPlayed) {
        m_soundPlayed = true;
        QApplication::beep();   // the desktop's information sound
    }
}

void frmDialerWarnfenster::closeEvent(QCloseEvent* e)
{
    // The callback runs while the window still exists. It is cleared afterwards, so a second close
    // event cannot report the closing again.
    if (m_onClosed)
        m_onClosed();
    m_onClosed = nullptr;
    QWidget::closeEvent(e);
}

void frmDialerWarnfenster::print()
{
    // Without any printer installed the button does nothing.
    if (QPrinterInfo::availablePrinters().isEmpty())
        return;
    // A system can have printers without a default one. The first in the list is used then, and
    // the check above guarantees that there is a first.
    QPrinter printer(QPrinterInfo::defaultPrinter().isNull() ? QPrinterInfo::availablePrinters().first()
                                                               : QPrinterInfo::defaultPrinter());
    printTo(printer, QDate::currentDate());
}

void frmDialerWarnfenster::printTo(QPrinter& printer, const QDate& today)
{
    // This is set before the painter starts, because the page layout is to be fixed before the
    // print job begins.
    printer.setFullPage(true);   // coordinates from the paper's physical corner
    QPainter p(&printer);
    // The painter stays inactive when the print job cannot be started; nothing is drawn or
    // reported then.
    if (!p.isActive())
        return;
    // The printable area is asked for in pixels at the printer's resolution, the same unit as the
    // drawing coordinates, and so fits the resolution values passed beside it.
    paintPage(p, printer.logicalDpiX(), printer.logicalDpiY(),
              printer.pageLayout().paintRectPixels(printer.resolution()), today);
    p.end();
}

void frmDialerWarnfenster::paintPage(QPainter& p, int dpiX, int dpiY, const QRect& printable, const QDate& today)
{
    // The window's own picture instead of a screen shot through the clipboard: the
    // user's clipboard is left alone.
    const QPixmap picture = grab();
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(10.0);
    p.setFont(f);
    // Measuring for the painter's device gives line heights in printer pixels instead of screen
    // pixels. drawText() expects the baseline, hence the added ascent: with top 100, line spacing
    // 50 and ascent 40 the text sits at 100 + 100 + 40 = 240.
    const QFontMetrics fm(p.font(), p.device());
    // Two empty lines from the printable area's top, then the line.
    const int y = printable.top() + 2 * fm.lineSpacing() + fm.ascent();
    p.drawText(printable.left(), y,
               DialerWarning::printLine(m_number, today.toString(QStringLiteral("dd.MM.yyyy"))));
    // The picture 1 inch from the left and the top edge, at its size on the screen.
    const qreal dpr = picture.devicePixelRatio();
    // Scales from screen to paper resolution, separately for each direction as the two may differ.
    // At 600 dpi on paper and 96 on the screen the factor is 6.25.
    const double sx = double(dpiX) / logicalDpiX();
    const double sy = double(dpiY) / logicalDpiY();
    // Dividing by dpr turns the picture's real pixels into logical ones first. A window 520 wide
    // grabbed at a ratio of 2 has 1040 pixels; 1040 / 2 * 6.25 gives 3250 printer pixels. Without
    // the division it would print at twice its size.
    const QRect target(dpiX, dpiY, int(picture.width() / dpr * sx), int(picture.height() / dpr * sy));
    p.drawPixmap(target, picture);
}

} // namespace vantrel::targets
