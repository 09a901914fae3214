/*
 * Lets the user pick the first and last day of a custom period, hands it to the connection list
 * and stores it in the settings. The constructor places the controls at their design positions,
 * fills the pickers from the list's current period and lets layOut() enlarge what the real fonts
 * need. ok() and remove() carry the result back: both change the list's period, switch the shown
 * period, update the two stored keys and rebuild the list's menu before they accept. Cancelling
 * calls nothing on the list or the settings.
 */
#include "frmZeitraumBenutzerdefiniert.h"

#include "../shell/LogOnValues.h"
#include "ConnectionListQuery.h"
#include "frmVerbindungen.h"

#include "settings/SettingsStore.h"
#include "sys/Clock.h"
#include "sys/MessageBoxService.h"
#include "ui/CDateTimePicker32.h"
#include "ui/cFrame.h"

#include <QDateTimeEdit>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace vantrel::app::connlist {

namespace {

int periodPx(int twips)
{
    // Adding 7 before the integer division rounds to the nearest pixel for values of zero or more:
    // 612 twips give 619 / 15 = 41, where plain division would give 40.
    return (twips + 7) / 15;
}

QLabel* periodLabel(QWidget* parent, const QString& text, int l, int t, int w, int h)
{
    auto* lbl = new QLabel(text, parent);
    lbl->setGeometry(periodPx(l), periodPx(t), periodPx(w), periodPx(h));
    lbl->setWordWrap(true);
    lbl->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return lbl;
}

QString dayNumberText(const QDate& day)
{
    // Days count from 30 December 1899, the zero day of OLE dates, so 1 January 1900 is stored as
    // "2". The number is whole; no time of day is kept.
    return QString::number(QDate(1899, 12, 30).daysTo(day));
}

} // namespace

frmZeitraumBenutzerdefiniert::frmZeitraumBenutzerdefiniert(frmVerbindungen& list, settings::SettingsStore& settings,
                                                           const LogOnValues& values, const sys::Clock& clock,
                                                           sys::MessageBoxService& boxes, QWidget* parent)
    : QDialog(parent), m_list(list), m_settings(settings), m_values(values), m_boxes(boxes)
{
    setObjectName(QStringLiteral("frmZeitraumBenutzerdefiniert"));
    setWindowTitle(QStringLiteral("Anderer Zeitraum"));
    setFixedSize(periodPx(4905), periodPx(2565));
    // The three labels are not members. layOut() finds them again by object name, so a renamed
    // label must be renamed there too.
    periodLabel(this, QStringLiteral("Geben Sie einen Zeitraum zur Eingrenzung der anzuzeigenden Verbindungen an."), 345, 375,
          2760, 870)
        ->setObjectName(QStringLiteral("Label1"));
    periodLabel(this, QStringLiteral("Beginn:"), 345, 1365, 870, 225)->setObjectName(QStringLiteral("Label2"));
    periodLabel(this, QStringLiteral("Ende:"), 345, 1785, 870, 225)->setObjectName(QStringLiteral("Label3"));
    const auto button = [this](const QString& name, const QString& text, int l, int t) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setGeometry(periodPx(l), periodPx(t), periodPx(1236), periodPx(360));
        return b;
    };
    m_ok = button(QStringLiteral("Command1"), QStringLiteral("OK"), 3516, 168);
    m_cancel = button(QStringLiteral("Command2"), QStringLiteral("Abbrechen"), 3516, 612);
    m_delete = button(QStringLiteral("Command3"), QStringLiteral("Löschen"), 3528, 1536);
    m_ok->setDefault(true);
    // There is something to delete only when the list already has a custom period; the branch that
    // finds one below enables the button.
    m_delete->setEnabled(false);
    setTabOrder(m_ok, m_cancel);
    setTabOrder(m_cancel, m_delete);
    connect(m_ok, &QPushButton::clicked, this, &frmZeitraumBenutzerdefiniert::ok);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);   // also Esc
    connect(m_delete, &QPushButton::clicked, this, &frmZeitraumBenutzerdefiniert::remove);

    const bool normalFonts = m_values.fSmallFonts;   // normal-size system fonts take the first positions
    m_frame = std::make_unique<ui::cFrame>();
    m_start = std::make_unique<ui::CDateTimePicker32>();
    m_end = std::make_unique<ui::CDateTimePicker32>();
    // These are pixels, not twips. They are only starting values: layOut() takes the sizes of
    // frame and pickers as minimums.
    if (normalFonts) {
        m_frame->Create(this, 9, 5, 210, 155, QString());
        m_start->Create(this, 72, 87, 118, 22, false);
        m_end->Create(this, 72, 115, 118, 22, false);
    } else {
        m_frame->Create(this, 12, 7, 265, 193, QString());
        m_start->Create(this, 90, 109, 145, 25, false);
        m_end->Create(this, 90, 145, 145, 25, false);
    }
    // The frame shares its area with the labels and pickers, so it goes to the bottom of the
    // stacking order to keep them visible.
    m_frame->hWndFrame->lower();
    // Quoted characters are literal, so a Wednesday reads like "Mi, 05.03.2025". layOut() measures
    // a sample text of this shape; change both together.
    const QString picture = QStringLiteral("ddd',' dd'.'MM.yyyy");
    m_start->setDateTimeFormat(picture);
    m_end->setDateTimeFormat(picture);
    const QDate today = clock.now().date();
    const CustomPeriod custom = m_list.customPeriod();
    // Begin and end are checked separately. Without a custom period the pickers suggest the span
    // from three days ago to today.
    if (!custom.beginn.isValid()) {
        m_start->setDateTimeSelected(OleDate::fromDate(today.addDays(-3)));
    } else {
        m_start->setDateTimeSelected(OleDate::fromDate(custom.beginn));
        m_delete->setEnabled(true);
    }
    m_end->setDateTimeSelected(OleDate::fromDate(custom.ende.isValid() ? custom.ende : today));
    layOut();
}

