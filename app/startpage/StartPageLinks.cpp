/*
 * Turns links clicked on the start page into calls on the host, in two steps. beforeNavigate looks
 * up an "Event:" address, notes the pending action and arms the timer; timerFired later takes that
 * action and carries it out. eventAddress brings the page's script links into the "Event:" form,
 * web addresses go to the URL opener, and other addresses are left to the text browser. Actions on
 * a target or tariff read EventParameter and EventTarif, which must be set before the timer fires.
 */
#include "StartPageLinks.h"

#include "StartPageFigures.h"
#include "UrlOpener.h"

#include "shell/LogOnValues.h"

#include "settings/SettingsStore.h"
#include "sys/MessageBoxService.h"

#include <QDesktopServices>
#include <QRegularExpression>

namespace vantrel::app {

namespace {

// Command → pending value; the area names switch areas when the timer fires.
struct EventRow {
    // Must be in upper case, because beforeNavigate compares it with the upper-cased command.
    const char* command;
    // Compared in timerFired with its case intact, so a spelling that differs there would be taken
    // for an area name.
    const char* pending;
};
// A command missing here never arms the timer. The empty value of MOVEUP makes timerFired rebuild
// the page. The names with umlauts are decoded as UTF-8, so the file has to stay in that encoding.
const EventRow kEvents[] = {
    {"DIALERUEBERWACHUNG", "DIALERUEBERWACHUNG"},
    {"BUDGETS", "Budgets"},
    {"VERBINDUNGEN", "Verbindungsprotokoll"},
    {"VERBINDUNGSZIELE", "Verbindungsziele"},
    {"INTERNET-TARIFE", "Tarife"},
    {"VERBINDUNGSKALENDER", "Verbindungskalender"},
    {"MONATSGRAFIK", "Monatsgrafik"},
    {"TAGESÜBERSICHT", "Tagesübersicht"},
    {"ZIELAUFSCHLÜSSELUNG", "Zielaufschlüsselung"},
    {"TARIFBEWERTUNGEN", "Tarifbewertungen"},
    {"MONATSBUDGETNEU", "MONATSBUDGETNEU"},
    {"WOCHENBUDGETNEU", "WOCHENBUDGETNEU"},
    {"ZUGANGTARIFEIGENSCHAFTEN", "ZUGANGTARIFEIGENSCHAFTEN"},
    {"ZUGANGTARIFAENDERN", "ZUGANGTARIFAENDERN"},
    {"ZUGANGTARIFABRECHNUNGSTAG", "ZUGANGTARIFABRECHNUNGSTAG"},
    {"ZUGANGNAECHSTENANZEIGEN", "ZUGANGNAECHSTENANZEIGEN"},
    {"NEUERUNGEN", "NEUERUNGEN"},
    {"MOVEUP", ""},
};

bool isStartOrHelp(const QString& area)
{
    return area == QStringLiteral("Hilfe") || area == QStringLiteral("Vantrel-Startseite");
}

} // namespace

bool DesktopUrlOpener::openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

StartPageLinks::StartPageLinks(StartPageHost& host, settings::SettingsStore& settings, const LogOnValues& values,
                               UrlOpener& urls, sys::MessageBoxService& boxes, QString replyHandle)
    : m_host(host), m_settings(settings), m_values(values), m_urls(urls), m_boxes(boxes),
      m_replyHandle(std::move(replyHandle))
{
}

QString StartPageLinks::supportMailAddress()
{
    return QStringLiteral("support@vantrel.de");
}

// "javascript:vnlink('Budgets')" becomes "Event:Budgets". An address that doesn't match in full
// comes back unchanged, so ordinary links can pass through here too.
QString StartPageLinks::eventAddress(const QString& href)
{
    // The page's script would set location.href = 'Event:' + linkname; the text
    // browser runs no script, so the call is read here.
    static const QRegularExpression vnlink(QStringLiteral(R"(^javascript:\s*vnlink\('([^']*)'\)\s*;?\s*$)"),
                                           QRegularExpression::CaseInsensitiveOption);
    const auto m = vnlink.match(href);
    return m.hasMatch() ? QStringLiteral("Event:") + m.captured(1) : href;
}

// Returns true when the address has been dealt with here, and false when the text browser is to
// load it.
bool StartPageLinks::beforeNavigate(const QString& address)
{
    if (address.left(6).toUpper() == QStringLiteral("EVENT:")) {
        m_host.setToolEnabled(QStringLiteral("tlAbbrechen"), false);
        // Upper-cased for comparison only; the mail branch goes back to the original address.
        const QString command = address.mid(6).toUpper();
        for (const EventRow& row : kEvents) {
            if (command != QString::fromUtf8(row.command))
                continue;
            // There is room for one action: another event before the timer fires replaces it.
            m_naechsteAktion = QString::fromUtf8(row.pending);
            m_timerArmed = true;
            if (command == QStringLiteral("MOVEUP")) {
                const QString key = QStringLiteral("ShowTrafficOnTop");
                // Toggles the order: "1" becomes "0", and anything else becomes "1". It is saved
                // now because the page text is built from this setting when the timer rebuilds the
                // page.
                const bool top = m_settings.get(m_values.sSectionCurrentSettings, key, QStringLiteral("0")) == QStringLiteral("1");
                m_settings.save(m_values.sSectionCurrentSettings, key, top ? QStringLiteral("0") : QStringLiteral("1"));
            } else if (command == QStringLiteral("VERBINDUNGSKALENDER")) {
                m_settings.save(m_values.VNUserKey + QStringLiteral("DontShow"),
                                QStringLiteral("VNTodayConnectionsCalenderNotification"), QStringLiteral("1"));
            }
            return true;
        }
        if (command.startsWith(QStringLiteral("MAILLINK"))) {
            // Skips 6 characters of "Event:" and 8 of "MAILLINK". The rest comes from the address
            // as given, so the mail text keeps its upper and lower case. The message appears only
            // if a mailto link could not be opened; other text after MAILLINK does nothing.
            const QString mail = address.mid(14);
            if (mail.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive) && !m_urls.openUrl(QUrl(mail))) {
                m_boxes.information(
                    QStringLiteral("Vermutlich ist kein E-Mail-Programm als Standard-E-Mail-Programm auf Ihrem System "
                                   "eingerichtet!\rVantrel kann daher nicht automatisch ein E-Mail-Formular für Sie "
                                   "öffnen.\r\rBitte schreiben Sie manuell eine E-Mail-Nachricht an ")
                        + supportMailAddress() + QStringLiteral(" mit Ihrer Anfrage."),
                    QStringLiteral("Vantrel"));
            }
        }
        // Unknown commands end here as well, so an "Event:" address never reaches the browser as a
        // page to load.
        return true;
    }
    if (isStartOrHelp(m_host.activeArea()))
        m_host.setStatusText(QStringLiteral("Webseite wird geöffnet..."));
    const QUrl url(address);
    if (url.scheme() == QStringLiteral("http") || url.scheme() == QStringLiteral("https")) {
        // Web pages belong in the user's browser; the text browser shows local pages only.
        m_urls.openUrl(url);
        return true;
    }
    // The page is about to load, so cancelling becomes possible; documentComplete turns the tool
    // off again.
    m_host.setToolEnabled(QStringLiteral("tlAbbrechen"), true);
    return false;
}

