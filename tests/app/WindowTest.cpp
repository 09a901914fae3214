#include "shell/ClientLayout.h"
#include "shell/BarWidgets.h"
#include "shell/frmVNMain.h"
#include "areas/TargetCommandHost.h"
#include "connlist/ConnectionListHost.h"
#include "ui/cTooltips.h"
#include "shell/AreaHeader.h"
#include "shell/StatusClock.h"
#include "connlist/frmVerbindungen.h"
#include "startpage/frmBrowser.h"

#include "settings/SettingsStore.h"
#include "sys/Clock.h"
#include "sys/MessageBoxService.h"
#include "sys/ProcessLauncher.h"
#include "TestEnv.h"

#include <algorithm>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QTextBrowser>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QTableView>
#include <QToolBox>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::app;

namespace {

struct WindowRig {
    sys::ScriptedMessageBoxService boxes;
    settings::SettingsStore store{test::homeDir() + QStringLiteral("/win.ini")};
    sys::ManualClock clock;
    sys::RecordingProcessLauncher launcher;
    LogOnValues values;
    std::unique_ptr<frmVNMain> window;

    explicit WindowRig(bool dataBar = true, std::vector<std::pair<const char*, const char*>> currentSettings = {})
    {
        for (const auto& [key, value] : currentSettings)
            store.save(QStringLiteral("CurrentSettings"), QLatin1String(key), QLatin1String(value));
        session::SessionInfo s;
        s.benutzername = QStringLiteral("Administrator");
        s.userCount = 2;
        values = LogOnValues::fromSession(s, store, QStringLiteral("/opt/vantrel"), clock.now());
        if (!dataBar)
            store.save(QStringLiteral("Options"), QStringLiteral("ShowDataBar"), QStringLiteral("0"));
        window = std::make_unique<frmVNMain>(values, MainWindowServices{store, clock, boxes, launcher}, nullptr,
                                             QStringLiteral("1"));
        window->load();
        window->resize(900, 640);
        window->show();
    }
};

void save(QWidget* w, const QString& name)
{
    QDir().mkpath(test::outputDir());
    // Let pending layout requests run, as the event loop would before painting.
    QCoreApplication::sendPostedEvents();
    const QString path = test::outputDir() + QLatin1Char('/') + name;
    ASSERT_TRUE(w->grab().save(path)) << path.toStdString();
}

} // namespace

TEST(MainWindow, ScreenshotsWithAndWithoutTheDataBar)
{
    {
        WindowRig rig(true);
        frmVNMain& w = *rig.window;
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Mein Vantrel"));
        EXPECT_TRUE(w.dataBar()->isVisible());
        // The area sits 84 twips right of the data bar, below the header strip.
        const LayoutInput in = w.layoutInput();
        EXPECT_EQ(w.areaContainer()->x(), twipsToPixels(in.outlookWidth + 84));
        EXPECT_EQ(w.areaContainer()->y(), twipsToPixels(in.menubarHeight + in.toolbarHeight + 12 + kHeaderHeight));
        save(&w, QStringLiteral("vnapp_main_databar_on.png"));
        w.dataBar()->pages()->setCurrentIndex(1);
        w.tools().click(QStringLiteral("bdWeitereBereiche"), QStringLiteral("tlKategorien"));
        EXPECT_EQ(w.areaContainer()->objectName(), QStringLiteral("picKategorien"));
        save(&w, QStringLiteral("vnapp_main_weitere_bereiche.png"));

        // Switching the bar off through the menu moves the area to the left edge.
        w.tools().click(QStringLiteral("bdMenuAnsicht"), QStringLiteral("tlDatenleiste"));
        EXPECT_FALSE(w.dataBar()->isVisible());
        EXPECT_EQ(w.areaContainer()->x(), 0);
        EXPECT_EQ(w.headerStrip()->x(), 0);
        EXPECT_EQ(rig.store.get(QStringLiteral("Options"), QStringLiteral("ShowDataBar")), QStringLiteral("0"));

        w.tools().click(QStringLiteral("bdHauptbereiche"), QStringLiteral("tlBudgets"));
        EXPECT_EQ(w.headerCaption(), QStringLiteral("Aktuelle Budgets"));
        EXPECT_EQ(w.areaContainer()->objectName(), QStringLiteral("picBudgets"));
        EXPECT_TRUE(w.tools().isEnabled(QStringLiteral("tlZurueck")));
    }
    {
        WindowRig rig(false);
        EXPECT_FALSE(rig.window->dataBar()->isVisible());
        EXPECT_FALSE(rig.window->tools().isChecked(QStringLiteral("tlDatenleiste")));
        save(rig.window.get(), QStringLiteral("vnapp_main_databar_off.png"));
    }
}

