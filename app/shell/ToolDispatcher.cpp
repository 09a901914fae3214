#include "ToolDispatcher.h"

#include "LogOnValues.h"
#include "ShellPort.h"
#include "ToolRegistry.h"

#include "settings/SettingsStore.h"
#include "sys/ProcessLauncher.h"

namespace vantrel::app {

namespace ProgramStarts {

Start ratesmithNew(const QString& user, const QString& replyHandle)
{
    return {QStringLiteral("Ratesmith"), {QStringLiteral("/New"), QStringLiteral("/Usr"), user, QStringLiteral("/hWnd"), replyHandle}};
}

Start ratesmithProperties(const QString& tariff, bool atBillingDay, const QString& user, const QString& replyHandle)
{
    return {QStringLiteral("Ratesmith"),
            {QStringLiteral("/Prop"), atBillingDay ? tariff + QStringLiteral("**A") : tariff, QStringLiteral("/Usr"), user,
             QStringLiteral("/hWnd"), replyHandle}};
}

Start ratescope(const QString& tariffKey, const QString& user)
{
    return {QStringLiteral("Ratescope"), {tariffKey, QStringLiteral("/Benutzer"), user}};
}

Start rekovo()
{
    return {QStringLiteral("Rekovo"), {}};
}

} // namespace ProgramStarts

QString areaOfTool(const QString& tool)
{
    static const std::pair<const char*, const char*> kAreas[] = {
        {"tlVNHeute", "Vantrel-Startseite"},
        {"tlVerbindungsziele", "Verbindungsziele"},
        {"tlVerbindungen", "Verbindungsprotokoll"},
        {"tlProvider", "Tarife"},
        {"tlBudgets", "Budgets"},
        {"tlVerbindungskalender", "Verbindungskalender"},
        {"tlMonatsgrafik", "Monatsgrafik"},
        {"tlTagesübersicht", "Tagesübersicht"},
        {"tlKategorien", "Kategorien"},
        {"tlTarifbewertungen", "Tarifbewertungen"},
        {"tlZielaufschluesselung", "Zielaufschlüsselung"},
        {"tlHilfe", "Hilfe"},
    };
    for (const auto& [t, area] : kAreas)
        if (tool == QString::fromUtf8(t))
            return QString::fromUtf8(area);
    return {};
}

ToolDispatcher::ToolDispatcher(ShellPort& port, ToolRegistry& tools, settings::SettingsStore& settings,
                               const LogOnValues& values, sys::ProcessLauncher& launcher, Sender sendToCounter,
                               QString ownBoxHandle)
    : m_port(port), m_tools(tools), m_settings(settings), m_values(values), m_launcher(launcher),
      m_send(std::move(sendToCounter)), m_ownBox(std::move(ownBoxHandle))
{
}

void ToolDispatcher::activateArea(const QString& area)
{
    m_port.showArea(area);
    m_history.add(area);
    refreshHistoryTools();
}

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
        refreshHistoryTools();
        return;
    }
    if (auto area = m_history.back()) {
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
        m_port.recalcClientLayout();
    }
}

void ToolDispatcher::toolClicked(const QString& band, const QString& tool)
{
    // Like the old bar's click event, a program's click runs the tool whatever its
    // state; a user cannot click a hidden or disabled tool.
    const QString area = areaOfTool(tool);
    if (!area.isEmpty()) {
        activateArea(area);
        return;
    }
    if (tool == QLatin1String("tlZurueck")) {
        goBack();
    } else if (tool == QLatin1String("tlVorwaerts")) {
        goForward();
    } else if (tool == QLatin1String("tlDatenleiste")) {
        switchDataBar();
    } else if (tool == QLatin1String("tlBeenden")) {
        // The right is checked here too: the tool is only hidden for such users.
        if (m_values.rights.fKeinRechtBeenden)
            return;
        m_send(QStringLiteral("BEENDEN"), QString());
        m_port.unloadMainWindow();
    } else if (tool == QLatin1String("tlAbmelden")) {
        m_send(QStringLiteral("ABMELDEN"), QString());
    } else if (tool == QLatin1String("tlSchliessen")) {
        m_port.requestUserClose();
    } else if (tool == QLatin1String("tlKommentarSuchen")) {
        m_port.setKommentarSuchenAktiv();
    } else if (tool == QLatin1String("tlBudgetsFruehere")) {
        m_port.setHeaderCaption(QStringLiteral("Frühere, abgeschlossene Budgets"));
    } else if (tool == QLatin1String("tlBudgetsAktuelle")) {
        m_port.setHeaderCaption(QStringLiteral("Aktuelle Budgets"));
    } else if (tool == QLatin1String("tlAutoVerbinden")) {
        m_port.showAutoVerbinden();
    } else if (tool == QLatin1String("tlDialerWarnung")) {
        m_port.showDialerWarningOptions();
    } else if (tool == QLatin1String("tlWhatsNew")) {
        m_settings.save(m_values.VNUserKey + QStringLiteral("DontShow"), QStringLiteral("VNTodayWhatsNewNotification"),
                        QStringLiteral("1"));
        m_port.showWhatsNew();
    } else if (tool == QLatin1String("tlNeuInternettarif")) {
        openProcessVN(ProgramStarts::ratesmithNew(m_values.sUrsprungsbenutzername, m_ownBox));
    } else if (tool == QLatin1String("tlAnpassen")) {
        m_port.showAnpassen();
    } else if (tool == QLatin1String("tlInfo")) {
        m_port.showAbout();
    } else if (tool == QLatin1String("tlAbbrechen")) {
        m_port.abbrechen();
    } else if (tool == QLatin1String("tlAktualisieren")) {
        const QString area = m_port.activeArea();
        if (area == QLatin1String("Verbindungsprotokoll"))
            m_port.verbindungenEinlesen();
        else if (area == QLatin1String("Vantrel-Startseite"))
            m_port.startPageRefresh();
        else
            m_port.notYetAvailable(tool);
    } else if (tool == QLatin1String("tlRekovo")) {
        openProcessVN(ProgramStarts::rekovo());
    } else if (!opensSubmenu(band, tool)) {
        // Every other tool belongs to an area or dialog that is not built yet.
        m_port.notYetAvailable(tool);
    }
}

bool ToolDispatcher::opensSubmenu(const QString& band, const QString& tool) const
{
    const ToolPlace* place = m_tools.place(band, tool);
    return place && !place->design.submenu.isEmpty();
}

} // namespace vantrel::app
