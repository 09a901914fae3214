// The chart window driven offscreen: start-up from the command line and the
// session, the views, the duration box, favourites, the tree and its pop-up
// menu, and the commands that start other programs.
#include "ChartFixture.h"
#include "ChartView.h"
#include "RatescopeProgram.h"
#include "frmFavoriten.h"
#include "frmInfo.h"
#include "frmRatescope.h"
#include "frmTariftree.h"

#include "TestEnv.h"
#include "db/Database.h"
#include "settings/SettingsStore.h"
#include "sys/Clock.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::ratescope;
using namespace vantrel::ratescope::test;

namespace {

// Holds what a chart window needs from outside: two databases, recording services, the settings
// and a clock that stands still until a test moves it. The tests open windows through open() and
// then read the results from the window, the settings and the recorded calls.
class ChartWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The country is taken from this variable, which belongs to the whole process. Setting it
        // here also undoes what the country test leaves behind.
        qputenv("LC_ALL", "de_DE.UTF-8");
        folder = vantrel::test::homeDir() + "/daten/anna/";
        FixtureTariff marked = dayTariff();
        marked.name = "Markiert";
        // The marked tariff has the same rates as the first one but carries user names between
        // plus signs. It gives the tests a second German tariff to switch to.
        marked.kennzeichnung = "+++Berta+++Anna+++";
        FixtureTariff austrian = dayTariff();
        austrian.name = "Wien Online";
        // Country 1 keeps this tariff out of the tree on a German system and out of the choice at
        // start-up.
        austrian.land = 1;
        provider = makeProviderDatabase({dayTariff(), marked, austrian});
        makeConnectionDatabase(folder, key);
        // The session must name the same user as the command line, otherwise open() gets no
        // window.
        services.session = sessionFor("Anna", folder, key);
    }

    // Starts the program the way a command line does and returns null when it refuses. The window
    // is brought to a fixed size and its pending events are handled before the explicit drawing,
    // so the chart is laid out for 900 by 600 and not for the size it had at first.
    std::unique_ptr<frmRatescope> open(const QStringList& args)
    {
        // The program object ends with this function while the window lives on. The window works
        // with the services, the settings and the clock of the fixture, so these have to outlive
        // it.
        RatescopeProgram program({services, settings, clock, provider});
        std::unique_ptr<frmRatescope> w = program.open(args);
        if (w) {
            w->show();
            w->resize(900, 600);
            QApplication::processEvents();
            w->GrafikZeichnen();
        }
        return w;
    }

    // The parameter hides the member of the same name, which is the database key. The section
    // belongs to the user Anna, so the tests must start their windows as her.
    QString setting(const QString& key) { return settings.get("Anna_CurrentSettings", key); }

    // The pictures are saved for looking at and are not compared with anything. Events are handled
    // first so that the widget is grabbed in its current state.
    void picture(QWidget* w, const QString& file)
    {
        QApplication::processEvents();
        w->grab().save(vantrel::test::outputDir() + "/" + file);
    }

    QString folder;
    QString provider;
    QByteArray key = QByteArray(32, 'k');
    RecordingChartServices services;
    // This refers to the shared instance and is not a copy, so values the window stores can be
    // read back here, and values saved before open() reach the window.
    settings::SettingsStore& settings = settings::SettingsStore::instance();
    // A Wednesday afternoon: the day type is 1, and 14:20 lies in the 8-18 period of the day
    // tariff.
    sys::ManualClock clock{QDateTime(QDate(2026, 3, 11), QTime(14, 20))};
};

} // namespace

TEST_F(ChartWindowTest, StartsOnlyForTheLoggedOnUser)
{
    // Another user than the counter's, or no counter: the module refusal.
    EXPECT_FALSE(open({"Tagtarif", "/Benutzer", "Berta"}));
    // With no session there is no logged-on user to compare with, so even the right name is
    // refused. Both attempts produce a message, which gives the two entries counted below.
    services.session.reset();
    EXPECT_FALSE(open({"Tagtarif", "/Benutzer", "Anna"}));
    ASSERT_EQ(services.shown.size(), 2u);
    EXPECT_EQ(services.shown[0].text, RatescopeProgram::refusalText());
}

