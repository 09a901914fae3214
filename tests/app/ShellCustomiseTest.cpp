/*
 * Tests how the main window moves between areas and how it is customised, from the bare history
 * list up to the whole window. The lower layers are tested alone first: the history, the
 * dispatcher that joins it with the browser's pages, the header with its drop-down menu, and the
 * customise dialog. Callbacks and recording helpers take the place of the surroundings, so many
 * checks compare an ordered list of calls. Settings go to ini files with a different name per
 * test, which keeps stored values from leaking between them.
 */
#include "FakeShell.h"

#include "shell/AreaHeader.h"
#include "shell/AreaHistory.h"
#include "shell/BarDesign.h"
#include "shell/BarWidgets.h"
#include "shell/ToolDispatcher.h"
#include "shell/ToolRegistry.h"
#include "shell/frmAnpassen.h"
#include "shell/frmVNMain.h"

#include "settings/SettingsStore.h"
#include "sys/Clock.h"
#include "sys/MessageBoxService.h"
#include "sys/ProcessLauncher.h"
#include "TestEnv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::app;

namespace {

// Creates the folder first because QPixmap::save does not. A failed assertion leaves just this
// helper; the calling test is marked as failed but runs on.
void saveShot(const QPixmap& pixmap, const QString& name)
{
    QDir().mkpath(test::outputDir());
    ASSERT_TRUE(pixmap.save(test::outputDir() + QLatin1Char('/') + name)) << name.toStdString();
}

} // namespace

TEST(AppAreaHistory, BackForwardBranchAndTheLimit)
{
    // Positions count from 1, and 0 means an empty history. In a ToolChange an empty optional
    // means the button keeps its state, so the first entry reports nothing for "zurueck" and the
    // second reports true.
    AreaHistory h;
    EXPECT_EQ(h.iFavoritenPosition(), 0);
    EXPECT_FALSE(h.add(QStringLiteral("Start")).zurueck.has_value());
    EXPECT_EQ(h.add(QStringLiteral("A")).zurueck, std::optional<bool>(true));   // second entry: back possible
    h.add(QStringLiteral("B"));
    AreaHistory::ToolChange c;
    // From B at position 3 back to A at position 2: forward becomes possible, while back stays
    // possible and is therefore not reported. The next step reaches position 1 and switches back
    // off.
    EXPECT_EQ(h.back(&c), std::optional<QString>(QStringLiteral("A")));
    EXPECT_EQ(c.vorwaerts, std::optional<bool>(true));
    EXPECT_FALSE(c.zurueck.has_value());
    // Emptied so that a value found afterwards comes from the coming call and not from the
    // previous one.
    c = {};
    EXPECT_EQ(h.back(&c), std::optional<QString>(QStringLiteral("Start")));
    EXPECT_EQ(c.zurueck, std::optional<bool>(false));
    EXPECT_EQ(h.back(), std::nullopt);   // at position 1 nothing happens
    c = {};
    h.forward(&c);
    EXPECT_EQ(h.forward(&c), std::optional<QString>(QStringLiteral("B")));
    EXPECT_EQ(c.vorwaerts, std::optional<bool>(false));
    EXPECT_EQ(h.forward(), std::nullopt);

    // Branch: from B back to A, then C: start, A, C and no forward.
    h.back();
    // The position is 2 here, so C takes slot 3 and B is dropped. Going back had made forward
    // possible, hence the explicit false.
    EXPECT_EQ(h.add(QStringLiteral("C")).vorwaerts, std::optional<bool>(false));
    EXPECT_EQ(h.entries(), (QStringList{QStringLiteral("Start"), QStringLiteral("A"), QStringLiteral("C")}));
    EXPECT_FALSE(h.canGoForward());
    // The area already shown makes a second entry; one back shows it again.
    h.add(QStringLiteral("C"));
    EXPECT_EQ(h.iFavoritenAnzahl(), 4);
    EXPECT_EQ(h.back(), std::optional<QString>(QStringLiteral("C")));

    // 200 entries: the 201st replaces the newest; back shows entry 199.
    AreaHistory full;
    for (int i = 1; i <= 200; ++i)
        full.add(QStringLiteral("Bereich %1").arg(i));
    full.add(QStringLiteral("Neu"));
    // The entry replaced is "Bereich 200". Count and position both stay at 200, and index 198 is
    // the 199th entry, which is where one step back lands.
    EXPECT_EQ(full.iFavoritenAnzahl(), 200);
    EXPECT_EQ(full.iFavoritenPosition(), 200);
    EXPECT_EQ(full.entries().last(), QStringLiteral("Neu"));
    EXPECT_EQ(full.entries().at(198), QStringLiteral("Bereich 199"));
    EXPECT_EQ(full.back(), std::optional<QString>(QStringLiteral("Bereich 199")));
}

