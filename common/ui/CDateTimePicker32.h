#pragma once
#include <functional>

#include <QDateTime>
#include <QPointer>
#include <QString>

#include "types/OleDate.h"

class QDateTimeEdit;
class QWidget;

namespace vantrel::ui {

class PickerEdit;

// A date-time picker that a form creates at run time on one of its widgets.
// One instance owns one picker; it is destroyed with the instance. Members
// before Create() do nothing (reads give the zero date).
// Range 1 Jan 1601 to 31 Dec 9999; values to the second. The shown format
// decides only what is shown: the parts it hides (the time of a date-only
// format) keep the value that was set.
class CDateTimePicker32 {
public:
    CDateTimePicker32();
    ~CDateTimePicker32();
    CDateTimePicker32(const CDateTimePicker32&) = delete;
    CDateTimePicker32& operator=(const CDateTimePicker32&) = delete;

    // fSmallStyle: spin buttons instead of the drop-down calendar. Position and
    // size in pixels of the parent. A second Create makes a new picker and
    // keeps only that one.
    void Create(QWidget* SourcehWnd, int lLeft, int lTop, int lWidth, int lHeight, bool fSmallStyle);

    // The picker's format syntax: "ddd',' dd'.'MM.yyyy", "dd.MM.yyyy  HH:mm:ss";
    // empty is the short date.
    void setDateTimeFormat(const QString& sformat);

    OleDate DateTimeSelected() const;
    OleDate DateTimeSelectedWithoutSecond() const;
    void setDateTimeSelected(OleDate dGiven);

    bool Enabled() const;
    void setEnabled(bool fEnabled);
    QDateTimeEdit* hWnd() const;   // nullptr before Create
    void SetFocus();
    void setVisible(bool fVis);
    bool Visible() const;

    // The text the picker shows (empty before Create).
    QString text() const;

    // Called when the user changes the value (typing, spinning, calendar);
    // values set by the program do not call it.
    void setChangeHandler(std::function<void(OleDate)> handler);

private:
    QPointer<PickerEdit> m_edit;
    std::function<void(OleDate)> m_changeHandler;
};

} // namespace vantrel::ui