TEST_F(ChartWindowTest, ShowsTheTariffDrawsAndStoresOnClose)
{
    // The duration has to be saved before the window opens, since the window takes it over at
    // start-up.
    settings.save("Anna_CurrentSettings", "TarifinfoDuration", "10");
    auto w = open({"Tagtarif", "/Benutzer", "Anna"});
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Tarifgrafik");
    EXPECT_EQ(w->lblTarifzone()->text(), "Tagtarif");
    EXPECT_EQ(w->cmbDauer()->currentText(), "10");
    EXPECT_EQ(w->state().lTagtyp, 1);
    EXPECT_TRUE(w->action("mnuWerktag")->isChecked());
    EXPECT_TRUE(w->action("mnuVerbindungskosten")->isChecked());
    EXPECT_FALSE(w->Grafik()->ops().empty());
    EXPECT_EQ(w->state().sLetzteZeichnung, "14:20");
    EXPECT_EQ(w->state().periods.periods.size(), 3u);
    EXPECT_TRUE(services.shown.empty());
    picture(w.get(), "ratescope_costs.png");

    // Unit lengths by the chart click, the list by the menu.
    w->Grafik()->leftPressed();
    EXPECT_EQ(w->tabKey(), "E");
    EXPECT_TRUE(w->action("mnuEinheitslänge")->isChecked());
    picture(w.get(), "ratescope_units.png");
    w->action("mnuTarifzeitenliste")->trigger();
    EXPECT_EQ(w->tabKey(), "T");
    EXPECT_EQ(w->Label2()->text(), "Heute gelten folgende Tarifzeiten:");
    ASSERT_EQ(w->Liste()->topLevelItemCount(), 3);
    EXPECT_EQ(w->Liste()->currentItem(), w->Liste()->topLevelItem(1));   // 14:20 lies in 8-18
    // Column 3 is the first cost column, for three minutes: 3 x 0.02 + 0.10 = 0.16.
    EXPECT_EQ(w->Liste()->topLevelItem(1)->text(3), "0,16 EUR");
    // Copying takes the chart as a picture, so it is switched off while the list is shown.
    EXPECT_FALSE(w->action("mnuKopieren")->isEnabled());
    picture(w.get(), "ratescope_list.png");

    // The weekend on the list, then back on the chart with the same day type.
    w->action("mnuWochenende")->trigger();
    EXPECT_EQ(w->Liste()->topLevelItemCount(), 1);
    w->selectTab(0);
    EXPECT_EQ(w->state().periods.periods.size(), 1u);

    // The minute timer redraws once a minute only.
    w->Grafik()->Cls();
    w->Timer1_Timer();
    EXPECT_TRUE(w->Grafik()->ops().empty());
    clock.setNow(QDateTime(QDate(2026, 3, 11), QTime(14, 21)));
    w->Timer1_Timer();
    EXPECT_FALSE(w->Grafik()->ops().empty());
    EXPECT_EQ(w->state().sLetzteZeichnung, "14:21");

    // Closing is what stores the shown tariff and the window's size. Both settings are read after
    // it.
    w->close();
    EXPECT_EQ(setting("TarifinfoSelected"), "Tagtarif");
    EXPECT_FALSE(setting("TarifGrafikWidth").isEmpty());

    // A new start without a key shows the saved one.
    auto again = open({"/Benutzer", "Anna"});
    ASSERT_TRUE(again);
    EXPECT_EQ(again->state().PathSelected, "Tagtarif");
    again->close();

    // A key that names no tariff of this system, saved, built in or given, shows the
    // first tariff of the user's country instead of an empty chart; telephone zones stay.
    const QString first = [&] {
        db::Database d = db::Database::open(provider);
        return d.scalar("SELECT Providername FROM Provider WHERE Land = 0 ORDER BY Providername").toString();
    }();
    // The saved key counts only when none is given. An unknown name and a tariff of another
    // country both lead to the first tariff, even if the saved one is valid, as in the third and
    // fourth case. A name with the PROVIDER prefix is recognised and kept in that form. The
    // telephone key stays although Provider has no row for it.
    const struct {
        const char* saved;   // nullptr: nothing saved
        QStringList args;
        const char* shown;   // nullptr: the first tariff
    } cases[] = {
        {nullptr, {"/Benutzer", "Anna"}, nullptr},
        {"Alttarif", {"/Benutzer", "Anna"}, nullptr},
        {"Tagtarif", {"Weggefallen", "/Benutzer", "Anna"}, nullptr},
        {"Tagtarif", {"Wien Online", "/Benutzer", "Anna"}, nullptr},
        {"Alttarif", {"Markiert", "/Benutzer", "Anna"}, "Markiert"},
        {"Alttarif", {"PROVIDERTagtarif", "/Benutzer", "Anna"}, "PROVIDERTagtarif"},
        {"Alttarif", {"Deutsche Telekom\\Inlandstarife\\City", "/Benutzer", "Anna"}, "Deutsche Telekom\\Inlandstarife\\City"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        // Each window writes this setting when it closes, so it has to be set or deleted again
        // before the next case, or the previous case would decide the outcome.
        if (c.saved)
            settings.save("Anna_CurrentSettings", "TarifinfoSelected", c.saved);
        else
            settings.deleteKey("Anna_CurrentSettings", "TarifinfoSelected");
        auto w = open(c.args);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->state().PathSelected, c.shown ? QString::fromUtf8(c.shown) : first);
        w->close();
    }
}