TEST(AppAreaHistory, BrowserAreasStepThroughTheirPagesThenTheAreas)
{
    FakeShell shell;
    ToolRegistry tools(barDesign());
    settings::SettingsStore store(test::homeDir() + QStringLiteral("/history.ini"));
    LogOnValues values;
    sys::RecordingProcessLauncher launcher;
    ToolDispatcher d(shell, tools, store, values, launcher, [](const QString&, const QString&) { return 1; });
    // Reads the two buttons as a pair, back first and forward second.
    const auto tools2 = [&] {
        return std::make_pair(tools.isEnabled(QStringLiteral("tlZurueck")), tools.isEnabled(QStringLiteral("tlVorwaerts")));
    };
    d.activateArea(QStringLiteral("Vantrel-Startseite"));
    EXPECT_EQ(tools2(), std::make_pair(false, false));
    // A page opened inside the start page: back steps through the browser first.
    shell.pagesBehind = 1;
    d.refreshHistoryTools();
    EXPECT_EQ(tools2(), std::make_pair(true, false));
    d.goBack();
    EXPECT_EQ(shell.calls.last(), QStringLiteral("browserBack"));
    EXPECT_EQ(tools2(), std::make_pair(false, true));
    d.goForward();
    EXPECT_EQ(shell.calls.last(), QStringLiteral("browserForward"));
    EXPECT_EQ(tools2(), std::make_pair(true, false));

    // Start page, A, B, back twice: the start page with "Zurück" off; forward twice is B again.
    shell.pagesBehind = shell.pagesAhead = 0;   // a fresh browser on every visit
    d.activateArea(QStringLiteral("Budgets"));
    d.activateArea(QStringLiteral("Tarife"));
    d.goBack();
    d.goBack();
    EXPECT_EQ(shell.area, QStringLiteral("Vantrel-Startseite"));
    EXPECT_EQ(tools2(), std::make_pair(false, true));
    d.goForward();
    EXPECT_EQ(shell.area, QStringLiteral("Budgets"));
    d.goForward();
    EXPECT_EQ(shell.area, QStringLiteral("Tarife"));
    EXPECT_EQ(tools2(), std::make_pair(true, false));
    d.goForward();   // at the end: nothing
    EXPECT_EQ(shell.area, QStringLiteral("Tarife"));

    // Start page shown again later: "Zurück" leads back to the area before it.
    d.activateArea(QStringLiteral("Vantrel-Startseite"));
    EXPECT_EQ(tools2(), std::make_pair(true, false));
    d.goBack();
    EXPECT_EQ(shell.area, QStringLiteral("Tarife"));
    EXPECT_EQ(tools2(), std::make_pair(true, true));
}

TEST(AppAreaHeader, ArrowPositions)
{
    // Each row is width, arrow and hint. The arrow is width + 330, rounded with halves going to
    // the even number and capped at 7212; the hint lies 36 to its left. So 1000.5 gives 1330.5 and
    // then 1330, 1001.5 gives 1331.5 and then 1332, and 6883 would give 7213 but stops at the cap.
    const std::tuple<double, int, int> cases[] = {
        {0, 330, 294},          {1000, 1330, 1294},    {1000.5, 1330, 1294},   // halves to even
        {1001.5, 1332, 1296},   {6881.5, 7212, 7176},  {6882, 7212, 7176},
        {6883, 7212, 7176},     {20000, 7212, 7176},   {6880.4, 7210, 7174},
    };
    for (const auto& [width, arrow, hint] : cases) {
        const DownpointerPosition p = downpointerPosition(width);
        EXPECT_EQ(p.arrowLeft, arrow) << width;
        EXPECT_EQ(p.hintLeft, hint) << width;
    }
}