TEST(MainWindow, MenusShowTheirEntries)
{
    WindowRig rig;
    QMenuBar* bar = rig.window->findChild<QMenuBar*>(QStringLiteral("bdMenubar"));
    ASSERT_TRUE(bar);
    QStringList titles;
    for (QAction* a : bar->actions())
        titles << a->text();
    EXPECT_EQ(titles, QStringList({"&Datei", "&Bearbeiten", "&Ansicht", "&Wechseln zu", "E&xtras", "&?"}));
    const char* files[] = {"vnapp_menu_datei.png", "vnapp_menu_bearbeiten.png", "vnapp_menu_ansicht.png",
                           "vnapp_menu_wechseln_zu.png", "vnapp_menu_extras.png", "vnapp_menu_hilfe.png"};
    for (int i = 0; i < 6; ++i) {
        QMenu* menu = bar->actions().at(i)->menu();
        ASSERT_TRUE(menu) << files[i];
        menu->popup(rig.window->mapToGlobal(QPoint(0, bar->height())));
        save(menu, QString::fromLatin1(files[i]));
        menu->hide();
    }
}

TEST(MainWindow, ToolbarWithoutCaptions)
{
    WindowRig rig(true, {{"ToolbarCaptions", "0"}, {"DataBarCaptions", "0"}});
    auto* toolbar = rig.window->findChild<BandToolBar*>(QStringLiteral("bdToolbarMain"));
    ASSERT_TRUE(toolbar);
    EXPECT_EQ(toolbar->button(QStringLiteral("tlZurueck"))->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    EXPECT_EQ(toolbar->button(QStringLiteral("tlZurueck"))->text(), QStringLiteral("Zurück"));
    EXPECT_EQ(toolbar->button(QStringLiteral("tlEntfernen"))->toolButtonStyle(), Qt::ToolButtonIconOnly);
    EXPECT_EQ(toolbar->button(QStringLiteral("tlEntfernen"))->toolTip(), QStringLiteral("Löschen"));
    save(rig.window.get(), QStringLiteral("vnapp_main_without_captions.png"));
}

TEST(MainWindow, MinimumSizeAndPlacementFromSettings)
{
    WindowRig rig;
    EXPECT_EQ(rig.window->minimumSize(), QSize(620, 480));
    rig.window->resize(100, 100);
    EXPECT_GE(rig.window->width(), 620);
    EXPECT_GE(rig.window->height(), 480);
}

TEST(MainWindow, CloseWhileTheListIsReadIsDeferredUntilTheReadingEnds)
{
    WindowRig rig;
    frmVNMain& w = *rig.window;
    w.ActivateAreaPublic(QStringLiteral("Verbindungsprotokoll"));
    w.connectionList().fWirdEingelesen = true;
    EXPECT_FALSE(w.close());   // the user's close
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.connectionList().fEinlesenAbgebrochen);
    EXPECT_FALSE(rig.store.contains(QStringLiteral("CurrentSettings"), QStringLiteral("MyConnMaximized")));
    w.connectionListReadingEnded();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(rig.store.get(QStringLiteral("CurrentSettings"), QStringLiteral("MyConnMaximized")), QStringLiteral("0"));
}

TEST(MainWindow, UnsavedConnectionCancelKeepsTheWindow)
{
    WindowRig rig;
    frmVNMain& w = *rig.window;
    w.ActivateAreaPublic(QStringLiteral("Verbindungsprotokoll"));
    w.connectionList().fEigenschaftenBearbeitet = true;
    rig.boxes.answers << sys::MessageBoxService::Answer::Cancel;
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    // The list itself reports that this rig has no connection database; one question.
    ASSERT_EQ(std::count_if(rig.boxes.shown.begin(), rig.boxes.shown.end(), [](const auto& b) { return b.question; }), 1);
    rig.boxes.answers << sys::MessageBoxService::Answer::No;
    EXPECT_TRUE(w.close());
    EXPECT_FALSE(w.isVisible());
}

