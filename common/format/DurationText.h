#pragma once
#include <QString>
#include <QtGlobal>

namespace vantrel::format {

// A duration under an hour in words: "1 Minute,  1 Sekunde", "2 Minuten", "59 Sekunden"
// (comma and two blanks); 0 gives "". The counter's summary and the connection list's
// totals write it alike.
QString minutesAndSecondsText(qint64 seconds);

} // namespace vantrel::format