TEST_F(ChartWindowTest, DurationBoxLimitsAndStoresTheLength)
{
    auto w = open({"Tagtarif", "/Benutzer", "Anna"});
    ASSERT_TRUE(w);
    struct Case { QString typed; QString stored; QString shown; bool drawn; int messages; };
    // The cases run in order on one window, so the stored value and the number of messages carry
    // over from one to the next. 300 is the highest length accepted. 301 brings the message and
    // falls back to 3. An empty box and 0 leave the chart blank and the stored value alone, so a
    // later window never starts with them.
    const Case cases[] = {
        {"300", "300", "300", true, 0},
        {"0", "300", "0", false, 0},
        {"301", "3", "3", true, 1},
        {"", "3", "", false, 1},
        {"15", "15", "15", true, 1},
    };
    for (const Case& c : cases) {
        w->setDurationText(c.typed);
        SCOPED_TRACE(c.typed.toStdString());
        EXPECT_EQ(setting("TarifinfoDuration"), c.stored);
        EXPECT_EQ(w->cmbDauer()->currentText(), c.shown);
        // The chart's operation list is emptied when a length is missing, so no bars of the
        // previous length remain visible.
        EXPECT_EQ(!w->Grafik()->ops().empty(), c.drawn);
        EXPECT_EQ(int(services.shown.size()), c.messages);
    }
    EXPECT_EQ(services.shown[0].text, QString("In der Tarifgrafik können nur Verbindungen bis max. 300 Minuten Dauer "
                                              "berechnet werden!\rBitte geben Sie einen niedrigeren Wert an."));
}