void frmZeitraumBenutzerdefiniert::layOut()
{
    // The design's sizes assume other fonts: the pickers get the width their
    // longest date needs (weekday and year included), the labels their lines;
    // frame, buttons and dialog follow.
    QDateTimeEdit* start = m_start->hWnd();
    QDateTimeEdit* end = m_end->hWnd();
    auto* intro = findChild<QLabel*>(QStringLiteral("Label1"));
    auto* startLabel = findChild<QLabel*>(QStringLiteral("Label2"));
    auto* endLabel = findChild<QLabel*>(QStringLiteral("Label3"));
    QGroupBox* frame = m_frame->hWndFrame;
    // If a control is missing, the design's geometry simply stays as the constructor set it.
    if (!start || !end || !intro || !startLabel || !endLabel || !frame)
        return;
    const int gap = 6;
    const QFontMetrics fm = start->fontMetrics();
    const int widestDate = fm.horizontalAdvance(QStringLiteral("Mi, 00.00.0000"));
    // The size hint minus the width of the current text is what the picker needs around its text.
    // With a hint of 130, a text of 90 and a widest date of 96, the picker needs 96 + 40 = 136
    // pixels.
    const int pickerWidth = std::max({start->width(), start->sizeHint().width(),
                                      widestDate + start->sizeHint().width() - fm.horizontalAdvance(start->text())});
    const int pickerHeight = std::max(start->height(), start->sizeHint().height());
    const int labelWidth = std::max(startLabel->sizeHint().width(), endLabel->sizeHint().width());
    const int left = intro->x();
    const int pickerLeft = std::max(start->x(), left + labelWidth + gap);
    // QRect::right() is the last pixel inside, hence the + 1: a frame at 9 with width 210 ends at
    // 219. Wider pickers push this edge to the right, and the buttons follow it.
    const int frameRight = std::max(frame->geometry().right() + 1, pickerLeft + pickerWidth + 2 * gap);
    const int introWidth = frameRight - gap - left;
    intro->setGeometry(left, intro->y(), introWidth, intro->heightForWidth(introWidth));
    const int startTop = std::max(start->y(), intro->geometry().bottom() + 1 + 2 * gap);
    start->setGeometry(pickerLeft, startTop, pickerWidth, pickerHeight);
    end->setGeometry(pickerLeft, std::max(end->y() - start->y() + startTop, startTop + pickerHeight + gap), pickerWidth,
                     pickerHeight);
    for (const auto& [label, picker] : {std::pair{startLabel, start}, std::pair{endLabel, end}}) {
        label->setWordWrap(false);
        // The label is centred vertically on its picker, so both pickers must have their final
        // place before this loop.
        label->setGeometry(left, picker->y() + (pickerHeight - label->sizeHint().height()) / 2, labelWidth,
                           label->sizeHint().height());
    }
    frame->setGeometry(frame->x(), frame->y(), frameRight - frame->x(),
                       std::max(frame->height(), end->geometry().bottom() + 1 + 2 * gap - frame->y()));
    // The buttons right of the frame, as wide as their texts need.
    int buttonWidth = 0;
    // One width serves all three buttons, found in a first pass, so that they stay aligned in the
    // second.
    for (QPushButton* b : {m_ok, m_cancel, m_delete})
        buttonWidth = std::max({buttonWidth, b->width(), b->sizeHint().width()});
    const int buttonLeft = std::max(m_ok->x(), frameRight + 2 * gap);
    for (QPushButton* b : {m_ok, m_cancel, m_delete})
        b->setGeometry(buttonLeft, b->y(), buttonWidth, std::max(b->height(), b->sizeHint().height()));
    setFixedSize(std::max(width(), buttonLeft + buttonWidth + 2 * gap),
                 std::max(height(), frame->geometry().bottom() + 1 + 2 * gap));
}