// The tariff browser's one-time tip goes through the window's balloon object: one
// tracking tool on the status bar, information icon; Esc while the watch runs hides it.
TEST(MainWindow, StatusBarTrackingTipHidesOnEsc)
{
    WindowRig rig;
    frmVNMain& w = *rig.window;
    ui::cTooltips& tips = w.Tooltips();
    ASSERT_NE(tips.hWnd(), nullptr);
    EXPECT_EQ(tips.ToolCount(), 1);
    EXPECT_EQ(tips.Icon(), ui::TTI_INFO);
    EXPECT_TRUE(tips.hWnd()->balloonStyle());

    const QPoint at = w.mapToGlobal(QPoint(200, 150));
    tips.SetTrackPosition(w.statusBar(), at.x(), at.y());
    tips.setTitle(QStringLiteral("Vermissen Sie Ihren Tarif?"));
    tips.SetTipText(w.statusBar(), QStringLiteral("Klicken Sie einfach hierauf."));
    tips.SetTracking(w.statusBar(), true);
    w.startTooltipWatch();
    ASSERT_TRUE(tips.hWnd()->isVisible());
    EXPECT_TRUE(tips.hWnd()->geometry().contains(at));
    save(tips.hWnd(), QStringLiteral("vnapp_main_tracking_tip.png"));

    rig.clock.advance(50);
    EXPECT_TRUE(tips.hWnd()->isVisible());   // no Esc yet
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &esc);
    rig.clock.advance(5);
    EXPECT_FALSE(tips.hWnd()->isVisible());
    EXPECT_FALSE(w.tooltipWatchRunning());
}

// With sub-pixel font smoothing the header hint is set in Tahoma; the page opened from
// the start page stays when the page is rebuilt behind it.
TEST(MainWindow, ClearTypeHintFontAndRebuildBehindAnotherPage)
{
    for (const bool clearType : {false, true}) {
        sys::ScriptedMessageBoxService boxes;
        settings::SettingsStore store(test::homeDir() + QStringLiteral("/cleartype.ini"));
        sys::ManualClock clock;
        sys::RecordingProcessLauncher launcher;
        session::SessionInfo s;
        s.benutzername = QStringLiteral("Administrator");
        const LogOnValues values = LogOnValues::fromSession(s, store, QStringLiteral("/opt/vantrel"), clock.now());
        MainWindowServices services{store, clock, boxes, launcher};
        services.clearTypeEnabled = clearType;
        frmVNMain w(values, services, nullptr, QStringLiteral("1"));
        const QString before = w.areaHeader()->lblClickHint()->font().family();
        w.load();
        EXPECT_EQ(w.areaHeader()->lblClickHint()->font().family() == QStringLiteral("Tahoma"), clearType) << before.toStdString();
        if (!clearType)
            continue;
        // What is new: the start page's browser shows our page; a rebuild keeps it.
        w.tools().click(QStringLiteral("bdMenuHilfe"), QStringLiteral("tlWhatsNew"));
        ASSERT_TRUE(w.browser());
        EXPECT_EQ(w.browser()->locationName(), QStringLiteral("whatsnew.htm"));
        w.startPageRefresh();
        EXPECT_EQ(w.browser()->locationName(), QStringLiteral("whatsnew.htm"));
    }
}

