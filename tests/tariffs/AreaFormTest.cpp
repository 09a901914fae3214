// The area form with a recording main window: load, sort, the price hour,
// marking and removal as the list shows them.
#include "FakeTariffHost.h"
#include "TariffFixture.h"

#include "RoutedHttpServer.h"
#include "tariffs/InfoBar.h"
#include "tariffs/TariffAreaHost.h"
#include "tariffs/frmProvider.h"
#include "tariffs/frmProviderBrowser.h"

#include "settings/SettingsStore.h"
#include "shell/LogOnValues.h"
#include "sys/Clock.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QToolTip>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QMap>
#include <QTabBar>
#include <QTreeWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::app::tariffs;
using vantrel::test::addRate;
using vantrel::test::addTariff;

using vantrel::test::FakeHost;

namespace {

// Three tariffs, a host that records what the form asks of it, and a clock that moves when a test
// sets it. The settings and the database outlive a form, so a test can unload one form, load a
// second and check what was remembered.
class TariffArea : public ::testing::Test {
protected:
    void SetUp() override
    {
        provider = test::emptyProviderDb();
        values.sSectionCurrentSettings = QStringLiteral("CurrentSettings");
        // The holiday is the day after the clock's start, so a test can step from an ordinary
        // Monday to a Tuesday that may be priced as a weekend.
        values.sVerbindungsDB = test::connectionDbWithHolidays({QDate(2026, 12, 15)});   // a Tuesday
        values.databaseKey = "k";
        db::Database db = db::Database::open(provider);
        // Beta goes in before Alpha, so a list in name order cannot come from the order of
        // insertion.
        addTariff(db, QStringLiteral("FA Beta"), {{QStringLiteral("Ablaufend"), db::Value(true)}});
        // The one tariff that prices holidays as weekends; the price test compares it with Beta,
        // which does not.
        addTariff(db, QStringLiteral("FA Alpha"), {{QStringLiteral("FeiertageWieWochenenden"), db::Value(1)},
                                                   {QStringLiteral("Ablaufend"), db::Value(false)}});
        // Nutzbarkeit 1 makes this the DSL tariff that the DSL tab and the AuchDSL criterion find.
        addTariff(db, QStringLiteral("FA Gamma"), {{QStringLiteral("Nutzbarkeit"), db::Value(1)}});
        for (const QString& name : {QStringLiteral("FA Alpha"), QStringLiteral("FA Beta"), QStringLiteral("FA Gamma")}) {
            // Weekday prices are 2 cents for Alpha and Gamma and 3 for Beta; at weekends each
            // costs 1 cent.
            addRate(db, false, name, 0, 24, name == QLatin1String("FA Beta") ? 0.03 : 0.02, 1, db::Value(60.0));
            addRate(db, true, name, 0, 24, 0.01, 1, db::Value(60.0));
        }
    }

    // Builds a new form on the fixture's host, settings and clock. A second call in the same test
    // acts as the next start of the area.
    std::unique_ptr<frmProvider> load()
    {
        return std::make_unique<frmProvider>(host, TariffAreaServices{settings, clock, values, provider});
    }

    // Reads the first column from top to bottom, so the result shows the sort order as well as the
    // content.
    static QStringList names(const frmProvider& f)
    {
        QStringList n;
        for (int i = 0; i < f.Liste()->topLevelItemCount(); ++i)
            n << f.Liste()->topLevelItem(i)->text(0);
        return n;
    }
    // Gives nullptr when no row has exactly this name. Most callers use the result at once, so the
    // tariff has to be in the list at that moment.
    static QTreeWidgetItem* row(const frmProvider& f, const QString& name)
    {
        const auto found = f.Liste()->findItems(name, Qt::MatchExactly, 0);
        return found.isEmpty() ? nullptr : found.first();
    }

    FakeHost host;
    // A fresh file, so neither the sort order nor the tip marks of another test are found here.
    settings::SettingsStore settings{test::freshFile(test::homeDir() + QStringLiteral("/area.ini"))};
    sys::ManualClock clock{QDateTime(QDate(2026, 12, 14), QTime(14, 10))};   // a Monday
    app::LogOnValues values;
    QString provider;
};

} // namespace

