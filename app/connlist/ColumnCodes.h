#pragma once
#include <QString>
#include <QStringList>

#include <vector>

namespace vantrel::app::connlist {

// One column of the connection list: its three-letter code (also the key of its
// header), texts, the end of its width key and its default width in pixels.
struct ColumnDef {
    const char* code;
    const char* header;        // header text in Germany and Austria (EUR and CTR differ by country)
    const char* chooserText;
    const char* widthKey;      // ConnectionListColumnWidth_ + this
    int defaultWidth;
    bool rightAligned;
    bool notInSwitzerland;     // CTR and CTN
};

// The 21 codes in the order of the column chooser's master list.
const std::vector<ColumnDef>& columnDefs();
const ColumnDef* columnDef(const QString& code);

// Header text of a column for a country (bLand 0, 1, 2).
QString columnHeader(const ColumnDef& column, int bLand);
QString columnWidthKey(const ColumnDef& column);

inline constexpr const char* kDefaultColumnList = "-DAT-BEG-END-DUR-UNT-EUR-ISP-DST-DTC-CAT";

// Reads a ColumnCodeList: length / 4 groups, the code of group i at 4·i + 1
// (from 0), codes not in the table skipped, CTR and CTN skipped in Switzerland.
// A code given twice is kept once (only hand-edited settings hold that).
QStringList parseColumnCodeList(const QString& list, int bLand);
QString joinColumnCodeList(const QStringList& codes);

} // namespace vantrel::app::connlist
