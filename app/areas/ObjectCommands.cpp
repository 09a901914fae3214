/*
 * Maps a list command and the current area to an ObjectAction that describes what is to be done,
 * without doing it. objectAction picks the area first, then the command, and in the target area
 * also the list in front; small helpers fill in the fields that the chosen kind needs. A
 * combination without an entry ends in a default ObjectAction of kind None. No state is kept, so
 * equal arguments give equal actions, which can be compared with ==.
 */
#include "ObjectCommands.h"

namespace vantrel::app {

namespace {

using Kind = ObjectAction::Kind;

// A call carries form and method and leaves `list` empty. The names are plain strings, so a
// misspelt one compiles and shows up no earlier than when the action is carried out.
ObjectAction call(const char* form, const char* method)
{
    return {Kind::FormCall, QString::fromLatin1(form), QString::fromLatin1(method), {}};
}

// The counterpart for the main window's own list operations: `list` is the object name of the
// view, form and method stay empty.
ObjectAction onList(Kind kind, const char* list)
{
    return {kind, {}, {}, QString::fromLatin1(list)};
}

// The target window's method for the shown list: RAS, ISDN, Manuell.
ObjectAction byTargetList(const QString& aktiveListe, const char* ras, const char* isdn, const char* manuell)
{
    // A null method stands for a list without this command. It gives kind None, as does an unknown
    // list name, so no call with an empty method is produced.
    const char* method = aktiveListe == QLatin1String("RAS") ? ras
        : aktiveListe == QLatin1String("ISDN")               ? isdn
        : aktiveListe == QLatin1String("Manuell")            ? manuell
                                                             : nullptr;
    return method ? call("frmVerbindungsziele", method) : ObjectAction{};
}

} // namespace

// Names are compared exactly and the first matching area decides. "ToolSubKopieren" in "Budgets"
// enters the budget branch, matches nothing there and reaches the final return with kind None.
// "ToolSubEntfernen" in "Verbindungsziele" with "ISDN" gives
// frmVerbindungsziele.VerbindungISDNEntfernen.
ObjectAction objectAction(const QString& command, const QString& area, const QString& aktiveListe)
{
    const auto is = [&](const char* c) { return command == QLatin1String(c); };
    if (area == QLatin1String("Vantrel-Startseite")) {
        // Kinds that need no names are returned with the kind alone; the three strings stay empty.
        if (is("ToolSubAktualisieren")) return {Kind::StartPageRefresh};
        if (is("ToolSubAllesMarkieren")) return {Kind::StartPageSelectAll};
        if (is("ToolSubDrucken")) return {Kind::StartPagePrint};
        if (is("ToolSubKopieren")) return {Kind::StartPageCopy};
    } else if (area == QLatin1String("Verbindungsprotokoll")) {
        if (is("ToolSubAktualisieren")) return {Kind::ListRefresh};
        if (is("ToolSubAllesMarkieren")) return onList(Kind::SelectAll, "Liste");
        if (is("ToolSubMarkierungUmkehren")) return onList(Kind::InvertSelection, "Liste");
        if (is("ToolSubDrucken")) return call("frmVerbindungen", "VerbindungenDrucken");
        if (is("ToolSubEntfernen")) return call("frmVerbindungen", "VerbindungenLoeschen");
        if (is("ToolSubEigenschaften")) return call("frmVerbindungen", "EigenschaftenAnzeigen");
        if (is("ToolSubHinzufuegen")) return {Kind::NewConnection};
        if (is("ToolSubKopieren")) return call("frmVerbindungen", "Kopieren");
    } else if (area == QLatin1String("Verbindungsziele")) {
        if (is("ToolSubAktualisieren"))
            return byTargetList(aktiveListe, "ListeAktualisieren", "ListeISDNAktualisieren", "ListeManuellAktualisieren");
        if (is("ToolSubEntfernen"))
            return byTargetList(aktiveListe, "VerbindungRASEntfernen", "VerbindungISDNEntfernen", "VerbindungManuellEntfernen");
        if (is("ToolSubEigenschaften"))
            return byTargetList(aktiveListe, "VerbindungRASBearbeiten", "VerbindungISDNBearbeiten",
                                "VerbindungManuellBearbeiten");
        if (is("ToolSubHinzufuegen")) {
            // ISDN has to be caught before the lookup below, which has no method for it and would
            // answer with None, leaving the user without an explanation.
            if (aktiveListe == QLatin1String("ISDN"))
                return {Kind::IsdnAddMessage};
            return byTargetList(aktiveListe, "VerbindungRASHinzufuegen", nullptr, "VerbindungManuellHinzufuegen");
        }
        if (is("ToolSubUmbenennen")) {
            // Dial-up entries keep their names here.
            if (aktiveListe == QLatin1String("ISDN")) return onList(Kind::Rename, "ListeISDN");
            // With "RAS" neither test matches, and the command ends as None.
            if (aktiveListe == QLatin1String("Manuell")) return onList(Kind::Rename, "ListeManuell");
        }
    } else if (area == QLatin1String("Kategorien")) {
        if (is("ToolSubAktualisieren")) return call("frmKategorien", "KategorienlisteAktualisieren");
        if (is("ToolSubAllesMarkieren")) return onList(Kind::SelectAll, "Liste");
        if (is("ToolSubMarkierungUmkehren")) return onList(Kind::InvertSelection, "Liste");
        // These names are keys into the category window and must match it letter by letter,
        // however little they say.
        if (is("ToolSubEntfernen")) return call("frmKategorien", "Command3");
        if (is("ToolSubEigenschaften")) return call("frmKategorien", "cmdBearbeiten");
        if (is("ToolSubHinzufuegen")) return call("frmKategorien", "Command2");
        if (is("ToolSubUmbenennen")) return onList(Kind::Rename, "Liste");
    } else if (area == QLatin1String("Budgets")) {
        // Refreshing, adding, renaming and showing properties have no entry for budgets and give
        // None.
        if (is("ToolSubAllesMarkieren")) return onList(Kind::SelectAll, "Liste");
        if (is("ToolSubMarkierungUmkehren")) return onList(Kind::InvertSelection, "Liste");
        if (is("ToolSubEntfernen")) return call("frmBudgets", "BudgetsAeltereEntfernen");
    } else if (area == QLatin1String("Tarife")) {
        if (is("ToolSubAktualisieren")) return call("frmProvider", "ProviderlisteAktualisieren");
        if (is("ToolSubEntfernen")) return call("frmProvider", "ProviderEntfernen");
        if (is("ToolSubHinzufuegen")) return {Kind::NewTariff};
    } else if (area == QLatin1String("Tarifbewertungen")) {
        if (is("ToolSubAktualisieren")) return call("frmTarifbewertungen", "TarifbewertungenAktualisieren");
    }
    // Reached by an unknown area as well as by a known area without the command, so a new command
    // does nothing in an area until it gets a line there.
    return {};
}

QString isdnAddRefusedText()
{
    // The two carriage returns set the explanation apart from the refusal as a paragraph of its
    // own.
    return QStringLiteral("Verbindungsziele für die ISDN-CAPI-Überwachung können nicht manuell hinzugefügt werden!\r\r"
                          "Ein neues Verbindungsziel fügt Vantrel automatisch hinzu, wenn eine neue Verbindung durch die "
                          "ISDN-CAPI-Überwachung erkannt wird.");
}

QString printUnavailableText()
{
    return QStringLiteral("Drucken ist gegenwärtig nicht möglich.");
}

} // namespace vantrel::app
