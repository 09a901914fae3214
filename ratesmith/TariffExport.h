#pragma once
#include <QDate>
#include <QString>

#include "EditorState.h"
#include "ProviderStore.h"
#include "TariffEntries.h"
#include "format/LocaleTable.h"
#include "tariffile/TariffFile.h"

namespace vantrel::ratesmith {

// The export of "Exportieren...": the dialog's current entries and the
// tariff's stored periods and dial-in numbers as one exchange file.
class TariffExport {
public:
    TariffExport(const EditorState& state, const format::LocaleTable& table, const QDate& today)
        : m_state(state), m_table(table), m_today(today) {}

    // The `Provider` row of the file (41 fields). Throws db::DbError when a
    // free volume or data unit is no number (the export checks nothing first).
    tariffile::Row providerRow(const TariffEntries& e, const QString& name) const;
    // The row, the periods and the dial-in numbers (read from the provider database).
    tariffile::TariffFileContent content(const ProviderStore& store, const TariffEntries& e,
                                         const QString& name) const;

    // The file name for a tariff: the name with every character that a file
    // name cannot hold (or that would leave the folder) replaced, plus ".vnp".
    static QString fileName(const QString& name);
    // The notice after the export; `folder` without its final separator.
    static QString doneText(const QString& name, const QString& fileName, const QString& folder);
    static QString failureText(const QString& errorText);

private:
    const EditorState& m_state;
    const format::LocaleTable& m_table;
    QDate m_today;
};

} // namespace vantrel::ratesmith
