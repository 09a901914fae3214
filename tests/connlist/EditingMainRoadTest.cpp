// Editing recorded connections in the real programs on a private X server: the
// counter with the scripted Remote Access backend starts the management program,
// which shows today's connections; a double click on a row opens the properties
// panel, a typed comment is saved, the row is marked and another row deleted
// through the confirmation; the base-fee row and the add mode are shown. Each step
// is read through the accessibility bus and leaves a picture; the database shows that
// the real window did the work.
#include "CounterProcess.h"
#include "TodaysListRoad.h"
#include "TestEnv.h"
#include "XDesktop.h"

#include "connlist/ConnectionListModel.h"

#include "db/Database.h"
#include "ipc/MessageLinker.h"
#include "settings/SettingsStore.h"
#include "types/Currency.h"
#include "types/OleDate.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QProcess>

#include <optional>

#include <gtest/gtest.h>

using namespace vantrel;
using vantrel::ipc::MessageLinker;
using vantrel::test::serveUntil;

namespace {

class ConnectionEditingMainRoad : public test::TodaysListRoadTest {};

} // namespace

TEST_F(ConnectionEditingMainRoad, EditSaveMarkDeleteAndAddInTheRealWindow)
{
    test::XDesktop x;
    if (!x.start())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    env.insert("DISPLAY", x.display());
    ASSERT_NO_FATAL_FAILURE(test::prepareTodaysListRoad(*this));
    {
        // Two earlier connections and a monthly base fee of today.
        db::Database d = db::Database::open(dataFolder() + "Vantrel530.mdb", {}, administratorKey());
        const QDateTime now = QDateTime::currentDateTime();
        for (int i = 0; i < 2; ++i) {
            const QDateTime b = now.addSecs(-600LL * (i + 1));
            d.execute("INSERT INTO Verbindungen (Beginn, Ende, Dauer, DauerStr, Gebühren, Provider, Tarif, Verbindung, "
                      "Kommentar) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                      {OleDate::fromDateTime(b), OleDate::fromDateTime(b.addSecs(120)), 120, QStringLiteral("2 Minuten"),
                       Currency::fromRaw(300), QStringLiteral("Testtarif"), QStringLiteral("Testtarif"),
                       QStringLiteral("Büro"), QStringLiteral("Spiel")});
        }
        d.execute("INSERT INTO Verbindungen (Beginn, Gebühren, Provider, Tarif) VALUES (?, ?, ?, ?)",
                  {OleDate::fromDateTime(QDateTime(now.date(), QTime(0, 0, 1))), Currency::fromUnits(9),
                   QStringLiteral("Testtarif"), QStringLiteral("Monatsgrundgebühr")});
    }
    qint64 appPid = 0;
    ASSERT_NO_FATAL_FAILURE(test::recordOneAndShowToday(*this, *reader, 3, 4, appPid));
    const test::AtNode main = test::listMainWindow(*reader, appPid);
    ASSERT_TRUE(main.valid());
    const auto labels = [&] { return main.labelTexts(); };
    const auto shows = [&](const QString& label) { return labels().contains(label); };
    const auto button = [&](const QString& name) { return main.findByName(name, QStringLiteral("push button")); };

    const QString window = x.windowNamed(QStringLiteral("Mein Vantrel"));
    ASSERT_FALSE(window.isEmpty());
    x.run({"windowraise", window});
    x.run({"windowfocus", "--sync", window});
    const auto find = [&](const QImage& picture) { return test::findPicture(test::screenOf(x.display()), picture); };
    const auto click = [&](QPoint at, int times = 1) {
        x.run({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "--repeat", QString::number(times),
               "1"});
        x.run({"mousemove", "0", "0"});
    };
    const QImage connection = app::connlist::smallRowImage(1).pixmap(16, 16).toImage();
    const QImage baseFee = app::connlist::smallRowImage(6).pixmap(16, 16).toImage();

    // A double click on the newest row (the connection just recorded) opens the panel
    // on it: its target and tariff, nothing changed yet.
    const auto first = find(connection);
    ASSERT_TRUE(first) << "no row on the screen";
    click(*first, 2);
    ASSERT_TRUE(reader->waitUntil([&] { return shows(QStringLiteral("Verbindungsdaten bearbeiten")); }))
        << labels().join(u'|').toStdString();
    const test::AtNode comment = reader->waitFor([&] {
        return main.find([](const test::AtNode& n) {
            return n.name().startsWith(QStringLiteral("Kommentar")) && n.has(QStringLiteral("editable"));
        });
    });
    ASSERT_TRUE(comment.valid()) << main.dump().toStdString();
    EXPECT_EQ(comment.text(), QString());
    EXPECT_TRUE(shows(QStringLiteral("Tarif, Verbindungsziel, Kategorien und Kommentar")));
    EXPECT_FALSE(button(QStringLiteral("Änderungen speichern")).valid());
    EXPECT_EQ(main.unnamedControls().join(u'\n').toStdString(), "");
    EXPECT_TRUE(x.picture("connlist_edit_panel.png"));

    // A click into the comment box and a typed comment: the box shows it, and the
    // buttons to save or drop the change come up.
    const auto box = comment.extents();
    ASSERT_TRUE(box);
    click(QPoint((*box)[0] + (*box)[2] / 2, (*box)[1] + (*box)[3] / 2));
    x.run({"type", "neu"});
    ASSERT_TRUE(reader->waitUntil([&] { return comment.text() == QLatin1String("neu"); })) << comment.text().toStdString();
    ASSERT_TRUE(reader->waitUntil([&] { return button(QStringLiteral("Änderungen speichern")).valid(); }))
        << main.dump().toStdString();
    EXPECT_TRUE(button(QStringLiteral("Änderungen verwerfen")).valid());
    EXPECT_TRUE(x.picture("connlist_edit_changed.png"));
    x.run({"key", "Tab"});   // to "Änderungen speichern"
    x.run({"key", "space"});
    ASSERT_TRUE(serveUntil([&] { return count("Kommentar Like '*neu'") == 1; }, 20000));
    // Saved: the buttons go, the comment stays.
    EXPECT_TRUE(reader->waitUntil([&] { return !button(QStringLiteral("Änderungen speichern")).valid(); }))
        << main.dump().toStdString();
    EXPECT_FALSE(button(QStringLiteral("Änderungen verwerfen")).valid());
    EXPECT_EQ(comment.text(), QStringLiteral("neu"));
    EXPECT_TRUE(x.picture("connlist_edit_saved.png"));

    // The mark tool marks the selected row (its picture in the list changes).
    const auto markTool = find(QIcon(QStringLiteral(":/vnres/Kennzeichnen_16_XP")).pixmap(16, 16).toImage());
    ASSERT_TRUE(markTool);
    click(*markTool);
    ASSERT_TRUE(serveUntil([&] { return count("Gekennzeichnet = 1") == 1; }, 20000));
    EXPECT_EQ(count("Gekennzeichnet = 1 AND Kommentar Like '*neu'"), 1);

    // Another row (the first one still drawn as unmarked once the mark shows) and the
    // Delete key: the confirmation, then the row is gone from the table and the list.
    std::optional<QPoint> second;
    ASSERT_TRUE(serveUntil([&] {
        second = find(connection);
        return second && second->y() != first->y();
    }, 20000)) << "the marked row is still drawn unmarked";
    click(*second);
    x.run({"key", "Delete"});
    const QString confirm = x.windowNamed(QStringLiteral("Löschen der Verbindung bestätigen"), 20000);
    ASSERT_FALSE(confirm.isEmpty());
    const test::AtNode confirmWindow =
        reader->waitFor([&] { return reader->window(appPid, QStringLiteral("Löschen der Verbindung bestätigen")); });
    ASSERT_TRUE(confirmWindow.valid());
    EXPECT_TRUE(reader->waitUntil([&] {
        return confirmWindow.labelTexts().join(u' ').contains(QStringLiteral("die markierte Verbindung"));
    })) << confirmWindow.labelTexts().join(u'|').toStdString();
    EXPECT_EQ(confirmWindow.unnamedControls().join(u'\n').toStdString(), "");
    EXPECT_TRUE(x.picture("connlist_delete_confirm.png"));
    x.run({"windowfocus", "--sync", confirm});
    x.run({"key", "Return"});
    ASSERT_TRUE(serveUntil([&] { return rows().size() == 2; }, 20000));
    EXPECT_TRUE(reader->waitUntil([&] { return main.table().rows().size() == 3; })) << main.dump().toStdString();

    // The base fee in the panel: no end, units or data, its tariff fixed.
    std::optional<QPoint> fee;
    ASSERT_TRUE(serveUntil([&] { return bool(fee = find(baseFee)); }, 20000));
    click(*fee);
    EXPECT_TRUE(reader->waitUntil([&] {
        return shows(QStringLiteral("Gebühren:")) && !shows(QStringLiteral("Ende:")) && !shows(QStringLiteral("Tarifeinheiten:"))
            && !shows(QStringLiteral("Daten in Bytes:"));
    })) << labels().join(u'|').toStdString();
    EXPECT_TRUE(shows(QStringLiteral("Monatsgrundgebühr markiert"))) << labels().join(u'|').toStdString();
    EXPECT_TRUE(x.picture("connlist_basefee_panel.png"));

    // The add tool: the panel for a new connection, with its end, units and data again.
    const auto addTool = find(QIcon(QStringLiteral(":/vnres/Hinzufuegen_16_XP")).pixmap(16, 16).toImage());
    ASSERT_TRUE(addTool);
    click(*addTool);
    EXPECT_TRUE(reader->waitUntil([&] {
        return shows(QStringLiteral("Neue Verbindung hinzufügen")) && shows(QStringLiteral("Ende:"))
            && shows(QStringLiteral("Tarifeinheiten:"));
    })) << labels().join(u'|').toStdString();
    EXPECT_EQ(main.unnamedControls().join(u'\n').toStdString(), "");
    EXPECT_TRUE(x.picture("connlist_add_panel.png"));

    ASSERT_EQ(MessageLinker::send(counterBox(), "BEENDEN", QString(), 10000), 1);
    ASSERT_TRUE(serveUntil([&] { return counter.state() == QProcess::NotRunning; }, 15000));
    ASSERT_TRUE(serveUntil([&] { return !QFileInfo::exists(QString("/proc/%1").arg(appPid)); }, 15000));
}
