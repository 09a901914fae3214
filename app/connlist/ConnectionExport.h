#pragma once
#include "ConnectionListReader.h"

#include "types/OleDate.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>
#include <vector>

namespace vantrel::app::connlist {

// One row of the list as the export sees it: its key, the duration the list
// keeps for it (ZeilenDauer) and whether it is selected.
struct ExportRow {
    OleDate beginn;
    qint32 dauer = 0;
    bool selected = false;
};

// The two files written from the list: the export file of the export dialog
// (22 columns, 20 in Switzerland, "." decimals) and VNExport.csv for the
// spreadsheet program (17 columns, 15 in Switzerland).
enum class ExportKind { DataExport, Spreadsheet };

struct ExportFormat {
    ExportKind kind = ExportKind::DataExport;
    int bLand = 0;
    bool dauerKurz = false;          // KurzesDauerformat
    float nettoFaktor = 1.19f;       // NettoFaktor (a single, as the list keeps it)
    QString separator = QStringLiteral(",");
    // The spreadsheet's semicolon variant writes the country's decimal separator.
    bool localDecimals = false;
};

// A failure that stops an export: nothing is left at the target.
class ExportError : public std::runtime_error {
public:
    ExportError(int number, const QString& description);
    int number() const { return m_number; }
    QString description() const { return m_description; }

private:
    int m_number;
    QString m_description;
};

// The titles of the file's first line.
QStringList exportHeader(ExportKind kind, int bLand);

// A field between quotes; quotes inside are doubled and line breaks become blanks
// (CR LF two, a lone CR or LF one), so every value stays one field of one line.
QString quotedField(const QString& value);
// The fields joined by the separator, ended by CR LF, in code page 1252.
QByteArray exportLine(const QStringList& fields, const QString& separator);

// Writes the file: the header line, then one line per row (every row, or the
// selected ones), each record read afresh from the list's database by its key.
// A row whose record is gone is left out. Written to a temporary file that
// replaces `path` only when everything was written; any failure throws
// ExportError and leaves `path` as it was. Returns the number of rows written.
int writeConnectionExport(const ListSource& source, const QString& path, const ExportFormat& format,
                          const std::vector<ExportRow>& rows, bool allRows);

// The clipboard text of the selected rows: the list's cell texts joined by
// " ; ", every line ended by CR LF. `cell(row, column)`.
QString clipboardText(const std::vector<int>& selectedRows, int columns,
                      const std::function<QString(int, int)>& cell);

// The per-user folder of throw-away files (VNExport.csv): created with mode
// 0700; one that belongs to another user or is open to others is refused.
QString privateTempFolder(QString* error);

} // namespace vantrel::app::connlist
