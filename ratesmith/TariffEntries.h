#pragma once
#include <QDate>
#include <QString>

#include "EditorState.h"
#include "ProviderStore.h"
#include "format/LocaleTable.h"
#include "types/OleDate.h"

namespace vantrel::ratesmith {

// Everything the properties dialog shows and the save reads, as the boxes hold
// it (texts as typed, options and check boxes as states). The form copies its
// controls into it and back; the rules work on it without a window.
struct TariffEntries {
    // "Allgemein"
    int land = 0;                       // cmbLand: 0 Deutschland, 1 Österreich, 2 Schweiz, 3 Anderes Land
    OleDate tarifstand;
    bool hasTarifstand = false;
    bool laeuftAus = false;             // chkLäuftAus
    bool nutzbarkeit = false;           // chkNutzbarkeit
    bool reichweiteBegrenzt = false;    // optReichweiteBegrenzt
    QString reichweite;                 // txtReichweiteBegrenzung
    QString servicetelefon, email, website;
    // "Anmeldung/Abrechnung"
    bool anmeldung = false;             // optAnmeldung
    QString anmeldegebuehr, mindestvertrag, anmeldeadresse;
    QString abschluss;                  // txtAbschluss
    QString abrechnung = QStringLiteral("Telefonrechnung");   // cmbAbrechnung's text
    // "Gebührenregeln"
    QString monatsgrundgebuehr, mindestumsatz, maximalgebuehr;
    QString verbindungsgrundgebuehr;    // in Cent / Rappen
    bool mitTelefongebuehren = true;    // chkMitTelefongebühren (never shown)
    // "Tarifzeiten"
    bool flatrate = false;              // optFlatrate
    bool feiertage = false;             // chkFeiertage
    // "Freiminuten"
    bool freistunden = false;           // chkFreistunden (else chkKeineFreistunden)
    QString freiStunden, freiMinuten, uebrigH, uebrigMin, uebrigSek;
    bool sekundengenau = false;         // chkFreiminutenSekundengenau
    // "Datenvolumen"
    bool basis1024 = true;              // optDatenvolumenAbrechnung1024
    int umfang = 0;                     // cmbDatenvolumenUmfang's position
    bool aufrunden = false;             // chkDatenvolumenAufrunden
    QString angefallen, angefallenUnit = QStringLiteral("MB");
    bool kontingent = false;            // chkDatenvolumenKontingent
    QString kontingentText, kontingentUnit = QStringLiteral("MB");
    QString einheitText, einheitUnit = QStringLiteral("MB");
    QString einheitGebuehren;
    bool gebuehrenInSmallUnit = true;   // cmbDatenvolumenEinheitGebührenWährung shows its second entry
    // services page (never shown; its values pass through)
    QString mailaccounts, webspace, newsserver, sonstige, einschraenkungen;
    bool kanalbuendelung = false;
    // "Erweitert"
    QString beschreibung;
};

// The entries a stored row shows at load (properties mode).
TariffEntries entriesFromRow(const ProviderRow& row, const EditorState& state, const format::LocaleTable& table);

} // namespace vantrel::ratesmith
