// The two list views as the main window loads them, with a recording host: the
// load (period, order, arrow), the period check, column clicks, the stored begin,
// and the Administrator's view of another user through the key service.
#include "StatisticsFixture.h"

#include "statistics/StatisticsHost.h"
#include "statistics/frmTagesuebersicht.h"
#include "statistics/frmZielaufschluesselung.h"

#include "conndb/ConnectionDatabase.h"
#include "sys/Clock.h"
#include "sys/MessageBoxService.h"
#include "userdb/UserDatabase.h"
#include "userdb/UserKeys.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::app::statistics;

namespace {

// Answers the forms from fields a test sets, and keeps what they asked for. busy holds the last
// value given, so after a load it shows whether the cursor was put back.
class FakeHost : public StatisticsHost {
public:
    QMap<QString, QByteArray> keys;
    QStringList keyRequests;
    bool inFront = true;
    bool logOffShown = false;
    bool busy = false;
    std::optional<QByteArray> databaseKeyOf(const QString& keyName, QString* reason) override
    {
        // Noted before the lookup, so a refused request is in the list too.
        keyRequests << keyName;
        if (keys.contains(keyName))
            return keys.value(keyName);
        *reason = QStringLiteral("kein Schlüssel");
        return std::nullopt;
    }
    void setBusyCursor(bool b) override { busy = b; }
    bool mainWindowInFront() const override { return inFront; }
    bool logOffToolShown() const override { return logOffShown; }
};

// An Administrator is set up by an empty user name and sections without a prefix; a named user
// gets the name as prefix. A Rig has to be declared before the forms that use its host and
// services, so that it outlives them.
struct Rig {
    StatisticsFixture f;
    FakeHost host;
    sys::ManualClock clock{at(2026, 12, 16)};
    sys::ScriptedMessageBoxService boxes;

    explicit Rig(bool administrator = false)
    {
        f.values.sUrsprungsbenutzername = administrator ? QString() : QStringLiteral("Anna");
        f.values.sSectionCurrentSettings = administrator ? QStringLiteral("CurrentSettings") : QStringLiteral("Anna_CurrentSettings");
        f.values.sSectionOptions = administrator ? QStringLiteral("Options") : QStringLiteral("Anna_Options");
    }
    StatisticsServices services() { return {*f.store, clock, boxes, f.values}; }
};

// Reads the rows in display order, so a test can check the sorting by names. Tree columns count
// from 0, the forms' sort columns from 1.
QStringList firstColumn(QTreeWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(0);
    return out;
}

} // namespace

TEST(StatisticsForms, DailyOverviewLoadsNewestDayFirstAndClicksResort)
{
    Rig rig;
    rig.f.add({at(2026, 12, 10, 9), 60, 10});
    rig.f.add({at(2026, 12, 12, 9), 90, 20});
    rig.f.add({at(2026, 12, 12, 10), 30, 20});
    frmTagesuebersicht form(rig.host, rig.services());
    form.load();
    // No stored begin: the day of the first connection; the end is today.
    EXPECT_EQ(form.pickerVon()->date(), QDate(2026, 12, 10));
    EXPECT_EQ(form.pickerBis()->date(), QDate(2026, 12, 16));
    // Days without connections get no row, so a period of seven days lists two.
    EXPECT_EQ(firstColumn(form.Liste()), QStringList({"Sa, 12.12.2026", "Do, 10.12.2026"}));
    EXPECT_EQ(form.sortArrowColumn(), 1);
    EXPECT_TRUE(form.sortArrowDescending());
    // The average is per listed day, not per day of the period: 3 / 2 connections are cut to 1,
    // 180 s / 2 are 1 minute, 30 seconds, and 0.50 € / 2 are 0.25 €.
    EXPECT_EQ(form.lblDurchschnitt()->text(),
              QString::fromUtf8("Tagesdurchschnitt:  1 Verbindungen \u00B7 1 Minute, 30 Sekunden \u00B7 0,25 € \u00B7 0,00 MB Daten"));
    EXPECT_FALSE(rig.host.busy);

    form.Liste_ColumnClick(1);   // first click on "Datum": oldest first
    EXPECT_EQ(firstColumn(form.Liste()).first(), "Do, 10.12.2026");
    EXPECT_FALSE(form.sortArrowDescending());
    form.Liste_ColumnClick(2);   // a new column: ascending by count
    EXPECT_EQ(firstColumn(form.Liste()).first(), "Do, 10.12.2026");
    form.Liste_ColumnClick(2);
    EXPECT_EQ(firstColumn(form.Liste()).first(), "Sa, 12.12.2026");
    EXPECT_EQ(form.sortArrowColumn(), 2);
    // The header counts its sections from 0, so sort column 2 is section 1.
    EXPECT_EQ(form.Liste()->header()->sortIndicatorSection(), 1);
    EXPECT_EQ(form.Liste()->header()->sortIndicatorOrder(), Qt::DescendingOrder);

    // The unload stores the begin as a date text; the next load starts from it.
    form.pickerVon()->setDate(QDate(2026, 12, 11));
    form.unload();
    EXPECT_EQ(rig.f.store->get("Anna_CurrentSettings", QString::fromUtf8("TagesübersichtBeginDate")), "11.12.2026");
    frmTagesuebersicht again(rig.host, rig.services());
    again.load();
    EXPECT_EQ(again.pickerVon()->date(), QDate(2026, 12, 11));
    EXPECT_EQ(firstColumn(again.Liste()), QStringList({"Sa, 12.12.2026"}));
    // One listed day is too few for an average.
    EXPECT_EQ(again.lblDurchschnitt()->text(), "Tagesdurchschnitt:  -");
}

