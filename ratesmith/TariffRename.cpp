/*
 * Carries out a rename typed into the name box: the trimmed text is compared with the current
 * name, the user confirms, the store renames, and only then are the services told. The
 * RenameResult of each way out says which name holds from then on and what the box shows; before
 * the confirmation nothing is written.
 */
#include "TariffRename.h"

#include "TariffSave.h"

namespace vantrel::ratesmith {

RenameResult TariffRename::run(const ProviderStore& store, const QString& name, const QString& loaded,
                               const QString& typed, EditorServices& services)
{
    const QChar CR(13);
    RenameResult r;
    // This preset serves the exits that change nothing, so the box falls back to the old name.
    r.name = name;
    r.boxText = name;
    const QString wanted = typed.trimmed();
    // The comparison is case-sensitive, so a change of case alone counts as a rename; added outer
    // spaces do not.
    if (wanted == name) {
        r.outcome = RenameResult::Outcome::Unchanged;
        return r;
    }
    if (wanted.isEmpty()) {
        r.outcome = RenameResult::Outcome::Restored;
        return r;
    }
    if (!services.confirmOkCancel(QStringLiteral("Der Name des Tarifs wird jetzt von '") + name
                                  + QStringLiteral("' in '") + typed + QStringLiteral("' geändert."))) {
        services.message(QStringLiteral("Der Name des Tarifs wurde nicht geändert."), EditorServices::Icon::None);
        r.outcome = RenameResult::Outcome::Cancelled;
        return r;
    }
    try {
        // `loaded` holds the rows; a name that differs only in case is no duplicate of itself.
        if (!store.rename(loaded, wanted)) {
            services.message(QStringLiteral("Es ist bereits ein Tarif mit Namen '") + wanted
                                 + QStringLiteral("' vorhanden!") + CR
                                 + QStringLiteral("Wählen Sie einen anderen Namen für den Tarif."),
                             EditorServices::Icon::Critical);
            r.outcome = RenameResult::Outcome::Duplicate;
            r.name = loaded;
            r.boxText = loaded;
            r.selectBox = true;
            return r;
        }
    } catch (const db::DbError& e) {
        TariffSave::reportDatabaseError(services, e, QStringLiteral("Der Name des Tarifs wurde nicht geändert."));
        r.outcome = RenameResult::Outcome::Failed;
        r.name = loaded;
        r.boxText = loaded;
        return r;
    }
    // Reached only when rename returned true without throwing.
    services.tariffRenamed(loaded, wanted);
    r.outcome = RenameResult::Outcome::Renamed;
    r.name = wanted;
    r.boxText = wanted;
    return r;
}

} // namespace vantrel::ratesmith
