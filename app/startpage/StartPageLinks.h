#pragma once
#include "shell/ToolDispatcher.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vantrel::settings { class SettingsStore; }
namespace vantrel::sys { class MessageBoxService; }

namespace vantrel::app {

struct LogOnValues;
class UrlOpener;

// What the start page's links ask of the main window and its dialogs.
class StartPageHost {
public:
    virtual ~StartPageHost() = default;
    virtual QString activeArea() const = 0;
    virtual void activateArea(const QString& area) = 0;                          // ActivateAreaPublic
    virtual void simulateToolClick(const QString& band, const QString& tool) = 0;  // SimulateToolClick
    virtual void rebuildStartPage() = 0;          // BuildVantrelHeuteFile and refresh the browser
    virtual void showDialerWarningOptions() = 0;  // frmDialerWarnungOpt, modal
    virtual void pressBudgetButton(const QString& button) = 0;   // cmdMBudgetAendern / cmdWBudgetAendern of frmBudgets
    // frmVerbindungszielRAS for the target, modal, with the label and caption given.
    virtual void showTariffDialog(const QString& target, const QString& label, const QString& caption) = 0;
    // A running tariff editor showing `caption` is brought forward; false when there is none.
    virtual bool raiseTariffEditor(const QString& caption) = 0;
    virtual void startProgram(const ProgramStarts::Start& start) = 0;           // OpenProcessVN, no waiting
    virtual std::optional<QStringList> phonebookEntries() = 0;
    virtual void setToolEnabled(const QString& tool, bool enabled) = 0;
    virtual bool toolEnabled(const QString& tool) const = 0;
    virtual void setStatusText(const QString& text) = 0;                      // status bar panel 1
};

// The start page's event links: "Event:<name>" addresses become program commands
// that run after the browser's own event returned (tmrActivateArea), mail links
// go to the mail program, web addresses to the user's browser.
class StartPageLinks {
public:
    StartPageLinks(StartPageHost& host, settings::SettingsStore& settings, const LogOnValues& values, UrlOpener& urls,
                   sys::MessageBoxService& boxes, QString replyHandle);

    // "javascript:vnlink('X')" as the page writes its links → "Event:X"; other addresses unchanged.
    static QString eventAddress(const QString& href);

    // BeforeNavigate2. True when the navigation is cancelled (every "Event:" address,
    // and web addresses, which open in the user's browser instead).
    bool beforeNavigate(const QString& address);
    // Whether tmrActivateArea is to run.
    bool timerArmed() const { return m_timerArmed; }
    // The tick of tmrActivateArea.
    void timerFired();

    // DocumentComplete of the browser. Back and forward follow from the browser's
    // pages and the area history (ToolDispatcher::refreshHistoryTools).
    void documentComplete();

    // HeuteVerbindungszielSetzen.
    void HeuteVerbindungszielSetzen();

    QString EventParameter;
    QString EventTarif;
    QString pendingAction() const { return m_naechsteAktion; }

    static QString supportMailAddress();

private:
    void TarifEigenschaftenOeffnen(bool abrechnungstag);

    StartPageHost& m_host;
    settings::SettingsStore& m_settings;
    const LogOnValues& m_values;
    UrlOpener& m_urls;
    sys::MessageBoxService& m_boxes;
    QString m_replyHandle;
    QString m_naechsteAktion;
    bool m_timerArmed = false;
};

} // namespace vantrel::app