TEST_F(ChartWindowTest, FavouritesMenuAddAndManage)
{
    // The stored text holds a longer name that ends in the shown tariff, a separator, a telephone
    // zone and a tail without an end mark. The tail must not appear in the menu.
    settings.save("Anna_CurrentSettings", "TarifinfoFavorites",
                  "Mein Tagtarif*#+-*#+swisscom\\Inlandstarife\\Nahbereich*#+Rest");
    auto w = open({"Tagtarif", "/Benutzer", "Anna"});
    ASSERT_TRUE(w);
    // Reads the favourites back as the user sees them. Hidden entries are skipped, fixed commands
    // are left out by their object name, and a separator is written as a dash.
    const auto items = [&] {
        QStringList texts;
        for (QAction* a : w->mnuFavoriten()->actions())
            if (a->objectName().startsWith("mnuFavoritenListe") && a->isVisible())
                texts << (a->isSeparator() ? QString("-") : a->text());
        return texts;
    };
    EXPECT_EQ(items(), (QStringList{"Mein Tagtarif", "-", "Nahbereich  (swisscom)"}));
    EXPECT_FALSE(w->action("mnuFavoritenKeine")->isVisible());
    EXPECT_TRUE(w->action("mnuFavoritenVerwalten")->isEnabled());

    // Ctrl+D's command twice: one new item, though "Mein Tagtarif" ends in the key.
    w->mnuFavoritenHinzufuegen_Click();
    w->mnuFavoritenHinzufuegen_Click();
    EXPECT_EQ(setting("TarifinfoFavorites"), "Mein Tagtarif*#+-*#+swisscom\\Inlandstarife\\Nahbereich*#+Tagtarif*#+");
    EXPECT_EQ(items(), (QStringList{"Mein Tagtarif", "-", "Nahbereich  (swisscom)", "Tagtarif"}));

    // Choosing a favourite shows it.
    for (QAction* a : w->mnuFavoriten()->actions())
        if (a->text() == "Nahbereich  (swisscom)")
            a->trigger();
    // The menu text has two blanks before the bracket and the window's title has one, so the two
    // expected strings differ on purpose.
    EXPECT_EQ(w->lblTarifzone()->text(), "Nahbereich (swisscom)");
    EXPECT_EQ(w->state().CarrierSelected, "swisscom");

    // The dialog: remove the first row, move the last up, OK rebuilds the menu.
    settings.save("Anna_CurrentSettings", "TarifinfoFavorites", "A*#+B*#+C*#+");
    frmFavoriten dialog(settings, "Anna_CurrentSettings", services, false, w.get());
    EXPECT_EQ(dialog.Liste()->count(), 3);
    // Starting with A, B, C, removing the first row leaves B, C. Moving row 1 up gives C, B, with
    // the selection following C to row 0. Selecting B and inserting a separator above it gives C,
    // -, B, which is the text stored at the end.
    dialog.Liste()->setCurrentRow(0);
    dialog.Command5_Click();
    dialog.Liste()->setCurrentRow(1);
    dialog.cmdUp_Click();
    EXPECT_EQ(dialog.Liste()->currentRow(), 0);
    dialog.Liste()->setCurrentRow(1);
    dialog.Command3_Click();
    picture(&dialog, "ratescope_favourites.png");
    dialog.Command2_Click();
    EXPECT_EQ(setting("TarifinfoFavorites"), "C*#+-*#+B*#+");
    // The entries are hidden by hand first, so the check after the rebuild also proves that the
    // entries in use are made visible again.
    for (QAction* a : w->mnuFavoriten()->actions())
        if (a->objectName().startsWith("mnuFavoritenListe"))
            a->setVisible(false);
    w->RereadFavorites();
    EXPECT_EQ(items(), (QStringList{"C", "-", "B"}));

    // Cancel keeps the setting.
    frmFavoriten cancelled(settings, "Anna_CurrentSettings", services, false, w.get());
    cancelled.Liste()->setCurrentRow(0);
    // The removal changes only the dialog's own list. The setting is written on confirmation, so
    // leaving with reject() discards it.
    cancelled.Command5_Click();
    cancelled.reject();
    EXPECT_EQ(setting("TarifinfoFavorites"), "C*#+-*#+B*#+");
}

