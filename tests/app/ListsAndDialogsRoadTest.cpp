// What a user meets in the management program's lists, start page and dialogs,
// with the real programs on a private X server under a window manager: the
// counter starts the management program, the windows are driven with keys and
// clicks (xdotool), and the results are read from outside: list cells through the
// program's own copy to the clipboard (xclip), boxes from the box log, window
// sizes from the X server. Every step is photographed.
#include "ManagedWindowRoad.h"

#include "db/Database.h"
#include "ipc/MessageLinker.h"
#include "settings/SettingsStore.h"
#include "types/OleDate.h"

#include <QFile>
#include <QIcon>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <iostream>

using namespace vantrel;
using vantrel::test::CounterProcess;
using vantrel::ipc::MessageLinker;
using vantrel::test::serveUntil;

namespace {

class ListsAndDialogsRoad : public test::ManagedWindowRoad {
protected:
    void SetUp() override
    {
        ManagedWindowRoad::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        key = rig->administratorKey();
        ASSERT_FALSE(key.isEmpty());
    }

    db::Database database(bool readOnly = true)
    {
        return db::Database::open(CounterProcess::dataFolder() + "Vantrel530.mdb", {false, readOnly}, key);
    }

    static void setting(const char* section, const char* name, const QString& value)
    {
        settings::SettingsStore settings(settings::SettingsStore::defaultFilePath());
        settings.save(QLatin1String(section), QLatin1String(name), value);
        settings.sync();
    }

