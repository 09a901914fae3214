/*
 * Wraps a date-time edit whose complete value, m_value, is kept apart from what the widget shows.
 * Program values go into m_value and are then pushed to the display; user edits come back through
 * dateTimeChanged, change only the parts the format shows, and go on to the change handler as an
 * OleDate. Weekday and month names are literals inside the Qt format, so it is rebuilt from
 * m_value when the date changes.
 */
#include "ui/CDateTimePicker32.h"

#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QLineEdit>

#include "format/LocaleTable.h"
#include "ui/PickerFormat.h"

namespace vantrel::ui {

// QDateTimeEdit that keeps the full value and renews the literal weekday and
// month names of its display format whenever the shown date changes.
class PickerEdit : public QDateTimeEdit {
public:
    explicit PickerEdit(QWidget* parent)
        : QDateTimeEdit(parent)
    {
        setLocale(QLocale(QLocale::German, QLocale::Germany));
        setDateTimeRange(QDateTime(QDate(1601, 1, 1), QTime(0, 0)), QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)));
        setTimeSpec(Qt::LocalTime);
        setKeyboardTracking(true);
        m_value = QDateTime(QDate::currentDate(), QTime::currentTime());
        m_value.setTime(QTime(m_value.time().hour(), m_value.time().minute(), m_value.time().second()));
        connect(this, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime& shown) { onEdited(shown); });
        applyFormat();
        showValue();
    }

    void setPickerFormat(const QString& format)
    {
        m_format = format;
        m_sections = pickerSections(format);
        applyFormat();
        showValue();
    }

    QDateTime value() const { return m_value; }
    std::function<void(const QDateTime&)> userChanged;

    void setValue(const QDateTime& value)
    {
        m_value = qBound(minimumDateTime(), value, maximumDateTime());
        applyFormat();
        showValue();
    }

private:
    void showValue()
    {
        // Keeps the dateTimeChanged signal raised here out of onEdited, which would take a program
        // value for a user edit and call the handler.
        m_updating = true;
        setDateTime(m_value);
        m_updating = false;
    }

    // Runs after m_value is set, because the names come from its date. An unchanged format is left
    // alone, since setting one rewrites the text and can lose the current section; that section is
    // restored if its index still exists.
    void applyFormat()
    {
        const QString qt = qtDisplayFormat(m_format, m_value.date(), format::currentLocaleTable());
        if (qt == displayFormat())
            return;
        const int section = currentSectionIndex();
        m_updating = true;
        setDisplayFormat(qt);
        m_updating = false;
        if (section >= 0 && section < sectionCount())
            setCurrentSectionIndex(section);
    }

    void onEdited(const QDateTime& shown)
    {
        if (m_updating)
            return;
        // Hidden parts keep their value: under "dd.MM.yyyy", 5 March 14:30 edited to 6 March
        // becomes 6 March 14:30.
        if (m_sections.date)
            m_value.setDate(shown.date());
        if (m_sections.time)
            m_value.setTime(QTime(shown.time().hour(), shown.time().minute(), shown.time().second()));
        // A new weekday or month name rewrites the text, so the typing position is put back.
        const int cursor = lineEdit()->cursorPosition();
        applyFormat();
        lineEdit()->setCursorPosition(cursor);
        if (userChanged)
            userChanged(m_value);
    }

    QString m_format;
    // Matches the empty m_format: until a format is set, edits change the date only.
    PickerSections m_sections = pickerSections(QString());
    QDateTime m_value;
    bool m_updating = false;
};

CDateTimePicker32::CDateTimePicker32() = default;

CDateTimePicker32::~CDateTimePicker32()
{
    delete m_edit.data();
}

void CDateTimePicker32::Create(QWidget* SourcehWnd, int lLeft, int lTop, int lWidth, int lHeight, bool fSmallStyle)
{
    auto* edit = new PickerEdit(SourcehWnd);
    edit->setObjectName(QStringLiteral("SysDateTimePick32"));
    edit->setCalendarPopup(!fSmallStyle);
    if (!fSmallStyle) {
        // Non-null only with the popup switched on above and date sections in the format, which
        // the constructor's default has.
        if (QCalendarWidget* calendar = edit->calendarWidget()) {
            calendar->setLocale(edit->locale());
            calendar->setFirstDayOfWeek(Qt::Monday);
            calendar->setGridVisible(false);
            calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        }
    }
    edit->setGeometry(lLeft, lTop, lWidth, lHeight);
    edit->userChanged = [this](const QDateTime& v) {
        if (m_changeHandler)
            m_changeHandler(OleDate::fromDateTime(v));
    };
    edit->show();
    m_edit = edit;   // an earlier picker stays with its parent, as before
}

void CDateTimePicker32::setDateTimeFormat(const QString& sformat)
{
    if (m_edit)
        m_edit->setPickerFormat(sformat);
}

OleDate CDateTimePicker32::DateTimeSelected() const
{
    if (!m_edit)
        return OleDate();
    return OleDate::fromDateTime(m_edit->value());
}

OleDate CDateTimePicker32::DateTimeSelectedWithoutSecond() const
{
    if (!m_edit)
        return OleDate();
    QDateTime v = m_edit->value();
    // Cut, not rounded: 14:37:52 reads as 14:37:00, and the picker itself keeps its seconds.
    v.setTime(QTime(v.time().hour(), v.time().minute(), 0));
    return OleDate::fromDateTime(v);
}

void CDateTimePicker32::setDateTimeSelected(OleDate dGiven)
{
    if (!m_edit)
        return;
    const QDateTime v = dGiven.toDateTime();   // to the second, milliseconds 0
    m_edit->setValue(v);
}

bool CDateTimePicker32::Enabled() const
{
    return m_edit && m_edit->isEnabled();
}

void CDateTimePicker32::setEnabled(bool fEnabled)
{
    if (m_edit)
        m_edit->setEnabled(fEnabled);
}

QDateTimeEdit* CDateTimePicker32::hWnd() const
{
    return m_edit.data();
}

void CDateTimePicker32::SetFocus()
{
    if (m_edit)
        m_edit->setFocus(Qt::OtherFocusReason);
}

void CDateTimePicker32::setVisible(bool fVis)
{
    if (m_edit)
        m_edit->setVisible(fVis);
}

bool CDateTimePicker32::Visible() const
{
    // False also while a parent is hidden, even after setVisible(true).
    return m_edit && m_edit->isVisible();
}

void CDateTimePicker32::setChangeHandler(std::function<void(OleDate)> handler)
{
    // Kept here and looked up at each change, so it can be set before or after Create; an empty
    // handler turns the calls off.
    m_changeHandler = std::move(handler);
}

QString CDateTimePicker32::text() const
{
    return m_edit ? m_edit->text() : QString();
}

} // namespace vantrel::ui