TEST_F(ChartWindowTest, TreeListsTariffsOfTheCountryAndChoosesOne)
{
    auto w = open({"Tagtarif", "/Benutzer", "Anna"});
    ASSERT_TRUE(w);
    w->lblTarifzone_MouseDown();
    frmTariftree* tree = w->tree();
    ASSERT_TRUE(tree->isVisible());
    EXPECT_EQ(w->titleFrame(), frmRatescope::TitleFrame::Pressed);
    // The tree remembers the tariff it was opened with, which lets it tell a real choice from the
    // one already shown.
    EXPECT_EQ(tree->OldPathSelected, "Tagtarif");
    ASSERT_TRUE(tree->node("Tagtarif"));
    EXPECT_EQ(tree->Tariftree()->currentItem(), tree->node("Tagtarif"));
    EXPECT_TRUE(tree->node("Beispiel-Minutentarif (DE)"));   // a starter tariff
    EXPECT_FALSE(tree->node("Beispiel-Minutentarif (AT)"));
    EXPECT_FALSE(tree->node("Wien Online"));          // an Austrian tariff on a German system
    picture(tree, "ratescope_tree.png");

    // The tariff already shown leaves the tree open.
    tree->chooseSelected();
    EXPECT_TRUE(tree->isVisible());
    tree->Tariftree()->setCurrentItem(tree->node("Markiert"));
    // A different tariff closes the tree, becomes the shown one and releases the title frame, all
    // in one call.
    tree->chooseSelected();
    EXPECT_FALSE(tree->isVisible());
    EXPECT_EQ(w->state().PathSelected, "Markiert");
    EXPECT_EQ(w->titleFrame(), frmRatescope::TitleFrame::None);

    // A carrier zone shown in the chart completes the tree with the carrier's zones.
    w->NewSelection("Telix\\Inlandstarife\\Ortszone");
    // Opening the tree adds the zones of the carrier that is shown, read from the user's
    // connection database, and marks the current zone. The five zones come from
    // makeConnectionDatabase.
    w->lblTarifzone_MouseDown();
    ASSERT_TRUE(tree->node("Telix"));
    EXPECT_EQ(tree->Tariftree()->currentItem(), tree->node("Telix\\Inlandstarife\\Ortszone"));
    EXPECT_TRUE(tree->node("Telix\\Inlandstarife\\Fernzone"));
    EXPECT_TRUE(tree->node("Telix\\Auslandstarife\\Frankreich"));
    EXPECT_TRUE(tree->node("Telix\\Mobiltarife\\D1"));
    EXPECT_FALSE(tree->node("Telix\\Inlandstarife\\Sonder") || tree->node("Telix\\Auslandstarife\\Sonder"));
    tree->HideTariftree();
}

