/*
 * Creates the window of an area when it is entered and takes it down when it is left. load() also
 * stores the windows that are addressed by type in the shared AreaForms, and unload() clears those
 * pointers again, so that code testing them does not reach a deleted window. Windows are deleted
 * through the event loop rather than on the spot. The connection list takes its own path, because
 * its read may still be running when the area is left; the flags in m_connectionList coordinate
 * the two.
 */
#include "AreaWindows.h"

#include "LogOnValues.h"
#include "MainWindowParts.h"
#include "../areas/AreaPlaceholder.h"
#include "../areas/ConnectionListFlags.h"
#include "../areas/ListStyles.h"
#include "../budgets/frmBudgets.h"
#include "../connlist/frmVerbindungen.h"
#include "../lists/frmKategorien.h"
#include "../startpage/frmBrowser.h"
#include "../statistics/frmMonatsgrafik.h"
#include "../statistics/frmTagesuebersicht.h"
#include "../statistics/frmVerbindungskalender.h"
#include "../statistics/frmZielaufschluesselung.h"
#include "../targets/frmVerbindungsziele.h"
#include "../tariffs/frmProvider.h"
#include "../tariffs/frmTarifbewertungen.h"

#include "sys/Help.h"
#include "userdb/ProviderDatabase.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QTextBrowser>

