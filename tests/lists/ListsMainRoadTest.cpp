// The holiday dialog and the category area with the real programs on an X server
// (a private X server): the counter with the scripted
// Remote Access backend logs the Administrator on and starts the management
// program with the session; the real windows are driven with the keyboard
// (xdotool). Holidays are added, removed and reset by the running counter; a
// category is added, refused as a case-blind duplicate, and renamed in place,
// which carries the new name into the tagged connection. The lists are read
// through the accessibility bus, as a screen reader reads them; each step is
// also photographed.
#include "ManagementRoad.h"

#include "conndb/Holidays.h"
#include "db/Database.h"
#include "ipc/MessageLinker.h"
#include "types/OleDate.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <iostream>

using namespace vantrel;
using vantrel::test::CounterProcess;
using vantrel::ipc::MessageLinker;
using vantrel::test::serveUntil;

namespace {

class ListsMainRoad : public test::ManagementRoad {
protected:

    db::Database database(bool readOnly = true)
    {
        return db::Database::open(CounterProcess::dataFolder() + "Vantrel530.mdb", {false, readOnly}, key);
    }

    QStringList column(const QString& sql)
    {
        QStringList all;
        try {
            db::Database d = database();
            db::RowReader r = d.readRows(sql);
            while (r.next())
                all << r.field(0).toString();
        } catch (const db::DbError&) {
            all << "<busy>";
        }
        return all;
    }

    bool hasHoliday(const QDate& date)
    {
        try {
            db::Database d = database();
            return !d.scalar("SELECT Feiertag FROM Feiertage WHERE Datum = ?", {OleDate::fromDate(date)}).isNull();
        } catch (const db::DbError&) {
            return false;
        }
    }

    QByteArray key;
};

} // namespace

