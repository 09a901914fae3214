/*
 * Takes the main window from one area to the next. ActivateArea sets the header and the current
 * name, then changes tools, menus and bars and has the host embed the window while drawing is
 * locked; the area's first work, stored settings and hints follow once the lock is off.
 * DeactivateArea picks its branch by that same name, takes back what the area added and unloads
 * the window. The two must alternate, because menu entries go in and out by position and the
 * delete captions are saved on entry: an unpaired call would remove foreign entries or save the
 * wrong captions.
 */
#include "AreaSwitch.h"

#include "AreaHost.h"
#include "AreaTable.h"

#include "shell/LogOnValues.h"
#include "shell/ToolRegistry.h"

#include "settings/SettingsStore.h"

namespace vantrel::app {

namespace {

// These names must match areaTable() letter for letter; with a difference the area would still
// open, but its branches here would be skipped without an error.
const QString kStartPageArea = QStringLiteral("Vantrel-Startseite");
const QString kTargets = QStringLiteral("Verbindungsziele");
const QString kConnections = QStringLiteral("Verbindungsprotokoll");
const QString kCategories = QStringLiteral("Kategorien");
const QString kBudgets = QStringLiteral("Budgets");
const QString kTariffs = QStringLiteral("Tarife");
const QString kRatings = QStringLiteral("Tarifbewertungen");
const QString kCalendar = QStringLiteral("Verbindungskalender");
const QString kHelpArea = QStringLiteral("Hilfe");


} // namespace

QString connectionsStatusBarTipText()
{
    return QStringLiteral("Hinweis: In der Statusleiste (ganz unten im Fenster) sehen Sie verschiedene Summen für die "
                          "aufgelisteten Verbindungen.\r\rWenn Sie mehrere Verbindungen mit der Maus markieren, beziehen "
                          "sich die Summen nur auf die markierten Verbindungen.");
}

QString providerGrayedOutTipText()
{
    return QStringLiteral("Hinweis: Tarife, die nicht mehr angeboten werden, für die man sich nicht mehr\r"
                          "neu anmelden kann und die nur noch von Bestandskunden genutzt werden können,\r"
                          "werden hellgrau in der Liste dargestellt.");
}

// All four arguments are kept as references and must outlive the switch. The log-on values are
// read anew at each use, so a change to them counts from the next switch on.
AreaSwitch::AreaSwitch(AreaHost& host, ToolRegistry& tools, settings::SettingsStore& settings, const LogOnValues& values)
    : m_host(host), m_tools(tools), m_settings(settings), m_values(values)
{
}

void AreaSwitch::ActivateArea(const QString& area)
{
    const AreaHeaderText header = areaHeaderText(area, m_values.iOSKind);
    m_host.setHeader(header.caption, header.tooltip, header.dropDown);
    m_aktiverBereich = area;
    const int index = areaIndex(area);
    // From here on the index is a valid row of areaTable() and a valid column of the tool codes.
    // For any other name no lock has been taken yet, so returning leaves nothing to undo.
    if (index < 0)
        return;
    const AreaInfo& info = areaTable()[std::size_t(index)];
    const bool browserArea = area == kStartPageArea || area == kHelpArea;

    if (area == kConnections)
        m_host.setListStatusLayout(true);   // the clock stops before the switch is drawn
    m_host.lockDrawing(true);
    applyAreaTools(m_tools, index);
    if (area == kConnections)
        m_tools.setVisible(QStringLiteral("tlInternettarifKennzeichnen"), true);
    // The entries must be in place before relayoutBars, which lays the bars out after such
    // changes.
    insertEntries(area);
    if (area == kTariffs)
        setDeleteCaptions(true);
    if (!info.page.isEmpty())
        m_host.setDataBarPage(info.page);
    if (browserArea && m_values.fAdressleisteAnzeigen)
        m_host.setAddressBarVisible(true);
    m_host.relayoutBars();
    m_host.embedArea(area);
    if (area == kBudgets || area == kCalendar || area == QLatin1String("Monatsgrafik")
        || area == QStringLiteral("Tagesübersicht") || area == QStringLiteral("Zielaufschlüsselung"))
        m_host.setStatusText(QStringLiteral("Fertig"));
    // Every path that took the lock comes through here, as there is no return in between. The
    // area's first work comes after it, so what that work draws can appear at once.
    m_host.lockDrawing(false);
    m_host.startAreaWork(area);

    // These last steps need the embedded window: a tab is clicked, a period is read into the list,
    // or the tariff list is asked about its grey entries. A stored "Modem", for example, clicks
    // tlVerbindungszieleModem.
    if (area == kTargets) {
        const QString tab = targetTabTool(
            m_settings.get(m_values.sSectionCurrentSettings, QStringLiteral("ConnectionsArea"), QStringLiteral("RAS")));
        if (!tab.isEmpty())
            m_host.clickTool(tab);
    } else if (area == kConnections) {
        QString period = m_settings.get(m_values.sSectionCurrentSettings, QStringLiteral("MyConnTimeframe"),
                                        QStringLiteral("Alle meine Verbindungen"));
        if (period.isEmpty())
            period = QStringLiteral("Alle meine Verbindungen");   // an empty name of an older version read nothing
        m_host.showConnectionPeriod(period);
        hintOnce(QStringLiteral("ConnectionsStatusBarTip"), connectionsStatusBarTipText());
    } else if (area == kTariffs) {
        if (m_host.tariffListHasGreyEntries())
            hintOnce(QStringLiteral("ProviderGrayedOutTip"), providerGrayedOutTipText());
    }
}

// Each branch resets only what its own area changed. A name that is no area matches no branch, so
// nothing is unloaded for it, just as nothing was embedded.
bool AreaSwitch::DeactivateArea()
{
    const QString area = m_aktiverBereich;
    if (area == kStartPageArea || area == kHelpArea) {
        // Hidden whether or not the setting had it shown, so a setting changed in the meantime
        // cannot leave the bar standing in the next area.
        m_host.setAddressBarVisible(false);
        m_tools.setEnabled(QStringLiteral("tlAbbrechen"), false);
        m_host.unloadArea(area);
        if (m_host.historyAtEnd())
            m_tools.setEnabled(QStringLiteral("tlVorwaerts"), false);
    } else if (area == kTargets) {
        m_host.setHeader(QString(), QString(), false);
        // tlEigenschaften has no row in the tool table, so entering the next area would not
        // disable it.
        m_tools.setEnabled(QStringLiteral("tlEigenschaften"), false);
        m_host.unloadArea(area);
    } else if (area == kConnections) {
        m_host.setHeader(QString(), QString(), false);
        for (const char* tool : {"tlHinzufuegen", "tlBearbeiten"})
            m_tools.setChecked(QString::fromLatin1(tool), false);
        // The tool table holds "." for these tools in the areas that do not use them. Without
        // hiding them here they would stay visible in the next area, and a checked filter would
        // still look checked on the next visit.
        for (const char* tool : {"tlKommentarSuchen", "tlInternettarifKennzeichnen", "tlKategorienFilter"}) {
            m_tools.setVisible(QString::fromLatin1(tool), false);
            m_tools.setChecked(QString::fromLatin1(tool), false);
        }
        m_tools.setVisible(QStringLiteral("tlSendenAnExcel"), false);
        m_tools.setEnabled(QStringLiteral("tlSendenAn"), false);
        m_tools.setVisible(QStringLiteral("tlSpalten"), false);
        removeEntries(area);
        m_host.unloadArea(area);   // a running read stops and the window goes when it has
        m_host.setListStatusLayout(false);
        m_host.sendToCounter(QStringLiteral("VERBINDUNGSSTATUS_MELDEN"));
    } else if (area == kCategories) {
        m_host.unloadArea(area);
    } else if (area == kBudgets) {
        m_host.setHeader(QString(), QString(), false);
        m_host.unloadArea(area);
    } else if (area == kTariffs) {
        removeEntries(area);
        setDeleteCaptions(false);
        for (const char* tool : {"tlInternettarifKennzeichnen", "tlInternettarifFilter", "tlInfoleiste"}) {
            m_tools.setChecked(QString::fromLatin1(tool), false);
            m_tools.setVisible(QString::fromLatin1(tool), false);
        }
        m_tools.setEnabled(QStringLiteral("tlEigenschaften"), false);
        m_tools.setVisible(QStringLiteral("tlTarifgrafik"), false);
        m_host.unloadArea(area);
    } else if (area == kRatings) {
        m_tools.setVisible(QStringLiteral("tlTarifbewertungenAufraeumen"), false);
        m_host.unloadArea(area);
    } else if (area == kCalendar || area == QLatin1String("Monatsgrafik") || area == QStringLiteral("Tagesübersicht")
               || area == QStringLiteral("Zielaufschlüsselung")) {
        // Each known area sets this tool from the table on entry; enabling it here counts when the
        // next name is no area, since ActivateArea then returns before the table is applied.
        m_tools.setEnabled(QStringLiteral("tlGanzeZeileMarkieren"), true);
        m_host.unloadArea(area);
    }
    return true;
}

void AreaSwitch::insertEntries(const QString& area)
{
    for (const AreaMenuEntry& e : areaMenuEntries()) {
        if (e.area != area)
            continue;
        // tlSpalten reads "Spalten auswählen..." in the View menu.
        QString caption = e.tool == QLatin1String("tlSpalten") ? QStringLiteral("Spalten a&uswählen...") : QString();
        // The caption is looked up before the new place exists: first the tool's place in the
        // global list, then the first place it has anywhere, and an empty text if it has none.
        if (caption.isEmpty()) {
            const auto places = m_tools.places(e.tool);
            const ToolPlace* global = m_tools.place(QString::fromLatin1(kGlobalList), e.tool);
            caption = global ? global->design.caption : (places.empty() ? QString() : places.front()->design.caption);
        }
        m_tools.insertPlace(e.band, e.tool, e.position, caption);
    }
}

void AreaSwitch::removeEntries(const QString& area)
{
    // Highest position first within a band, as they were inserted.
    const auto& entries = areaMenuEntries();
    // Going backwards keeps the stored positions right. For the tariffs the context menu loses 2,
    // then 1, then 0; starting with 0 would move the others down, and position 1 would then hit
    // the former entry 2.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (it->area == area)
            m_tools.removePlace(it->band, it->position);
}

void AreaSwitch::setDeleteCaptions(bool entfernen)
{
    // Back to the captions they had, not a bare "Löschen": the tool bar's blanks and
    // the menu's access key stay, so leaving the tariffs leaves no trace.
    const std::pair<const char*, const char*> entries[] = {{"bdToolbarMain", "tlEntfernen"},
                                                           {"bdMenuBearbeiten", "tlEntfernen"},
                                                           {"bdPopupKontextmenue", "tlEntfernenKontextmenue"}};
    // The index ties each band and tool to its slot in m_deleteCaptions, so saving and restoring
    // must walk the same list in the same order.
    for (std::size_t i = 0; i < std::size(entries); ++i) {
        const QString band = QLatin1String(entries[i].first);
        const QString tool = QLatin1String(entries[i].second);
        const ToolPlace* place = m_tools.place(band, tool);
        if (!place)
            continue;
        // The old caption has to be read before setCaption replaces it. A second entry without
        // leaving would save "Entfernen" as the old text.
        if (entfernen) {
            m_deleteCaptions[i] = place->design.caption;
            m_tools.setCaption(band, tool, QStringLiteral("Entfernen"));
        } else if (!m_deleteCaptions[i].isNull()) {
            // A null slot means no caption was saved for this place, so it is left alone.
            m_tools.setCaption(band, tool, m_deleteCaptions[i]);
        }
    }
}

void AreaSwitch::hintOnce(const QString& key, const QString& text)
{
    // The section is formed from the user key, so the mark is kept per key. A stored "0" or no
    // value shows the hint; "1" or any other number but zero keeps it quiet.
    const QString section = m_values.VNUserKey + QStringLiteral("DontShow");
    if (settingAsWholeNumber(m_settings.get(section, key, QStringLiteral("0"))) != 0)
        return;
    m_host.showHint(text);
    m_settings.save(section, key, QStringLiteral("1"));
}

} // namespace vantrel::app
