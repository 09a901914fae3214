#pragma once
#include "ConnectionListReader.h"

#include "format/ProgramValues.h"
#include "types/OleDate.h"

#include <QString>

#include <vector>

class QPrinter;

namespace vantrel::app::connlist {

// One printed row: its key and the duration the list keeps for it.
struct PrintRow {
    OleDate beginn;
    qint32 dauer = 0;
};

// What one print run prints: the rows in list order (only the printed ones),
// the shown user's name (none for the Administrator) and the total duration text.
struct PrintJob {
    ListSource source;
    std::vector<PrintRow> rows;
    QString user;
    QString totalDurationText;
    format::ProgramValues values;
};

enum class PrintOutcome {
    Printed,
    PrinterError,     // the printer refused or the job was cancelled: "Der Druck wurde abgebrochen!"
    Failed,           // any other error while the document was built (a row not found ...)
    DatabaseFailed,   // the database could not be opened: nothing went to the printer
};

struct PrintResult {
    PrintOutcome outcome = PrintOutcome::Printed;
    QString detail;   // the error's description
    int pages = 0;
};

// The first page holds 55 rows, every further one 59.
inline constexpr int kFirstPageRows = 55;
inline constexpr int kFurtherPageRows = 59;

// Prints the paged table: title, captions, the rows, the page breaks and the
// closing line with the total duration and the fee total (summed in fixed point).
// On an error the job is aborted; a file the printer wrote is removed.
PrintResult printConnectionList(QPrinter& printer, const PrintJob& job);

// The message for an outcome other than Printed.
QString printFailureText(const PrintResult& result);

} // namespace vantrel::app::connlist
