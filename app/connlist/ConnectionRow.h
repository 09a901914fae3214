#pragma once
#include "types/Currency.h"
#include "types/OleDate.h"

#include <QString>

#include <optional>

namespace vantrel::app::connlist {

// One row of the connection list: the record's fields as read, the values the
// other parts of the list use by row (BeginnListe, EinheitenListe, DatenListe,
// DauerListe, the fee tag; InfoTipps is made when shown) and the running totals after this row.
// The values travel with the row whatever order the list shows.
struct ConnectionRow {
    bool baseFee = false;                 // no Ende: a monthly base fee
    OleDate beginn;
    OleDate ende;
    qint32 dauer = 0;                     // DauerListe: seconds, 0 for a base fee
    std::optional<QString> dauerStr;
    std::optional<qint64> einheiten;      // the field
    qint32 einheitenListe = 0;            // EinheitenListe
    float fee = 0.0f;                     // Gebühren as single: the tag, every fee cell and total
    std::optional<double> telefon;        // Telefongebühren
    std::optional<double> providerFee;    // Providergebühren
    QString provider;
    std::optional<QString> verbindung;
    std::optional<QString> kategorien;
    std::optional<QString> kommentar;
    QString ipAdresse;
    std::optional<Currency> datenGesamt, datenGesendet, datenEmpfangen;
    Currency datenListe;                  // DatenListe: DatenGesamt, 0 for a base fee
    bool marked = false;                  // Gekennzeichnet = 1
    // InfoTipps is made from kategorien and kommentar when shown (infoTip()):
    // building it for every row of a large read cost more than showing it.

    // Running totals over the rows up to this one, in list order.
    qint32 unitsRunning = 0;
    float feeRunning = 0.0f;
    Currency dataRunning;

    // Pictures: small 1 connection, 6 base fee, 9 marked; large 1-4 connection, 5 base fee.
    int smallImage = 1;
    int largeImage = 1;
};

} // namespace vantrel::app::connlist