// Defined here because the header only forward-declares the types held by the unique_ptr members,
// and deleting them needs the complete types.
frmZeitraumBenutzerdefiniert::~frmZeitraumBenutzerdefiniert() = default;

void frmZeitraumBenutzerdefiniert::ok()
{
    const QDate start = m_start->DateTimeSelected().date();
    const QDate end = m_end->DateTimeSelected().date();
    // Only the days are compared. An equal begin and end passes as a period of one day; a wrong
    // order keeps the dialog open with nothing stored.
    if (end < start) {
        m_boxes.warning(QStringLiteral("Das Enddatum kann nicht vor dem Beginndatum liegen!"), QString(), this);
        m_start->SetFocus();
        return;
    }
    // The dialog leaves the screen before the list switches its period; accept() at the end still
    // sets the result.
    hide();
    const QString cs = m_values.sSectionCurrentSettings;
    m_list.setCustomPeriod({start, end});
    m_settings.save(cs, QStringLiteral("MyConnCustomStartDate"), dayNumberText(start));
    // Despite its name this key holds the end day. remove() deletes the same two keys, so the
    // names must match in both methods.
    m_settings.save(cs, QStringLiteral("MyConnCustomStartEnd"), dayNumberText(end));
    m_list.BuildZeitraumPopupMenu();
    m_list.WechsleVerbindungszeitraum(customPeriodCaption({start, end}, m_values.bLand));
    accept();
}

void frmZeitraumBenutzerdefiniert::remove()
{
    // An empty period has invalid dates, which is what the constructor tests to decide whether
    // there is a custom period.
    m_list.setCustomPeriod({});
    m_list.WechsleVerbindungszeitraum(QStringLiteral("Meine Verbindungen der letzten 7 Tage"));
    const QString cs = m_values.sSectionCurrentSettings;
    m_settings.deleteKey(cs, QStringLiteral("MyConnCustomStartDate"));
    m_settings.deleteKey(cs, QStringLiteral("MyConnCustomStartEnd"));
    // The menu without the custom entry ("Anderer Zeitraum..." stays).
    m_list.BuildZeitraumPopupMenu();
    accept();
}

} // namespace vantrel::app::connlist
