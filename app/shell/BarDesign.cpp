/*
 * Builds the fixed table of bands and tools that describes the main window's menus and bars. Small
 * helpers turn literals into tool and band values, flag helpers wrap around a finished tool, and
 * makeDesign lines the results up in the window's order. barDesign runs that once and afterwards
 * hands out the same read-only table. A tool name may stand in several bands with its own caption,
 * picture and flags in each, so a row is identified by band name plus tool name. Submenus are
 * linked by band name, and BarSwitches.cpp finds rows by these names too, so a rename has to be
 * made in all of these places together.
 */
#include "BarDesign.h"

namespace vantrel::app {

namespace {

// Appends the blanks after decoding, so the count is in characters and not in UTF-8 bytes. For
// example, "&Optionen..." has 12 characters and pad with 11 returns 23. The blanks become part of
// the stored caption, so code that compares or reuses such a caption has to allow for them.
QString pad(const char* text, int blanks)
{
    return QString::fromUtf8(text) + QString(blanks, QLatin1Char(' '));
}

// Takes a caption that is already a QString, which is what pad returns. Kind and flags keep the
// defaults of ToolDesign, that is a visible, enabled, unchecked button without a submenu. The
// trailing arguments are positional: a tool with a picture but no tooltip has to pass "" for the
// tooltip, otherwise the picture name compiles without complaint and ends up as the tooltip.
ToolDesign button(const char* name, const QString& caption, const char* tooltip = "", const char* picture = "",
                  const char* disabledPicture = "")
{
    ToolDesign t;
    t.name = QString::fromUtf8(name);
    t.caption = caption;
    t.tooltip = QString::fromUtf8(tooltip);
    t.picture = QString::fromUtf8(picture);
    t.disabledPicture = QString::fromUtf8(disabledPicture);
    return t;
}
// Overload for plain literals. It decodes the caption and passes a QString on, which selects the
// overload above and so does not call itself again. UTF-8 decoding matters for names as well as
// captions: "tlTagesübersicht" read as Latin-1 would get two characters for the ü and no longer
// match a lookup that decodes it properly.
ToolDesign button(const char* name, const char* caption, const char* tooltip = "", const char* picture = "",
                  const char* disabledPicture = "")
{
    return button(name, QString::fromUtf8(caption), tooltip, picture, disabledPicture);
}
// Separators get a name of their own although they show no text, so that a single one can be
// addressed within its band. Code that walks a band has to check the kind, because separators come
// back among the buttons.
ToolDesign sep(const char* name)
{
    ToolDesign t;
    t.name = QString::fromUtf8(name);
    t.kind = ToolKind::Separator;
    return t;
}
// A spacer differs from a separator in that it can carry a caption, such as the line "____"
// between groups of the data bar. Its kind keeps it out of loops that handle buttons only, as
// AnpassenOutlookBar does.
ToolDesign spacer(const char* name, const char* caption)
{
    ToolDesign t;
    t.name = QString::fromUtf8(name);
    t.kind = ToolKind::Spacer;
    t.caption = QString::fromUtf8(caption);
    return t;
}
// This and the next helpers take the tool by value, set one field and return the copy, so they can
// be nested in any order. hidden(checked(button(...))) yields a tool with both flags set, and
// neither call resets what the other did.
ToolDesign hidden(ToolDesign t)
{
    t.hidden = true;
    return t;
}
ToolDesign disabled(ToolDesign t)
{
    t.disabled = true;
    return t;
}
ToolDesign checked(ToolDesign t)
{
    t.checked = true;
    return t;
}
// Stores the name of the band to open, not a pointer, so the popup may be defined further down in
// the table. Nothing here checks that the name exists: a typing error compiles and leaves a tool
// whose submenu matches no band.
ToolDesign opens(ToolDesign t, const char* band)
{
    t.submenu = QString::fromUtf8(band);
    return t;
}
// The braces fill BandDesign in its declaration order (name, kind, caption, tools), so reordering
// the fields of that struct means changing this line too. The tool list arrives by value and is
// moved into the band.
BandDesign band(const char* name, BandKind kind, const char* caption, std::vector<ToolDesign> tools)
{
    return BandDesign{QString::fromUtf8(name), kind, QString::fromUtf8(caption), std::move(tools)};
}

// The order of the push_back calls is the order of the bands, and the order inside a brace list is
// the order of the tools. To move something on screen, move its row; the numbers in separator
// names have no influence.
std::vector<BandDesign> makeDesign()
{
    std::vector<BandDesign> d;
    // Each menu title is a button that opens a popup band defined further down. The ampersand
    // marks the keyboard mnemonic in the usual Qt way, so "E&xtras" answers to Alt+X and "&?" to
    // the question mark.
    d.push_back(band("bdMenubar", BandKind::MenuBar, "Menüleiste", {
        opens(button("tlMenuDatei", "&Datei"), "bdMenuDatei"),
        opens(button("tlMenuBearbeiten", "&Bearbeiten"), "bdMenuBearbeiten"),
        opens(button("tlMenuAnsicht", "&Ansicht"), "bdMenuAnsicht"),
        opens(button("tlMenuWechselnZu", "&Wechseln zu"), "bdMenuWechselnZu"),
        opens(button("tlMenuExtras", "E&xtras"), "bdMenuExtras"),
        opens(button("tlMenuHilfe", "&?"), "bdMenuHilfe"),
    }));
    // Tools that belong to particular areas start hidden here and keep their position among the
    // others, so showing one later needs no insertion. The blanks around captions such as " Zurück
    // " are part of the stored text; BarSwitches.cpp trims them when it turns a caption into a
    // tooltip. Separators run 1, 2, 3, 5, 4, which is the intended reading of the list as it
    // stands, since position alone counts.
    d.push_back(band("bdToolbarMain", BandKind::ToolBar, "Symbolleiste", {
        disabled(button("tlZurueck", " Zurück ", "", "Zurueck_16_XP", "Zurueck_Deaktiviert_16_XP")),
        disabled(button("tlVorwaerts", "Vorwärts", "", "Vorwaerts_16_XP", "Vorwaerts_Deaktiviert_16_XP")),
        disabled(button("tlAbbrechen", "Abbrechen", "", "Abbrechen_16_XP", "Abbrechen_Deaktiviert_16_XP")),
        hidden(button("tlVerbindenToolbar", "Verbinden", "", "Starten_16_XP", "Starten_Deaktiviert_16_XP")),
        sep("sepToolbarMain1"),
        button("tlHinzufuegen", "Hinzufügen", "", "Hinzufuegen_16_XP"),
        button("tlBearbeiten", "Bearbeiten", "", "Bearbeiten_16_XP"),
        button("tlEntfernen", " Löschen ", "", "Loeschen_16_XP"),
        hidden(button("tlEigenschaftenToolbar", "Eigenschaften", "", "Eigenschaften_16_XP",
                      "Eigenschaften_Deaktiviert_16_XP")),
        sep("sepToolbarMain2"),
        hidden(button("tlTarifbewertungenAufraeumen", "Aufräumen")),
        hidden(button("tlVerknuepfungToolbar", "Verknüpfung",
                      "Erstellt eine Verknüpfung mit dem markierten Verbindungsziel auf dem Desktop",
                      "Verknuepfung_16_XP", "Verknuepfung_Deaktiviert_16_XP")),
        sep("sepToolbarMain3"),
        button("tlOptionenToolbar", "Optionen", "", "Optionen_16_XP"),
        hidden(button("tlInternettarifKennzeichnen", "Kennzeichnen", "", "Kennzeichnen_16_XP")),
        hidden(button("tlInternettarifFilter", " Filtern ", "", "Filtern_16_XP")),
        hidden(button("tlInfoleiste", "Infoleiste", "", "Info_16_XP")),
        hidden(button("tlTarifgrafik", "Tarifgrafik", "", "Tarifgrafik_16_XP")),
        hidden(button("tlKategorienFilter", "  Filtern  ", "Filtern nach Kategorie/Verbindungsziel", "Filtern_16_XP")),
        hidden(button("tlKommentarSuchen", " Suchen ", "Suchen nach Kommentar", "Suchen_16_XP")),
        hidden(button("tlSendenAnExcel", "Senden an", "Senden an Microsoft Excel", "Excelexport_16_XP")),
        sep("sepToolbarMain5"),
        hidden(button("tlSpalten", " Spalten ", "", "Spaltenauswahl_16_XP")),
        sep("sepToolbarMain4"),
        button("tlHilfe", "   Hilfe   ", "", "Hilfe_16_XP"),
    }));
    {
        // The address field is filled in by hand because the helpers above cover buttons,
        // separators and spacers but not a text box. The inner block keeps the temporary out of
        // the rest of the function.
        ToolDesign address;
        address.name = QStringLiteral("tlAdressleiste");
        address.kind = ToolKind::TextBox;
        address.caption = QStringLiteral("Adresse:");
        address.tooltip = QStringLiteral("Geben Sie eine Adresse (URL) für die Anzeige im Browserbereich ein");
        d.push_back(band("bdAdressbar", BandKind::ToolBar, "Adresse:", {address}));
    }
    // The data bar itself holds no tools. Its buttons stand in the two DataBarPage bands that
    // follow, so code that looks for a data-bar tool has to search those bands and not this one.
    d.push_back(band("bdOutlookBar", BandKind::DataBar, "", {}));
    // The tooltips of this page are also the source from which AddHideDataBarToolTips restores
    // them, so editing one here changes what comes back later. The buttons all start visible; just
    // the two spacers tlDummy and spacerHauptbereiche2 are hidden.
    d.push_back(band("bdHauptbereiche", BandKind::DataBarPage, "Hauptbereiche", {
        hidden(spacer("tlDummy", "")),
        button("tlVNHeute", "Vantrel-\r\nStartseite", "Gesamtüberblick anzeigen", "DL_VNHeute"),
        disabled(spacer("spacerHauptbereiche1", "____")),
        button("tlVerbindungsziele", "Verbindungsziele", "Festlegen, mit welchen Tarifen aufgezeichnet wird, und mehr",
               "DL_Verbindungsziele"),
        button("tlVerbindungen", "Verbindungsprotokoll", "Bisher aufgezeichnete Verbindungen auflisten",
               "DL_Verbindungen"),
        button("tlProvider", "Tarife", "Verfügbare Anbieter und Tarife auflisten und begutachten ", "DL_Provider"),
        button("tlBudgets", "Budgets", "Finanzielle Grenzen festlegen und kontrollieren", "DL_Budgets"),
        hidden(spacer("spacerHauptbereiche2", "____")),
        button("tlVerbindungskalender", "Verbindungskalender", "Ansehen, zu welchen Tageszeiten Sie online waren",
               "DL_Verbindungskalender"),
        button("tlMonatsgrafik", "Monatsgrafik", "Gebühren und Onlinezeit im Monatsverlauf kontrollieren",
               "DL_Monatsgrafik"),
        button("tlTagesübersicht", "Tagesübersicht", "Summen zu jedem Tag auflisten", "DL_Tagesuebersicht"),
    }));
    // Three of the ten buttons start visible: tlTarifbewertungen, tlKategorien and
    // tlZielaufschluesselung. The same three make up this page's rows in the tooltip list of
    // BarSwitches.cpp. A button made visible here by default needs a row there as well if its
    // tooltip is to be switched along with the others.
    d.push_back(band("bdWeitereBereiche", BandKind::DataBarPage, "Weitere Bereiche", {
        hidden(button("tlSpezialtarife", "Telekom-Spezialtarife", "Genutzte Spezialtarife der Deutschen Telekom festlegen",
                      "DL_Spezialtarife")),
        hidden(button("tlTarifmodelle", "Tarifmodelle", "Genutztes Tarifmodell der Telekom festlegen", "DL_Tarifmodelle")),
        button("tlTarifbewertungen", "Tarifbewertungen", "Sehen, wie andere Nutzer ihre Internet-Tarife bewertet haben",
               "DL_Tarifbewertungen"),
        hidden(button("tlTarifneuigkeiten", "Tarifneuigkeiten", "", "DL_Tarifneuigkeiten")),
        hidden(button("tlTarifratgeber", "Tarifratgeber", "", "DL_Tarifratgeber")),
        hidden(button("tlErinnerungen", "Online-Erinnerungen", "An Ereignisse und Aufgaben im Internet erinnern lassen",
                      "DL_Erinnerungen")),
        button("tlKategorien", "Kategorien", "Schlüsselwörter zum Aufgliedern Ihrer Verbindungen definieren",
               "DL_Kategorien"),
        button("tlZielaufschluesselung", "Zielaufschlüsselung",
               "Auswerten, welche Verbindungsziele wie oft genutzt wurden", "DL_Zielaufschluesselung"),
        hidden(button("tlTarifnutzung", "Tarifnutzung", "Ermitteln, welche Telefontarife wie oft genutzt wurden",
                      "DL_Tarifnutzung")),
        hidden(button("tlCarrier", "Telefontarife", "Telefontarife beliebiger Telefongesellschaften hinzufügen",
                      "DL_Carrier")),
    }));
    // The popup tools follow the toolbar's naming only in part: tlDrucken has no toolbar place,
    // while the properties entry is tlEigenschaften here and tlEigenschaftenToolbar there. A
    // change meant for both places therefore has to name both tools.
    d.push_back(band("bdMenuDatei", BandKind::Popup, "Datei", {
        opens(button("tlNeu", "&Neu"), "bdMenuDateiNeu"),
        sep("sepMenuDatei1"),
        button("tlDatensicherung", "Daten &sichern...", "", "Sichern_16_XP"),
        button("tlDatenimport", pad("Daten impor&tieren...", 8)),
        button("tlDatenexport", "Daten e&xportieren..."),
        sep("sepMenuDatei2"),
        button("tlDrucken", "&Drucken...", "", "Drucken_16_XP", "Drucken_Deaktiviert_16_XP"),
        sep("sepMenuDatei3"),
        disabled(opens(button("tlSendenAn", "S&enden an"), "bdMenuDateiSendenAn")),
        disabled(button("tlEigenschaften", "E&igenschaften", "", "Eigenschaften_16_XP", "Eigenschaften_Deaktiviert_16_XP")),
        sep("sepMenuDatei4"),
        button("tlSchliessen", "Sch&ließen", "", "Schliessen_16_XP"),
        hidden(button("tlAbmelden", "&Abmelden...")),
        button("tlBeenden", "Vantrel &beenden"),
    }));
    d.push_back(band("bdMenuDateiNeu", BandKind::Popup, "Neu", {
        button("tlNeuVerbindungsziel", "Verbindungs&ziel..."),
        button("tlNeuVerbindung", "&Verbindungsprotokoll-Eintrag..."),
        hidden(button("tlNeuErinnerung", "Online-&Erinnerung...")),
        button("tlNeuKategorie", "&Kategorie..."),
        sep("sepMenuDateiNeu1"),
        button("tlNeuInternettarif", "Tarif..."),
    }));
    // The sole entry is hidden and its parent tlSendenAn in bdMenuDatei starts disabled. The two
    // belong together: enabling the parent alone opens a popup with nothing to show, and showing
    // the entry alone leaves it out of reach.
    d.push_back(band("bdMenuDateiSendenAn", BandKind::Popup, "", {
        hidden(button("tlSendenAnExcel", "Microsoft E&xcel", "In MS Excel analysieren", "Excelexport_16_XP")),
    }));
    d.push_back(band("bdMenuBearbeiten", BandKind::Popup, "", {
        button("tlKopieren", "&Kopieren", "", "Kopieren_16_XP"),
        sep("sepMenuBearbeiten1"),
        disabled(button("tlUmbenennen", "Um&benennen")),
        button("tlEntfernen", "&Löschen", "", "Loeschen_16_XP"),
        sep("sepMenuBearbeiten2"),
        button("tlAllesMarkieren", "Alles &markieren"),
        button("tlMarkierungUmkehren", pad("Markierung &umkehren", 7)),
    }));
    // tlDetails is hidden and checked at once, so the flag holds a state that the user does not
    // see at the start. The flags are independent of each other, and hiding a tool does not clear
    // its check mark.
    d.push_back(band("bdMenuAnsicht", BandKind::Popup, "Ansicht", {
        checked(button("tlDatenleiste", "Navigations&leiste")),
        sep("sepMenuAnsicht3"),
        button("tlRasterlinien", "&Rasterlinien", "", "Tabellenraster_16_XP"),
        button("tlGanzeZeileMarkieren", "&Ganze Zeile markieren"),
        sep("sepMenuAnsicht1"),
        button("tlSpaltenbreitenAnpassen", "Spalten&breiten anpassen", "", "Spaltenbreiten_16_XP",
               "Spaltenbreiten_Deaktiviert_16_XP"),
        hidden(button("tlGrosseSymbole", "&Große Symbole")),
        hidden(button("tlKleineSymbole", "&Kleine Symbole")),
        hidden(checked(button("tlDetails", "&Details"))),
        sep("sepMenuAnsicht2"),
        button("tlAktualisieren", "&Aktualisieren", "", "Aktualisieren_16_XP"),
    }));
    // Repeats the areas of the two data-bar pages under the same tool names, but with mnemonics
    // and without pictures or tooltips. The hidden flags agree with those on the pages, yet each
    // place carries its own copy, so an area shown or hidden by default has to be changed in both
    // bands.
    d.push_back(band("bdMenuWechselnZu", BandKind::Popup, "", {
        disabled(button("tlZurueck", " Zu&rück ", "", "Zurueck_16_XP", "Zurueck_Deaktiviert_16_XP")),
        disabled(button("tlVorwaerts", "Vor&wärts", "", "Vorwaerts_16_XP", "Vorwaerts_Deaktiviert_16_XP")),
        sep("sepMenuWechselnZu"),
        button("tlVNHeute", pad("Vantrel-&Startseite", 10)),
        button("tlVerbindungsziele", "Verbindungs&ziele"),
        button("tlVerbindungen", "&Verbindungsprotokoll"),
        button("tlProvider", "&Tarife"),
        button("tlBudgets", "&Budgets"),
        button("tlVerbindungskalender", "Verbindungsk&alender"),
        button("tlMonatsgrafik", "&Monatsgrafik"),
        button("tlTagesübersicht", "Ta&gesübersicht"),
        sep("sepMenuWechselnZu1"),
        hidden(button("tlCarrier", "&Telefontarife")),
        hidden(button("tlSpezialtarife", "Telekom-&Spezialtarife")),
        hidden(button("tlTarifmodelle", "Tarifm&odelle")),
        button("tlTarifbewertungen", "Tarifbe&wertungen"),
        hidden(button("tlErinnerungen", "Online-Eri&nnerungen")),
        button("tlKategorien", "&Kategorien"),
        button("tlZielaufschluesselung", "Zie&laufschlüsselung"),
        hidden(button("tlTarifnutzung", "Tarifn&utzung")),
    }));
    d.push_back(band("bdMenuExtras", BandKind::Popup, "", {
        button("tlBenutzer", "&Benutzerverwaltung...", "", "Benutzer_16_XP"),
        sep("sepMenuExtras1"),
        button("tlFeiertage", "&Feiertage"),
        sep("sepMenuExtras2"),
        button("tlAutoVerbinden", "Auto&Verbinden (bei Flatrate)..."),
        button("tlDialerWarnung", "0900 (Dialer)-&Über&wachung...", "", "DialerWarner_16_XP"),
        sep("sepMenuExtras3"),
        button("tlAnpassen", "&Anpassen..."),
        button("tlOptionen", pad("&Optionen...", 11), "Vantrel anpassen", "Optionen_16_XP"),
    }));
    d.push_back(band("bdMenuHilfe", BandKind::Popup, "", {
        button("tlHilfe", "Vantrel-&Hilfe", "", "Hilfe_16_XP"),
        button("tlWebsite", "Vantrel-&Website", "", "Website_16_XP"),
        button("tlWhatsNew", "Was ist &neu in dieser Version?"),
        sep("sepMenuHilfe1"),
        button("tlRekovo", "Wartungs&programm"),
        sep("sepMenuHilfe2"),
        button("tlInfo", "Inf&o"),
    }));
    // No tool in this table opens the bands whose names begin with bdPopup through its submenu
    // field. They have to be requested by band name, so a search for opens() does not show where
    // they are used.
    d.push_back(band("bdPopupVerbindungsziele", BandKind::Popup, "Verbindungsziele", {
        button("tlVerbindungszieleRAS", pad("Verbindungsziele für DFÜ-Netzwerk-Überwachung", 49)),
        button("tlVerbindungszieleISDN", "Verbindungsziele für ISDN-CAPI-Überwachung"),
        button("tlVerbindungszieleManuell", "Verbindungsziele für manuelle Aufzeichnung"),
    }));
    // Apart from the separators, these tools carry the suffix Kontextmenue and are therefore
    // separate from their toolbar and menu counterparts. Changing the picture or state of
    // tlEntfernen does not touch tlEntfernenKontextmenue.
    d.push_back(band("bdPopupKontextmenue", BandKind::Popup, "", {
        button("tlVerbindenKontextmenue", "Verbinden", "", "Starten_16_XP", "Starten_Deaktiviert_16_XP"),
        sep("sepPopupKontextmenue"),
        button("tlBearbeitenKontextmenue", "Bearbeiten...", "", "Bearbeiten_16_XP"),
        button("tlUmbenennenKontextmenue", "Umbenennen"),
        button("tlEntfernenKontextmenue", "Löschen", "", "Loeschen_16_XP"),
        sep("sepPopupKontextmenue1"),
        button("tlVerknuepfungKontextmenue", "Verknüpfung erstellen...", "", "Verknuepfung_16_XP"),
        button("tlKopierenKontextmenue", "Kopieren", "", "Kopieren_16_XP"),
        sep("sepPopupKontextmenue2"),
        button("tlExportierenKontextmenue", "Exportieren..."),
        button("tlSendenAnExcelKontextmenue", "Senden an Microsoft Excel", "", "Excelexport_16_XP"),
        button("tlEigenschaftenKontextmenue", "Eigenschaften", "", "Eigenschaften_16_XP"),
    }));
    d.push_back(band("bdPopupBudgets", BandKind::Popup, "", {
        button("tlBudgetsAktuelle", "Aktuelle Budgets"),
        button("tlBudgetsFruehere", pad("Frühere, abgeschlossene Budgets", 74)),
    }));
    // This band and the next are present by name with an empty tool list, so a lookup of the band
    // succeeds while a walk over its tools does nothing.
    d.push_back(band("bdPopupVerbindungenZeitraeume", BandKind::Popup, "", {}));
    d.push_back(band("bdPopupVerbindungenBenutzer", BandKind::Popup, "", {}));
    d.push_back(band("bdPopupAnpassen", BandKind::Popup, "", {button("tlAnpassen", "&Anpassen...")}));
    // tlHinzufuegen, tlTarifgrafik and tlInternettarifKennzeichnen also have a place in
    // bdToolbarMain. Because lookups compare the band name first, a change to one place leaves the
    // other as it was.
    d.push_back(band(kGlobalList, BandKind::GlobalList, "", {
        button("tlVerbindungenZeitraeume", "", "", "Protokollzeitraum_16_XP"),
        hidden(button("tlVerbindungszieleModem", "Verbindungsziele für Modemüberwachung")),
        button("tlHinzufuegen", "Hinzufügen", "", "Hinzufuegen_16_XP"),
        hidden(button("tlTarifgrafik", "Tarifgrafik", "", "Tarifgrafik_16_XP")),
        hidden(button("tlInternettarifKennzeichnen", "Kennzeichnen", "", "Kennzeichnen_16_XP")),
    }));
    return d;
}

} // namespace

const std::vector<BandDesign>& barDesign()
{
    // The local static is built on the first call, and the language guarantees that this happens
    // once even if threads arrive together. References into the table stay valid until the program
    // ends. As it is const, changed captions or states have to be kept elsewhere.
    static const std::vector<BandDesign> design = makeDesign();
    return design;
}

} // namespace vantrel::app
