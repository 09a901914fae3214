#pragma once
#include <QString>

#include "EditorServices.h"
#include "ProviderStore.h"

namespace vantrel::ratesmith {

// Renaming a tariff through the editable name box (on leaving it, and first
// thing of the save).
struct RenameResult {
    enum class Outcome { Unchanged, Restored, Cancelled, Duplicate, Failed, Renamed };
    Outcome outcome = Outcome::Unchanged;
    QString name;          // the tariff's name afterwards (new name only when renamed)
    QString boxText;       // what the name box shows afterwards
    bool selectBox = false;   // focus the box and select its text (a name already in use)
};

class TariffRename {
public:
    // `name` is the name the dialog edits, `loaded` the name the rows are stored
    // under, `typed` the box's text. Asks, checks and renames in one transaction.
    static RenameResult run(const ProviderStore& store, const QString& name, const QString& loaded,
                            const QString& typed, EditorServices& services);
};

} // namespace vantrel::ratesmith
