#pragma once
#include <optional>
#include <QDateTime>
#include <QString>

#include "types/OleDate.h"

namespace vantrel::format {

// Jet date literal "#mm/dd/yyyy#" (slashes whatever the country writes).
QString SqlDatum(const QDate& date);
QString SqlDatum(OleDate date);
// From a date text read by the country's date rules ("03.02.2004", "3.2.04",
// "03.02.2004 18:30:15", also ISO "2004-02-03"). An unreadable text gives ""
// rather than a literal of some other day.
QString SqlDatum(const QString& dateText);

// A date text read the way the program reads typed dates: d.m.yyyy or d.m.yy
// (two-digit years 30..99 are 19xx, 00..29 are 20xx), optional time h:m[:s];
// ISO yyyy-mm-dd[ hh:mm[:ss]] too. nullopt when the text is no valid date.
std::optional<QDateTime> parseDateText(const QString& text);

} // namespace vantrel::format