void StartPageLinks::timerFired()
{
    // The flag and the action are cleared before any host call. If such a call leads to a new
    // event, that event can arm the timer again without being wiped out afterwards.
    m_timerArmed = false;
    const QString action = std::exchange(m_naechsteAktion, QString());
    // Covers MOVEUP and also a timer that fires with nothing pending.
    if (action.isEmpty()) {
        m_host.rebuildStartPage();
    } else if (action == QStringLiteral("DIALERUEBERWACHUNG")) {
        m_host.showDialerWarningOptions();
    } else if (action == QStringLiteral("MONATSBUDGETNEU")) {
        m_host.activateArea(QStringLiteral("Budgets"));
        m_host.pressBudgetButton(QStringLiteral("cmdMBudgetAendern"));
    } else if (action == QStringLiteral("WOCHENBUDGETNEU")) {
        m_host.activateArea(QStringLiteral("Budgets"));
        m_host.pressBudgetButton(QStringLiteral("cmdWBudgetAendern"));
    } else if (action == QStringLiteral("ZUGANGTARIFEIGENSCHAFTEN")) {
        TarifEigenschaftenOeffnen(false);
    } else if (action == QStringLiteral("ZUGANGTARIFABRECHNUNGSTAG")) {
        TarifEigenschaftenOeffnen(true);
    } else if (action == QStringLiteral("ZUGANGTARIFAENDERN")) {
        m_host.showTariffDialog(EventParameter,
                                QStringLiteral("Sie können jetzt den Tarif einstellen, mit dem ") + EventParameter
                                    + QStringLiteral("-Verbindungen aufgezeichnet werden sollen."),
                                QStringLiteral("Anderen Tarif einstellen für Verbindungen mit ") + EventParameter);
        m_host.rebuildStartPage();
    } else if (action == QStringLiteral("ZUGANGNAECHSTENANZEIGEN")) {
        HeuteVerbindungszielSetzen();
    } else if (action == QStringLiteral("NEUERUNGEN")) {
        m_host.simulateToolClick(QStringLiteral("bdMenuHilfe"), QStringLiteral("tlWhatsNew"));
    } else {
        // What remains are the area names from kEvents, such as "Tarife", passed on as they stand.
        m_host.activateArea(action);
    }
}

void StartPageLinks::TarifEigenschaftenOeffnen(bool abrechnungstag)
{
    // An editor already open for this tariff is found by its window title and brought forward; a
    // second one is started only if none was raised.
    if (m_host.raiseTariffEditor(QStringLiteral("Eigenschaften von ") + EventTarif))
        return;
    m_host.startProgram(
        ProgramStarts::ratesmithProperties(EventTarif, abrechnungstag, m_values.sUrsprungsbenutzername, m_replyHandle));
}

void StartPageLinks::HeuteVerbindungszielSetzen()
{
    // A failed enumeration is treated as an empty list here, so stepping can still reach a pseudo
    // target. The names are cut the same way as for the page, otherwise EventParameter would not
    // match its entry.
    const QStringList entries = startPageEntries(m_host.phonebookEntries().value_or(QStringList()));
    const bool tOnline = pseudoTargetConfigured(m_settings, m_values.sSectionPhonebook, tOnlineTarget());
    const bool aol = pseudoTargetConfigured(m_settings, m_values.sSectionPhonebook, aolTarget());
    // Steps on from the target in EventParameter, not from the stored one, and saves before the
    // rebuild so that the page finds the new choice. If the step gives an empty name, that is
    // saved too, and chooseStartPageTarget then picks as if nothing were stored.
    m_settings.save(m_values.sSectionCurrentSettings, QStringLiteral("VNTodayProviderSelected"),
                    nextStartPageTarget(entries, tOnline, aol, EventParameter));
    m_host.rebuildStartPage();
}

// Closes what beforeNavigate began when it returned false: the cancel tool goes off and the "being
// opened" status text is replaced.
void StartPageLinks::documentComplete()
{
    m_host.setToolEnabled(QStringLiteral("tlAbbrechen"), false);
    // The local page is there at once: the browser is no longer busy.
    m_host.setStatusText(QStringLiteral("Fertig"));
}

} // namespace vantrel::app
