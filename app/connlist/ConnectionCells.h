#pragma once
#include "ConnectionRow.h"

#include "format/ProgramValues.h"

#include <QString>

namespace vantrel::app::connlist {

// How the cells are written: the switches of BuildColumns and the program values.
struct CellOptions {
    bool datenInMB = false;       // MyConnShowDataInBytes "0"
    bool dauerKurz = false;       // MyConnShortDurationFormat "1"
    float mwStFaktor = 1.19f;     // 1.19 Germany, 1.2 Austria
    format::ProgramValues values; // country, currency symbol, decimals
};

// The text of one cell (column code) of a row; empty for a code that has no text.
QString cellText(const ConnectionRow& row, const QString& code, const CellOptions& options);

// The fee without VAT (CTN): Austria / MwStFaktor; Germany / 1.16 before 2007, else / MwStFaktor.
Currency netFee(const ConnectionRow& row, const CellOptions& options);

// "#,#" etc. with the country's separators.
QString dataText(Currency bytes, bool inMB, int bLand);
// The total duration in words (DauerSummeText).
QString durationInWords(qint64 seconds);
// hh:mm:ss with as many hour digits as needed.
QString shortDuration(qint64 seconds);
// The tip text of a row (InfoTipps).
QString infoTipText(const std::optional<QString>& kategorien, const std::optional<QString>& kommentar);
inline QString infoTip(const ConnectionRow& row) { return infoTipText(row.kategorien, row.kommentar); }

// Totals of a read, as the status bar shows them.
struct ListTotals {
    int count = 0;                 // Verbindungsanzahl
    float fee = 0.0f, phone = 0.0f, provider = 0.0f;
    qint32 units = 0;
    qint32 duration = 0;
    Currency data;                 // DatenSumme
};

struct StatusPanels {
    QString panel1, panel2, panel3, panel4, panel4Tip, panel5;
    QString panel3Tip;   // the fee breakdown, shown with no selection
    bool operator==(const StatusPanels&) const = default;
};

// Panels 1 to 5 after a read (an empty list: "Keine Verbindungen vorhanden").
StatusPanels statusPanels(const ListTotals& totals, const format::ProgramValues& values);
// GebuehrenSummeText.
QString feeTotalText(const ListTotals& totals, const format::ProgramValues& values);

} // namespace vantrel::app::connlist