TEST_F(TariffArea, FirstLoadListsByNameWithGreyExpiringRows)
{
    auto f = load();
    EXPECT_EQ(names(*f), (QStringList{"FA Alpha", "FA Beta", "FA Gamma"}));
    EXPECT_EQ(host.status, "3 Tarife");
    EXPECT_TRUE(host.enabled.value("tlEntfernen"));
    EXPECT_TRUE(host.enabled.value("tlInternettarifKennzeichnen"));
    EXPECT_EQ(f->Liste()->header()->sortIndicatorSection(), 0);
    EXPECT_EQ(f->Liste()->header()->sortIndicatorOrder(), Qt::AscendingOrder);
    // Two distant columns are checked because the whole row is grey, not a single cell.
    EXPECT_EQ(row(*f, "FA Beta")->foreground(5).color(), QColor(192, 192, 192));
    EXPECT_EQ(row(*f, "FA Beta")->foreground(0).color(), QColor(192, 192, 192));
    EXPECT_NE(row(*f, "FA Alpha")->foreground(0).color(), QColor(192, 192, 192));
    EXPECT_TRUE(f->bAblaufenderTarifVorhanden());
    EXPECT_TRUE(f->property("GrauEintraegeVorhanden").toBool());
    EXPECT_EQ(row(*f, "FA Alpha")->text(6), "2,00 Cent");
    // (0.02 + 0.03 + 0.02) / 3 is 0.02333..., cut to the four decimals of a Currency. The
    // tolerance is tight enough to reject the unrounded value, which is about 0.00003 away.
    EXPECT_NEAR(f->Minutendurchschnitt(), 0.0233, 1e-6);   // the average of a Currency field is a Currency
    EXPECT_EQ(settings.get("CurrentSettings", "ProviderUpdated"), "0");
}

TEST_F(TariffArea, SortColumnAndDirectionComeBackAfterUnload)
{
    {
        auto f = load();
        // The handler counts columns from 1, so 7 is the price column with header index 6. Alpha
        // and Gamma cost the same and follow in name order, then Beta.
        f->Liste_ColumnClick(7);
        EXPECT_EQ(names(*f), (QStringList{"FA Alpha", "FA Gamma", "FA Beta"}));
        // A second click on the same column reverses the direction.
        f->Liste_ColumnClick(7);
        EXPECT_EQ(names(*f).first(), "FA Beta");
        EXPECT_EQ(f->Liste()->header()->sortIndicatorOrder(), Qt::DescendingOrder);
        f->Liste()->header()->moveSection(6, 0);   // price column dragged to the front
        // Unloading is the step that writes the sort order and the column positions.
        f->unload();
    }
    EXPECT_EQ(settings.get("CurrentSettings", "ProviderlistSorting2"), "7");
    // True is stored as "-1".
    EXPECT_EQ(settings.get("CurrentSettings", "ProviderlistSortingDescending"), "-1");
    auto again = load();
    EXPECT_EQ(again->sortState().sortierung, " ORDER BY AktuelleMinutengebühr DESC");
    EXPECT_EQ(names(*again).first(), "FA Beta");
    EXPECT_EQ(again->Liste()->header()->logicalIndex(0), 6);
    // The indicator is checked by the column's own index, 6, although the column now stands first.
    EXPECT_EQ(again->Liste()->header()->sortIndicatorSection(), 6);
}

TEST_F(TariffArea, PricesOncePerClockHourMondaysPricesOnTuesdaySameHour)
{
    auto f = load();
    EXPECT_EQ(row(*f, "FA Alpha")->text(6), "2,00 Cent");
    // Tuesday is a holiday priced as a weekend: the same hour keeps Monday's prices.
    clock.setNow(QDateTime(QDate(2026, 12, 15), QTime(14, 20)));
    // The clock still shows hour 14, so no price is computed, although the day has changed.
    f->ProviderlisteAktualisieren(true, true);
    EXPECT_EQ(row(*f, "FA Alpha")->text(6), "2,00 Cent");
    // Hour 15 brings new prices. Tuesday is a holiday: Alpha takes its weekend price of 1 cent,
    // Beta stays at its weekday price of 3.
    clock.setNow(QDateTime(QDate(2026, 12, 15), QTime(15, 1)));
    f->ProviderlisteAktualisieren(true, true);
    EXPECT_EQ(row(*f, "FA Alpha")->text(6), "1,00 Cent");
    EXPECT_EQ(row(*f, "FA Beta")->text(6), "3,00 Cent");   // holidays priced as weekdays
    // A change reported by the tariff editor forces a new computation.
    {
        db::Database db = db::Database::open(provider);
        db.execute(QStringLiteral("UPDATE [Providertarife Wochenenden] SET Gebühren = 0.05 WHERE Providername = 'FA Alpha'"));
    }
    // Selected before the change to show that the selection survives the refresh.
    f->Liste()->setCurrentItem(row(*f, "FA Gamma"));
    // The hour is still 15, so an ordinary refresh would keep the old price; this call computes it
    // anew and 0.05 shows as "5,00 Cent".
    f->tariffChanged();
    EXPECT_EQ(row(*f, "FA Alpha")->text(6), "5,00 Cent");
    EXPECT_EQ(f->selectedTariff(), "FA Gamma");
}

TEST_F(TariffArea, TabsListTheirKindsAfterAMousePressOnly)
{
    auto f = load();
    // Changing the tab reads nothing by itself, so the count stays at 3 until the refresh below.
    f->regTariftypen()->setCurrentIndex(3);   // keyboard: nothing read
    EXPECT_EQ(f->Tarifanzahl(), 3);
    f->ProviderlisteAktualisieren(true, true);   // what the timer's tick does
    EXPECT_EQ(names(*f), QStringList{"FA Gamma"});
    EXPECT_EQ(host.status, "1 Tarif");
    f->unload();
    // The tab is stored counting from 1: index 3 becomes "4".
    EXPECT_EQ(settings.get("CurrentSettings", "ProviderTypesVisible"), "4");
}

