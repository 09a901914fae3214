/*
 * Translates a click on a tool, given by its band and name, into calls on the main window, the
 * counter or the settings. toolClicked is the entry: items of the data bar go to dataBarClick,
 * other names run through one chain of comparisons. Area changes made by a click pass through
 * activateArea, which records them in the history, while goBack and goForward walk that history
 * without adding to it. Both ways end by setting the state of the back and forward tools. Logging
 * off and quitting tell the counter before the window is unloaded.
 */
#include "ToolDispatcher.h"

#include "LogOnValues.h"
#include "ShellPort.h"
#include "ToolRegistry.h"

#include "areas/AreaTable.h"

#include "settings/SettingsStore.h"
#include "sys/ProcessLauncher.h"

namespace vantrel::app {

namespace ProgramStarts {

// User and handle are list entries of their own, so a user name with blanks stays one argument.
Start ratesmithNew(const QString& user, const QString& replyHandle)
{
    return {QStringLiteral("Ratesmith"), {QStringLiteral("/New"), QStringLiteral("/Usr"), user, QStringLiteral("/hWnd"), replyHandle}};
}

// The suffix "**A" on the tariff asks for the billing day variant: "X" is passed as "X**A",
// otherwise as plain "X".
Start ratesmithProperties(const QString& tariff, bool atBillingDay, const QString& user, const QString& replyHandle)
{
    return {QStringLiteral("Ratesmith"),
            {QStringLiteral("/Prop"), atBillingDay ? tariff + QStringLiteral("**A") : tariff, QStringLiteral("/Usr"), user,
             QStringLiteral("/hWnd"), replyHandle}};
}

// This program gets the tariff key first and the user behind "/Benutzer", not "/Usr". It receives
// no reply handle.
Start ratescope(const QString& tariffKey, const QString& user)
{
    return {QStringLiteral("Ratescope"), {tariffKey, QStringLiteral("/Benutzer"), user}};
}

Start rekovo()
{
    return {QStringLiteral("Rekovo"), {}};
}

} // namespace ProgramStarts

ToolDispatcher::ToolDispatcher(ShellPort& port, ToolRegistry& tools, settings::SettingsStore& settings,
                               const LogOnValues& values, sys::ProcessLauncher& launcher, Sender sendToCounter,
                               QString ownBoxHandle)
    : m_port(port), m_tools(tools), m_settings(settings), m_values(values), m_launcher(launcher),
      m_send(std::move(sendToCounter)), m_ownBox(std::move(ownBoxHandle))
{
}

// The area is shown before the tools are refreshed, because refreshHistoryTools asks the port
// which area is active. Use this for a new visit only; a step through the history calls showArea
// directly.
void ToolDispatcher::activateArea(const QString& area)
{
    m_port.showArea(area);
    m_history.add(area);
    refreshHistoryTools();
}

// Only in these two areas do the browser's own pages count for going back and forward. The names
// must match what activeArea returns, letter for letter.
bool ToolDispatcher::inBrowserArea() const
{
    const QString area = m_port.activeArea();
    return area == QLatin1String("Hilfe") || area == QLatin1String("Vantrel-Startseite");
}

// The two tools follow from where a step can go: the area history, and in the
// browser areas also the browser's own pages. A page rebuilt in place moves
// neither, so a rebuild never enables "Zurück".
void ToolDispatcher::refreshHistoryTools()
{
    const bool browser = inBrowserArea();
    m_tools.setEnabled(QStringLiteral("tlZurueck"), m_history.canGoBack() || (browser && m_port.browserCanGoBack()));
    m_tools.setEnabled(QStringLiteral("tlVorwaerts"),
                       m_history.canGoForward() || (browser && m_port.browserCanGoForward()));
}

// In the browser areas the browser's own pages come first; where the browser has
// no page in that direction the area history steps, so an enabled tool always
// leads somewhere (start page, A, B, back twice, forward twice: B again).
void ToolDispatcher::goBack()
{
    if (inBrowserArea() && m_port.browserGoBack()) {
        // The area stays the same here, but the browser now stands on another page, so both tools
        // may need a new state.
        refreshHistoryTools();
        return;
    }
    if (auto area = m_history.back()) {
        // showArea is called instead of activateArea, because recording the step as a new visit
        // would disturb the history being walked. Without an earlier area nothing is shown and the
        // tools keep their state.
        m_port.showArea(*area);
        refreshHistoryTools();
    }
}

void ToolDispatcher::goForward()
{
    if (inBrowserArea() && m_port.browserGoForward()) {
        refreshHistoryTools();
        return;
    }
    if (auto area = m_history.forward()) {
        m_port.showArea(*area);
        refreshHistoryTools();
    }
}

bool ToolDispatcher::openProcessVN(const ProgramStarts::Start& start)
{
    return m_launcher.startDetached(start.program, start.arguments);
}

// The check mark of tlDatenleiste is the state that decides the direction: checked means the bar
// is shown and is now hidden. It is read once, before anything changes. The new state is stored as
// "0" or "1" in the user's options section.
void ToolDispatcher::switchDataBar()
{
    const QString tool = QStringLiteral("tlDatenleiste");
    if (m_tools.isChecked(tool)) {
        m_port.setDatenleisteAusgeblendet(true);
        m_port.recalcClientLayout();
        m_tools.setChecked(tool, false);
        m_port.setDataBandVisible(false);
        m_settings.save(m_values.sSectionOptions, QStringLiteral("ShowDataBar"), QStringLiteral("0"));
    } else {
        m_port.setDatenleisteAusgeblendet(false);
        m_port.recalcClientLayout();
        m_tools.setChecked(tool, true);
        m_port.setDataBandVisible(true);
        m_settings.save(m_values.sSectionOptions, QStringLiteral("ShowDataBar"), QStringLiteral("1"));
        // Showing the bar needs this second layout pass, since the first one ran before the band
        // was made visible.
        m_port.recalcClientLayout();
    }
}

namespace {

// The comparison is exact and case-sensitive, so a name with different capitals matches nothing.
bool oneOf(const QString& tool, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (tool == QLatin1String(n))
            return true;
    return false;
}

} // namespace

bool ToolDispatcher::isDataBarTool(const QString& tool) const
{
    // The category catOutlookBar: the items of the data bar's two pages, wherever clicked.
    return m_tools.place(QStringLiteral("bdHauptbereiche"), tool) || m_tools.place(QStringLiteral("bdWeitereBereiche"), tool);
}

// A tool can stand in several bands with different captions, so the order of the search matters:
// the clicked band, then the two data bar pages, then the first place found. An unknown tool gives
// an empty text.
QString ToolDispatcher::captionOf(const QString& band, const QString& tool) const
{
    if (const ToolPlace* p = m_tools.place(band, tool))
        return p->design.caption;
    for (const char* page : {"bdHauptbereiche", "bdWeitereBereiche"})
        if (const ToolPlace* p = m_tools.place(QLatin1String(page), tool))
            return p->design.caption;
    const auto places = m_tools.places(tool);
    return places.empty() ? QString() : places.front()->design.caption;
}

// Unlike captionOf, this goes from the clicked band straight to the first place found, without
// preferring the data bar pages. toolClicked passes the result on as an argument, so the tooltip
// is data here and not just a hint for the user.
QString ToolDispatcher::tooltipOf(const QString& band, const QString& tool) const
{
    const ToolPlace* p = m_tools.place(band, tool);
    if (!p) {
        const auto places = m_tools.places(tool);
        p = places.empty() ? nullptr : places.front();
    }
    return p ? p->design.tooltip : QString();
}

// When the area is already active nothing happens, so it is neither shown again nor entered in the
// history a second time.
void ToolDispatcher::switchTo(const QString& area)
{
    if (m_port.activeArea() != area)
        activateArea(area);
}

// The target area is derived from the item's caption, not from its tool name. Changing a caption
// on the data bar can therefore change where the click leads.
void ToolDispatcher::dataBarClick(const QString& band, const QString& tool)
{
    const QString area = areaNameFromCaption(captionOf(band, tool));
    // An item without an area window of its own (Tarifmodelle, shown in Austria) would
    // only change the header over the old area's content.
    if (areaIndex(area) < 0) {
        m_port.notYetAvailable(tool);
        return;
    }
    // A click on the item of the current area has no effect, except on the start page, which is
    // shown again without a new history entry.
    if (area != m_port.activeArea())
        activateArea(area);
    else if (area == QLatin1String("Vantrel-Startseite"))
        m_port.reshowStartPage();
}

void ToolDispatcher::logOff()
{
    // The counter's own report decides, not a status text that any connection
    // name could imitate (and ABMELDEN during a recording lost it).
    if (m_port.connectionRecorded()) {
        m_port.showExclamation(logOffRefusedText());
        return;
    }
    // The result of m_send is not looked at, so the window is unloaded whether or not the counter
    // took the message. The message has to go out before the unload.
    m_port.hideMainWindow();
    m_send(QStringLiteral("ABMELDEN"), QString());
    m_port.unloadMainWindow();
}

void ToolDispatcher::quit()
{
    // The right is checked here too: the tool is only hidden for such users.
    if (m_values.rights.fKeinRechtBeenden)
        return;
    // The order is the same as in logOff, but a running recording does not hold this back; only
    // the missing right does.
    m_port.hideMainWindow();
    m_send(QStringLiteral("BEENDEN"), QString());
    m_port.unloadMainWindow();
}

// The first matching branch wins. The data bar test comes first, so a tool that also stands on one
// of its pages switches the area even when clicked in a menu. targetCommand is asked near the end
// because it carries out the tools it knows, and the period entries are matched last by part of
// their name.
void ToolDispatcher::toolClicked(const QString& band, const QString& tool)
{
    // Like the old bar's click event, a program's click runs the tool whatever its
    // state; a user cannot click a hidden or disabled tool.
    if (isDataBarTool(tool)) {
        dataBarClick(band, tool);
        return;
    }
    // This is the area before the click takes effect. The branches that switch areas must not rely
    // on it afterwards.
    const QString area = m_port.activeArea();
    const QString connections = QStringLiteral("Verbindungsprotokoll");
    if (tool == QLatin1String("tlZurueck")) {
        goBack();
    } else if (tool == QLatin1String("tlVorwaerts")) {
        goForward();
    } else if (tool == QLatin1String("tlAbbrechen")) {
        m_port.abbrechen();
    } else if (tool == QLatin1String("tlHilfe")) {
        m_port.showHelp();
    } else if (tool == QLatin1String("tlNeuVerbindung")) {
        // The switch has to come first, since listCommand acts on the current area. Without it the
        // new entry would be requested from whatever list is showing.
        switchTo(connections);
        m_port.listCommand(QStringLiteral("ToolSubHinzufuegen"));
    } else if (tool == QLatin1String("tlNeuVerbindungsziel")) {
        switchTo(QStringLiteral("Verbindungsziele"));
        m_port.targetCommand(tool);   // the manual targets, and a new one added
    } else if (tool == QLatin1String("tlNeuKategorie")) {
        switchTo(QStringLiteral("Kategorien"));
        m_port.listCommand(QStringLiteral("ToolSubHinzufuegen"));
    } else if (tool == QLatin1String("tlNeuInternettarif")) {
        switchTo(QStringLiteral("Tarife"));
        m_port.listCommand(QStringLiteral("ToolSubHinzufuegen"));
    } else if (tool == QLatin1String("tlDatensicherung")) {
        m_port.showForm(QStringLiteral("frmDatensicherung"));
    } else if (tool == QLatin1String("tlDatenimport")) {
        m_port.showForm(QStringLiteral("frmImport"));
    } else if (oneOf(tool, {"tlDatenexport", "tlExportierenKontextmenue"})) {
        // The export form opens over the connection list, so a click in another area changes to
        // that list first.
        switchTo(connections);
        m_port.showForm(QStringLiteral("frmExport"));
    } else if (tool == QLatin1String("tlDrucken")) {
        m_port.listCommand(QStringLiteral("ToolSubDrucken"));
    } else if (oneOf(tool, {"tlSendenAnExcel", "tlSendenAnExcelKontextmenue"})) {
        m_port.areaFormCall(QStringLiteral("frmVerbindungen"), QStringLiteral("SendenAnExcel"), QString());
    } else if (oneOf(tool, {"tlEigenschaften", "tlEigenschaftenToolbar", "tlEigenschaftenKontextmenue"})) {
        // Properties exist here for two areas only, each with its own form and method. In other
        // areas the click does nothing.
        if (area == QLatin1String("Verbindungsziele"))
            m_port.areaFormCall(QStringLiteral("frmVerbindungsziele"), QStringLiteral("VerbindungRASEigenschaften"), QString());
        else if (area == QLatin1String("Tarife"))
            m_port.areaFormCall(QStringLiteral("frmProvider"), QStringLiteral("TarifEigenschaften"), QString());
    } else if (tool == QLatin1String("tlSchliessen")) {
        m_port.requestUserClose();
    } else if (tool == QLatin1String("tlAbmelden")) {
        logOff();
    } else if (tool == QLatin1String("tlBeenden")) {
        quit();
    } else if (oneOf(tool, {"tlKopieren", "tlKopierenKontextmenue"})) {
        m_port.listCommand(QStringLiteral("ToolSubKopieren"));
    } else if (tool == QLatin1String("tlHinzufuegen")) {
        m_port.listCommand(QStringLiteral("ToolSubHinzufuegen"));
    } else if (oneOf(tool, {"tlBearbeiten", "tlBearbeitenKontextmenue"})) {
        // Editing is sent as the list's properties command, which is separate from the
        // tlEigenschaften branch above and goes to the current area whichever it is.
        m_port.listCommand(QStringLiteral("ToolSubEigenschaften"));
    } else if (oneOf(tool, {"tlUmbenennen", "tlUmbenennenKontextmenue"})) {
        m_port.listCommand(QStringLiteral("ToolSubUmbenennen"));
    } else if (oneOf(tool, {"tlEntfernen", "tlEntfernenKontextmenue"})) {
        m_port.listCommand(QStringLiteral("ToolSubEntfernen"));
    } else if (tool == QLatin1String("tlDatenleiste")) {
        switchDataBar();
    } else if (tool == QLatin1String("tlAllesMarkieren")) {
        m_port.listCommand(QStringLiteral("ToolSubAllesMarkieren"));
    } else if (tool == QLatin1String("tlMarkierungUmkehren")) {
        m_port.listCommand(QStringLiteral("ToolSubMarkierungUmkehren"));
    } else if (tool == QLatin1String("tlRasterlinien")) {
        // The wanted new state is passed, the opposite of the present check mark: a checked tool
        // sends false. The mark itself is not changed here. The second argument asks for the
        // choice to be stored.
        m_port.toolSubRasterlinien(!m_tools.isChecked(tool), true);
    } else if (tool == QLatin1String("tlGanzeZeileMarkieren")) {
        m_port.toolSubGanzeZeileMarkieren(!m_tools.isChecked(tool), true);
    } else if (tool == QLatin1String("tlSpaltenbreitenAnpassen")) {
        m_port.toolSubSpaltenbreitenAnpassen();
    } else if (tool == QLatin1String("tlAktualisieren")) {
        m_port.listCommand(QStringLiteral("ToolSubAktualisieren"));
    } else if (tool == QLatin1String("tlBenutzer")) {
        // The caption is looked up in bdMenuExtras whatever band was clicked, because
        // applyLogOnToTools sets the password caption there. With that caption the user gets the
        // form for the own password, otherwise the user administration.
        if (captionOf(QStringLiteral("bdMenuExtras"), tool) == QLatin1String("&Kennwort..."))
            m_port.showForm(QStringLiteral("frmBenutzerKennwort"));   // the own password
        else
            m_port.showForm(QStringLiteral("frmBenutzer"));
    } else if (tool == QLatin1String("tlFeiertage")) {
        m_port.showForm(QStringLiteral("frmFeiertage"));
    } else if (tool == QLatin1String("tlAutoVerbinden")) {
        m_port.showAutoVerbinden();
    } else if (tool == QLatin1String("tlDialerWarnung")) {
        m_port.showDialerWarningOptions();
    } else if (tool == QLatin1String("tlAnpassen")) {
        m_port.showAnpassen();
    } else if (oneOf(tool, {"tlOptionen", "tlOptionenToolbar"})) {
        m_port.showForm(QStringLiteral("frmOptionen"));
    } else if (tool == QLatin1String("tlWhatsNew")) {
        // The note is stored under the user's own key, such as "Anna_DontShow", before the page is
        // requested.
        m_settings.save(m_values.VNUserKey + QStringLiteral("DontShow"), QStringLiteral("VNTodayWhatsNewNotification"),
                        QStringLiteral("1"));
        m_port.showWhatsNew();
    } else if (tool == QLatin1String("tlInfo")) {
        m_port.showAbout();
    } else if (tool == QLatin1String("tlKategorienFilter")) {
        m_port.areaFormCall(QStringLiteral("frmVerbindungen"), QStringLiteral("KategorienFilter"), QString());
    } else if (tool == QLatin1String("tlKommentarSuchen")) {
        m_port.setKommentarSuchenAktiv();
    } else if (tool == QLatin1String("tlSpalten")) {
        // Order and widths of the columns are saved before the form opens, so that changes made in
        // the list are already stored by then.
        m_port.areaFormCall(QStringLiteral("frmVerbindungen"), QStringLiteral("SaveColumnsOrder"), QString());
        m_port.areaFormCall(QStringLiteral("frmVerbindungen"), QStringLiteral("SaveColumnsWidths"), QString());
        m_port.showForm(QStringLiteral("frmVerbindungenSpalten"));
    } else if (tool == QLatin1String("tlInternettarifFilter")) {
        m_port.areaFormCall(QStringLiteral("frmProvider"), QStringLiteral("FilterEinAus"), QString());
    } else if (tool == QLatin1String("tlInternettarifKennzeichnen")) {
        // Only the connection list gets its own form here; from any other area the call goes to
        // frmProvider.
        m_port.areaFormCall(area == connections ? QStringLiteral("frmVerbindungen") : QStringLiteral("frmProvider"),
                            QStringLiteral("Kennzeichnen"), QString());
    } else if (tool == QLatin1String("tlInfoleiste")) {
        m_port.areaFormCall(QStringLiteral("frmProvider"), QStringLiteral("InfoleisteEinAus"), QString());
    } else if (tool == QLatin1String("tlTarifbewertungenAufraeumen")) {
        m_port.showForm(QStringLiteral("frmTarifbewertungenAufraeumen"));
    } else if (tool == QLatin1String("tlBenutzerauswahlItem")) {
        // The entry's tooltip tells ChangeUserView which view was chosen. The band is needed
        // because the same tool name may carry another tooltip elsewhere.
        m_port.areaFormCall(QStringLiteral("frmVerbindungen"), QStringLiteral("ChangeUserView"), tooltipOf(band, tool));
    } else if (m_port.targetCommand(tool)) {
        // Page, connect, shortcut and program-start tools.
    } else if (tool.contains(QLatin1String("tlVerbindungszeitraum"))) {
        // An entry of the period menu: its stored value is the period's name.
        m_port.areaFormCall(QStringLiteral("frmVerbindungen"), QStringLiteral("WechsleVerbindungszeitraum"),
                            tooltipOf(band, tool));
    }
    // Any other name (tlVerbindungszieleModem, a submenu's title) does nothing.
}

QString logOffRefusedText()
{
    return QStringLiteral("Sie können sich momentan nicht abmelden, da gerade eine Verbindung aufgezeichnet wird.\r"
                          "Die Abmeldung kann erst durchgeführt werden, nachdem die laufende Verbindung getrennt wurde.");
}


} // namespace vantrel::app
