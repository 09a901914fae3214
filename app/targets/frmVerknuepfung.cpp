/*
 * Draws a small picture and shows it in a modal dialog that turns a shortcut request into a link
 * on the desktop. The constructor takes the request over and builds its picture and text from it.
 * OK writes the checkbox state into the same request, has the link made from it and closes the
 * dialog. Abbrechen closes it with the request as it came in.
 */
#include "targets/frmVerknuepfung.h"

#include "sys/MessageBoxService.h"
#include "ui/ProgramIcon.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>

namespace vantrel::app::targets {

namespace {

// The target's picture: the program mark with a telephone line or a hand-started
// recording, and the shortcut arrow in its corner.
QPixmap linkPicture(bool manual, QStyle* style)
{
    // A new pixmap has undefined content, so it is cleared before painting. The mark fills 40 of
    // the 48 pixels from the top left, and the badge starts at 24 and ends at 46, overlapping its
    // lower right.
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawImage(QRect(0, 0, 40, 40), ui::programIconImage(40));
    const QIcon badge = style->standardIcon(manual ? QStyle::SP_MediaPlay : QStyle::SP_DriveNetIcon);
    p.drawPixmap(24, 24, badge.pixmap(22, 22));
    return pixmap;
}

QPixmap shortcutArrow()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(0, 0, 15, 15);
    p.setPen(QPen(QColor(0, 64, 160), 2));
    // The shaft runs up to the right, and the two shorter lines meet its end at (11, 5) as the
    // arrow head.
    p.drawLine(4, 12, 11, 5);
    p.drawLine(7, 5, 11, 5);
    p.drawLine(11, 5, 11, 9);
    return pixmap;
}

} // namespace

// The request is moved into m_request, so the body must read the member and not the parameter. The
// message box service is held by reference and has to outlive the dialog.
frmVerknuepfung::frmVerknuepfung(ShortcutRequest request, sys::MessageBoxService& boxes, QWidget* parent)
    : QDialog(parent), m_request(std::move(request)), m_boxes(boxes)
{
    setObjectName(QStringLiteral("frmVerknuepfung"));
    setWindowTitle(QStringLiteral("Verknüpfung erstellen"));
    setModal(true);
    imgObjekt = new QLabel(this);
    imgObjekt->setObjectName(QStringLiteral("imgObjekt"));
    imgObjekt->setPixmap(linkPicture(m_request.manual, style()));
    imgObjekt->setFixedSize(48, 48);
    // As a child of the picture label the arrow is placed in that label's coordinates: y = 32 is
    // 48 - 16, the lower left corner, away from the badge.
    imgVerknuepfungspfeil = new QLabel(imgObjekt);
    imgVerknuepfungspfeil->setObjectName(QStringLiteral("imgVerknüpfungspfeil"));
    imgVerknuepfungspfeil->setPixmap(shortcutArrow());
    imgVerknuepfungspfeil->move(0, 32);
    Label1 = new QLabel(shortcutExplanation(m_request.manual, m_request.name), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    chkBeenden = new QCheckBox(QStringLiteral("Nach dem Trennen der Verbindung Vantrel wieder beenden"), this);
    chkBeenden->setObjectName(QStringLiteral("chkBeenden"));
    Command2 = new QPushButton(QStringLiteral("OK"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setDefault(true);
    Command3 = new QPushButton(QStringLiteral("Abbrechen"), this);
    Command3->setObjectName(QStringLiteral("Command3"));
    // Without auto-default this button does not take over the default role when it gets the focus,
    // so OK keeps it.
    Command3->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(imgObjekt, 0, 0, Qt::AlignTop);
    grid->addWidget(Label1, 0, 1, Qt::AlignTop);
    grid->addWidget(chkBeenden, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Command2);
    buttons->addWidget(Command3);
    grid->addLayout(buttons, 2, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    // The keyboard order starts at the buttons and reaches the checkbox last, although the
    // checkbox stands above them.
    setTabOrder(Command2, Command3);
    setTabOrder(Command3, chkBeenden);
    resize(420, 230);

    connect(Command2, &QPushButton::clicked, this, &frmVerknuepfung::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &QDialog::reject);
}

void frmVerknuepfung::Command2_Click()
{
    // Must come before shortcutLink, which builds the link from m_request. An accepted result says
    // that OK was pressed, not that the link exists, because accept also follows the error box.
    m_request.autoBeenden = chkBeenden->isChecked();
    QString error;
    // The old dialog closed silently after a failure, as if the shortcut were there.
    if (!shell::CreateShellLink(shortcutLink(m_request), &error))
        m_boxes.critical(QStringLiteral("Die Verknüpfung konnte nicht auf dem Desktop erstellt werden.\n\n") + error,
                         QStringLiteral("Vantrel"), this);
    accept();
}

void frmVerknuepfung::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    activateWindow();   // the keyboard goes to the dialog also where no window manager hands it over
    Command2->setFocus();    // first in the tab order
}

} // namespace vantrel::app::targets