TEST_F(TariffArea, KeyboardSelectsAndDeleteGoesThroughTheMainWindowsTool)
{
    auto f = load();
    f->show();
    f->Liste()->setFocus();
    QTest::keyClick(f->Liste(), Qt::Key_Home);
    EXPECT_EQ(f->selectedTariff(), "FA Alpha");
    // The Delete key obeys the state of the main window's tool: switched off, the key press does
    // nothing.
    host.enabled["tlEntfernen"] = false;
    QTest::keyClick(f->Liste(), Qt::Key_Delete);
    EXPECT_EQ(host.removals, 0);
    host.enabled["tlEntfernen"] = true;
    QTest::keyClick(f->Liste(), Qt::Key_Delete);
    // The form passes the removal on to the host, which counts it here.
    EXPECT_EQ(host.removals, 1);
}

TEST_F(TariffArea, MarkRemoveAndProperties)
{
    auto f = load();
    f->Liste()->setCurrentItem(row(*f, "FA Gamma"));
    // Marks the selected tariff, or takes the mark away if it has one; the tool's check state
    // follows.
    f->Kennzeichnen();
    // The picture's number is kept under UserRole in the first column. The mark takes precedence
    // over the DSL picture, which returns when the mark is gone.
    EXPECT_EQ(row(*f, "FA Gamma")->data(0, Qt::UserRole).toInt(), int(RowPicture::Marked));
    EXPECT_TRUE(host.checked.value("tlInternettarifKennzeichnen"));
    f->Kennzeichnen();
    EXPECT_EQ(row(*f, "FA Gamma")->data(0, Qt::UserRole).toInt(), int(RowPicture::Dsl));   // a DSL tariff

    f->TarifEigenschaften();
    EXPECT_EQ(host.editors, QStringList{"FA Gamma"});

    // With the question declined, the host has been asked once and the list keeps its three
    // tariffs.
    host.confirm = false;
    f->ProviderEntfernen();
    EXPECT_EQ(host.confirmations, 1);
    EXPECT_EQ(f->Tarifanzahl(), 3);
    host.confirm = true;
    f->ProviderEntfernen();
    EXPECT_EQ(names(*f), (QStringList{"FA Alpha", "FA Beta"}));
    EXPECT_EQ(host.status, "2 Tarife");
    EXPECT_TRUE(host.errors.isEmpty()) << host.errors.join(u'|').toStdString();
}

TEST_F(TariffArea, NoTariffsDisablesToolsAndIgnoresHeaderClicks)
{
    {
        db::Database db = db::Database::open(provider);
        // Moves the tariffs to another country, so the list is empty although the table still has
        // rows.
        db.execute(QStringLiteral("UPDATE Provider SET Land = 1"));
    }
    auto f = load();
    EXPECT_EQ(host.status, "Keine Tarife vorhanden");
    // The default true makes the check fail if the form never set this tool at all.
    EXPECT_FALSE(host.enabled.value("tlEntfernen", true));
    EXPECT_FALSE(host.enabled.value("tlEigenschaften", true));
    f->Liste_ColumnClick(5);
    // A header click on an empty list must not change the sort order, so the sort column stays 1.
    EXPECT_EQ(f->sortState().sortierspalte, 1);
    // The average of no tariffs is 0, not a division by zero.
    EXPECT_EQ(f->Minutendurchschnitt(), 0.0f);
}

TEST_F(TariffArea, UnreadableDatabaseIsReportedAndTheListStaysUsable)
{
    QFile::remove(provider);
    // The temporary QFile closes at the end of the statement and leaves a file of length zero.
    QFile(provider).open(QIODevice::WriteOnly);   // an empty file is no database
    auto f = load();
    ASSERT_EQ(host.errors.size(), 1);
    EXPECT_TRUE(host.errors.first().startsWith("Die Tarifliste konnte nicht gelesen werden:"));
    // The busy state and the stopped repainting must be undone on the failure path too, or the
    // window would stay blocked.
    EXPECT_FALSE(host.busy);
    EXPECT_TRUE(f->Liste()->updatesEnabled());
}

