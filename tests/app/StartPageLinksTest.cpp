/*
 * Checks what happens when a link on the start page is clicked, and how the page looks in the real
 * main window. The link tests run StartPageLinks against a host that only records calls:
 * beforeNavigate takes the address, and for event links the action follows when the timer fires,
 * which the tests do by hand. The window tests fill a StartPageFixture, load frmVNMain over it
 * with a manual clock, and then read the text, layout and state of the widgets. Fixture data has
 * to be in place before the window loads, because the page is built from it then.
 */
#include "StartPageFixture.h"

#include "shell/frmVNMain.h"
#include "tariffs/TariffAreaHost.h"
#include "startpage/StartPageLinks.h"
#include "startpage/UrlOpener.h"
#include "startpage/frmBrowser.h"
#include "startpage/frmInfo.h"

#include "sys/Clock.h"
#include "sys/MessageBoxService.h"
#include "sys/ProcessLauncher.h"
#include "ui/BalloonToolTip.h"
#include "ui/cTooltips.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QTextLayout>
#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::app;

namespace {

// Writes host requests into calls in the order they arrive, so a test can compare the whole
// sequence. Tool states go into enabled instead and do not show up in calls.
class FakeHost : public StartPageHost {
public:
    QStringList calls;
    QString area = QStringLiteral("Vantrel-Startseite");
    QMap<QString, bool> enabled;
    QList<ProgramStarts::Start> starts;
    QStringList entries{QStringLiteral("A"), QStringLiteral("B")};
    // The answer raiseTariffEditor gives: false makes the links start the editor program, true
    // means an open one was brought forward.
    bool editorOpen = false;

    QString activeArea() const override { return area; }
    void activateArea(const QString& a) override { calls << QStringLiteral("area:") + a; }
    void simulateToolClick(const QString& band, const QString& tool) override { calls << QStringLiteral("tool:%1.%2").arg(band, tool); }
    void rebuildStartPage() override { calls << QStringLiteral("rebuild"); }
    void showDialerWarningOptions() override { calls << QStringLiteral("frmDialerWarnungOpt"); }
    void pressBudgetButton(const QString& b) override { calls << QStringLiteral("button:") + b; }
    void showTariffDialog(const QString& target, const QString& label, const QString& caption) override
    {
        // One dialog call adds three entries: the target with its prefix, then the label and the
        // caption.
        calls << QStringLiteral("frmVerbindungszielRAS:") + target << label << caption;
    }
    bool raiseTariffEditor(const QString& caption) override
    {
        calls << QStringLiteral("raise:") + caption;
        return editorOpen;
    }
    void startProgram(const ProgramStarts::Start& s) override { starts << s; calls << QStringLiteral("start"); }
    std::optional<QStringList> phonebookEntries() override { return entries; }
    void setToolEnabled(const QString& tool, bool on) override { enabled[tool] = on; }
    // A tool nobody has set counts as enabled.
    bool toolEnabled(const QString& tool) const override { return enabled.value(tool, true); }
    void setStatusText(const QString& text) override { calls << QStringLiteral("status:") + text; }
};

// Joins the links to the recording host, URL opener and message boxes. The links member is
// declared last because its initialiser uses the members above it, and so it is also destroyed
// first.
struct LinkRig {
    StartPageFixture fx{QStringLiteral("links"), false};   // settings only
    FakeHost host;
    RecordingUrlOpener urls;
    sys::ScriptedMessageBoxService boxes;
    StartPageLinks links;
    LinkRig() : links(host, *fx.store, fx.values, urls, boxes, QStringLiteral("box-7"))
    {
        // Set after links was constructed, yet expected later among the program arguments, so
        // links has to see changes made to values afterwards.
        fx.values.sUrsprungsbenutzername = QStringLiteral("Eva Maria");
        links.EventParameter = QStringLiteral("A");
        links.EventTarif = QStringLiteral("Flat \"Pro\"");
    }
    // A click on the page: the event is handled, the timer fires afterwards.
    void click(const QString& href)
    {
        // A true result means the links dealt with the address and the browser must not load it.
        // No event loop runs here, so an armed timer is fired directly.
        EXPECT_TRUE(links.beforeNavigate(StartPageLinks::eventAddress(href))) << href.toStdString();
        if (links.timerArmed())
            links.timerFired();
    }
};

} // namespace