TEST_F(ChartWindowTest, PopUpMenuAndCommandsStartPrograms)
{
    auto w = open({"Tagtarif", "/Benutzer", "Anna"});
    ASSERT_TRUE(w);
    w->lblTarifzone_MouseDown();
    frmTariftree* tree = w->tree();
    tree->Tariftree()->setCurrentItem(tree->node("Markiert"));

    // The pop-up menu of a tariff node, closed without a choice.
    QTimer::singleShot(100, [] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            QStringList texts;
            for (QAction* a : menu->actions())
                if (!a->isSeparator())
                    texts << a->text();
            EXPECT_EQ(texts, (QStringList{"Anzeigen", "In neuem Fenster anzeigen", "Zu Favoriten hinzufügen",
                                          "Eigenschaften"}));
            EXPECT_EQ(menu->defaultAction()->text(), "Anzeigen");
            menu->close();
        } else {
            ADD_FAILURE() << "no pop-up menu";
        }
    });
    tree->ShowPopUpMenu(QPoint(100, 100));
    EXPECT_EQ(w->state().PathSelected, "Tagtarif");

    // The tree's commands act on its marked node, while the window's commands act on the shown
    // tariff. "Markiert" is marked and "Tagtarif" shown, so the arguments recorded below tell
    // which of the two was used.
    tree->mnuFavoritenHinzufuegen_Click();
    EXPECT_EQ(setting("TarifinfoFavorites"), "Markiert*#+");
    EXPECT_EQ(w->state().PathSelected, "Tagtarif");
    // The order of these four calls fixes the order of the recorded starts: new window and
    // properties from the tree, then properties and new window from the main window.
    tree->mnuNeuesFenster_Click();
    tree->mnuEigenschaften_Click();
    w->mnuEigenschaften_Click();
    w->mnuNeuesFenster_Click();
    // This must stop the test if a start is missing, because the entries are read by index
    // afterwards.
    ASSERT_EQ(services.starts.size(), 4u);
    EXPECT_EQ(services.starts[0].program, "Ratescope");
    EXPECT_EQ(services.starts[0].arguments, (QStringList{"Markiert", "/Benutzer", "Anna"}));
    EXPECT_EQ(services.starts[1].program, "Ratesmith");
    EXPECT_EQ(services.starts[1].arguments, (QStringList{"/Prop", "Markiert", "/Usr", "Anna", "/hWnd", "0"}));
    EXPECT_EQ(services.starts[2].arguments, (QStringList{"/Prop", "Tagtarif", "/Usr", "Anna", "/hWnd", "0"}));
    // The new window opens the shown tariff, not the one saved when a window closed last.
    EXPECT_EQ(services.starts[3].arguments, (QStringList{"Tagtarif", "/Benutzer", "Anna"}));

    // A carrier built into the system, and one whose setup program is not there yet.
    w->NewSelection("PTA\\Inlandstarife\\Regionalzone");
    w->mnuEigenschaften_Click();
    ASSERT_FALSE(services.shown.empty());
    EXPECT_TRUE(services.shown.back().text.startsWith("Da die Tarife der PTA fest in Vantrel integriert sind,"));
    w->NewSelection("Telix\\Inlandstarife\\Ortszone");
    w->mnuEigenschaften_Click();
    // A carrier outside the built-in ones leads to a notice instead of a program start, and the
    // recording services only count it.
    EXPECT_EQ(services.notYet, 1);

    // Copy puts the chart on the clipboard and says so.
    w->NewSelection("Tagtarif");
    w->mnuKopieren_Click();
    EXPECT_FALSE(services.copied.isNull());
    EXPECT_TRUE(services.shown.back().text.startsWith("Die Tarifgrafik wurde in die Zwischenablage kopiert."));
}