TEST(StatisticsForms, EmptyPeriodShowsNoArrowAndIgnoresClicks)
{
    Rig rig;
    frmZielaufschluesselung form(rig.host, rig.services());
    form.load();
    EXPECT_EQ(form.pickerVon()->date(), QDate(2026, 12, 6));   // today minus 10 days
    EXPECT_EQ(form.Liste()->topLevelItemCount(), 0);
    // Column 0 stands for no arrow. The click below must change neither this nor the order clause.
    EXPECT_EQ(form.sortArrowColumn(), 0);
    const QString order = form.OrderByKlausel();
    form.Liste_ColumnClick(4);
    EXPECT_EQ(form.OrderByKlausel(), order);
    EXPECT_EQ(form.sortArrowColumn(), 0);
    EXPECT_FALSE(form.Liste()->header()->isSortIndicatorShown());
}

// A changed picker is read on the next tick only while the main window is in front;
// begin and end changed together give two reads on two ticks.
TEST(StatisticsForms, PeriodCheckWaitsForTheMainWindow)
{
    Rig rig;
    rig.f.add({at(2026, 12, 1, 9), 60, 10, QStringLiteral("Büro")});
    rig.f.add({at(2026, 12, 14, 9), 60, 10, QStringLiteral("Heim")});
    rig.f.add({at(2026, 12, 14, 10), 60, 10, QStringLiteral("Heim")});
    frmZielaufschluesselung form(rig.host, rig.services());
    form.load();
    // The breakdown loads by number of connections, largest first: 2 before 1.
    EXPECT_EQ(firstColumn(form.Liste()), QStringList({"Heim", "Büro"}));
    EXPECT_EQ(form.sortArrowColumn(), 2);

    rig.host.inFront = false;
    form.pickerVon()->setDate(QDate(2026, 12, 10));
    form.pickerBis()->setDate(QDate(2026, 12, 13));
    // With the main window not in front, the tick leaves the old list of two; the changed dates
    // wait in the pickers.
    form.tmrZeitraumCheck_Timer();
    EXPECT_EQ(form.Liste()->topLevelItemCount(), 2);
    rig.host.inFront = true;
    form.tmrZeitraumCheck_Timer();   // the begin first, with the old end
    // From the 10th to the old end, the 16th: the row of the 1st falls out, the two of the 14th
    // stay.
    EXPECT_EQ(firstColumn(form.Liste()), QStringList({"Heim"}));
    form.tmrZeitraumCheck_Timer();   // then the end
    // The 10th to the 13th holds no connection.
    EXPECT_EQ(form.Liste()->topLevelItemCount(), 0);
    EXPECT_EQ(form.period().end, QDate(2026, 12, 13));
}