namespace vantrel::app {

namespace {

const QString kHelp = QStringLiteral("Hilfe");
const QString kConnectionList = QStringLiteral("Verbindungsprotokoll");

} // namespace

AreaWindows::AreaWindows(const MainWindowParts& parts, Hosts hosts, ListStyles& styles)
    : m_window(parts.window), m_settings(parts.settings), m_clock(parts.clock), m_boxes(parts.boxes),
      m_values(parts.values), m_connectionList(parts.connectionList), m_forms(parts.forms), m_ras(parts.ras),
      m_hosts(hosts), m_styles(styles)
{
}

// The name is used for the help frame and the placeholder alone. m_forms.current is not set here,
// yet unload() takes the window from there, so the caller has to store the returned window in it.
QWidget* AreaWindows::load(const QString& area, const QString& name)
{
    if (area == kHelp) {
        auto* frame = new QFrame(&m_window);
        frame->setObjectName(name);
        auto* layout = new QHBoxLayout(frame);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* browser = new QTextBrowser(frame);
        browser->setObjectName(QStringLiteral("wbrIE"));
        browser->setOpenLinks(false);
        // The contents page of the help; its links stay in this area.
        browser->setOpenLinks(true);
        const QString contents = sys::Help::pagePath(QStringLiteral("index.htm"));
        // An empty path means that the contents page was not found; a short notice then takes its
        // place instead of a blank browser.
        if (contents.isEmpty())
            browser->setHtml(QStringLiteral("<h2>Vantrel-Hilfe</h2><p>Die Hilfe ist nicht installiert.</p>"));
        else
            browser->setSource(QUrl::fromLocalFile(contents), QTextDocument::HtmlResource);
        layout->addWidget(browser);
        return frame;
    }
    if (area == kConnectionList) {
        // A fresh list window on every visit: it reads its data anew. While the read of
        // a list left a moment ago is still on the stack, its flags stay until it ends.
        if (!m_connectionList.fWirdEingelesen) {
            // unload() leaves fEinlesenAbgebrochen set, so without this reset the next list would
            // start with its read already marked as aborted. While an old read is running the
            // flags must stay, or it would miss the request to stop.
            m_connectionList.fEinlesenAbgebrochen = false;
            m_connectionList.fJetztSchliessen = false;
            m_connectionList.fJetztVNBeenden = false;
        }
        m_forms.verbindungen = new connlist::frmVerbindungen(
            m_hosts.connectionList, m_connectionList,
            connlist::ConnectionListServices{m_settings, m_clock, m_boxes, m_values}, &m_window);
        return m_forms.verbindungen;
    }
    if (area == QLatin1String("Tarife")) {
        m_forms.provider = new tariffs::frmProvider(
            m_hosts.tariffs,
            tariffs::TariffAreaServices{m_settings, m_clock, m_values,
                                        userdb::ProviderDatabase::defaultPath()},
            &m_window);
        return m_forms.provider;
    }
    if (area == QLatin1String("Tarifbewertungen")) {
        // The busy cursor covers the construction of the window and is taken back before the
        // window is returned.
        setBusyCursor(m_window, true);
        m_forms.ratings = new tariffs::frmTarifbewertungen(
            m_hosts.tariffs,
            tariffs::RatingsServices{m_settings, m_clock, m_values, userdb::ProviderDatabase::defaultPath()},
            &m_window);
        setBusyCursor(m_window, false);
        return m_forms.ratings;
    }
    if (area == QStringLiteral("Tagesübersicht") || area == QStringLiteral("Zielaufschlüsselung")) {
        // A fresh view on every visit: it starts again from the stored begin and today.
        const connlist::ConnectionListServices services{m_settings, m_clock, m_boxes, m_values};
        statistics::StatisticsListForm* view = nullptr;
        if (area == QStringLiteral("Tagesübersicht"))
            view = new statistics::frmTagesuebersicht(m_hosts.statistics, services, &m_window);
        else
            view = new statistics::frmZielaufschluesselung(m_hosts.statistics, services, &m_window);
        // Creating and filling are two steps for these views. Both share one base class, which
        // lets unload() recognise them by type and make the matching call.
        view->load();
        return view;
    }
    if (area == QLatin1String("Monatsgrafik")) {
        auto* chart = new statistics::frmMonatsgrafik(
            m_hosts.statistics, connlist::ConnectionListServices{m_settings, m_clock, m_boxes, m_values}, &m_window);
        chart->load();
        return chart;
    }
    if (area == QLatin1String("Kategorien")) {
        m_forms.kategorien = new lists::frmKategorien(
            m_hosts.lists, m_boxes, lists::CategoryStore(m_values.sVerbindungsDB, m_values.databaseKey), &m_window);
        return m_forms.kategorien;
    }
    if (area == QLatin1String("Budgets")) {
        m_forms.budgets = new budgets::frmBudgets(
            m_hosts.budgets, budgets::BudgetsServices{m_settings, m_clock, m_boxes, m_values}, &m_window);
        return m_forms.budgets;
    }
    if (area == QLatin1String("Verbindungsziele")) {
        // m_ras() is called on each load of this area, not when AreaWindows is constructed. The
        // other settings are likewise read from m_values at this moment.
        m_forms.ziele = new targets::frmVerbindungsziele(
            m_hosts.targets,
            targets::TargetAreaServices{m_settings, m_boxes, m_ras(), m_values.sSectionPhonebook,
                                        m_values.sSectionCurrentSettings, userdb::ProviderDatabase::defaultPath(),
                                        m_values.bLand, m_values.iOSKind, m_values.fSmallFonts},
            &m_window);
        return m_forms.ziele;
    }
    if (area == QLatin1String("Verbindungskalender")) {
        auto* calendar = new statistics::frmVerbindungskalender(
            m_hosts.statistics, connlist::ConnectionListServices{m_settings, m_clock, m_boxes, m_values}, &m_window);
        calendar->load();
        return calendar;
    }
    // The areas a later version fills: the container with the area's name.
    return new AreaPlaceholder(area, name, &m_window);
}

void AreaWindows::unload(const QString& area)
{
    QWidget* window = m_forms.current;
    // Cleared before anything else, so a command that arrives during the teardown finds no current
    // window. The local pointer keeps the window for the steps below.
    m_forms.current = nullptr;
    if (area == kConnectionList) {
        if (m_forms.verbindungen) {
            // A running read stops and drops the window when it has ended.
            m_connectionList.fEinlesenAbgebrochen = true;
            m_connectionList.fJetztSchliessen = true;
            // With no read running the list is taken down here, and fJetztSchliessen is reset
            // because nothing is left to close. During a read the window is just hidden, since the
            // code reading into it is still on the stack; the flag stays set as the order to close
            // it afterwards.
            if (!m_connectionList.fWirdEingelesen) {
                m_forms.verbindungen->unload();
                m_forms.verbindungen->hide();
                m_forms.verbindungen->deleteLater();
                m_connectionList.fJetztSchliessen = false;
            } else {
                m_forms.verbindungen->hide();
            }
            // Cleared in both cases. A hidden list may therefore still exist while load() already
            // creates the next one.
            m_forms.verbindungen = nullptr;
        }
        return;
    }
    if (!window)
        return;
    // The cast goes by the window's real type, not by the area's name, and gives null for other
    // windows, which are then skipped.
    if (auto* view = qobject_cast<statistics::StatisticsListForm*>(window))
        view->unload();
    if (auto* chart = qobject_cast<statistics::frmMonatsgrafik*>(window))
        chart->unload();
    // Has to run while the window still exists, since the column widths are taken from it. The
    // connection list has already returned above and does not come through here.
    m_styles.SpaltenbreitenSpeichern(area, window);
    if (m_forms.provider && window == m_forms.provider) {
        // unload() has to be called before the pointer is dropped. The null test in the condition
        // keeps this call from going through an empty pointer.
        m_forms.provider->unload();
        m_forms.provider = nullptr;
    }
    // The pointer is cleared only if it is this very window. Left standing, it would dangle after
    // the deletion and still pass the null tests in AreaCommands.
    if (window == m_forms.browser)
        m_forms.browser = nullptr;
    if (window == m_forms.kategorien)
        m_forms.kategorien = nullptr;
    if (window == m_forms.ratings)
        m_forms.ratings = nullptr;
    if (window == m_forms.budgets)
        m_forms.budgets = nullptr;
    if (m_forms.ziele && window == m_forms.ziele) {
        m_forms.ziele->unload();
        m_forms.ziele = nullptr;
    }
    if (window == m_forms.ratings)
        m_forms.ratings = nullptr;
    // Later, never at once: a link or tool of the area may be running in it right now.
    window->hide();
    // The deletion happens once control is back in the event loop; until then the window is merely
    // hidden, so callers still on the stack can finish.
    window->deleteLater();
}

} // namespace vantrel::app
