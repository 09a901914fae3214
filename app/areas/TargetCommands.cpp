/*
 * Reacts to toolbar and context menu tools by switching the window between target lists and budget
 * pages, and by starting connections, shortcuts, other programs or the web site. run() takes a
 * tool name and hands it to one method. The page methods set up the shared tools, bring a page to
 * the front and describe it in status bar and header. Tool states outlive a page change, so a page
 * has to put back what another one altered, such as the caption of the connect button. Verbinden
 * and Verknuepfung work on the active list that a target page has set in the host before.
 */
#include "TargetCommands.h"

#include "TargetCommandHost.h"

#include "shell/LogOnValues.h"
#include "shell/ToolRegistry.h"
#include "startpage/StartPageBuilder.h"

#include "settings/SettingsStore.h"

namespace vantrel::app {

namespace {

const QString kToolbar = QStringLiteral("bdToolbarMain");
const QString kContext = QStringLiteral("bdPopupKontextmenue");

// The texts for 0 and 1 are complete sentences or phrases, while `many` is appended to the number
// and so has to begin with its own space: 12 gives "12" + " Verbindungsziele".
QString countText(int n, const char* none, const char* one, const char* many)
{
    if (n == 0)
        return QString::fromUtf8(none);
    if (n == 1)
        return QString::fromUtf8(one);
    return QString::number(n) + QString::fromUtf8(many);
}

} // namespace

QString targetCountText(int n)
{
    return countText(n, "Keine Verbindungsziele vorhanden", "1 Verbindungsziel", " Verbindungsziele");
}

QString closedBudgetCountText(int n)
{
    return countText(n, "Keine abgeschlossenen Budgets vorhanden", "1 abgeschlossenes Budget", " abgeschlossene Budgets");
}

// Verbinden and Verknuepfung recognise this entry by comparing the selected list text with it, so
// the text in the list has to match it character for character, umlaut included.
QString tOnlineSoftwareEntry()
{
    return QStringLiteral("T-Online über die T-Online-Software");
}

QString aolSoftwareEntry()
{
    return QStringLiteral("AOL über die AOL-Software");
}

QString productWebSite()
{
    return defaultDownloadServer();
}

// Host, registry, settings and values are held by reference and must outlive this object. A later
// change in the values is therefore seen by the next command, while the icon flag is a copy that
// only setIconsVerfuegbar changes.
TargetCommands::TargetCommands(TargetCommandHost& host, ToolRegistry& tools, settings::SettingsStore& settings,
                               const LogOnValues& values, bool iconsVerfuegbar)
    : m_host(host), m_tools(tools), m_settings(settings), m_values(values), m_iconsVerfuegbar(iconsVerfuegbar)
{
}

bool TargetCommands::run(const QString& tool)
{
    // Exact, case-sensitive comparison of the whole tool name.
    const auto is = [&](const char* t) { return tool == QLatin1String(t); };
    if (is("tlVerbindungszieleRAS")) VerbindungszieleRAS();
    else if (is("tlNeuVerbindungsziel")) VerbindungszielWerkzeugeAnpassen(true);
    else if (is("tlVerbindungszieleISDN")) VerbindungszieleISDN();
    else if (is("tlVerbindungszieleManuell")) VerbindungszielWerkzeugeAnpassen(false);
    else if (is("tlBudgetsFruehere")) BudgetsFruehere();
    else if (is("tlBudgetsAktuelle")) BudgetsAktuelle();
    else if (is("tlVerbindenToolbar") || is("tlVerbindenKontextmenue")) Verbinden();
    else if (is("tlVerknuepfungToolbar") || is("tlVerknuepfungKontextmenue")) Verknuepfung();
    else if (is("tlTarifgrafik") || is("tlInternettarifTarifgrafik")) Tarifgrafik();
    else if (is("tlRekovo")) Rekovo();
    else if (is("tlWebsite")) Website();
    else return false;
    // True means that the tool was recognised, not that it achieved anything: Verbinden without a
    // selection also ends here.
    return true;
}

// Changes only the enabled state. Visibility is set separately, so a tool that another page has
// hidden stays hidden even when it is enabled here.
void TargetCommands::enable(std::initializer_list<const char*> tools, bool on)
{
    for (const char* t : tools)
        m_tools.setEnabled(QLatin1String(t), on);
}

// Sets up the dial-up page. It shares the connect button with the manual page, so caption, tool
// tip and picture are set again each time and not just at the start.
void TargetCommands::VerbindungszieleRAS()
{
    m_tools.setVisible(QStringLiteral("tlEigenschaftenToolbar"), true);
    m_tools.setVisible(QStringLiteral("tlVerknuepfungToolbar"), true);
    // Renaming stays off on this page whatever the number of entries, which is why the tool is
    // missing from the enable() list below.
    m_tools.setEnabled(QStringLiteral("tlUmbenennen"), false);
    m_tools.setCaption(kToolbar, QStringLiteral("tlVerbindenToolbar"), QStringLiteral("Verbinden"));
    // Replaces the tool tip about manual recording that VerbindungszielWerkzeugeAnpassen puts on
    // the same button.
    m_tools.setToolTip(kToolbar, QStringLiteral("tlVerbindenToolbar"), QString());
    m_tools.setCaption(kContext, QStringLiteral("tlVerbindenKontextmenue"), QStringLiteral("Verbinden"));
    // The pictures are set by name only while the flag is false. The manual page follows the same
    // condition, so both pages have to be changed together.
    if (!m_iconsVerfuegbar) {
        m_tools.setPicture(kToolbar, QStringLiteral("tlVerbindenToolbar"), QStringLiteral("BMP_RAS_16"));
        m_tools.setPicture(kContext, QStringLiteral("tlVerbindenKontextmenue"), QStringLiteral("BMP_RAS_16"));
    }
    // Verbinden and Verknuepfung read this name back to choose their branch, so it has to be
    // exactly "RAS".
    m_host.setAktiveListe(QStringLiteral("RAS"));
    m_host.bringToFront(QStringLiteral("Liste"));
    const int n = m_host.listCount(QStringLiteral("Liste"));
    // These tools need an entry to work on: with n = 0 they are all turned off, from n = 1 on they
    // are all turned on.
    enable({"tlBearbeiten", "tlEntfernen", "tlVerbindenToolbar", "tlEigenschaften", "tlEigenschaftenToolbar",
            "tlVerknuepfungToolbar"},
           n > 0);
    m_host.relayoutBars();
    m_host.setStatusText(targetCountText(n));
    m_host.selectTargetTab(QStringLiteral("RAS"));
    m_host.setFolderHeader(m_values.iOSKind == 6 ? QStringLiteral("Wählverbindungen zur Überwachung mit Vantrel")
                                                 : QStringLiteral("DFÜ-Verbindungen zur Überwachung mit Vantrel"));
}

// Sets up the ISDN page. Properties and shortcuts are not offered here, so their toolbar buttons
// are hidden; the dial-up page shows both again.
void TargetCommands::VerbindungszieleISDN()
{
    m_tools.setEnabled(QStringLiteral("tlEigenschaften"), false);
    m_tools.setVisible(QStringLiteral("tlEigenschaftenToolbar"), false);
    m_tools.setVisible(QStringLiteral("tlVerknuepfungToolbar"), false);
    // Verbinden has no ISDN branch and reads the manual list whenever the active list is not
    // "RAS", so the toolbar button is turned off here. The other two target pages turn it on again
    // when their lists have entries.
    m_tools.setEnabled(QStringLiteral("tlVerbindenToolbar"), false);
    m_tools.setVisible(QStringLiteral("tlHinzufuegen"), true);
    m_tools.setVisible(QStringLiteral("tlEntfernen"), true);
    m_host.setAktiveListe(QStringLiteral("ISDN"));
    m_host.bringToFront(QStringLiteral("ListeISDN"));
    const int n = m_host.listCount(QStringLiteral("ListeISDN"));
    enable({"tlUmbenennen", "tlBearbeiten", "tlEntfernen"}, n > 0);
    m_host.relayoutBars();
    m_host.setStatusText(targetCountText(n));
    // The tab is called "CAPI" although the active list is called "ISDN"; the two names are
    // separate keys and cannot be swapped.
    m_host.selectTargetTab(QStringLiteral("CAPI"));
    m_host.setFolderHeader(QStringLiteral("Verbindungsziele für ISDN-CAPI-Überwachung"));
}

// Sets up the page for manual recording, where the connect button starts a recording instead of
// dialling. With `hinzufuegen` the page is set up first and then a new target is added, which is
// how tlNeuVerbindungsziel works from another page.
void TargetCommands::VerbindungszielWerkzeugeAnpassen(bool hinzufuegen)
{
    m_tools.setEnabled(QStringLiteral("tlEigenschaften"), false);
    m_tools.setVisible(QStringLiteral("tlEigenschaftenToolbar"), false);
    for (const char* t : {"tlVerknuepfungToolbar", "tlHinzufuegen", "tlEntfernen"})
        m_tools.setVisible(QLatin1String(t), true);
    m_tools.setCaption(kToolbar, QStringLiteral("tlVerbindenToolbar"), QStringLiteral("  Starten  "));
    m_tools.setToolTip(kToolbar, QStringLiteral("tlVerbindenToolbar"),
                       QStringLiteral("Manuelle Verbindungsaufzeichnung jetzt starten"));
    m_tools.setCaption(kContext, QStringLiteral("tlVerbindenKontextmenue"), QStringLiteral("Starten"));
    if (!m_iconsVerfuegbar) {
        m_tools.setPicture(kToolbar, QStringLiteral("tlVerbindenToolbar"), QStringLiteral("BMP_VERBINDUNGSZIEL_16"));
        m_tools.setPicture(kContext, QStringLiteral("tlVerbindenKontextmenue"), QStringLiteral("BMP_VERBINDUNGSZIEL_16"));
    }
    m_host.relayoutBars();
    m_host.setAktiveListe(QStringLiteral("Manuell"));
    m_host.bringToFront(QStringLiteral("ListeManuell"));
    const int n = m_host.listCount(QStringLiteral("ListeManuell"));
    enable({"tlUmbenennen", "tlBearbeiten", "tlEntfernen", "tlVerknuepfungToolbar", "tlVerbindenToolbar"}, n > 0);
    m_host.relayoutBars();
    m_host.setStatusText(targetCountText(n));
    m_host.selectTargetTab(QStringLiteral("Manuell"));
    m_host.setFolderHeader(QStringLiteral("Verbindungsziele für manuelle Aufzeichnung"));
    // Has to come last: by now "Manuell" is the active list, so the current area is the manual
    // one.
    if (hinzufuegen)
        m_host.addInCurrentArea();
}

// Sets up the page of closed budgets. The list tools are turned on here, and BudgetsAktuelle turns
// them off again.
void TargetCommands::BudgetsFruehere()
{
    const QString cs = m_values.sSectionCurrentSettings;
    // A false setting leaves the check mark as it is.
    m_tools.setEnabled(QStringLiteral("tlRasterlinien"), true);
    if (settings::switchOn(m_settings.get(cs, QStringLiteral("ShowGridBudgets"), QStringLiteral("0"))))
        m_tools.setChecked(QStringLiteral("tlRasterlinien"), true);
    m_tools.setEnabled(QStringLiteral("tlGanzeZeileMarkieren"), true);
    if (settings::switchOn(m_settings.get(cs, QStringLiteral("FullRowSelectBudgets"), QStringLiteral("0"))))
        m_tools.setChecked(QStringLiteral("tlGanzeZeileMarkieren"), true);
    enable({"tlSpaltenbreitenAnpassen", "tlAktualisieren"}, true);
    m_tools.setVisible(QStringLiteral("tlEntfernen"), true);
    // The closed budgets are counted in the list named "Liste", the same name that the dial-up
    // page uses.
    const int n = m_host.listCount(QStringLiteral("Liste"));
    if (n > 0)
        enable({"tlAllesMarkieren", "tlMarkierungUmkehren", "tlEntfernen"}, true);
    else
        m_tools.setEnabled(QStringLiteral("tlEntfernen"), false);
    m_host.setStatusText(closedBudgetCountText(n));
    m_host.relayoutBars();
    m_host.bringToFront(QStringLiteral("picBudgetsFruehere"));
    m_host.setFolderHeader(QStringLiteral("Frühere, abgeschlossene Budgets"));
}

void TargetCommands::BudgetsAktuelle()
{
    // The check marks are removed as well, because BudgetsFruehere only sets them and does not
    // clear them. Without this, a mark could survive a setting that has been switched off in the
    // meantime.
    for (const char* t : {"tlRasterlinien", "tlGanzeZeileMarkieren"}) {
        m_tools.setEnabled(QLatin1String(t), false);
        m_tools.setChecked(QLatin1String(t), false);
    }
    enable({"tlSpaltenbreitenAnpassen", "tlAktualisieren", "tlAllesMarkieren", "tlMarkierungUmkehren"}, false);
    m_tools.setVisible(QStringLiteral("tlEntfernen"), false);
    m_host.relayoutBars();
    m_host.bringToFront(QStringLiteral("picBudgetsAktuelle"));
    m_host.setFolderHeader(QStringLiteral("Aktuelle Budgets"));
    m_host.setStatusText(QStringLiteral("Fertig"));
}

// Dials the selected dial-up entry, or starts a manual recording for the selected manual target.
// The two pseudo entries are caught before dialling, since only the providers' own software can
// connect them.
void TargetCommands::Verbinden()
{
    if (m_host.aktiveListe() == QLatin1String("RAS")) {
        const QString name = m_host.selectedText(QStringLiteral("Liste"));
        if (name == tOnlineSoftwareEntry()) {
            m_host.showInformation(
                QStringLiteral("Das Verbindungsziel \"T-Online über die T-Online-Software\" kann nur über die "
                               "T-Online-Software angewählt werden!\rUm sich jetzt mit T-Online zu verbinden, starten "
                               "Sie die T-Online-Software, und drücken Sie dann die F4-Taste."));
            return;
        }
        if (name == aolSoftwareEntry()) {
            m_host.showInformation(
                QStringLiteral("Das Verbindungsziel \"AOL über die AOL-Software\" kann nur über die AOL-Software "
                               "angewählt werden und nicht mit Vantrel! Bitte starten Sie daher die AOL-Software, um "
                               "sich mit AOL zu verbinden."));
            return;
        }
        // The entry goes to the dialler as one value; the counter finds the connection itself.
        if (!name.isEmpty())
            m_host.dialEntry(name);
        return;
    }
    // Reached for each active list other than "RAS". Without a selection nothing is sent.
    const QString target = m_host.selectedText(QStringLiteral("ListeManuell"));
    if (!target.isEmpty())
        m_host.sendToCounter(QStringLiteral("MANUELLE_VERBINDUNGSAUFZEICHNUNG"), target);
}

void TargetCommands::Verknuepfung()
{
    const QString list = m_host.aktiveListe();
    if (list == QLatin1String("RAS")) {
        const QString name = m_host.selectedText(QStringLiteral("Liste"));
        if (name == tOnlineSoftwareEntry()) {
            m_host.showExclamation(QStringLiteral(
                "Mit dem Verbindungsziel \"T-Online über die T-Online-Software\" kann keine Verknüpfung erstellt "
                "werden, da dieses Verbindungsziel nur direkt über die T-Online-Software benutzt werden kann."));
            return;
        }
        if (name == aolSoftwareEntry()) {
            m_host.showExclamation(QStringLiteral(
                "Mit dem Verbindungsziel \"AOL über die AOL-Software\" kann keine Verknüpfung erstellt werden."));
            return;
        }
    }
    // The argument is true for the manual list only; for the dial-up list and the ISDN list it is
    // false.
    m_host.showShortcutDialog(list == QLatin1String("Manuell"));
}

void TargetCommands::Tarifgrafik()
{
    // The tariff is taken from the selected text of "Liste", whichever list is active.
    const QString tariff = m_host.selectedText(QStringLiteral("Liste"));
    // The tariff is one argument of its own (the old command line left it unquoted).
    if (!m_host.launchProgram(ProgramStarts::ratescope(tariff, m_values.sUrsprungsbenutzername)))
        m_host.showCritical(QStringLiteral("Die Datei Ratescope.exe konnte nicht gefunden werden!\r"
                                           "Bitte installieren Sie Vantrel neu."));
}

void TargetCommands::Rekovo()
{
    m_host.launchProgram(ProgramStarts::rekovo());
}

void TargetCommands::Website()
{
    m_host.openWebSite(productWebSite());
}

} // namespace vantrel::app