TEST_F(ListsMainRoad, HolidaysAndCategoriesThroughTheRealWindows)
{
    ASSERT_NO_FATAL_FAILURE(rig->prepareTargetAndTariff());
    key = rig->administratorKey();
    ASSERT_FALSE(key.isEmpty());
    const QDate seeded(2031, 3, 3);
    {
        db::Database d = database(false);
        d.execute("INSERT INTO Feiertage (Datum, Feiertag) VALUES (?, ?)", {OleDate::fromDate(seeded), QStringLiteral("Alt")});
        d.execute("INSERT INTO Kategorien (Kategorie, Beschreibung) VALUES (?, ?)",
                  {QStringLiteral("Privat"), QStringLiteral("")});
        const OleDate when = OleDate::fromDateTime(QDateTime::currentDateTime().addDays(-1));
        d.execute("INSERT INTO Verbindungen (Beginn, Ende, Dauer, Verbindung, Kategorien) VALUES (?, ?, ?, ?, ?)",
                  {when, when, 60, QStringLiteral("Büro"), QStringLiteral("Privat")});
    }
    // The questions of the management program: removal and reset are confirmed.
    rig->env.insert("VANTREL_MESSAGEBOX_ANSWERS", "ok,ok,ok,ok");

    ASSERT_NO_FATAL_FAILURE(readWindows());
    ASSERT_NO_FATAL_FAILURE(startWithManagementWindow());

    // Extras > Feiertage.
    // A busy machine may still be drawing the window: the keys are typed again then.
    QString holidays;
    for (int attempt = 0; attempt < 4 && holidays.isEmpty(); ++attempt) {
        keys(window, {"Escape", "alt+x", "f"});
        holidays = x.windowNamed("Feiertage", 20000);
    }
    ASSERT_FALSE(holidays.isEmpty()) << rig->boxes().toStdString();
    const test::AtNode holidayList = reader->waitFor([&] { return reader->window(appPid, "Feiertage"); });
    ASSERT_TRUE(holidayList.valid());
    const auto listShows = [&](const QString& cell) {
        for (const QStringList& row : holidayList.table().rows())
            if (row.contains(cell))
                return true;
        return false;
    };
    EXPECT_TRUE(listShows("Alt")) << holidayList.dump().toStdString();
    EXPECT_TRUE(listShows("03.03.2031"));
    EXPECT_EQ(holidayList.unnamedControls().join(u'\n').toStdString(), "");
    photograph("lists_road_feiertage.png");

    // "Hinzufügen..." (the button after the list): a date of the past is refused and
    // the dialog stays; a future one is stored.
    keys(holidays, {"Tab", "space"});
    const QString add = x.windowNamed("Neuen Feiertag hinzufügen");
    ASSERT_FALSE(add.isEmpty());
    keys(add, {"type:01.01.2020", "Tab", "type:Testtag", "Return"});
    EXPECT_TRUE(serveUntil([&] { return rig->boxes().contains("liegt in der Vergangenheit!"); }, 5000));
    keys(add, {"ctrl+a", "type:01.06.2030"});   // the refusal left the focus on the date
    {
        const test::AtNode addWindow = windowOf(QStringLiteral("^Neuen Feiertag hinzufügen$"));
        ASSERT_TRUE(addWindow.valid());
        const auto edit = [&](const char* text) {
            return addWindow.find([&](const test::AtNode& n) { return n.role() != QLatin1String("label") && n.text() == QString::fromUtf8(text); });
        };
        EXPECT_TRUE(reader->waitUntil([&] { return edit("01.06.2030").valid() && edit("Testtag").valid(); }))
            << addWindow.dump().toStdString();
        EXPECT_EQ(addWindow.unnamedControls().join(u'\n').toStdString(), "");
        photograph("lists_road_feiertag_neu.png");
    }
    keys(add, {"Return"});
    ASSERT_TRUE(serveUntil([&] { return hasHoliday(QDate(2030, 6, 1)); }, 10000))
        << column("SELECT Feiertag FROM Feiertage ORDER BY Datum").join(",").toStdString();
    EXPECT_TRUE(reader->waitUntil([&] { return listShows("Testtag") && listShows("01.06.2030"); }, 10000))
        << holidayList.dump().toStdString();
    photograph("lists_road_feiertag_hinzugefuegt.png");

    // The list's first row (the earliest holiday) is removed after the question.
    const QStringList before = column("SELECT Feiertag FROM Feiertage ORDER BY Datum");
    ASSERT_FALSE(before.isEmpty());
    keys(holidays, {"Down", "Home"});   // the list has the keyboard; moving selects
    EXPECT_TRUE(reader->waitUntil([&] { return holidayList.table().cell(0, 0).has(QStringLiteral("selected")); }))
        << holidayList.dump().toStdString();
    EXPECT_FALSE(holidayList.table().cell(1, 0).has(QStringLiteral("selected")));
    photograph("lists_road_feiertag_markiert.png");
    keys(holidays, {"Tab", "Tab", "space"});
    ASSERT_TRUE(serveUntil([&] { return column("SELECT Feiertag FROM Feiertage ORDER BY Datum").size() == before.size() - 1; },
                           10000))
        << rig->boxes().toStdString();
    EXPECT_TRUE(rig->boxes().contains("aus der Feiertagsliste zu entfernen."));

    // "Zurücksetzen": the running counter rebuilds the list; the own entries are gone.
    keys(holidays, {"Tab", "Tab", "Tab", "space"});
    ASSERT_TRUE(serveUntil([&] { return !hasHoliday(seeded) && !hasHoliday(QDate(2030, 6, 1)); }, 15000))
        << rig->boxes().toStdString();
    EXPECT_TRUE(serveUntil([&] { return column("SELECT Feiertag FROM Feiertage").size() == int(conndb::Holidays::builtIn(0).size()); },
                           20000))
        << column("SELECT Feiertag FROM Feiertage").join(",").toStdString();
    EXPECT_TRUE(reader->waitUntil([&] { return !listShows("Alt") && !listShows("Testtag"); }, 10000))
        << holidayList.dump().toStdString();
    photograph("lists_road_feiertage_zurueckgesetzt.png");
    keys(holidays, {"Escape"});

    // Datei > Neu > Kategorie: the area "Kategorien" and the add dialog.
    keys(window, {"alt+d", "n", "k"});
    QString dialog = x.windowNamed("Neue Kategorie hinzufügen");
    ASSERT_FALSE(dialog.isEmpty()) << rig->boxes().toStdString();
    keys(dialog, {"type:zusatz", "Tab", "type:Gelegentlich"});
    {
        const test::AtNode addWindow = windowOf(QStringLiteral("^Neue Kategorie hinzufügen$"));
        ASSERT_TRUE(addWindow.valid());
        EXPECT_TRUE(reader->waitUntil([&] {
            return addWindow.find([](const test::AtNode& n) { return n.text() == QLatin1String("Gelegentlich"); }).valid()
                && addWindow.find([](const test::AtNode& n) { return n.text().compare(QLatin1String("zusatz"), Qt::CaseInsensitive) == 0; }).valid();
        })) << addWindow.dump().toStdString();
        EXPECT_EQ(addWindow.unnamedControls().join(u'\n').toStdString(), "");
        photograph("lists_road_kategorie_neu.png");
    }
    keys(dialog, {"Tab", "space"});   // Return would start a new line of the description
    ASSERT_TRUE(serveUntil([&] { return column("SELECT Kategorie FROM Kategorien ORDER BY Kategorie")
                                        == QStringList({"Privat", "Zusatz"}); }, 10000))
        << column("SELECT Kategorie FROM Kategorien").join(",").toStdString();
    const test::AtNode main = mainWindow();
    const auto categoryColumn = [&] {
        QStringList shown;
        for (const QStringList& row : main.table().rows())
            shown << row.value(0);
        return shown;
    };
    EXPECT_TRUE(reader->waitUntil([&] { return main.labelTexts().contains(QStringLiteral("Kategorien")); }))
        << main.labelTexts().join(u'|').toStdString();
    EXPECT_TRUE(reader->waitUntil([&] { return categoryColumn() == QStringList({"Privat", "Zusatz"}); }))
        << categoryColumn().join(",").toStdString();
    EXPECT_EQ(main.unnamedControls().join(u'\n').toStdString(), "");
    photograph("lists_road_kategorien.png");

    // The same name in capitals is refused; the dialog stays until Esc.
    keys(window, {"alt+d", "n", "k"});
    dialog = x.windowNamed("Neue Kategorie hinzufügen");
    ASSERT_FALSE(dialog.isEmpty());
    keys(dialog, {"type:ZUSATZ", "Return"});
    EXPECT_TRUE(serveUntil([&] { return rig->boxes().contains("Die Kategorie 'ZUSATZ' ist bereits vorhanden!"); }, 5000));
    keys(dialog, {"Escape"});

    // Bearbeiten > Umbenennen on the first row: the connection tagged "Privat" follows.
    keys(window, {"alt+b", "b"});
    keys(window, {"ctrl+a", "type:familie", "Return"});
    ASSERT_TRUE(serveUntil([&] { return column("SELECT Kategorien FROM Verbindungen") == QStringList({"Familie"}); },
                           10000))
        << column("SELECT Kategorien FROM Verbindungen").join(",").toStdString() << rig->boxes().toStdString();
    EXPECT_EQ(column("SELECT Kategorie FROM Kategorien ORDER BY Kategorie"), QStringList({"Familie", "Zusatz"}));
    // The renamed row shows the name as typed until the list is filled again.
    EXPECT_TRUE(reader->waitUntil([&] { return categoryColumn() == QStringList({"familie", "Zusatz"}); }, 10000))
        << categoryColumn().join(",").toStdString();
    photograph("lists_road_kategorie_umbenannt.png");
}