TEST_F(TariffArea, AddTariffTipOncePerUserAndOnlyInTheForeground)
{
    {
        auto f = load();
        // Loading starts the timer; the test then calls the tick itself instead of waiting 15
        // seconds.
        EXPECT_TRUE(f->tmrTooltipShow()->isActive());
        EXPECT_EQ(f->tmrTooltipShow()->interval(), 15000);
        host.foreground = false;
        f->tmrTooltipShow_Timer();
        EXPECT_TRUE(host.tips.isEmpty());
        // A tick in the background leaves the timer running and uses up nothing, so the user still
        // gets the tip later.
        EXPECT_TRUE(f->tmrTooltipShow()->isActive());   // tries again
        host.foreground = true;
        f->tmrTooltipShow_Timer();
        ASSERT_EQ(host.tips.size(), 1);
        EXPECT_TRUE(host.tips.first().startsWith("tlHinzufuegen|Vermissen Sie Ihren Tarif?|Wenn Ihr gewünschter Tarif"));
        EXPECT_FALSE(f->tmrTooltipShow()->isActive());
        EXPECT_EQ(settings.get("DontShow", "BalloonTipAddProvider"), "1");
    }
    auto again = load();
    // The second form shares the settings, where the first one stored the mark "1".
    again->tmrTooltipShow_Timer();
    EXPECT_EQ(host.tips.size(), 1);   // never again for this user

    // Clears the mark but turns tips off in general, so the option is now the one thing that holds
    // the tip back.
    settings.save("DontShow", "BalloonTipAddProvider", "0");
    settings.save("Options", "ShowTips", "0");
    again->tmrTooltipShow()->start();
    again->tmrTooltipShow_Timer();
    EXPECT_EQ(host.tips.size(), 1);
    // A suppressed tip is not marked as shown; it can still appear once tips are turned on.
    EXPECT_EQ(settings.get("DontShow", "BalloonTipAddProvider"), "0");
}

TEST_F(TariffArea, FilterPaneNarrowsTheListAndHidingItShowsAllAgain)
{
    auto f = load();
    f->FilterEinblenden();
    EXPECT_TRUE(f->fFilterAktiv());
    EXPECT_TRUE(host.checked.value("tlInternettarifFilter"));
    EXPECT_EQ(host.status, "3 Tarife");   // no criterion yet
    f->Liste()->setCurrentItem(row(*f, "FA Gamma"));
    // Criteria are found by name, and a click switches one on or off.
    f->lvwFilter_ItemClick(f->criteria().indexOf("AuchDSL"));
    EXPECT_EQ(names(*f), QStringList{"FA Gamma"});
    // One of three is 33.3 percent, shown without decimals.
    EXPECT_EQ(host.status, "1 Tarif aus 3 gefiltert, das sind 33%");
    EXPECT_EQ(f->selectedTariff(), "FA Gamma");
    // isVisibleTo asks whether the field would show if the form did. The form is not shown in this
    // test, so isVisible would be false in either case.
    EXPECT_FALSE(f->txtFilterEingabe()->isVisibleTo(f.get()));

    // A value criterion opens the input row; a typed amount narrows the list.
    f->lvwFilter_ItemClick(f->criteria().indexOf("AuchDSL"));
    // The DSL criterion was switched off just before, so this one acts alone.
    f->lvwFilter_ItemClick(f->criteria().indexOf("KostMehr"));
    EXPECT_TRUE(f->txtFilterEingabe()->isVisibleTo(f.get()));
    // The criterion starts with 2 cents and means more than that: Alpha and Gamma at exactly 2
    // drop out, Beta at 3 stays.
    EXPECT_EQ(f->txtFilterEingabe()->text(), "2");
    EXPECT_EQ(names(*f), QStringList{"FA Beta"});
    // A decimal comma is accepted. No tariff costs more than 3.5 cents, so the list becomes empty.
    f->txtFilterEingabe()->setText("3,5");
    f->cmdUebernehmen_Click();
    EXPECT_EQ(host.status, "Keine passenden Tarife vorhanden");
    EXPECT_EQ(f->lvwFilter()->topLevelItem(f->criteria().indexOf("KostMehr"))->text(0),
              "die mehr kosten als 3,5 Cent pro Minute  (...)");

    f->FilterAusblenden();
    EXPECT_EQ(names(*f).size(), 3);
    EXPECT_EQ(host.status, "3 Tarife");
    // As above, the default true makes the check fail if the tool was never set.
    EXPECT_FALSE(host.checked.value("tlInternettarifFilter", true));
    // Shown again, the criteria are still set.
    f->FilterEinblenden();
    EXPECT_EQ(host.status, "Keine passenden Tarife vorhanden");
}

TEST_F(TariffArea, TypedMegabytesComeBackAtTheNextLoad)
{
    {
        auto f = load();
        f->FilterEinblenden();
        f->lvwFilter_ItemClick(f->criteria().indexOf("TrafficMindestfrei"));
        f->txtFilterEingabe()->setText("12");
        f->cmdUebernehmen_Click();
        // The typed value is looked for in the settings after the unload.
        f->unload();
    }
    EXPECT_EQ(settings.get("CurrentSettings", "ProviderlistMBFilterLastUsed"), "12");
    auto again = load();
    EXPECT_EQ(again->criteria().lTrafficMindestfrei, 12);
    // The number comes back, but the filter stays switched off, so the new list is not narrowed by
    // it.
    EXPECT_FALSE(again->fFilterAktiv());
}