TEST(AppStartPageLinks, EveryEventLinkRunsItsAction)
{
    // Each row pairs a link with the exact host calls expected, in order. The links come in two
    // forms, javascript:vnlink('X') and Event:X. Names match without regard to case, umlauts
    // included, as TAGESÜBERSICHT shows. Order matters where one link does two things: the Budgets
    // area must be active before its button is pressed, and the tariff dialog comes before the
    // rebuild. An unknown event is handled but calls nothing.
    struct Case { const char* href; QStringList calls; };
    const Case cases[] = {
        {"javascript:vnlink('Budgets')", {QStringLiteral("area:Budgets")}},
        {"Event:Verbindungen", {QStringLiteral("area:Verbindungsprotokoll")}},
        {"javascript:vnlink('Verbindungsziele')", {QStringLiteral("area:Verbindungsziele")}},
        {"Event:Internet-Tarife", {QStringLiteral("area:Tarife")}},
        {"Event:Monatsgrafik", {QStringLiteral("area:Monatsgrafik")}},
        {"Event:TAGESÜBERSICHT", {QStringLiteral("area:Tagesübersicht")}},
        {"Event:Zielaufschlüsselung", {QStringLiteral("area:Zielaufschlüsselung")}},
        {"Event:Tarifbewertungen", {QStringLiteral("area:Tarifbewertungen")}},
        {"Event:verbindungskalender", {QStringLiteral("area:Verbindungskalender")}},
        {"javascript:vnlink('DialerUeberwachung')", {QStringLiteral("frmDialerWarnungOpt")}},
        {"javascript:vnlink('MonatsbudgetNeu')", {QStringLiteral("area:Budgets"), QStringLiteral("button:cmdMBudgetAendern")}},
        {"javascript:vnlink('WochenbudgetNeu')", {QStringLiteral("area:Budgets"), QStringLiteral("button:cmdWBudgetAendern")}},
        {"javascript:vnlink('Neuerungen')", {QStringLiteral("tool:bdMenuHilfe.tlWhatsNew")}},
        {"javascript:vnlink('MoveUp')", {QStringLiteral("rebuild")}},
        {"javascript:vnlink('ZugangNaechstenAnzeigen')", {QStringLiteral("rebuild")}},
        {"javascript:vnlink('ZugangTarifAendern')",
         {QStringLiteral("frmVerbindungszielRAS:A"),
          QStringLiteral("Sie können jetzt den Tarif einstellen, mit dem A-Verbindungen aufgezeichnet werden sollen."),
          QStringLiteral("Anderen Tarif einstellen für Verbindungen mit A"), QStringLiteral("rebuild")}},
        {"javascript:vnlink('ZugangTarifEigenschaften')", {QStringLiteral("raise:Eigenschaften von Flat \"Pro\""), QStringLiteral("start")}},
        {"Event:Unbekannt", {}},
    };
    for (const Case& c : cases) {
        // A new rig per row starts with empty calls and a closed editor, so rows cannot affect one
        // another.
        LinkRig rig;
        rig.click(QString::fromUtf8(c.href));
        EXPECT_EQ(rig.host.calls, c.calls) << c.href;
        // The default of true makes this fail unless the links switched the tool off themselves; a
        // missing entry would not pass.
        EXPECT_FALSE(rig.host.enabled.value(QStringLiteral("tlAbbrechen"), true)) << c.href;
    }
}