namespace {

QStringList menuTexts(frmVNMain& w, const char* band)
{
    QStringList texts;
    for (QAction* a : w.menus().menu(QLatin1String(band))->actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return texts;
}

} // namespace

// The real window: the connection list's menu entries and status bar come and go
// with the area, and the area windows go only once nothing of theirs runs any more.
TEST(MainWindow, AreaMenusStatusBarAndDeferredUnload)
{
    WindowRig rig;
    frmVNMain& w = *rig.window;
    const QStringList view = menuTexts(w, "bdMenuAnsicht");
    const QStringList context = menuTexts(w, "bdPopupKontextmenue");
    rig.store.deleteKey(QStringLiteral("DontShow"), QStringLiteral("ConnectionsStatusBarTip"));

    w.tools().click(QStringLiteral("bdHauptbereiche"), QStringLiteral("tlVerbindungen"));
    ASSERT_TRUE(w.frmVerbindungenForm());
    EXPECT_EQ(menuTexts(w, "bdMenuAnsicht").value(5), QStringLiteral("Spalten a&uswählen..."));
    EXPECT_EQ(menuTexts(w, "bdPopupKontextmenue").value(2), QStringLiteral("Kennzeichnen"));
    EXPECT_TRUE(w.statusBar()->findChild<QLabel*>(QStringLiteral("Panel5"))->isVisibleTo(&w));
    EXPECT_EQ(w.headerCaption(), QStringLiteral("Alle meine Verbindungen"));
    // The hint of the list's status bar, once (after the click has returned).
    QCoreApplication::processEvents();
    EXPECT_TRUE(std::any_of(rig.boxes.shown.begin(), rig.boxes.shown.end(), [](const auto& b) {
        return b.text.startsWith(QStringLiteral("Hinweis: In der Statusleiste"));
    }));

    // Leaving while the list's read is still on the stack: the window stays until the read ends.
    QPointer<QWidget> list = w.frmVerbindungenForm();
    w.connectionList().fWirdEingelesen = true;
    w.tools().click(QStringLiteral("bdHauptbereiche"), QStringLiteral("tlBudgets"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    ASSERT_TRUE(list);
    EXPECT_FALSE(list->isVisible());
    EXPECT_TRUE(w.connectionList().fJetztSchliessen);
    w.connectionList().fWirdEingelesen = false;
    w.connectionListHost().deferredClose(false);   // what the read does when it returns
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(list);

    // Back to the list while an old read is still on the stack: the new list reads
    // once that read has returned and its window is gone.
    w.tools().click(QStringLiteral("bdHauptbereiche"), QStringLiteral("tlVerbindungen"));
    QPointer<QWidget> old = w.frmVerbindungenForm();
    w.connectionList().fWirdEingelesen = true;
    rig.store.save(QStringLiteral("CurrentSettings"), QStringLiteral("MyConnTimeframe"),
                   QStringLiteral("Meine Verbindungen von heute"));
    w.tools().click(QStringLiteral("bdHauptbereiche"), QStringLiteral("tlBudgets"));
    w.tools().click(QStringLiteral("bdHauptbereiche"), QStringLiteral("tlVerbindungen"));
    EXPECT_TRUE(w.connectionList().fJetztSchliessen) << "the old read still has to close its window";
    EXPECT_EQ(w.headerCaption(), QStringLiteral("Alle meine Verbindungen"));   // not read yet
    w.connectionList().fWirdEingelesen = false;
    w.connectionListHost().deferredClose(false);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(old);
    EXPECT_EQ(w.headerCaption(), QStringLiteral("Meine Verbindungen von heute"));
    w.tools().click(QStringLiteral("bdHauptbereiche"), QStringLiteral("tlBudgets"));

    // The View menu and the context menu hold their own entries again; four panels,
    // and the date at once in panel 2.
    EXPECT_EQ(menuTexts(w, "bdMenuAnsicht"), view);
    EXPECT_EQ(menuTexts(w, "bdPopupKontextmenue"), context);
    EXPECT_FALSE(w.statusBar()->findChild<QLabel*>(QStringLiteral("Panel5"))->isVisibleTo(&w));
    EXPECT_EQ(w.clockPanelText(), statusClockText(rig.clock.now()));
    EXPECT_EQ(w.headerCaption(), QStringLiteral("Aktuelle Budgets"));

    // The tariffs rename the delete entries and add three to the context menu; a
    // placeholder area goes when it is left.
    w.tools().click(QStringLiteral("bdHauptbereiche"), QStringLiteral("tlProvider"));
    QPointer<QWidget> tariffs = w.areaContainer();
    EXPECT_EQ(tariffs->objectName(), QStringLiteral("picProvider"));
    EXPECT_EQ(menuTexts(w, "bdPopupKontextmenue").mid(0, 3),
              QStringList({QStringLiteral("Kennzeichnen"), QStringLiteral("Tarifgrafik"), QStringLiteral("-")}));
    EXPECT_EQ(menuTexts(w, "bdMenuBearbeiten").value(3), QStringLiteral("Entfernen"));
    save(&w, QStringLiteral("vnapp_area_tarife.png"));
    w.tools().click(QStringLiteral("bdWeitereBereiche"), QStringLiteral("tlKategorien"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(tariffs);
    EXPECT_EQ(menuTexts(w, "bdPopupKontextmenue"), context);
    EXPECT_EQ(menuTexts(w, "bdMenuBearbeiten").value(3), QStringLiteral("&Löschen"));

    // The Delete key in the list deletes the selected connections while the delete
    // tool is enabled only (with rows: tests/connlist, ConnectionEditing).
    w.tools().click(QStringLiteral("bdHauptbereiche"), QStringLiteral("tlVerbindungen"));
    rig.boxes.shown.clear();
    w.tools().setEnabled(QStringLiteral("tlEntfernen"), false);
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(w.frmVerbindungenForm()->Liste(), &del);
    EXPECT_TRUE(rig.boxes.shown.isEmpty());
    w.tools().setEnabled(QStringLiteral("tlEntfernen"), true);
    QCoreApplication::sendEvent(w.frmVerbindungenForm()->Liste(), &del);
    EXPECT_TRUE(rig.boxes.shown.isEmpty());   // nothing selected: no question, nothing deleted

    // Grid lines in the list area reach its list and are stored.
    w.tools().click(QStringLiteral("bdMenuAnsicht"), QStringLiteral("tlRasterlinien"));
    EXPECT_TRUE(w.frmVerbindungenForm()->Liste()->showGrid());
    EXPECT_TRUE(w.tools().isChecked(QStringLiteral("tlRasterlinien")));
    EXPECT_EQ(rig.store.get(QStringLiteral("CurrentSettings"), QStringLiteral("ShowGridVerbindungsprotokoll")),
              QStringLiteral("1"));
}

// The object commands in the real window: the start page's select all and copy, the
// target area's pages on its (empty) lists, and adding in the ISDN list refused.
TEST(MainWindow, ObjectCommandsOnTheStartPageAndTheTargetPages)
{
    WindowRig rig;
    frmVNMain& w = *rig.window;
    ASSERT_TRUE(w.browser());
    w.browser()->wbrIE()->setHtml(QStringLiteral("<p>Gebühren heute: 0,00 €</p>"));   // no database here
    w.tools().click(QStringLiteral("bdMenuBearbeiten"), QStringLiteral("tlAllesMarkieren"));
    EXPECT_TRUE(w.browser()->wbrIE()->textCursor().hasSelection());
    QApplication::clipboard()->clear();
    w.tools().click(QStringLiteral("bdMenuBearbeiten"), QStringLiteral("tlKopieren"));
    EXPECT_FALSE(QApplication::clipboard()->text().isEmpty());

    // Entering the targets clicks the stored tab: the dial-up page, counted.
    w.tools().click(QStringLiteral("bdHauptbereiche"), QStringLiteral("tlVerbindungsziele"));
    EXPECT_EQ(w.targetCommandHost().aktiveListe(), QStringLiteral("RAS"));
    EXPECT_EQ(w.statusText(), QStringLiteral("Keine Verbindungsziele vorhanden"));
    EXPECT_FALSE(w.tools().isEnabled(QStringLiteral("tlVerbindenToolbar")));
    w.tools().click(QStringLiteral("bdPopupVerbindungsziele"), QStringLiteral("tlVerbindungszieleISDN"));
    EXPECT_EQ(w.headerCaption(), QStringLiteral("Verbindungsziele für ISDN-CAPI-Überwachung"));
    rig.boxes.shown.clear();
    w.tools().click(QStringLiteral("bdToolbarMain"), QStringLiteral("tlHinzufuegen"));
    ASSERT_EQ(rig.boxes.shown.size(), 1);
    EXPECT_TRUE(rig.boxes.shown[0].text.startsWith(
        QStringLiteral("Verbindungsziele für die ISDN-CAPI-Überwachung können nicht manuell hinzugefügt werden!")));
    // The manual page with "Starten"; F5 on an area that offers nothing does nothing.
    w.tools().click(QStringLiteral("bdPopupVerbindungsziele"), QStringLiteral("tlVerbindungszieleManuell"));
    EXPECT_EQ(w.targetCommandHost().aktiveListe(), QStringLiteral("Manuell"));
    EXPECT_EQ(w.tools().place(QStringLiteral("bdToolbarMain"), QStringLiteral("tlVerbindenToolbar"))->design.caption,
              QStringLiteral("  Starten  "));
    // Renaming in the empty manual list: nothing to rename, nothing happens, no notice.
    rig.boxes.shown.clear();
    w.tools().click(QStringLiteral("bdMenuBearbeiten"), QStringLiteral("tlUmbenennen"));
    EXPECT_TRUE(rig.boxes.shown.isEmpty());
    w.tools().click(QStringLiteral("bdHauptbereiche"), QStringLiteral("tlBudgets"));
    rig.boxes.shown.clear();
    w.tools().click(QStringLiteral("bdMenuAnsicht"), QStringLiteral("tlAktualisieren"));
    EXPECT_TRUE(rig.boxes.shown.isEmpty());
}