TEST_F(TariffArea, TemplatesFollowTheCriteriaAndApplyAsSaved)
{
    auto f = load();
    f->FilterEinblenden();
    EXPECT_EQ(f->cmbFilter()->currentText(), "(Alle Tarife)");
    EXPECT_EQ(f->lbFilterKommentar()->text(), "Zeigt alle vorhandenen Tarife an.");
    // A criterion set by hand matches no template, so the box says that none is active and the
    // save button appears.
    f->lvwFilter_ItemClick(f->criteria().indexOf("AuchDSL"));
    EXPECT_EQ(f->cmbFilter()->currentText(), "(Keine Vorlage aktiv)");
    EXPECT_TRUE(f->cmdSpeichern()->isVisibleTo(f.get()));

    // A name of blanks alone is refused with a message, and nothing is saved.
    EXPECT_FALSE(f->saveTemplate("  ", ""));
    EXPECT_EQ(host.exclamations, QStringList{"Geben Sie einen Namen für den Filter ein."});
    // The name is trimmed and stored with the separator *#+ behind it. The new template is
    // selected at once, since the present criteria are the ones it holds.
    ASSERT_TRUE(f->saveTemplate(" Nur DSL ", "Die schnellen"));
    EXPECT_EQ(settings.get("Filter", "Filters"), "Nur DSL*#+");
    EXPECT_EQ(f->cmbFilter()->currentText(), "Nur DSL");
    // What remains is "(Alle Tarife)" and the new template.
    EXPECT_EQ(f->cmbFilter()->count(), 2);   // "(Keine Vorlage aktiv)" is gone
    EXPECT_EQ(f->lbFilterKommentar()->text(), "Die schnellen");
    EXPECT_FALSE(f->cmdSpeichern()->isVisibleTo(f.get()));
    EXPECT_EQ(names(*f), QStringList{"FA Gamma"});

    // "(Alle Tarife)" clears the criteria; the template brings them back.
    f->cmbFilter_Click("(Alle Tarife)");
    EXPECT_EQ(names(*f).size(), 3);
    EXPECT_FALSE(f->criteria().anyActive());
    f->cmbFilter_Click("Nur DSL");
    EXPECT_EQ(names(*f), QStringList{"FA Gamma"});

    // Switching the last criterion off by hand selects "(Alle Tarife)" and keeps the list unfiltered.
    f->lvwFilter_ItemClick(f->criteria().indexOf("AuchDSL"));
    EXPECT_EQ(f->cmbFilter()->currentText(), "(Alle Tarife)");
    EXPECT_EQ(names(*f).size(), 3);

    // Deleting asks first.
    f->cmbFilter()->setCurrentIndex(f->cmbFilter()->findText("Nur DSL"));
    // Setting the index by code is not the user's click, so the handler is called as well.
    f->cmbFilter_Click("Nur DSL");
    // Declining the question leaves the template list as it was.
    host.answerOk = false;
    f->cmdFilterLoeschen_Click();
    EXPECT_EQ(settings.get("Filter", "Filters"), "Nur DSL*#+");
    host.answerOk = true;
    f->cmdFilterLoeschen_Click();
    EXPECT_TRUE(host.questions.last().startsWith("Sie haben die Filtervorlage 'Nur DSL' zum Löschen ausgewählt!"));
    EXPECT_EQ(settings.get("Filter", "Filters"), QString());
    // The deleted template was the active one, so the choice falls back to the entry for the
    // unfiltered list.
    EXPECT_EQ(f->cmbFilter()->currentText(), "(Alle Tarife)");
    EXPECT_EQ(names(*f).size(), 3);

    f->showTemplatesPage(true);
    f->unload();
    // The open templates page is stored as "1" on unloading.
    EXPECT_EQ(settings.get("CurrentSettings", "FilterlistSelected"), "1");
}

TEST_F(TariffArea, CutCellsShowTheirWholeTextAsATip)
{
    auto f = load();
    // Fixed sizes and a shown form give the rows a real layout; visualItemRect needs one.
    f->resize(900, 500);
    f->Liste()->resize(880, 400);
    f->show();
    f->Liste()->setColumnWidth(0, 30);   // "FA Alpha" is cut
    QTreeWidgetItem* alpha = row(*f, "FA Alpha");
    const QRect cell = f->Liste()->visualItemRect(alpha);
    // The position is five pixels inside the cell, in viewport coordinates, with the matching
    // screen position beside it.
    QHelpEvent cut(QEvent::ToolTip, QPoint(cell.left() + 5, cell.center().y()),
                   f->Liste()->viewport()->mapToGlobal(QPoint(cell.left() + 5, cell.center().y())));
    // Sent to the viewport because an item view receives its tool tip events there.
    QCoreApplication::sendEvent(f->Liste()->viewport(), &cut);
    EXPECT_EQ(QToolTip::text(), "FA Alpha");
    QToolTip::hideText();
    // hideText lets the tip disappear after a short delay. Without this wait the old tip could
    // still be up at the last check.
    ASSERT_TRUE(test::serveUntil([] { return !QToolTip::isVisible(); }, 20000));
    f->Liste()->setColumnWidth(0, 300);
    // The same event fits again: the row has not moved, and the point is still inside the first
    // column.
    QCoreApplication::sendEvent(f->Liste()->viewport(), &cut);
    EXPECT_FALSE(QToolTip::isVisible());   // the whole name fits
}