TEST_F(ChartWindowTest, CountryDecidesMenusCurrencyAndDefaultTariff)
{
    // The German default names no tariff of this system: the first German tariff, drawn.
    const QString firstGerman = [&] {
        db::Database d = db::Database::open(provider);
        return d.scalar("SELECT Providername FROM Provider WHERE Land = 0 ORDER BY Providername").toString();
    }();
    struct Case { const char* locale; int land; QString currency; QString close; bool variants; QString key; };
    // Only the German row falls back to a tariff from the database. The other two defaults are
    // telephone zones, which are kept even without rates. The tariff variants belong to the
    // Austrian menu alone, and the Swiss menu writes its close command with a double s.
    const Case cases[] = {
        {"de_DE.UTF-8", 0, "EUR", "&Schließen", false, firstGerman},
        {"de_AT.UTF-8", 1, "€", "&Schließen", true, "PTA\\Inlandstarife\\Regionalzone"},
        {"de_CH.UTF-8", 2, "Fr.", "&Schliessen", false, "swisscom\\Inlandstarife\\Nahbereich"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        // The variable must be set before the window opens, because the country is settled at
        // start-up and then decides menus, currency and default tariff.
        qputenv("LC_ALL", c.locale);
        // A Friday: Austria's digital line names the afternoon discount.
        clock.setNow(QDateTime(QDate(2026, 3, 13), QTime(9, 0)));
        auto w = open({"/Benutzer", "Anna"});
        ASSERT_TRUE(w);
        EXPECT_EQ(w->state().Land, c.land);
        EXPECT_EQ(w->state().sWaehrungssymbol, c.currency);
        EXPECT_EQ(w->action("mnuBeenden")->text(), c.close);
        EXPECT_EQ(w->findChild<QMenu*>("mnuTarifvariante")->menuAction()->isVisible(), c.variants);
        EXPECT_EQ(w->state().PathSelected, c.key);
        EXPECT_EQ(w->action("mnuWerktag")->text(),
                  c.land == 1 ? "Werktag (Freitag mit Nachmittagsvergünstigung)" : "&Werktag");
        if (c.variants) {
            // The standard variant is checked when the window opens; choosing the second business
            // tariff stores 4 as the model.
            EXPECT_TRUE(w->action("mnuStandardtarif")->isChecked());
            w->action("mnuGeschäftstarif2")->trigger();
            EXPECT_EQ(w->state().bTarifmodel, 4);
        }
        // A zone without rows leaves the chart empty; the window still opens.
        EXPECT_EQ(w->state().periods.periods.empty(), c.land != 0);
        EXPECT_EQ(w->Grafik()->ops().empty(), c.land != 0);
    }
}

TEST_F(ChartWindowTest, WithoutHolidayDatabaseTheCalendarDecidesAndTheUserIsTold)
{
    // No connection database is ever built in this folder, so the holiday lookup finds none. The
    // session itself is valid, and the window opens normally.
    services.session = sessionFor("Anna", vantrel::test::homeDir() + "/leer/", key);
    auto w = open({"Tagtarif", "/Benutzer", "Anna"});
    ASSERT_TRUE(w);
    ASSERT_EQ(services.shown.size(), 1u);
    EXPECT_EQ(services.shown[0].text, DayTypeSource::noHolidayDatabaseText());
    EXPECT_EQ(services.shown[0].icon, ChartServices::Icon::Exclamation);
    // The clock stands on a Wednesday, so the calendar alone gives a weekday, and the chart is
    // drawn with the weekday rates despite the message.
    EXPECT_TRUE(w->action("mnuWerktag")->isChecked());
    EXPECT_FALSE(w->Grafik()->ops().empty());
    // Once a day: a new selection the same day says nothing more.
    w->NewSelection("Markiert");
    EXPECT_EQ(services.shown.size(), 1u);
}

TEST_F(ChartWindowTest, AboutBoxNamesTheVersionAndOpensTheMakersPage)
{
    auto w = open({"Tagtarif", "/Benutzer", "Anna"});
    ASSERT_TRUE(w);
    frmInfo box(services, false, w.get());
    EXPECT_EQ(box.Label2()->text(), "Tarifgrafik - Version 2.7  (2.70.0000)");
    // The label reacts to the release of the left button, so no press is sent. In a release event
    // the button is named as the cause, while the list of buttons still held down is empty.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    // sendEvent delivers the event before it returns, so the opened address can be checked at once
    // without running the event loop.
    QApplication::sendEvent(box.Label3(), &release);
    EXPECT_EQ(services.opened, QStringList{frmInfo::makerAddress()});
}

TEST_F(ChartWindowTest, MinimisedWindowNamesItsTariffAndStoresNoPlacement)
{
    auto w = open({"Tagtarif", "/Benutzer", "Anna"});
    ASSERT_TRUE(w);
    w->showMinimized();
    // The title changes in response to the window's state event, so pending events have to be
    // handled before it is read. The same applies after the window is restored.
    QApplication::processEvents();
    EXPECT_EQ(w->windowTitle(), "Tagtarif - Tarifgrafik");
    w->close();
    EXPECT_EQ(setting("TarifinfoSelected"), "Tagtarif");
    // A minimised window has no useful size to return to, so only the tariff is stored on closing.
    EXPECT_TRUE(setting("TarifGrafikWidth").isEmpty());
    // Closing did not destroy the window, which still belongs to w, so it can be shown again to
    // check that the tariff name leaves the title.
    w->showNormal();
    QApplication::processEvents();
    EXPECT_EQ(w->windowTitle(), "Tarifgrafik");
}
