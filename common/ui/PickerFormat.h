#pragma once
#include <QDate>
#include <QString>

#include "format/LocaleTable.h"

namespace vantrel::ui {

// The picker's own format syntax ("ddd',' dd'.'MM.yyyy", "dd.MM.yyyy  HH:mm:ss")
// turned into a QDateTimeEdit display format. Weekday and month names are our
// own German ones ("Mo", "Mrz"), so they go in as literal text for the shown
// date and must be renewed when the date changes. An empty format is the
// country's short date.
//   d dd        day            ddd dddd  weekday name (short, full)
//   M MM        month          MMM MMMM  month name (short, full)
//   y yy        two-digit year yyy yyyy yyyyy  four-digit year
//   h hh        12-hour        H HH      24-hour
//   m mm        minute         s ss      second
//   t tt        AM/PM          'text'    literal ('' is one quote)
// Any other character is shown as it is.
QString qtDisplayFormat(const QString& pickerFormat, const QDate& shownDate, const format::LocaleTable& table);

// Which parts of a value a picker format shows.
struct PickerSections {
    bool date = false;
    bool time = false;
};
PickerSections pickerSections(const QString& pickerFormat);

} // namespace vantrel::ui