TEST(AppAreaHeader, HoverAndClickOnlyInTheDropDownAreas)
{
    AreaHeader header;
    QString area = QStringLiteral("Tarife");
    bool onStrip = true;
    QStringList popups;
    header.activeArea = [&] { return area; };
    header.cursorOnStrip = [&] { return onStrip; };
    // Runs while the click is still being handled, so these checks see the state during the open
    // menu: pressed, with the timer stopped so that no tick can flatten the header under it.
    header.popupBand = [&](const QString& band, const QPoint&) {
        EXPECT_EQ(header.look(), AreaHeader::Look::Pressed);
        EXPECT_FALSE(header.tmrOrdnerHeaderRemove3D()->isActive());
        popups << band;
    };
    header.captionMouseMove();
    header.captionMouseDown();
    EXPECT_EQ(header.look(), AreaHeader::Look::Flat);
    EXPECT_TRUE(popups.isEmpty());

    // The header asks for the area through its callback at each event, so changing the captured
    // variable is enough to switch areas.
    area = QStringLiteral("Budgets");
    header.captionMouseMove();
    EXPECT_EQ(header.look(), AreaHeader::Look::Raised);
    EXPECT_TRUE(header.tmrOrdnerHeaderRemove3D()->isActive());
    // The tick is called directly, which spares the test from waiting for the real timer.
    header.removeTick();   // cursor still on the strip: stays
    EXPECT_TRUE(header.OrdnerHeader3D());
    QTest::mouseClick(header.lblOrdnerHeader(), Qt::RightButton);   // any button opens the menu
    EXPECT_EQ(popups, QStringList{QStringLiteral("bdPopupBudgets")});
    // The cursor is still on the strip when the menu closes, so the header returns to raised and
    // not to flat.
    EXPECT_EQ(header.look(), AreaHeader::Look::Raised);
    onStrip = false;
    header.removeTick();
    EXPECT_EQ(header.look(), AreaHeader::Look::Flat);
    EXPECT_FALSE(header.tmrOrdnerHeaderRemove3D()->isActive());

    // Menu chosen by keyboard with the cursor elsewhere: flat when it closes.
    area = QStringLiteral("Verbindungsprotokoll");
    onStrip = true;
    header.captionMouseMove();
    // The cursor leaves while the menu is open. The header must ask for it again once the callback
    // returns, and goes flat without waiting for a tick.
    header.popupBand = [&](const QString& band, const QPoint&) { popups << band; onStrip = false; };
    header.captionMouseDown();
    EXPECT_EQ(popups.last(), QStringLiteral("bdPopupVerbindungenZeitraeume"));
    EXPECT_EQ(header.look(), AreaHeader::Look::Flat);
    EXPECT_FALSE(header.OrdnerHeader3D());
}

TEST(AppCustomise, StoredSevenChoosesNothingAndOkStoresZero)
{
    settings::SettingsStore store(test::homeDir() + QStringLiteral("/anpassen1.ini"));
    store.save(QStringLiteral("CurrentSettings"), QStringLiteral("MenuAnimation"), QStringLiteral("7"));
    store.save(QStringLiteral("CurrentSettings"), QStringLiteral("DataBarShowToolTips"), QStringLiteral("1"));
    QStringList calls;
    AnpassenHost host;
    host.AddHideDataBarToolTips = [&](bool hide) { calls << QStringLiteral("tips:%1").arg(hide); };
    host.setMenuAnimation = [&](int code) { calls << QStringLiteral("animation:%1").arg(code); };
    frmAnpassen dialog(store, QStringLiteral("CurrentSettings"), host, false);
    // 7 matches no entry of the list, so nothing is selected. OK then stores 0, the same code that
    // "Abrollen" has.
    EXPECT_EQ(dialog.cmbMenuesAnimation()->currentIndex(), -1);
    dialog.show();
    QTest::mouseClick(dialog.chkDatenleisteQuickInfo(), Qt::LeftButton);   // no immediate effect
    EXPECT_TRUE(calls.isEmpty());
    QTest::mouseClick(dialog.OKButton(), Qt::LeftButton);
    EXPECT_EQ(store.get(QStringLiteral("CurrentSettings"), QStringLiteral("MenuAnimation")), QStringLiteral("0"));
    EXPECT_EQ(store.get(QStringLiteral("CurrentSettings"), QStringLiteral("DataBarShowToolTips")), QStringLiteral("0"));
    // This key was not in the store beforehand; OK writes the dialog's default for it too.
    EXPECT_EQ(store.get(QStringLiteral("CurrentSettings"), QStringLiteral("ToolbarCaptions")), QStringLiteral("1"));
    // The host callback takes "hide", the opposite of the stored "show": unticking the box stores
    // 0 but calls with true, recorded as "tips:1".
    EXPECT_EQ(calls, (QStringList{QStringLiteral("animation:0"), QStringLiteral("tips:1")}));
    EXPECT_EQ(menuAnimationCode(QStringLiteral("Abrollen")), 0);
    EXPECT_EQ(menuAnimationCode(QStringLiteral("(Keine)")), 2);
}