TEST(StatisticsForms, UserChoiceOnlyForTheAdministratorWithSeveralUsers)
{
    // Both conditions are needed: the user is the Administrator, and the log-off tool is shown.
    const struct { bool administrator; bool logOffShown; bool offered; } cases[] = {
        {true, true, true}, {true, false, false}, {false, true, false},
    };
    for (const auto& c : cases) {
        Rig rig(c.administrator);
        rig.host.logOffShown = c.logOffShown;
        frmTagesuebersicht form(rig.host, rig.services());
        // Shown before the check, because isVisible() is false for a child of a hidden window.
        form.show();
        form.load();
        EXPECT_EQ(form.cmbBenutzer()->isVisible(), c.offered);
        EXPECT_EQ(form.lblHeader()->text().startsWith("Benutzer auswählen:"), c.offered);
        // Offering the choice must not ask for a key yet.
        EXPECT_TRUE(rig.host.keyRequests.isEmpty());
    }
}

TEST(StatisticsForms, AdministratorSwitchesToAnotherUserThroughTheKeyService)
{
    Rig rig(true);
    rig.host.logOffShown = true;
    rig.f.add({at(2026, 12, 12, 9)});   // the period begins with the own first day
    // The same key builds the user database and opens it below.
    const QByteArray installationKey = userdb::UserDatabase::installationKey(*rig.f.store);
    ASSERT_TRUE(userdb::UserDatabase::BuildUserDB(rig.f.values.sBenutzerDB, installationKey));
    const QString klausFolder = rig.f.folder + "Klaus/";
    QDir().mkpath(klausFolder);
    QByteArray klausKey;
    {
        // The block ends the life of the database object before the next steps. createUser()
        // returns the key with which the new user's own connection database is then built and
        // opened.
        auto db = userdb::UserDatabase::open(rig.f.values.sBenutzerDB, installationKey);
        userdb::UserKeys keys(db, installationKey, 1000);
        klausKey = keys.createUser({"Klaus", "Klaus", klausFolder, QString(), "geheim", OleDate()});
    }
    ASSERT_FALSE(conndb::ConnectionDatabase::BuildNewDB(klausFolder + "Vantrel530.mdb", klausKey, conndb::Germany, false).failed);
    {
        // The rows carry a tariff, since the breakdown leaves out connections without one. Both
        // days lie after the 12th, where the period begins, so both are counted.
        auto d = db::Database::open(klausFolder + "Vantrel530.mdb", {}, klausKey);
        for (int day : {13, 14})
            d.execute(QStringLiteral("INSERT INTO Verbindungen (Beginn, Ende, Dauer, Tarif, Verbindung) VALUES (?, ?, 60, 'T', 'Klaus-DSL')"),
                      {OleDate::fromDateTime(at(2026, 12, day, 9)), OleDate::fromDateTime(at(2026, 12, day, 9, 1))});
    }
    // From here on the host can give out the key, which the form requests by user name.
    rig.host.keys.insert("Klaus", klausKey);

    frmZielaufschluesselung form(rig.host, rig.services());
    form.load();
    QStringList entries;
    for (int i = 0; i < form.cmbBenutzer()->count(); ++i)
        entries << form.cmbBenutzer()->itemText(i);
    EXPECT_EQ(entries, QStringList({"Ich (Administrator)", "Klaus"}));
    EXPECT_EQ(firstColumn(form.Liste()), QStringList({"Büro"}));

    form.cmbBenutzer()->setCurrentText("Klaus");
    // One request in all, so loading the own data and filling the box asked for none.
    EXPECT_EQ(rig.host.keyRequests, QStringList({"Klaus"}));
    EXPECT_EQ(form.AngezeigterBenutzer(), "Klaus");
    EXPECT_EQ(firstColumn(form.Liste()), QStringList({"Klaus-DSL"}));
    EXPECT_EQ(form.Liste()->topLevelItem(0)->text(1), "2");

    // Back to the own data; without a key the box returns to the user still shown.
    form.cmbBenutzer()->setCurrentText("Ich (Administrator)");
    // An empty name means the own data are shown.
    EXPECT_EQ(form.AngezeigterBenutzer(), "");
    // With the keys gone the second switch has to fail, which shows that the form asks the host
    // again.
    rig.host.keys.clear();
    form.cmbBenutzer()->setCurrentText("Klaus");
    EXPECT_EQ(form.AngezeigterBenutzer(), "");
    EXPECT_EQ(form.cmbBenutzer()->currentText(), "Ich (Administrator)");
    // Stops here on an empty list, because last() needs an element.
    ASSERT_FALSE(rig.boxes.shown.isEmpty());
    EXPECT_TRUE(rig.boxes.shown.last().text.contains("kein Schlüssel"));
    EXPECT_EQ(firstColumn(form.Liste()), QStringList({"Büro"}));
}