TEST_F(TariffArea, InfoBarShowsTheSelectedTariffAndFollowsOtherRows)
{
    {
        db::Database db = db::Database::open(provider);
        // Alpha's web site has no scheme and Gamma's is a file address, which gives the click
        // below one case to open and one to refuse.
        db.execute(QStringLiteral("UPDATE Provider SET Webseite = 'www.fa-alpha.de', Grundgebühr = 9.95 "
                                  "WHERE Providername = 'FA Alpha'"));
        db.execute(QStringLiteral("UPDATE Provider SET Webseite = 'file:///etc/passwd' WHERE Providername = 'FA Gamma'"));
    }
    auto f = load();
    EXPECT_FALSE(f->fInfoleisteEingeblendet());
    f->Liste()->setCurrentItem(row(*f, "FA Alpha"));
    // A double click while the bar is hidden shows it.
    emit f->Liste()->itemDoubleClicked(row(*f, "FA Alpha"), 0);
    ASSERT_TRUE(f->fInfoleisteEingeblendet());
    EXPECT_TRUE(host.checked.value("tlInfoleiste"));
    InfoBar* bar = f->infoBar();
    // Reads a field of the bar by its object name, whatever its kind: label, then line edit, then
    // text box. The name must exist, because the last lookup is used without a check.
    const auto text = [bar](const char* name) {
        if (auto* l = bar->findChild<QLabel*>(QString::fromUtf8(name)))
            return l->text();
        if (auto* e = bar->findChild<QLineEdit*>(QString::fromUtf8(name)))
            return e->text();
        return bar->findChild<QPlainTextEdit*>(QString::fromUtf8(name))->toPlainText();
    };
    EXPECT_EQ(text("lblInfoleisteProvidername"), "FA Alpha");
    // The header follows the area header's colour, 5 lighter, at most 255.
    EXPECT_EQ(bar->findChild<QFrame*>("shpInfoleisteHeader")->palette().color(QPalette::Window), QColor(255, 105, 25));
    EXPECT_EQ(text("lblInfoleisteGrundgebühr"), "9,95 €");
    EXPECT_EQ(text("lblInfoleisteMinutengebühr"), "2,00 Cent/min");
    // Each day type has one price for the whole day, so each gets a single line "rund um die Uhr".
    EXPECT_EQ(text("txtInfoleisteMinutengebühren"), "WERKTAGE\n2 Cent/min rund um die Uhr\n\nWOCHENENDEN\n1 Cent/min rund um die Uhr\n");
    EXPECT_TRUE(text("txtInfoleisteMerkmale").contains("· Monatliche Grundgebühr wird berechnet (9,95 €)"));
    EXPECT_EQ(text("Label19"), "Es sind noch keine Bewertungsergebnisse für diesen Tarif vorhanden.");

    // The web site opens as a web address; a file address from the data is refused.
    bar->lblInfoLeisteWebsite_Click();
    ASSERT_EQ(host.opened.size(), 1);
    // The missing scheme was filled in as http.
    EXPECT_EQ(host.opened[0].toString(), "http://www.fa-alpha.de");

    // Another row refreshes the bar and the mark tool; the same row again does nothing.
    f->Liste()->setCurrentItem(row(*f, "FA Beta"));
    // Selecting another row is enough; the bar needs no call of its own.
    EXPECT_EQ(text("lblInfoleisteProvidername"), "FA Beta");
    EXPECT_EQ(text("txtInfoleisteVerfügbarkeit"), "Dieser Tarif läuft aus und wird nicht mehr angeboten!");
    EXPECT_TRUE(bar->findChild<QLineEdit*>("txtInfoleisteVerfügbarkeit")->font().bold());
    f->Liste()->setCurrentItem(row(*f, "FA Gamma"));
    // Bold type belongs to the expiring tariff and must be taken back for the next one.
    EXPECT_FALSE(bar->findChild<QLineEdit*>("txtInfoleisteVerfügbarkeit")->font().bold());
    EXPECT_EQ(text("txtInfoleisteMerkmale"), "· Dies ist ein DSL-Tarif\n· Günstiger gegenwärtiger Minutenpreis (2,00 Cent)\n");
    bar->lblInfoLeisteWebsite_Click();
    // Still the one address from before: Gamma's was not passed on, and the user got a message
    // that names it.
    EXPECT_EQ(host.opened.size(), 1);
    ASSERT_EQ(host.exclamations.size(), 1);
    EXPECT_TRUE(host.exclamations[0].contains("file:///etc/passwd"));
    // A text the form would not write itself. It is still there after a click on the same row, so
    // the bar was not filled again.
    bar->findChild<QLabel*>("lblInfoleisteProvidername")->setText("unchanged");
    f->Liste_ItemClick();
    EXPECT_EQ(text("lblInfoleisteProvidername"), "unchanged");

    // An empty tab shows the empty bar.
    f->regTariftypen()->setCurrentIndex(2);
    // The tab change reads nothing until this refresh, which finds no tariff for tab 2.
    f->ProviderlisteAktualisieren(true, true);
    EXPECT_EQ(text("lblInfoleisteProvidername"), "(Kein Tarif ausgewählt)");
    EXPECT_EQ(text("txtInfoleisteMerkmale"), "");
    EXPECT_EQ(text("lblInfoLeisteWebsite"), "");

    f->InfoleisteEinAus();
    EXPECT_FALSE(f->fInfoleisteEingeblendet());
    EXPECT_FALSE(host.checked.value("tlInfoleiste"));
    EXPECT_TRUE(bar->isHidden());
}