TEST(AppCustomise, CancelUndoesThePreviewAndStoresNothing)
{
    settings::SettingsStore store(test::homeDir() + QStringLiteral("/anpassen2.ini"));
    QStringList calls;
    AnpassenHost host;
    host.AnpassenSymbolleiste = [&](bool on) { calls << QStringLiteral("symbolleiste:%1").arg(on); };
    host.AnpassenOutlookBar = [&](bool on) { calls << QStringLiteral("outlookbar:%1").arg(on); };
    host.setAdressleisteAnzeigen = [&](bool on) { calls << QStringLiteral("adressleiste:%1").arg(on); };
    {
        frmAnpassen dialog(store, QStringLiteral("CurrentSettings"), host, false);
        EXPECT_TRUE(calls.isEmpty());   // loading changes nothing in the window
        EXPECT_EQ(dialog.cmbMenuesAnimation()->currentText(), QStringLiteral("(Keine)"));   // default "2"
        dialog.show();
        QTest::mouseClick(dialog.chkSymbolleisteBeschriftungen(), Qt::LeftButton);
        QTest::mouseClick(dialog.chkAdressleiste(), Qt::LeftButton);
        QTest::mouseClick(dialog.chkDatenleisteBeschriftungen(), Qt::LeftButton);
        QTest::mouseClick(dialog.chkDatenleisteBeschriftungen(), Qt::LeftButton);   // back to the loaded value
        // Each click reaches the host at once as a preview. The first values show the defaults:
        // both caption settings start on and the address bar starts off.
        EXPECT_EQ(calls, (QStringList{QStringLiteral("symbolleiste:0"), QStringLiteral("adressleiste:1"),
                                      QStringLiteral("outlookbar:0"), QStringLiteral("outlookbar:1")}));
        // Delivers pending layout and paint requests so that the picture shows the finished
        // dialog.
        QCoreApplication::sendPostedEvents();
        saveShot(dialog.grab(), QStringLiteral("vnapp_anpassen.png"));
        calls.clear();
        QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
    }
    // Cancel calls back only for settings that differ from their loaded value. The outlook bar was
    // clicked twice and is on again, so it gets no call. The dialog is already destroyed here, so
    // a second undo on destruction would show up as well.
    EXPECT_EQ(calls, (QStringList{QStringLiteral("symbolleiste:1"), QStringLiteral("adressleiste:0")}));
    EXPECT_TRUE(store.keys(QStringLiteral("CurrentSettings")).isEmpty());
}

TEST(AppBarEvents, CustomiseMenuExtrasAndHeaderScreenshot)
{
    for (int kind : {5, 6}) {
        // The services are declared before the window, which uses them, and so are destroyed after
        // it. Each pass gets its own set and its own ini file.
        sys::ScriptedMessageBoxService boxes;
        settings::SettingsStore store(test::homeDir() + QStringLiteral("/bars%1.ini").arg(kind));
        sys::ManualClock clock;
        sys::RecordingProcessLauncher launcher;
        LogOnValues values;
        values.iOSKind = kind;
        values.sSectionCurrentSettings = QStringLiteral("CurrentSettings");
        values.sSectionOptions = QStringLiteral("Options");
        frmVNMain w(values, MainWindowServices{store, clock, boxes, launcher}, nullptr, QStringLiteral("1"));
        w.load();
        EXPECT_FALSE(w.bandOpen(QStringLiteral("SysCustomize")));
        // An open popup would take mouse input, so it is closed before the window is used further.
        w.menus().menu(QStringLiteral("bdPopupAnpassen"))->hide();
        EXPECT_TRUE(w.bandOpen(QStringLiteral("bdMenuExtras")));
        EXPECT_EQ(w.tools().isVisible(QStringLiteral("tlBenutzer")), kind != 6) << kind;
        if (kind != 5)
            continue;

        // The header's menu in the budgets area, opened by a click on the caption.
        w.resize(900, 640);
        w.show();
        w.ActivateAreaPublic(QStringLiteral("Budgets"));
        EXPECT_TRUE(w.areaHeader()->lblArrow()->isVisibleTo(&w));
        // 7212 is the arrow's cap from the position test, and 15 of its units make one pixel: 7212
        // / 15 is 480 in whole numbers, plus one for rounding.
        EXPECT_LE(w.areaHeader()->lblArrow()->x(), 7212 / 15 + 1);
        QPixmap shot;
        QString opened;
        // The real mouse pointer is not over the window during the test, so the answer is fixed to
        // keep the header raised.
        w.areaHeader()->cursorOnStrip = [] { return true; };
        w.areaHeader()->popupBand = [&](const QString& band, const QPoint& at) {
            opened = band;
            QMenu* menu = w.menus().menu(band);
            // popup() returns at once, where exec() would block inside the click. The menu is a
            // window of its own and missing from w.grab(), so it is painted in at its place,
            // converted from screen to window coordinates.
            menu->popup(at);
            QCoreApplication::sendPostedEvents();
            shot = w.grab();
            QPainter p(&shot);
            p.drawPixmap(w.mapFromGlobal(at), menu->grab());
            menu->hide();
        };
        w.areaHeader()->captionMouseMove();
        QTest::mouseClick(w.areaHeader()->lblOrdnerHeader(), Qt::LeftButton);
        EXPECT_EQ(opened, QStringLiteral("bdPopupBudgets"));
        saveShot(shot, QStringLiteral("vnapp_header_menu.png"));
        w.ActivateAreaPublic(QStringLiteral("Tarife"));
        EXPECT_FALSE(w.areaHeader()->lblArrow()->isVisibleTo(&w));
    }
}
