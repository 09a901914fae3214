/*
 * Shows one strip with two alternating sets of controls: filters by category, target and mark, or
 * a search term for the comments. showMode() swaps the sets and then calls layOutColumns(), which
 * also runs on every resize and derives each column from the real width of the one before it.
 * Event filters give two labels the behaviour of buttons: one clicks the check box, the other
 * emits closeClicked(). What the user enters is not evaluated here; the controls only hold it.
 */
#include "picFiltern.h"

#include <QCheckBox>
#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>

namespace vantrel::app::connlist {

namespace {

// Designed positions are in twips; 15 twips are a pixel.
QRect filterTwips(int left, int top, int width, int height)
{
    // Integer division drops the remainder: 516 twips become 34 pixels and 924 become 61.
    // layOutColumns() divides the same way, so its minimums match these places.
    return QRect(left / 15, top / 15, width / 15, height / 15);
}

QPixmap picture(const char* icon, int size)
{
    // QIcon may deliver a smaller pixmap than asked for if the picture has no larger one.
    return QIcon(QString::fromLatin1(icon)).pixmap(size, size);
}

constexpr int kCloseRightMargin = 8;

} // namespace

picFiltern::picFiltern(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("picFiltern"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    // The height is fixed at 72 pixels, so layOutColumns() has to fit the wrapped text into it;
    // only the width varies.
    setFixedHeight(1080 / 15);

    imgFiltern = new QLabel(this);
    imgFiltern->setObjectName(QStringLiteral("imgFiltern"));
    imgFiltern->setGeometry(filterTwips(180, 210, 600, 600));
    imgFiltern->setPixmap(picture(":/vnres/Filtern_16_XP", 40));
    // Lies inside the area of imgFiltern. Later siblings are stacked above earlier ones, so it
    // must be created after that picture to be seen on it.
    imgKategorienFilter = new QLabel(this);
    imgKategorienFilter->setObjectName(QStringLiteral("imgKategorienFilter"));
    imgKategorienFilter->setGeometry(filterTwips(285, 510, 240, 240));
    imgKategorienFilter->setPixmap(picture(":/vnres/DL_Kategorien", 16));
    imgSuchen = new QLabel(this);
    imgSuchen->setObjectName(QStringLiteral("imgSuchen"));
    imgSuchen->setGeometry(filterTwips(90, 210, 900, 585));
    imgSuchen->setAlignment(Qt::AlignCenter);
    imgSuchen->setPixmap(picture(":/vnres/Suchen_16_XP", 36));

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    // No text and no size yet: both depend on the mode and are set by showMode().
    Label1->move(1032 / 15, 228 / 15);
    cmbKategorien = new QComboBox(this);
    cmbKategorien->setObjectName(QStringLiteral("cmbKategorien"));
    // The inner line edit exists only once the box is editable, so this must precede the call to
    // lineEdit() below.
    cmbKategorien->setEditable(true);
    cmbKategorien->setInsertPolicy(QComboBox::NoInsert);
    // A screen reader reads a combo box by its text; the typed box inside says what it filters.
    cmbKategorien->lineEdit()->setAccessibleName(QStringLiteral("Nach folgender Kategorie filtern"));
    cmbKategorien->setGeometry(filterTwips(1032, 516, 2856, 330));
    lblVerbindungszielFilter = new QLabel(QStringLiteral("Nach folgendem Verbindungsziel filtern:"), this);
    lblVerbindungszielFilter->setObjectName(QStringLiteral("lblVerbindungszielFilter"));
    lblVerbindungszielFilter->move(4068 / 15, 228 / 15);
    lblVerbindungszielFilter->adjustSize();
    cmbVerbindungszielFilter = new QComboBox(this);
    cmbVerbindungszielFilter->setObjectName(QStringLiteral("cmbVerbindungszielFilter"));
    cmbVerbindungszielFilter->setEditable(true);
    cmbVerbindungszielFilter->setInsertPolicy(QComboBox::NoInsert);
    cmbVerbindungszielFilter->lineEdit()->setAccessibleName(QStringLiteral("Nach folgendem Verbindungsziel filtern"));
    cmbVerbindungszielFilter->setGeometry(filterTwips(4068, 516, 2856, 330));
    // A check box's own text cannot wrap: its text is a label beside it that clicks it.
    chkFilterGekennzeichnete = new QCheckBox(this);
    chkFilterGekennzeichnete->setObjectName(QStringLiteral("chkFilterGekennzeichnete"));
    chkFilterGekennzeichnete->setAccessibleName(QStringLiteral("Nur gekennzeichnete Verbindungen auflisten"));
    chkFilterGekennzeichnete->adjustSize();
    // The box is centred on the middle of its designed area: (348 + 282) / 15 = 42, less half its
    // real height. A box 16 pixels high starts at 34.
    chkFilterGekennzeichnete->move(7296 / 15, (348 + 564 / 2) / 15 - chkFilterGekennzeichnete->height() / 2);
    lblFilterGekennzeichnete = new QLabel(QStringLiteral("Nur gekennzeichnete Verbindungen auflisten"), this);
    lblFilterGekennzeichnete->setObjectName(QStringLiteral("lblFilterGekennzeichnete"));
    lblFilterGekennzeichnete->setWordWrap(true);
    lblFilterGekennzeichnete->setGeometry(chkFilterGekennzeichnete->geometry().right() + 4, 300 / 15, 150, 660 / 15);
    lblFilterGekennzeichnete->installEventFilter(this);
    txtSuchbegriff = new QLineEdit(this);
    txtSuchbegriff->setObjectName(QStringLiteral("txtSuchbegriff"));
    txtSuchbegriff->setAccessibleName(QStringLiteral("Suchbegriff in den Kommentaren"));
    txtSuchbegriff->setGeometry(filterTwips(1032, 516, 5472, 330));
    cmdSuchen = new QPushButton(QStringLiteral("Suchen"), this);
    cmdSuchen->setObjectName(QStringLiteral("cmdSuchen"));
    cmdSuchen->setGeometry(filterTwips(6528, 480, 924, 390));

    // The close "button": a grey cross, which moves a little while pressed.
    lblAusblendenFilter = new QLabel(QStringLiteral("✕"), this);
    lblAusblendenFilter->setObjectName(QStringLiteral("lblAusblendenFilter"));
    lblAusblendenFilter->setToolTip(QStringLiteral("Ausblenden"));
    lblAusblendenFilter->setAccessibleName(QStringLiteral("Ausblenden"));
    lblAusblendenFilter->setStyleSheet(QStringLiteral("color: grey;"));
    lblAusblendenFilter->setCursor(Qt::PointingHandCursor);
    lblAusblendenFilter->setAlignment(Qt::AlignCenter);
    lblAusblendenFilter->resize(396 / 15, 240 / 15);
    lblAusblendenFilter->installEventFilter(this);
    // Comes last because it touches nearly every control and measures the close label. The
    // explicit hide() keeps the panel from appearing together with its parent.
    showMode(false);
    hide();
}

void picFiltern::showMode(bool search)
{
    // The two lists must stay complementary: a new control that belongs to one mode goes into one
    // of them. Label1 and the cross are in neither, since both modes use them.
    for (QWidget* w : std::initializer_list<QWidget*>{imgFiltern, imgKategorienFilter, cmbKategorien, lblVerbindungszielFilter,
                                                       cmbVerbindungszielFilter, chkFilterGekennzeichnete,
                                                       lblFilterGekennzeichnete})
        w->setVisible(!search);
    for (QWidget* w : std::initializer_list<QWidget*>{imgSuchen, txtSuchbegriff, cmdSuchen})
        w->setVisible(search);
    Label1->setText(search ? QStringLiteral("Geben Sie einen Begriff an, nach dem in den Kommentaren gesucht werden soll:")
                           : QStringLiteral("Nach folgender Kategorie filtern:"));
    // Must happen before layOutColumns(), which starts the second column to the right of this
    // label.
    Label1->adjustSize();
    layOutColumns();
}

void picFiltern::layOutColumns()
{
    // The designed places hold in the designed fonts; in larger ones the boxes get
    // the height their text needs and a column moves right of a wider one before it.
    const int gap = 13;
    // Only the height follows the font; the width of each box stays as designed, and so does its
    // top edge.
    for (QWidget* box : std::initializer_list<QWidget*>{cmbKategorien, cmbVerbindungszielFilter, txtSuchbegriff})
        box->resize(box->width(), std::max(330 / 15, box->sizeHint().height()));
    cmdSuchen->resize(std::max(924 / 15, cmdSuchen->sizeHint().width()), std::max(390 / 15, cmdSuchen->sizeHint().height()));
    // The search box ends at 68 + 364 = 432, and half the gap adds 6, so the button starts at 438
    // rather than at the designed 435.
    cmdSuchen->move(std::max(6528 / 15, txtSuchbegriff->geometry().right() + 1 + gap / 2), cmdSuchen->y());
    // The right edge of what stands before decides. The category box ends at 68 + 190 = 258, and
    // 258 + 13 is exactly the designed 271; a wider label moves the column further right.
    const int second = std::max({4068 / 15, Label1->geometry().right() + 1 + gap, cmbKategorien->geometry().right() + 1 + gap});
    lblVerbindungszielFilter->move(second, lblVerbindungszielFilter->y());
    cmbVerbindungszielFilter->move(second, cmbVerbindungszielFilter->y());
    // Depends on the second column, so it is computed after that one has moved. In the designed
    // place 271 + 190 + 13 = 474 stays below 486, and 486 holds.
    const int third = std::max({7296 / 15, lblVerbindungszielFilter->geometry().right() + 1 + gap,
                                cmbVerbindungszielFilter->geometry().right() + 1 + gap});
    chkFilterGekennzeichnete->move(third, chkFilterGekennzeichnete->y());
    // The check box's text in two lines as designed, in more where the panel is narrow.
    const int textLeft = chkFilterGekennzeichnete->geometry().right() + 5;
    const int wanted = std::max(150, lblFilterGekennzeichnete->fontMetrics().horizontalAdvance(QStringLiteral("Nur gekennzeichnete")) + 8);
    // What remains between the check box and the cross, with its margin and 4 pixels of distance.
    // At a width of 700, a text starting at 510 and a cross of 26, this is 152.
    const int room = width() - textLeft - lblAusblendenFilter->width() - kCloseRightMargin - 4;
    // The text takes the width it wants if there is room and otherwise what is left, but not less
    // than 90. With less width it wraps into more lines.
    const int textWidth = std::max(90, std::min(wanted, room));
    const int textHeight = std::max(660 / 15, lblFilterGekennzeichnete->heightForWidth(textWidth));
    // A taller text moves up from the designed top at 20. In a height of 72, a text of 44 stays at
    // 20, one of 60 starts at 10, and the top does not go above 2.
    lblFilterGekennzeichnete->setGeometry(textLeft, std::max(2, std::min(300 / 15, height() - textHeight - 2)), textWidth,
                                          textHeight);
    lblAusblendenFilter->resize(std::max(396 / 15, lblAusblendenFilter->sizeHint().width()),
                                std::max(240 / 15, lblAusblendenFilter->sizeHint().height()));
}

void picFiltern::resizeEvent(QResizeEvent* event)
{
    // The cross stays at the right edge, wherever the designed one would fall.
    layOutColumns();
    // Runs after layOutColumns() because that may widen the cross, and its width decides the
    // position. At a panel width of 800 and a cross of 26 it stands at 766; it does not go left of
    // 586.
    lblAusblendenFilter->move(std::max(8796 / 15, width() - lblAusblendenFilter->width() - kCloseRightMargin), 36 / 15);
    QWidget::resizeEvent(event);
}

bool picFiltern::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lblFilterGekennzeichnete && event->type() == QEvent::MouseButtonRelease) {
        // click() acts like a click by the user: it toggles the box and emits its signals, and
        // does nothing while the box is disabled.
        chkFilterGekennzeichnete->click();
        return true;
    }
    if (watched == lblAusblendenFilter) {
        // In integers 12 / 15 is 0, so the shift is one pixel each way.
        const QPoint shift(12 / 15 + 1, 12 / 15 + 1);
        if (event->type() == QEvent::MouseButtonPress) {
            lblAusblendenFilter->move(lblAusblendenFilter->pos() + shift);
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            // Undoes the shift of the press first, so the cross returns to its place whether or
            // not the panel closes.
            lblAusblendenFilter->move(lblAusblendenFilter->pos() - shift);
            // The position is relative to the label. Letting go outside it cancels the click, as
            // with a real button.
            if (lblAusblendenFilter->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
                emit closeClicked();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vantrel::app::connlist
