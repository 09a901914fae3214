/*
 * Maps an area's name to the relative path of its help page through a fixed table.
 */
#include "AreaHelp.h"

#include <QHash>

namespace vantrel::app {

QString areaHelpPage(const QString& area)
{
    // Built once, on the first call, and kept for later ones. The keys must match the area names
    // exactly, including case and umlauts, so a new or renamed area needs its entry here.
    static const QHash<QString, QString> pages{
        {QStringLiteral("Vantrel-Startseite"), QStringLiteral("vnapp/startseite.htm")},
        {QStringLiteral("Verbindungsziele"), QStringLiteral("vnapp/verbindungsziele.htm")},
        {QStringLiteral("Verbindungsprotokoll"), QStringLiteral("vnapp/verbindungsprotokoll.htm")},
        {QStringLiteral("Kategorien"), QStringLiteral("vnapp/kategorien.htm")},
        {QStringLiteral("Budgets"), QStringLiteral("vnapp/budgets.htm")},
        {QStringLiteral("Tarife"), QStringLiteral("vnapp/tarife.htm")},
        {QStringLiteral("Tarifbewertungen"), QStringLiteral("vnapp/tarifbewertungen.htm")},
        {QStringLiteral("Verbindungskalender"), QStringLiteral("vnapp/verbindungskalender.htm")},
        {QStringLiteral("Monatsgrafik"), QStringLiteral("vnapp/monatsgrafik.htm")},
        {QStringLiteral("Tagesübersicht"), QStringLiteral("vnapp/tagesuebersicht.htm")},
        {QStringLiteral("Zielaufschlüsselung"), QStringLiteral("vnapp/zielaufschluesselung.htm")},
        {QStringLiteral("Hilfe"), QStringLiteral("index.htm")},
    };
    // An unknown name is not an error: "budgets" in lower case, for example, gets the general page
    // vnapp.htm.
    return pages.value(area, QStringLiteral("vnapp.htm"));
}

} // namespace vantrel::app
