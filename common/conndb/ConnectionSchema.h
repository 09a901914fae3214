#pragma once
#include <vector>
#include <QString>

#include "db/TableDef.h"

// Field and table layouts of the connection database, in the order the steps append them.
namespace vantrel::conndb::schema {

// A field and whether the step puts an index (named like the field) on it.
struct Column {
    db::FieldDef field;
    bool indexed = false;
    bool primary = false;
};
using Columns = std::vector<Column>;

db::TableDef tableDef(const QString& name, const Columns& columns);
db::IndexDef indexFor(const Column& column);

// Verbindungen fields 1 to 9 (BuildNewDB itself).
Columns verbindungenBase();
Columns feiertage();
Columns budgets();
// BuildProviderDB
Columns verbindungenProvider();
Columns legacyProvider();           // Providername .. Grundgebühr (Grundgebühr without index)
Columns legacyProviderRates();      // Providername .. Zeiteinheit
// BuildCarrierDB
Columns verbindungenCarrier();
Columns carrier();
Columns tarifzonen();
Columns tarifzeiten();
// BuildCategoriesDB
Columns kategorien();
Columns ausfuehren();
// BuildProviderExtDB (Grundgebühr is handled apart: errors ignored)
Columns legacyProviderExt();
Columns legacyProviderRatesExt();
// BuildErinnerungenDB
Columns erinnerungen();
// BuildVerbindungenExtDB: Kommentar, DatenEmpfangen, DatenGesendet, DatenGesamt; index on DatenGesamt
Columns verbindungenExt();
// BuildVerbindungenExtDBVersion21
Columns verbindungenExt21();
// The data fields in the order BuildVerbindungenExtDBVersion25 re-types them.
QStringList dataFields();

namespace names {
inline const QString Verbindungen = QStringLiteral("Verbindungen");
inline const QString Feiertage = QStringLiteral("Feiertage");
inline const QString Budgets = QStringLiteral("Budgets");
inline const QString Kategorien = QStringLiteral("Kategorien");
inline const QString Ausfuehren = QStringLiteral("Ausführen");
inline const QString Erinnerungen = QStringLiteral("Erinnerungen");
inline const QString Provider = QStringLiteral("Provider");
inline const QString ProvidertarifeWerktage = QStringLiteral("Providertarife Werktage");
inline const QString ProvidertarifeWochenenden = QStringLiteral("Providertarife Wochenenden");
inline const QString Carrier = QStringLiteral("Carrier");
inline const QString Tarifzonen = QStringLiteral("Tarifzonen");
inline const QString TarifzeitenWerktage = QStringLiteral("Tarifzeiten Werktage");
inline const QString TarifzeitenWochenenden = QStringLiteral("Tarifzeiten Wochenenden");
inline const QString VNVersion = QStringLiteral("VNVersion");
inline const QString NextProviderVote = QStringLiteral("NextProviderVote");
inline const QString AlterTempField = QStringLiteral("AlterTempField");
}

} // namespace vantrel::conndb::schema