TEST(AppStartPageLinks, SettingsProgramsAndMail)
{
    LinkRig rig;
    // MoveUp toggles at once; twice restores the order.
    rig.click(QStringLiteral("javascript:vnlink('MoveUp')"));
    // A setting not yet stored counts as off, so the first click writes 1 and the second, in lower
    // case, writes 0.
    EXPECT_EQ(rig.fx.store->get(QStringLiteral("CurrentSettings"), QStringLiteral("ShowTrafficOnTop")), QStringLiteral("1"));
    rig.click(QStringLiteral("javascript:vnlink('moveup')"));
    EXPECT_EQ(rig.fx.store->get(QStringLiteral("CurrentSettings"), QStringLiteral("ShowTrafficOnTop")), QStringLiteral("0"));
    rig.click(QStringLiteral("Event:Verbindungskalender"));
    // Opening the calendar also stores this flag, besides switching the area.
    EXPECT_EQ(rig.fx.store->get(QStringLiteral("DontShow"), QStringLiteral("VNTodayConnectionsCalenderNotification")),
              QStringLiteral("1"));

    // The next target is stored before the page is rebuilt: A → B.
    rig.click(QStringLiteral("javascript:vnlink('ZugangNaechstenAnzeigen')"));
    EXPECT_EQ(rig.fx.store->get(QStringLiteral("CurrentSettings"), QStringLiteral("VNTodayProviderSelected")), QStringLiteral("B"));

    // Tariff editor: every value its own argument; an open editor is raised instead.
    rig.click(QStringLiteral("javascript:vnlink('ZugangTarifAbrechnungstag')"));
    // None of the earlier clicks in this test starts a program, so this is the first entry.
    ASSERT_EQ(rig.host.starts.size(), 1);
    EXPECT_EQ(rig.host.starts[0].program, QStringLiteral("Ratesmith"));
    // Tariff and target share one argument, joined by two asterisks. The quotes in the tariff and
    // the blank in the user name need no escaping, since each list element is passed as it is. The
    // target is still A although B was stored, because the fake host records the rebuild without
    // building a page.
    EXPECT_EQ(rig.host.starts[0].arguments,
              (QStringList{QStringLiteral("/Prop"), QStringLiteral("Flat \"Pro\"**A"), QStringLiteral("/Usr"),
                           QStringLiteral("Eva Maria"), QStringLiteral("/hWnd"), QStringLiteral("box-7")}));
    rig.host.editorOpen = true;
    rig.click(QStringLiteral("javascript:vnlink('ZugangTarifEigenschaften')"));
    // Still one start: the host reported an open editor, so no second program was launched.
    EXPECT_EQ(rig.host.starts.size(), 1);

    // Two links before the timer: only the second runs.
    rig.host.calls.clear();
    EXPECT_TRUE(rig.links.beforeNavigate(QStringLiteral("Event:Budgets")));
    EXPECT_TRUE(rig.links.beforeNavigate(QStringLiteral("Event:Monatsgrafik")));
    // The second link replaced the waiting command, so one firing runs Monatsgrafik and Budgets is
    // lost.
    rig.links.timerFired();
    EXPECT_EQ(rig.host.calls, QStringList{QStringLiteral("area:Monatsgrafik")});

    // Mail: mailto only; a failure tells the user where to write.
    EXPECT_TRUE(rig.links.beforeNavigate(QStringLiteral("Event:MailLinkMAILTO:hilfe@example.org")));
    // Reported as handled, so the browser does not load it, but not opened either: the count stays
    // at one. Mail links act at once, without the timer.
    EXPECT_TRUE(rig.links.beforeNavigate(QStringLiteral("Event:MailLinkhttp://example.org")));
    ASSERT_EQ(rig.urls.opened.size(), 1);
    EXPECT_EQ(rig.urls.opened[0], QUrl(QStringLiteral("MAILTO:hilfe@example.org")));
    EXPECT_TRUE(rig.boxes.shown.isEmpty());
    // Makes the opener report failure from here on, which must bring up exactly one message box.
    rig.urls.result = false;
    EXPECT_TRUE(rig.links.beforeNavigate(QStringLiteral("Event:MAILLINKmailto:hilfe@example.org")));
    ASSERT_EQ(rig.boxes.shown.size(), 1);
    EXPECT_TRUE(rig.boxes.shown[0].text.contains(QStringLiteral("Bitte schreiben Sie manuell eine E-Mail-Nachricht an support@vantrel.de mit Ihrer Anfrage.")));

    // Web addresses go to the user's browser; local pages stay in the control.
    rig.urls.result = true;
    rig.host.calls.clear();
    EXPECT_TRUE(rig.links.beforeNavigate(QStringLiteral("http://www.vantrel.de/")));
    EXPECT_EQ(rig.urls.opened.last(), QUrl(QStringLiteral("http://www.vantrel.de/")));
    EXPECT_EQ(rig.host.calls, QStringList{QStringLiteral("status:Webseite wird geöffnet...")});
    // A false result leaves the loading to the control, and the cancel tool is enabled while that
    // goes on.
    EXPECT_FALSE(rig.links.beforeNavigate(QStringLiteral("file:///tmp/seite.htm")));
    EXPECT_TRUE(rig.host.enabled.value(QStringLiteral("tlAbbrechen")));
}