TEST_F(TariffArea, FeaturesBoxScrollsLineByLineAndHidesItsArrows)
{
    {
        db::Database db = db::Database::open(provider);
        // Every feature line at once: more lines than the box shows.
        db.execute(QStringLiteral(
            "UPDATE Provider SET Nutzbarkeit = 1, AktuelleMinutengebührSekundengenau = -1, Verbindungsentgelt = 0.05, "
            "DatenvolumenZeitraumKontingentBytes = 1048576000, DatenvolumenEinheitPreis = 0.01, "
            "DatenvolumenEinheitBytes = 1048576, DatenvolumenAufrunden = 1048576, Grundgebühr = 9.95, "
            "MindestvertragslaufzeitMonate = 24, Einrichtungsgebühr = 25, Mindestumsatz = 5, Freisekunden = 60000, "
            "Anmeldepflichtig = 1, Verfügbarkeit = 'In allen Orten mit einem sehr langen Namen für die Verfügbarkeit' "
            "WHERE Providername = 'FA Alpha'"));
    }
    auto f = load();
    f->resize(900, 700);
    f->show();
    f->Liste()->setCurrentItem(row(*f, "FA Alpha"));
    f->InfoleisteEinAus();
    InfoBar* bar = f->infoBar();
    f->InfoleisteFuellen();
    auto* down = bar->findChild<QLabel*>("lblInfoleisteSrcollDown");
    auto* up = bar->findChild<QLabel*>("lblInfoleisteSrcollUp");
    // The box shows 15 lines, so scrolling needs more than that.
    ASSERT_GT(bar->featuresLineCount(), 15);
    EXPECT_TRUE(down->isVisibleTo(bar));
    EXPECT_FALSE(up->isVisibleTo(bar));
    int steps = 0;
    // Scrolls down until the last line is in view. The call that reaches the end returns false and
    // is not counted: with 18 lines the first visible line goes from 0 to 3 in three calls, and
    // steps is 2.
    while (bar->scrollFeatures(true))
        ++steps;
    EXPECT_EQ(bar->featuresFirstLine(), bar->featuresLineCount() - 15);
    EXPECT_EQ(steps + 1, bar->featuresLineCount() - 15);
    // Each arrow shows while there is something to scroll to on its side.
    EXPECT_FALSE(down->isVisibleTo(bar));
    EXPECT_TRUE(up->isVisibleTo(bar));
    // The calls do the work here; the loop ends when the call that reaches the top returns false.
    while (bar->scrollFeatures(false)) {
    }
    EXPECT_EQ(bar->featuresFirstLine(), 0);
    EXPECT_FALSE(up->isVisibleTo(bar));
    EXPECT_TRUE(down->isVisibleTo(bar));
}

