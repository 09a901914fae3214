#pragma once
#include <optional>
#include <utility>
#include <vector>
#include <QDate>
#include <QString>

#include "EditorServices.h"
#include "EditorState.h"
#include "ProviderStore.h"
#include "TariffEntries.h"
#include "format/LocaleTable.h"

namespace vantrel::ratesmith {

// The notice a stored change sends to the caller's box.
inline constexpr const char* kTariffsChangedNotice = "INTERNET-TARIFE_AKTUALISIEREN";

// Pages of the properties dialog's tab strip (TabStrip1).
enum DialogTab { TabAllgemein = 0, TabAnmeldung = 1, TabGebuehren = 2, TabTarifzeiten = 3, TabFreiminuten = 4,
                 TabDatenvolumen = 5, TabErweitert = 6 };

// Why a save stopped: the message, the control to focus (its object name) and
// the tabs to select (-1 leaves a tab strip as it is).
struct SaveFault {
    QString message;
    EditorServices::Icon icon = EditorServices::Icon::Exclamation;
    QString title;                 // empty: "Vantrel"
    QString focus;
    int tab = -1;                  // TabStrip1
    int dayTab = -1;               // tabGebListe: 0 "Werktage", 1 "Wochenenden"
    bool endProgram = false;       // the separator checks end the editor
};

// Saving the properties dialog ("OK"): the checks in their order, then the
// row written in one transaction. A fault leaves the row as it was, the dialog
// open and sends no notice.
class TariffSave {
public:
    TariffSave(const EditorState& state, const format::LocaleTable& table, const QDate& today)
        : m_state(state), m_table(table), m_today(today) {}

    // The checks that need no database (separators, billing day, free minutes,
    // free volume, an empty period list); nullopt when they pass.
    std::optional<SaveFault> checkEntries(const TariffEntries& e, const QString& name, bool periodListEmpty) const;

    // The fields of the `Provider` row with their values, in the order they are
    // written; a data-volume field whose unit is none of the three is left out.
    std::vector<std::pair<QString, db::Value>> rowValues(const TariffEntries& e) const;

    // Opens the database, tests the periods' coverage (unless flat rate), asks
    // whether the used volume restarts when the billing day changed, and writes
    // the row in one transaction. nullopt when the row is stored.
    std::optional<SaveFault> write(const ProviderStore& store, const QString& name, TariffEntries& e,
                                   EditorServices& services) const;

    // Wizard mode: the row of a tariff the wizard has just added (no contract
    // data, the country of this desktop, SelbstAngelegtDatum).
    void setWizardMode(bool on) { m_wizard = on; }

    // The billing day D as the save reads it.
    static long long billingDay(const TariffEntries& e);

    // The German text of a database error: "Es ist folgendes Problem aufgetreten:" ...
    static QString problemText(int number, const QString& description);
    // Shows a database error of an editor step: a file held by another program
    // with `consequence` (what did not happen), any other with problemText.
    static void reportDatabaseError(EditorServices& services, const db::DbError& e, const QString& consequence);

private:
    const EditorState& m_state;
    const format::LocaleTable& m_table;
    QDate m_today;
    bool m_wizard = false;
};

} // namespace vantrel::ratesmith