TEST(AppStartPageLinks, DocumentCompleteEndsTheCancelTool)
{
    LinkRig rig;
    // Starts out disabled, so that the last check would notice if documentComplete switched it on.
    rig.host.enabled[QStringLiteral("tlZurueck")] = false;
    EXPECT_FALSE(rig.links.beforeNavigate(QStringLiteral("file:///tmp/seite.htm")));
    // Proves that the tool was on before the page finished; without this, the later check for
    // false would also pass if it had never been set.
    EXPECT_TRUE(rig.host.enabled.value(QStringLiteral("tlAbbrechen")));
    rig.links.documentComplete();
    EXPECT_FALSE(rig.host.enabled.value(QStringLiteral("tlAbbrechen")));
    EXPECT_EQ(rig.host.calls.last(), QStringLiteral("status:Fertig"));
    // Back and forward are the dispatcher's; a loaded page leaves them alone.
    EXPECT_FALSE(rig.host.enabled.value(QStringLiteral("tlZurueck")));
}

TEST(AppStartPageWindow, StartPageAfterRecordedConnections)
{
    StartPageFixture fx(QStringLiteral("window"));
    // Both recorded connections end before this moment: today's at 09:01 and yesterday's at 22:00.
    const QDateTime now(QDate(2026, 12, 17), QTime(10, 30));   // the window's clock
    fx.today = now.date();
    fx.entries = QStringList{QStringLiteral("Arcor DSL"), QStringLiteral("Büro")};
    // Assigns a tariff to the target "Arcor DSL". "Büro" gets none, which the last page text in
    // this test depends on.
    fx.set(QStringLiteral("Phonebook"), QStringLiteral("RASProvider_Arcor DSL"), QStringLiteral("Arcor Flat"));
    // 20000 of 36000 free seconds are left, and 2.5 GiB of 10 GiB are used. The LL suffix is
    // needed, as 10 times 1073741824 does not fit an int. The next closing date is 26 December.
    fx.tariff(QStringLiteral("Arcor Flat"), 36000, 20000, 10LL * 1073741824, 2684354560LL, 1024, 1, fx.today.addDays(9));
    fx.set(QStringLiteral("Budget"), QStringLiteral("MBudgetDM"), QStringLiteral(" 40"));
    // Budget 40 less 12.75 used leaves 27.25, which the page must show as "27,25". The stored
    // numbers begin with a blank and must be read all the same.
    fx.set(QStringLiteral("Budget"), QStringLiteral("MBudgetCurrent"), QStringLiteral(" 12.75"));
    fx.connection(QDateTime(fx.today, QTime(8, 0)), 3660, 123, 48 * 1048576, QStringLiteral("Arcor Flat"), 123);
    fx.connection(QDateTime(fx.today.addDays(-1), QTime(20, 0)), 7200, 250, 130 * 1048576, QStringLiteral("Arcor Flat"), 250);

    sys::ScriptedMessageBoxService boxes;
    sys::ManualClock clock;
    clock.setNow(now);
    sys::RecordingProcessLauncher launcher;
    RecordingUrlOpener urls;
    fx.values.sAppPath = QStringLiteral("/opt/vantrel/");
    // The window works with the services declared above it, and the phonebook callback refers to
    // fx; declared after them, w is destroyed before them.
    frmVNMain w(fx.values, MainWindowServices{*fx.store, clock, boxes, launcher, &urls, [&fx] { return fx.entries; }},
                nullptr, QStringLiteral("1"));
    // Has to be set before load(), which builds the page from this database.
    w.startPageEnvironment().providerDbPath = fx.providerPath;
    w.load();
    w.resize(1000, 760);
    w.show();
    // ASSERT rather than EXPECT, because the following lines dereference the browser.
    ASSERT_NE(w.browser(), nullptr);
    const QString page = w.browser()->wbrIE()->toPlainText();
    EXPECT_TRUE(page.contains(QStringLiteral("Arcor DSL"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("1 Stunde,")));   // the text view joins the two blanks
    EXPECT_TRUE(page.contains(QStringLiteral("Übrige Freiminuten:")));
    EXPECT_TRUE(page.contains(QStringLiteral("27,25")));
    // Building the page tells the links which target and tariff it shows, so that later clicks act
    // on these. The first phonebook entry is shown at the start.
    EXPECT_EQ(w.browser()->links().EventParameter, QStringLiteral("Arcor DSL"));
    EXPECT_EQ(w.browser()->links().EventTarif, QStringLiteral("Arcor Flat"));
    EXPECT_EQ(w.browser()->locationName(), QStringLiteral("VNHeute.htm"));
    QDir().mkpath(test::outputDir());
    // Delivers waiting layout and paint events, since no event loop runs before the picture is
    // taken.
    QCoreApplication::sendPostedEvents();
    ASSERT_TRUE(w.grab().save(test::outputDir() + QStringLiteral("/vnapp_startpage.png")));

    // "Nächstes..." through the browser: the timer runs the command, the page shows "Büro".
    w.browser()->navigate(QUrl(QStringLiteral("javascript:vnlink('ZugangNaechstenAnzeigen')")));
    EXPECT_TRUE(w.browser()->tmrActivateArea()->isActive());
    // What the tick does, without waiting for it.
    w.browser()->tmrActivateArea()->stop();
    // With the timer stopped, the command runs once, through this call. Here the host is the real
    // window, so the page is rebuilt and EventParameter moves on to the next target, unlike in the
    // tests with the fake host.
    w.browser()->links().timerFired();
    EXPECT_EQ(w.browser()->links().EventParameter, QStringLiteral("Büro"));
    EXPECT_TRUE(w.browser()->wbrIE()->toPlainText().contains(QStringLiteral("Sie haben noch nicht festgelegt")));

    // The about box from tlInfo's dispatcher entry.
    auto* info = frmInfo::instance(5, &w);
    EXPECT_TRUE(frmInfo::exists());
    EXPECT_TRUE(info->fadesOut());
    info->show();
    QCoreApplication::sendPostedEvents();
    ASSERT_TRUE(info->grab().save(test::outputDir() + QStringLiteral("/vnapp_info.png")));
    // The click ends this box at once, so info must not be used afterwards and the next instance()
    // call creates a new one.
    info->OK()->click();
    EXPECT_FALSE(frmInfo::exists());
    auto* vista = frmInfo::instance(6, &w);
    EXPECT_FALSE(vista->fadesOut());
    vista->show();
    vista->OK()->click();
    // Objects given to deleteLater() are deleted by the event loop; as none runs, their deletion
    // is carried out here before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(frmInfo::exists());
}

namespace {

// The real main window over a fixture's user, shown at 1000 x 760 on the start page.
struct ShownMainWindow {
    // Takes the date from fx.today and loads the page straight away, so a test must finish its
    // settings and date before creating this. The fixture has to outlive it.
    explicit ShownMainWindow(StartPageFixture& fx)
        : w(fx.values, MainWindowServices{*fx.store, clock, boxes, launcher, &urls, [&fx] { return fx.entries; }}, nullptr,
            QStringLiteral("1"))
    {
        clock.setNow(QDateTime(fx.today, QTime(10, 30)));
        w.startPageEnvironment().providerDbPath = fx.providerPath;
        w.load();
        w.resize(1000, 760);
        w.show();
        QCoreApplication::sendPostedEvents();
    }
    sys::ScriptedMessageBoxService boxes;
    sys::ManualClock clock;
    sys::RecordingProcessLauncher launcher;
    RecordingUrlOpener urls;
    // Declared last: members are initialised in declaration order, so the clock, boxes, launcher
    // and opener exist when the window receives them and are destroyed after it.
    frmVNMain w;
};

} // namespace

// The dialer monitoring's notice beside the date: set in lines across its cell,
// not one letter per line down the page's left edge.
TEST(AppStartPageWindow, DialerMonitoringNoticeRunsAcrossItsCell)
{
    const struct {
        const char* dialerWarning;
        const char* text;
    } cases[] = {
        {"1", "Ihre ISDN-Karte wird auf 0900-Anwahlen überwacht."},
        {"0", "Die 0900-Überwachung ist nicht aktiv!"},
    };
    for (const auto& c : cases) {
        // Each case needs its own fixture and window, because the notice is chosen from the
        // settings when the page is loaded.
        StartPageFixture fx(QStringLiteral("dialer"));
        fx.today = QDate(2026, 12, 17);
        fx.set(fx.values.sSectionOptions, QStringLiteral("CheckISDNCAPI"), QStringLiteral("1"));
        fx.set(fx.values.sSectionOptions, QStringLiteral("DialerWarning"), QString::fromLatin1(c.dialerWarning));
        ShownMainWindow shown(fx);
        frmVNMain& w = shown.w;
        ASSERT_NE(w.browser(), nullptr);
        QTextDocument* page = w.browser()->wbrIE()->document();
        page->documentLayout()->documentSize();   // laid out at the browser's width
        // The search works within one text block, so a hit also shows that the notice was not
        // split into several blocks.
        const QTextCursor found = page->find(QString::fromUtf8(c.text));
        ASSERT_FALSE(found.isNull()) << c.text;
        const QTextLayout* layout = found.block().layout();
        ASSERT_NE(layout, nullptr);
        // One letter per line would take nearly fifty lines for the first text. The width check
        // below also catches a narrow column that breaks between words.
        EXPECT_LE(layout->lineCount(), 4) << c.text;   // its own lines and the link
        EXPECT_GT(layout->boundingRect().width(), 200) << c.text;
        QDir().mkpath(test::outputDir());
        EXPECT_TRUE(w.grab().save(test::outputDir() + QStringLiteral("/vnapp_startpage_dialer_%1.png").arg(c.dialerWarning)));
    }
}

// The tariff area's balloon tip points at a tool of that area: leaving the area
// takes it away, without Esc.
TEST(AppMainWindow, BalloonTipGoesWithTheAreaThatShowedIt)
{
    StartPageFixture fx(QStringLiteral("balloon"));
    fx.today = QDate(2026, 12, 17);
    ShownMainWindow shown(fx);
    frmVNMain& w = shown.w;
    w.tariffAreaHost().showToolTipAt(w.mapToGlobal(QPoint(200, 60)),
                                                          QStringLiteral("Vermissen Sie Ihren Tarif?"),
                                                          QStringLiteral("Wenn Ihr gewünschter Tarif ..."));
    // Checked first because the next lines dereference it. That the tip is visible now gives the
    // later check for hidden its meaning.
    ASSERT_NE(w.Tooltips().hWnd(), nullptr);
    EXPECT_TRUE(w.Tooltips().hWnd()->isVisible());
    // Switching to another area is the only step between the two visibility checks, so it must be
    // what hides the tip and ends its watch.
    w.ActivateAreaPublic(QStringLiteral("Kategorien"));
    EXPECT_FALSE(w.Tooltips().hWnd()->isVisible());
    EXPECT_FALSE(w.tooltipWatchRunning());
}

// The start page's columns as the text browser lays them out: the figures and the
// targets side by side with a one-pixel line between them, and the date at the top
// right on one line inside the page (a long weekday and month).
TEST(AppStartPageWindow, ColumnsWithTheirThinLineAndTheWholeDate)
{
    StartPageFixture fx(QStringLiteral("columns"));
    // Set before the window is created, since its clock takes the date from here.
    fx.today = QDate(2026, 9, 17);   // "Donnerstag, 17. September 2026"
    ShownMainWindow shown(fx);
    ASSERT_NE(shown.w.browser(), nullptr);
    QTextBrowser* browser = shown.w.browser()->wbrIE();
    QTextDocument* page = browser->document();
    page->documentLayout()->documentSize();
    QTextTable* columns = nullptr;
    // Looks only at tables directly in the root frame, not at nested ones, and keeps the last that
    // has three columns and at least two rows.
    for (QTextFrame* f : page->rootFrame()->childFrames())
        if (auto* t = qobject_cast<QTextTable*>(f); t && t->columns() == 3 && t->rows() >= 2)
            columns = t;
    ASSERT_NE(columns, nullptr);
    // Rows count from zero, so this measures the second row; that is why the search asked for two
    // rows. The width is that of the first block in the cell.
    const auto cellWidth = [&](int column) {
        return page->documentLayout()->blockBoundingRect(columns->cellAt(1, column).firstCursorPosition().block()).width();
    };
    // Column 1 is the line between the two content columns. Two pixels are allowed for a line
    // meant to be one wide.
    EXPECT_LE(cellWidth(1), 2) << "the line between the columns";
    EXPECT_GE(cellWidth(0), 200);
    EXPECT_GE(cellWidth(2), 200);

    const QTextCursor date = page->find(QStringLiteral("Donnerstag, 17. September 2026"));
    ASSERT_FALSE(date.isNull());
    const QTextLayout* layout = date.block().layout();
    ASSERT_NE(layout, nullptr);
    // A date that wraps would still be found by the search, so the line count is checked
    // separately.
    EXPECT_EQ(layout->lineCount(), 1);
    // Nothing runs past the window's right edge (the date there would be cut).
    QCoreApplication::sendPostedEvents();
    EXPECT_LE(page->documentLayout()->documentSize().width(), browser->viewport()->width());
    // A maximum of zero means there is nothing to scroll sideways, which confirms the width
    // comparison from the view's side.
    EXPECT_EQ(browser->horizontalScrollBar()->maximum(), 0);
    QDir().mkpath(test::outputDir());
    EXPECT_TRUE(shown.w.grab().save(test::outputDir() + QStringLiteral("/vnapp_startpage_columns.png")));
}