TEST_F(TariffArea, CommentsPageComesFromTheServerAndGoesWithTheBar)
{
    test::RoutedHttpServer server;
    // The route includes the query, with the blank of the tariff name sent as %20, so a page is
    // found when the name is encoded exactly like this.
    server.routes["/pqt7redirects/dynamic/vn2000/kommentare.pl?Tarifbezeichnung=FA%20Alpha"] = {
        200, "<html><body><p>Kommentar: sehr schnell</p><a href=\"file:///etc/passwd\">x</a></body></html>", false};
    server.routes["/pqt7redirects/dynamic/vn2000/kommentare.pl?Tarifbezeichnung=FA%20Gamma"] = {
        200, "<html><body><p>Kommentar zu Gamma</p></body></html>", false};
    // Saved before the form loads, so that the comments come from the server in this test.
    settings.save("Global", "WebServer", server.host());
    settings.save("Global", "WebServerScheme", "http");
    auto f = load();
    f->Liste()->setCurrentItem(row(*f, "FA Alpha"));
    f->InfoleisteEinAus();
    InfoBar* bar = f->infoBar();
    // Choosing the comments tool switches the bar to that page and loads the browser.
    bar->atbProvider_ToolClick("tlNutzerstimmen");
    EXPECT_EQ(bar->chosenPage(), "Nutzerkommentare");
    ASSERT_TRUE(f->fBrowserLoaded());
    // Gives an empty text while there is no browser, so the waiting loops can call it at any time.
    const auto page = [bar] { return bar->browser() ? bar->browser()->wbrIE()->toPlainText() : QString(); };
    EXPECT_TRUE(test::serveUntil([&] { return page().contains("sehr schnell"); }, 10000)) << page().toStdString();
    // Links of the page open only as web addresses.
    emit bar->browser()->wbrIE()->anchorClicked(QUrl("file:///etc/passwd"));
    EXPECT_TRUE(host.opened.isEmpty());

    // Another tariff: its comments.
    f->Liste()->setCurrentItem(row(*f, "FA Gamma"));
    EXPECT_TRUE(test::serveUntil([&] { return page().contains("Gamma"); }, 10000)) << page().toStdString();

    // Hiding the bar unloads the browser; showing it again loads the comments anew.
    f->InfoleisteEinAus();
    // Hiding the bar destroys the browser, so its page has to be loaded again when the bar
    // returns.
    EXPECT_FALSE(f->fBrowserLoaded());
    f->InfoleisteEinAus();
    ASSERT_TRUE(f->fBrowserLoaded());
    EXPECT_TRUE(test::serveUntil([&] { return page().contains("Gamma"); }, 10000)) << page().toStdString();

    // Over an empty list the browser shows a blank page.
    f->regTariftypen()->setCurrentIndex(2);
    f->ProviderlisteAktualisieren(true, true);
    // Off and on again, so the bar comes back while no tariff is selected and there are no
    // comments to ask for.
    f->InfoleisteEinAus();
    f->InfoleisteEinAus();
    EXPECT_EQ(bar->browser()->address().toString(), "about:blank");
    EXPECT_TRUE(page().isEmpty());
    f->unload();
    EXPECT_FALSE(f->fBrowserLoaded());
}

TEST_F(TariffArea, CommentsPageReportsAnUnreachableServer)
{
    // A local port on which no server is expected, so the connection fails without leaving the
    // machine.
    settings.save("Global", "WebServer", "127.0.0.1:9");
    settings.save("Global", "WebServerScheme", "http");
    auto f = load();
    f->InfoleisteEinAus();
    f->infoBar()->atbProvider_ToolClick("tlNutzerstimmen");
    const auto page = [&f] { return f->infoBar()->browser()->wbrIE()->toPlainText(); };
    // The failure is shown as a page in the browser, so the test waits for its text.
    EXPECT_TRUE(test::serveUntil([&] { return page().contains("Die Seite kann nicht angezeigt werden."); }, 10000))
        << page().toStdString();
}

TEST_F(TariffArea, InfoTipOncePerUserWhenTheBarIsShown)
{
    auto f = load();
    // Showing the bar starts the timer of this tip.
    f->InfoleisteEinAus();
    EXPECT_TRUE(f->tmrToolTipInfoShow()->isActive());
    host.foreground = false;
    f->tmrToolTipInfoShow_Timer();
    // The host may also hold the tip about adding a tariff, so the list is filtered by a word of
    // this one.
    EXPECT_TRUE(host.tips.filter("Weitere").isEmpty());
    // As with the other tip, a tick in the background shows nothing and keeps the timer for
    // another try.
    EXPECT_TRUE(f->tmrToolTipInfoShow()->isActive());
    host.foreground = true;
    f->tmrToolTipInfoShow_Timer();
    ASSERT_EQ(host.tips.filter("at|Weitere Informationen|Klicken Sie auf hierauf für weitere\rInformationen zum Tarif.").size(), 1);
    EXPECT_FALSE(f->tmrToolTipInfoShow()->isActive());
    EXPECT_EQ(settings.get("DontShow", "BalloonTipProviderFields"), "1");
    // Hides the bar and shows it again, the step that started the timer before. The tip is marked
    // as shown by now, so the tick adds no second one.
    f->InfoleisteEinAus();
    f->InfoleisteEinAus();
    f->tmrToolTipInfoShow_Timer();
    EXPECT_EQ(host.tips.filter("Weitere").size(), 1);
    EXPECT_FALSE(f->tmrToolTipInfoShow()->isActive());
}

TEST_F(TariffArea, AClickOnAHeaderSortsTheList)
{
    auto f = load();
    f->resize(900, 500);
    f->show();
    QHeaderView* header = f->Liste()->header();
    // Ten pixels inside the price section, away from its edge, where a press would resize the
    // column instead of sorting.
    const QPoint at(header->sectionViewportPosition(6) + 10, header->height() / 2);
    // The header takes its mouse events on its viewport.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    // Header section 6 is sort column 7, since the sort state counts from 1.
    EXPECT_EQ(f->sortState().sortierspalte, 7);
    EXPECT_EQ(names(*f), (QStringList{"FA Alpha", "FA Gamma", "FA Beta"}));
}