    // The clipboard's text as another program reads it.
    QString clipboard() const
    {
        QProcess p;
        p.setProcessEnvironment(x.env);
        p.start(QStringLiteral("xclip"), {"-o", "-selection", "clipboard"});
        p.waitForFinished(5000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // Puts a text on the clipboard as another program does.
    void setClipboard(const QString& text)
    {
        QProcess p;
        p.setProcessEnvironment(x.env);
        p.start(QStringLiteral("xclip"), {"-selection", "clipboard", "-i"});
        p.write(text.toUtf8());
        p.closeWriteChannel();
        p.waitForFinished(5000);
    }

    // The list's rows as the program copies them: "Alles markieren", then "Kopieren".
    // An empty list copies nothing ("Kopieren" is disabled, its menu stays open).
    QStringList copiedRows()
    {
        const QString untouched = QStringLiteral("(nicht kopiert)");
        setClipboard(untouched);
        keys(window, {"alt+b", "m"});
        keys(window, {"alt+b", "k"});
        const QString copied = clipboard();
        if (copied == untouched) {
            keys(window, {"Escape"});
            return {};
        }
        return copied.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

    // Clicks at the place of a picture of the program's own on the screen, moved by `offset`.
    bool clickAtPicture(const QString& icon, QPoint offset = {})
    {
        // Drawn at 16 pixels, as the tool bar and the filter panel draw it.
        const QImage picture =
            QIcon(QStringLiteral(VANTREL_SOURCE_DIR "/app/shell/icons/") + icon + QStringLiteral(".png")).pixmap(16, 16).toImage();
        std::optional<QPoint> at;
        serveUntil([&] {
            at = test::findPicture(test::screenOf(x.display()), picture);
            return at.has_value();
        }, 20000);
        if (!at)
            return false;
        const QPoint p = *at + offset;
        x.moveMouseTo(p.x(), p.y());
        x.run({"click", "1"});
        settle();
        return true;
    }

    QSize windowSize(const QString& id)
    {
        const auto r = test::windowRects(x.display(), id);
        return r ? r->client.size() : QSize();
    }

    // The counter's notice that it runs without a tray icon covers the list: OK. The rig
    // turns it off, and it comes before the management window: looked for once, not waited for.
    void startAndDismissTrayNotice()
    {
        ASSERT_NO_FATAL_FAILURE(startWithManagementWindow());
        const QString notice =
            x.run({"search", "--onlyvisible", "--name", "^Vantrel läuft ohne Symbol$"}).section(u'\n', 0, 0);
        if (!notice.isEmpty()) {
            keys(notice, {"Return"});
            serveUntil([&] { return x.run({"search", "--onlyvisible", "--name", "^Vantrel läuft ohne Symbol$"}).isEmpty(); },
                       20000);
        }
    }

    QByteArray key;
};

} // namespace

// The connection list: a comment of two lines is one line of its cell, the lost-data
// column stays empty without sent data, and the filter boxes apply typed text on Enter.
TEST_F(ListsAndDialogsRoad, ConnectionListCellsAndFilterBoxes)
{
    // Today, whatever the hour.
    const OleDate now = OleDate::fromDateTime(QDateTime(QDate::currentDate(), QTime(0, 10)));
    const OleDate end = OleDate::fromDateTime(QDateTime(QDate::currentDate(), QTime(0, 20)));
    {
        db::Database d = database(false);
        const char* insert = "INSERT INTO Verbindungen (Beginn, Ende, Dauer, Verbindung, Kategorien, Kommentar, "
                             "DatenGesamt, DatenGesendet, DatenEmpfangen) VALUES (?, ?, 600, ?, ?, ?, ?, ?, ?)";
        d.execute(insert, {now, end, QStringLiteral("Büro"), QStringLiteral("vat"), QStringLiteral("Zeile eins\nZeile zwei"),
                           1099, db::Value(), 500});
        d.execute(insert, {OleDate(now.serial() + 0.001), end, QStringLiteral("Heim"), QStringLiteral("Arbeit"),
                           QStringLiteral("nur eine"), 1099, 500, 500});
        d.execute(insert, {OleDate(now.serial() + 0.002), end, QStringLiteral("Büro"), db::Value(), db::Value(), 2000,
                           500, 500});
    }
    setting("CurrentSettings", "MyConnTimeframe", QStringLiteral("Meine Verbindungen von heute"));
    setting("CurrentSettings", "ConnectionListColumns", QStringLiteral("-DST-CAT-COM-DTD"));
    setting("DontShow", "ConnectionsStatusBarTip", QStringLiteral("1"));
    ASSERT_NO_FATAL_FAILURE(startAndDismissTrayNotice());
    keys(window, {"alt+w", "v"});

    QStringList rows;
    ASSERT_TRUE(serveUntil([&] { rows = copiedRows(); return rows.size() == 3; }, 15000)) << rows.join('\n').toStdString();
    EXPECT_TRUE(rows.contains(QStringLiteral("Büro ; vat ; Zeile eins  Zeile zwei ; "))) << rows.join('\n').toStdString();
    EXPECT_TRUE(rows.contains(QStringLiteral("Heim ; Arbeit ; nur eine ; 99 Bytes"))) << rows.join('\n').toStdString();
    EXPECT_TRUE(rows.contains(QStringLiteral("Büro ;  ;  ; 1.000 Bytes"))) << rows.join('\n').toStdString();
    const test::AtNode main = mainWindow();
    // The list shows the same: a comment of two lines in one line of its cell.
    const auto shownRows = [&] {
        QStringList out;
        for (const QStringList& row : main.table().rows())
            out << row.join(u'|');
        return out;
    };
    EXPECT_TRUE(reader->waitUntil([&] { return shownRows().size() == 3; })) << shownRows().join(u'\n').toStdString();
    EXPECT_TRUE(shownRows().join(u'\n').contains(QStringLiteral("Zeile eins  Zeile zwei"))) << shownRows().join(u'\n').toStdString();
    photograph("lists_dialogs_road_cells.png");

    // Filtern; the category box lies right of the panel's small category picture,
    // the target box is the next one by Tab.
    ASSERT_TRUE(clickAtPicture(QStringLiteral("Filtern_16_XP")));
    EXPECT_TRUE(reader->waitUntil([&] { return main.labelTexts().contains(QStringLiteral("Nach folgendem Verbindungsziel filtern:")); }))
        << main.labelTexts().join(u'|').toStdString();
    photograph("lists_dialogs_road_filter_open.png");
    for (const char* box : {"Nach folgender Kategorie filtern", "Nach folgendem Verbindungsziel filtern"})
        EXPECT_TRUE(main.findByName(QString::fromUtf8(box)).valid()) << box;
    EXPECT_EQ(main.unnamedControls().join(u'\n').toStdString(), "");
    const struct {
        bool target;
        const char* text;
        int rows;
    } typed[] = {
        {true, "xyz", 0},            // a target that is no entry: nothing
        {true, "(Nach keinem)", 3},  // the first entry: the target filter goes
        {false, "vat", 1},           // a category typed in part of the name
    };
    for (const auto& t : typed) {
        ASSERT_TRUE(clickAtPicture(QStringLiteral("DL_Kategorien"), QPoint(136, 3)));
        QStringList sequence{"ctrl+a", QStringLiteral("type:") + QString::fromUtf8(t.text), "Return"};
        if (t.target)
            sequence.prepend("Tab");
        keys(window, sequence);
        EXPECT_TRUE(reader->waitUntil([&] { return int(shownRows().size()) == t.rows; }))
            << t.text << ": " << shownRows().join(u'\n').toStdString();
        photograph(QStringLiteral("lists_dialogs_road_filter_%1.png").arg(QString::fromUtf8(t.text).remove(QRegularExpression("[^a-z]"))));
        EXPECT_TRUE(serveUntil([&] { rows = copiedRows(); return int(rows.size()) == t.rows; }, 20000))
            << t.text << ": " << rows.join('\n').toStdString();
    }
    EXPECT_TRUE(rows.value(0).startsWith(QStringLiteral("Büro ; vat ;"))) << rows.join('\n').toStdString();
    EXPECT_TRUE(shownRows().value(0).startsWith(QStringLiteral("Büro|vat|"))) << shownRows().join(u'\n').toStdString();
    photograph("lists_dialogs_road_filtered.png");

    // "Ganze Zeile markieren" from the View menu: stored, and the menu shows it
    // checked (the picture; the marks are measured in AreasTest and BarsTest).
    keys(window, {"alt+a", "g"});
    EXPECT_TRUE(serveUntil([&] {
        settings::SettingsStore settings(settings::SettingsStore::defaultFilePath());
        return settings.get("CurrentSettings", "FullRowSelectVerbindungsprotokoll") == QLatin1String("1");
    }, 20000));
    keys(window, {"alt+a"});
    photograph("lists_dialogs_road_view_menu.png");
    keys(window, {"Escape", "Escape"});
}

// A connection database damaged under the running program: the start page says it
// cannot read the file, not that the password is wrong.
TEST_F(ListsAndDialogsRoad, DamagedDatabaseIsNoWrongPassword)
{
    ASSERT_NO_FATAL_FAILURE(startWithManagementWindow());
    {
        QFile f(CounterProcess::dataFolder() + "Vantrel530.mdb");
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(200));
        char byte = 0;
        ASSERT_TRUE(f.getChar(&byte));
        ASSERT_TRUE(f.seek(200));
        ASSERT_TRUE(f.putChar(char(byte ^ 0x10)));
    }
    // The counter's notice after a connection: the start page is built again.
    MessageLinker::send(QString::number(appPid * 100 + 2), "BUDGETS_UND_VERBINDUNGEN_AKTUALISIEREN", QString(), 5000);
    ASSERT_TRUE(serveUntil([&] { return rig->boxes().contains(QStringLiteral("Die Startseite konnte nicht aktualisiert")); },
                           15000))
        << rig->boxes().toStdString();
    EXPECT_FALSE(rig->boxes().contains(QStringLiteral("Kennwort"))) << rig->boxes().toStdString();
    EXPECT_TRUE(rig->boxes().contains(QStringLiteral("Nicht erkanntes Datenbankformat"))) << rig->boxes().toStdString();
}

// The import dialog unfolded on the desktop at 96 and 120 dpi: it grows with its
// texts beyond the designed size (the pictures show nothing cut; the texts are
// measured in ListDataToolsTest).
class ImportDialogRoad : public ListsAndDialogsRoad, public ::testing::WithParamInterface<int> {};

TEST_P(ImportDialogRoad, UnfoldedOnTheDesktop)
{
    const int dpi = GetParam();
    rig->env.insert("QT_FONT_DPI", QString::number(dpi));
    setting("CurrentSettings", "ImportDialogExpanded", QStringLiteral("1"));
    setting("DontShow", "ConnectionsStatusBarTip", QStringLiteral("1"));
    ASSERT_NO_FATAL_FAILURE(startAndDismissTrayNotice());
    keys(window, {"alt+w", "v"});
    keys(window, {"alt+d", "t"});
    const QString import = x.windowNamed(QStringLiteral("Daten importieren"), 20000);
    ASSERT_FALSE(import.isEmpty()) << rig->boxes().toStdString();
    {
        const test::AtNode importWindow = windowOf(QStringLiteral("^Daten importieren$"));
        ASSERT_TRUE(importWindow.valid());
        // Unfolded: the button folds it again.
        EXPECT_TRUE(importWindow.find([](const test::AtNode& n) {
            return n.role() == QLatin1String("push button") && n.name().contains(QStringLiteral("<<"));
        }).valid()) << importWindow.dump().toStdString();
    }
    const QSize size = windowSize(import);
    std::cout << "import dialog at " << dpi << " dpi: " << size.width() << "x" << size.height() << std::endl;
    photograph(QStringLiteral("lists_dialogs_road_import_%1.png").arg(dpi));
    // Designed: 418 pixels wide, 374 high unfolded; larger fonts need more.
    EXPECT_GE(size.width(), 418);
    EXPECT_GE(size.height(), dpi > 96 ? 374 : 300);
    keys(import, {"Escape"});
    EXPECT_TRUE(closedWindow(QStringLiteral("^Daten importieren$")));
}

INSTANTIATE_TEST_SUITE_P(Dpi, ImportDialogRoad, ::testing::Values(96, 120));
