/*
 * Asks for a yes or no before a deletion and reports the answer through a string that belongs to
 * the caller. confirmRemoval creates that string, hands it to the dialog by reference, sets
 * caption, text, button and picture, runs the dialog modally and then compares the string with
 * kConfirmed. Just the first button writes to it, so every other way of closing leaves it empty
 * and counts as a no. The texts go in before the dialog is shown, because a long warning makes the
 * fixed-size window taller.
 */
#include "frmLoeschbestaetigung.h"

#include "ui/TahomaFont.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyle>

namespace vantrel::app::connlist {

namespace {

// The design's measures are twips, fifteen to a pixel at 96 dpi: 480 becomes 32. Integer division
// drops the rest, so 936 becomes 62.
QRect twips(int left, int top, int width, int height)
{
    return QRect(left / 15, top / 15, width / 15, height / 15);
}

// A telephone receiver with a red exclamation badge, 32 × 32.
QPixmap receiverPicture()
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath receiver;
    receiver.moveTo(4, 12);
    receiver.cubicTo(4, 4, 24, 4, 24, 12);
    receiver.lineTo(19, 15);
    receiver.lineTo(17, 11);
    receiver.cubicTo(15, 9, 13, 9, 11, 11);
    receiver.lineTo(9, 15);
    receiver.closeSubpath();
    p.setPen(QPen(QColor(30, 30, 30), 1));
    p.setBrush(QColor(60, 60, 70));
    p.drawPath(receiver);
    p.drawRoundedRect(QRectF(6, 17, 17, 9), 2, 2);
    p.setBrush(QColor(210, 30, 30));
    p.setPen(QPen(Qt::white, 1.5));
    p.drawEllipse(QRectF(18, 16, 13, 13));
    p.setPen(QPen(Qt::white, 2.2));
    p.drawLine(QPointF(24.5, 19), QPointF(24.5, 24));
    p.drawPoint(QPointF(24.5, 26.5));
    return pm;
}

} // namespace

frmLoeschbestaetigung::frmLoeschbestaetigung(QString& tag, QWidget* mainWindow, bool tahoma)
    : QDialog(mainWindow), m_tag(tag)
{
    setObjectName(QStringLiteral("frmLoeschbestaetigung"));
    setWindowTitle(QStringLiteral("Löschen bestätigen"));
    setModal(true);
    setFixedSize(6555 / 15, 2745 / 15);
    imgEntfernen = new QLabel(this);
    imgEntfernen->setObjectName(QStringLiteral("imgEntfernen"));
    imgEntfernen->setGeometry(twips(180, 180, 480, 480));
    imgEntfernen->setPixmap(receiverPicture());
    warningIcon = new QLabel(this);
    warningIcon->setObjectName(QStringLiteral("warningIcon"));
    warningIcon->hide();
    lblWarnhinweis = new QLabel(this);
    lblWarnhinweis->setObjectName(QStringLiteral("lblWarnhinweis"));
    lblWarnhinweis->setGeometry(twips(936, 216, 4776, 1848));
    lblWarnhinweis->setWordWrap(true);
    lblWarnhinweis->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Command1 = new QPushButton(QStringLiteral("Löschen"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(twips(3696, 2208, 1236, 336));
    Command2 = new QPushButton(QStringLiteral("Abbrechen"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(twips(5052, 2208, 1236, 336));
    // No default button; Enter presses the focused one, and the focus starts on "Löschen".
    for (QPushButton* b : {Command1, Command2}) {
        b->setAutoDefault(true);
        b->setDefault(false);
    }
    setTabOrder(Command1, Command2);
    Command1->setFocus();
    connect(Command1, &QPushButton::clicked, this, [this] {
        // The tag must be set before accept() ends exec(), because confirmRemoval ignores exec()'s
        // result and reads the tag alone.
        m_tag = QString::fromLatin1(kConfirmed);
        accept();
    });
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);   // Esc too

    // Form load: over the main window, a little below its centre; Tahoma; the exclamation sound.
    if (mainWindow) {
        const QRect main = mainWindow->frameGeometry();
        // The size with frame is written out as 443 by 201, since a window not yet shown has no
        // frame to measure. Over a main window 1000 wide at left 0, the dialog lands at x = 278;
        // the last term moves it 6 pixels down.
        const int outerW = 6648 / 15, outerH = 3024 / 15;
        move(main.left() + (main.width() - outerW) / 2, main.top() + (main.height() - outerH) / 2 + 100 / 15);
    }
    if (tahoma)
        ui::useTahomaWhereAvailable(this);
    QApplication::beep();
}

void frmLoeschbestaetigung::ShowWarningIcon(bool smallFonts)
{
    const QIcon icon = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    warningIcon->setPixmap(icon.pixmap(32, 32));
    warningIcon->setGeometry(smallFonts ? 13 : 16, smallFonts ? 11 : 15, 32, 32);
    warningIcon->show();
    imgEntfernen->hide();
}

void frmLoeschbestaetigung::setWarning(const QString& caption, const QString& text)
{
    setWindowTitle(caption);
    lblWarnhinweis->setText(text);
    // A text longer than the designed box (larger fonts than the design's) makes the
    // dialog taller instead of being cut off.
    const int extra = lblWarnhinweis->heightForWidth(lblWarnhinweis->width()) - lblWarnhinweis->height();
    // The box is 123 pixels high as designed. A text needing 150 gives 27 extra, and the label,
    // both buttons and the window all grow by those 27. A negative value is ignored, so a shorter
    // text set later does not shrink the dialog again.
    if (extra > 0) {
        lblWarnhinweis->resize(lblWarnhinweis->width(), lblWarnhinweis->height() + extra);
        for (QPushButton* b : {Command1, Command2})
            b->move(b->x(), b->y() + extra);
        setFixedSize(width(), height() + extra);
    }
}

bool confirmRemoval(QWidget* mainWindow, bool tahoma, bool smallFonts, const QString& caption, const QString& text,
                    bool warningIcon, const QString& button)
{
    // Declared before the dialog, which keeps a reference to it, so it is destroyed after the
    // dialog.
    QString tag;
    frmLoeschbestaetigung dialog(tag, mainWindow, tahoma);
    dialog.setWarning(caption.isEmpty() ? dialog.windowTitle() : caption, text);
    if (!button.isEmpty())
        dialog.Command1->setText(button);
    if (warningIcon)
        dialog.ShowWarningIcon(smallFonts);
    dialog.exec();
    return tag == QLatin1String(frmLoeschbestaetigung::kConfirmed);
}

} // namespace vantrel::app::connlist
