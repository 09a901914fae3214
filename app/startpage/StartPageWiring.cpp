/*
 * Joins the start page's builder and the browser's link handling to the main window. The
 * constructor packs everything a build needs into one environment, and most of the calls a link
 * can trigger are passed straight to the shell, tools or dispatcher. A build runs through
 * BuildVantrelHeuteFile, which has the page written, reports a failure, hands the target and
 * tariff to the browser's links and then shows the page. The object keeps references to window
 * parts, so those parts must outlive it.
 */
#include "StartPageWiring.h"

#include "StartPageBuilder.h"
#include "StartPageFigures.h"
#include "frmBrowser.h"
#include "shell/MainWindowParts.h"
#include "shell/ShellPort.h"
#include "shell/ToolDispatcher.h"
#include "shell/ToolRegistry.h"
#include "targets/TargetAreaHost.h"

#include "settings/SettingsStore.h"
#include "sys/Clock.h"
#include "sys/MessageBoxService.h"
#include "sys/ProductVersion.h"
#include "userdb/ProviderDatabase.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTextBrowser>
#include <QTimer>

namespace vantrel::app {

StartPageWiring::StartPageWiring(const MainWindowParts& parts, targets::TargetAreaHost& targets)
    : m_window(parts.window), m_shell(parts.shell), m_tools(parts.tools), m_dispatcher(parts.dispatcher),
      m_panels(parts.panels), m_boxes(parts.boxes), m_forms(parts.forms), m_phonebook(parts.phonebook),
      m_targets(targets)
{
    StartPageEnvironment env;
    env.settings = &parts.settings;
    env.values = &parts.values;
    // The date is asked of the clock at each call, so a program left running past midnight builds
    // the page for the new day.
    env.today = [&clock = parts.clock] { return clock.now().date(); };
    env.phonebook = m_phonebook;
    // The label is read when the builder calls this, not now, so the page gets the panel's text of
    // that moment.
    env.connectionPanel = [panels = m_panels] { return panels[2]->text(); };
    env.providerDbPath = userdb::ProviderDatabase::defaultPath();
    env.fragmentFolder = defaultFragmentFolder();
    env.pagePath = defaultStartPagePath(parts.values);
    env.programVersion = programVersionNumber(sys::productVersionMajor(), sys::productVersionMinor());
    env.downloadServer = defaultDownloadServer();
    // The environment must be complete here because it is moved into the builder; later changes go
    // through environment().
    m_startPage = std::make_unique<StartPageBuilder>(std::move(env));
}

// Defined here because the header only forward-declares StartPageBuilder, and unique_ptr needs the
// full type to delete it.
StartPageWiring::~StartPageWiring() = default;

QString StartPageWiring::activeArea() const { return m_shell.activeArea(); }
void StartPageWiring::activateArea(const QString& area) { m_dispatcher.activateArea(area); }
void StartPageWiring::simulateToolClick(const QString& band, const QString& tool) { m_tools.click(band, tool); }
// Goes through the full build below, so a rebuild asked for by a link also reports failures and
// refreshes the browser.
void StartPageWiring::rebuildStartPage() { BuildVantrelHeuteFile(); }
void StartPageWiring::showDialerWarningOptions() { m_shell.showDialerWarningOptions(); }
void StartPageWiring::startProgram(const ProgramStarts::Start& start) { m_dispatcher.openProcessVN(start); }
std::optional<QStringList> StartPageWiring::phonebookEntries() { return m_phonebook(); }
void StartPageWiring::setToolEnabled(const QString& tool, bool enabled) { m_tools.setEnabled(tool, enabled); }
bool StartPageWiring::toolEnabled(const QString& tool) const { return m_tools.isEnabled(tool); }
void StartPageWiring::setStatusText(const QString& text) { m_panels[0]->setText(text); }
StartPageEnvironment& StartPageWiring::environment() { return m_startPage->environment(); }

void StartPageWiring::pressBudgetButton(const QString& button)
{
    // The button is looked up by object name, at any depth, in the area now open. With no open
    // area or no such button the shell is told instead. click() does nothing on a disabled button.
    if (auto* b = m_forms.current ? m_forms.current->findChild<QAbstractButton*>(button) : nullptr)
        b->click();
    else
        m_shell.notYetAvailable(button);
}

void StartPageWiring::showTariffDialog(const QString& target, const QString& label, const QString& caption)
{
    m_targets.editDialUpTarget(target, label, caption);
}

bool StartPageWiring::raiseTariffEditor(const QString&)
{
    // Foreign windows cannot be found by their caption here; the tariff editor
    // itself keeps to one window per tariff.
    return false;
}

void StartPageWiring::BuildVantrelHeuteFile()
{
    const std::optional<StartPageFigures> figures = m_startPage->BuildVantrelHeuteFile();
    // A page that could not be built or written is told once; the old page stays.
    if (!figures && m_startPage->lastError() != m_lastPageError) {
        // Remembering the text keeps repeated builds with the same failure silent, while a
        // different failure is told again.
        m_lastPageError = m_startPage->lastError();
        const QString text = QStringLiteral("Die Startseite konnte nicht aktualisiert werden:\n")
            + QDir::toNativeSeparators(m_startPage->environment().pagePath) + QStringLiteral("\n") + m_lastPageError;
        // After the work in hand (the start announces itself to the counter first).
        QTimer::singleShot(0, &m_window, [this, text] { m_boxes.warning(text, QStringLiteral("Mein Vantrel"), &m_window); });
    } else if (figures) {
        // After a good build the same failure counts as new and is shown if it returns.
        m_lastPageError.clear();
    }
    // Null while no browser exists; the page file is written all the same.
    frmBrowser* browser = m_forms.browser;
    if (browser && figures) {
        StartPageLinks& links = browser->links();
        // Without a target block the links keep the target they had before.
        if (figures->targetCount > 0)
            links.EventParameter = figures->target;
        // In the other two states no tariff is known for the target, so the earlier value stays.
        if (figures->state == TargetState::TariffData || figures->state == TargetState::TariffGone)
            links.EventTarif = figures->tariff;
    }
    // The browser shows the new page when it shows the start page (or nothing yet); a
    // page the user opened from it (what is new, a local page) stays.
    const bool onStartPage = browser
        && (browser->wbrIE()->source().isEmpty()
            || browser->locationName().startsWith(QStringLiteral("VNHeute"), Qt::CaseInsensitive));
    // This also runs after a failed build, when the existing page file is simply loaded again.
    if (onStartPage && QFileInfo::exists(m_startPage->environment().pagePath))
        browser->showPage(m_startPage->environment().pagePath);
}

} // namespace vantrel::app
