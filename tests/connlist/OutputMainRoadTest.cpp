// The output of connections in the real programs on a private X server: the
// counter with the scripted Remote Access backend starts the management program,
// which shows today's connections. The export dialog writes the file and opens it
// with the desktop's program for text/csv (a script of the test's HOME); the copy
// command fills the X clipboard; "Senden an Microsoft Excel" writes VNExport.csv
// and opens it; the print dialog prints into a PDF file. Then the backup dialog
// copies the database and the import dialog brings in the rows of an older file.
#include "CounterProcess.h"
#include "TodaysListRoad.h"
#include "TestEnv.h"
#include "XDesktop.h"

#include "connlist/ConnectionListModel.h"

#include "db/Database.h"
#include "format/Cp1252.h"
#include "settings/SettingsStore.h"
#include "types/Currency.h"
#include "types/OleDate.h"
#include "ipc/MessageLinker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace vantrel;
using vantrel::ipc::MessageLinker;
using vantrel::test::serveUntil;

namespace {

class ConnectionOutputMainRoad : public test::TodaysListRoadTest {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty())
            GTEST_SKIP() << "needs xdg-utils";
        test::TodaysListRoadTest::SetUp();
    }

    // The desktop's program for text/csv: a script that notes the file it was given.
    void installSpreadsheetProgram()
    {
        const QString apps = home + QStringLiteral("/.local/share/applications");
        QDir().mkpath(apps);
        QDir().mkpath(home + QStringLiteral("/.config"));
        const QString script = home + QStringLiteral("/tabelle.sh");
        QFile s(script);
        ASSERT_TRUE(s.open(QIODevice::WriteOnly));
        s.write(QStringLiteral("#!/bin/sh\necho \"$1\" >> '%1'\n").arg(openedLog()).toUtf8());
        s.close();
        s.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile d(apps + QStringLiteral("/tabelle.desktop"));
        ASSERT_TRUE(d.open(QIODevice::WriteOnly));
        d.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=Tabelle\nExec=%1 %f\nMimeType=text/csv;text/plain;\n")
                    .arg(script)
                    .toUtf8());
        d.close();
        QFile m(home + QStringLiteral("/.config/mimeapps.list"));
        ASSERT_TRUE(m.open(QIODevice::WriteOnly));
        // xdg-open without a desktop session types a file by its content, which may say text/plain.
        m.write("[Default Applications]\ntext/csv=tabelle.desktop\ntext/plain=tabelle.desktop\n");
        m.close();
    }
    QString openedLog() const { return home + QStringLiteral("/geoeffnet.txt"); }

    // The counter records one connection and the management program shows today's
    // list; its main window raised and given the keys.
    void showToday(test::XDesktop& x, qint64& appPid, QString& window)
    {
        ASSERT_NO_FATAL_FAILURE(test::recordOneAndShowToday(*this, *reader, 1, 1, appPid));
        main = test::listMainWindow(*reader, appPid);
        window = x.windowNamed(QStringLiteral("Mein Vantrel"));
        ASSERT_FALSE(window.isEmpty());
        x.run({"windowraise", window});
        x.run({"windowfocus", "--sync", window});
    }
    QString labels() const { return main.labelTexts().join(u'|'); }
    bool shows(const QString& label) const { return main.labelTexts().contains(label); }
    // A shown menu entry of the program whose name begins with `name`.
    test::AtNode menuItem(qint64 appPid, const QString& name) const
    {
        return reader->application(appPid).find([&](const test::AtNode& n) {
            return n.role() == QLatin1String("menu item") && n.name().trimmed().startsWith(name);
        });
    }
    // Opens a menu with `key` and waits for its entry `entry`; true when it shows.
    bool openMenu(test::XDesktop& x, qint64 appPid, const QString& key, const QString& entry) const
    {
        x.run({"key", key});
        return reader->waitFor([&] { return menuItem(appPid, entry); }).valid();
    }
    // A dialog of the program by its title, once it shows.
    test::AtNode dialog(qint64 appPid, const QString& title) const
    {
        return reader->waitFor([&] { return reader->window(appPid, QRegularExpression::escape(title)); });
    }
    // A click on the connection's row: selected (the status bar says so), and the keys go
    // to the main window again (there is no window manager to give them back after a dialog).
    void clickRow(test::XDesktop& x, QPoint& at)
    {
        const auto row = test::findPicture(test::screenOf(x.display()),
                                           app::connlist::smallRowImage(1).pixmap(16, 16).toImage());
        ASSERT_TRUE(row);
        at = *row;
        x.run({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
        x.run({"mousemove", "0", "0"});
        ASSERT_TRUE(reader->waitUntil([&] { return shows(QStringLiteral("1 Verbindung markiert")); })) << labels().toStdString();
    }
    test::AtNode main;
    QStringList opened() const
    {
        QFile f(openedLog());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
};

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST_F(ConnectionOutputMainRoad, ExportCopySpreadsheetAndPrintInTheRealWindow)
{
    test::XDesktop x;
    if (!x.start())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    env.insert("DISPLAY", x.display());
    ASSERT_NO_FATAL_FAILURE(installSpreadsheetProgram());
    ASSERT_NO_FATAL_FAILURE(test::prepareTodaysListRoad(*this));
    qint64 appPid = 0;
    QString window;
    ASSERT_NO_FATAL_FAILURE(showToday(x, appPid, window));
    const QString file = home + QStringLiteral("/Vantrel-Export.csv");

    // Datei > Daten exportieren: the dialog offers every shown row and the default file.
    ASSERT_TRUE(openMenu(x, appPid, QStringLiteral("alt+d"), QStringLiteral("Daten exportieren"))) << labels().toStdString();
    x.run({"key", "x"});
    const QString exportWindow = x.windowNamed(QStringLiteral("Daten exportieren"), 20000);
    ASSERT_FALSE(exportWindow.isEmpty());
    const test::AtNode exporting = dialog(appPid, QStringLiteral("Daten exportieren"));
    ASSERT_TRUE(exporting.valid());
    EXPECT_TRUE(reader->waitUntil([&] { return exporting.labelTexts().contains(file); }))
        << exporting.labelTexts().join(u'|').toStdString();
    EXPECT_TRUE(exporting.labelTexts().contains(QStringLiteral("Folgende Verbindungen sollen exportiert werden:")));
    EXPECT_TRUE(exporting.findByName(QStringLiteral("Alle angezeigten Verbindungen"), QStringLiteral("radio button"))
                    .has(QStringLiteral("checked")));
    EXPECT_EQ(exporting.unnamedControls().join(u'\n').toStdString(), "");
    EXPECT_TRUE(x.picture("connlist_export_dialog.png"));

    // Enter exports into that file; the dialog says so and offers to open it.
    x.run({"windowfocus", "--sync", exportWindow});
    x.run({"key", "Return"});
    ASSERT_TRUE(serveUntil([&] { return QFileInfo::exists(file); }, 20000));
    EXPECT_TRUE(reader->waitUntil([&] {
        return exporting.labelTexts().contains(QStringLiteral("Daten-Export erfolgreich durchgeführt!"));
    })) << exporting.labelTexts().join(u'|').toStdString();
    EXPECT_TRUE(exporting.labelTexts().join(u'|').contains(
        QStringLiteral("Vantrel hat 1 Verbindungen in folgende Datei exportiert:\n") + file))
        << exporting.labelTexts().join(u'|').toStdString();
    const test::AtNode openNow = exporting.findByName(QStringLiteral("Jetzt in Excel öffnen"), QStringLiteral("push button"));
    EXPECT_TRUE(openNow.has(QStringLiteral("enabled")));
    EXPECT_TRUE(exporting.findByName(QStringLiteral("Schließen"), QStringLiteral("push button")).valid());
    EXPECT_TRUE(x.picture("connlist_export_result.png"));
    const QString text = format::fromCp1252(fileBytes(file));
    const QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << text.toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("\"Datum\",\"Beginn\",\"Ende\",\"Dauer\",\"Einheiten\",\"Gesamtgebühren in €\"")));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("\"Büro\""))) << lines[1].toStdString();
    EXPECT_EQ(test::storedSetting(QStringLiteral("CurrentSettings"), QStringLiteral("ExportPath")), file);
    // "Jetzt in Excel öffnen" (before "Schließen" in the tab order) hands the file to the desktop's program.
    x.run({"key", "shift+Tab"});
    ASSERT_TRUE(reader->waitUntil([&] { return openNow.has(QStringLiteral("focused")); })) << openNow.states().join(u',').toStdString();
    x.run({"key", "space"});
    ASSERT_TRUE(serveUntil([&] { return opened().contains(file); }, 20000)) << opened().join(',').toStdString();

    // Bearbeiten > Kopieren with the one row selected: the row's texts in the X clipboard.
    x.run({"windowfocus", "--sync", window});
    QPoint row;
    ASSERT_NO_FATAL_FAILURE(clickRow(x, row));
    ASSERT_TRUE(openMenu(x, appPid, QStringLiteral("alt+b"), QStringLiteral("Kopieren")));
    x.run({"key", "k"});
    QString clip;
    ASSERT_TRUE(serveUntil([&] {
        QProcess xclip;
        xclip.setProcessEnvironment(x.env);
        xclip.start(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
        xclip.waitForFinished(5000);
        clip = QString::fromUtf8(xclip.readAllStandardOutput());
        return clip.contains(QStringLiteral(" ; "));
    }, 20000));
    EXPECT_TRUE(clip.endsWith(QStringLiteral("\r\n")));
    EXPECT_EQ(clip.count(QStringLiteral("\r\n")), 1);

    // The context menu's last entry, "Senden an Microsoft Excel": VNExport.csv, opened. Qt
    // leaves popup menus out of the accessibility tree: the menu is the program's new window.
    const auto shownWindows = [&] {
        return x.run({"search", "--onlyvisible", "--pid", QString::number(appPid), ""}).split(u'\n', Qt::SkipEmptyParts);
    };
    const QStringList before = shownWindows();
    x.run({"mousemove", QString::number(row.x()), QString::number(row.y()), "click", "3"});
    ASSERT_TRUE(serveUntil([&] { return shownWindows().size() > before.size(); }, 20000)) << "no context menu";
    EXPECT_TRUE(x.picture("connlist_output_context_menu.png"));
    x.run({"key", "Up", "Return"});
    ASSERT_TRUE(serveUntil([&] { return opened().size() == 2; }, 20000)) << opened().join(',').toStdString();
    const QString sheet = opened().last();
    EXPECT_TRUE(sheet.endsWith(QStringLiteral("/VNExport.csv")));
    EXPECT_TRUE(format::fromCp1252(fileBytes(sheet)).startsWith(QStringLiteral("\"Datum\",\"Beginn\",\"Ende\",\"Dauer\",\"Einheiten\",\"Gebühren in €\"")));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(sheet).absolutePath()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // Datei > Drucken: the print dialog (Qt's own speaks German too) prints into the PDF file it offers.
    x.run({"windowfocus", "--sync", window});
    ASSERT_TRUE(openMenu(x, appPid, QStringLiteral("alt+d"), QStringLiteral("Drucken")));
    x.run({"key", "d"});
    EXPECT_FALSE(x.windowNamed(QStringLiteral("Drucken"), 20000).isEmpty());
    const test::AtNode printing = dialog(appPid, QStringLiteral("Drucken"));
    ASSERT_TRUE(printing.valid());
    EXPECT_TRUE(reader->waitUntil([&] { return printing.findByName(QStringLiteral("Drucken"), QStringLiteral("push button")).valid(); }))
        << printing.dump().toStdString();
    EXPECT_EQ(printing.unnamedControls().join(u'\n').toStdString(), "");
    EXPECT_TRUE(x.picture("connlist_print_dialog.png"));
    x.run({"key", "Return"});
    const QString pdf = home + QStringLiteral("/Verbindungen.pdf");
    // The file is whole once its text reads to the totals.
    QString printed;
    EXPECT_TRUE(serveUntil([&] {
        if (QFileInfo(pdf).size() == 0)
            return false;
        QProcess text2;
        text2.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        text2.waitForFinished(15000);
        printed = QString::fromUtf8(text2.readAllStandardOutput());
        return printed.contains(QStringLiteral("Verbindungsdauer insgesamt:"));
    }, 30000)) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("Büro")));
    QFile::copy(pdf, test::outputDir() + QStringLiteral("/connlist_print.pdf"));

    ASSERT_EQ(MessageLinker::send(counterBox(), "BEENDEN", QString(), 10000), 1);
    ASSERT_TRUE(serveUntil([&] { return counter.state() == QProcess::NotRunning; }, 15000));
    ASSERT_TRUE(serveUntil([&] { return !QFileInfo::exists(QString("/proc/%1").arg(appPid)); }, 15000));
}

TEST_F(ConnectionOutputMainRoad, BackupAndImportInTheRealWindow)
{
    test::XDesktop x;
    if (!x.start())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    env.insert("DISPLAY", x.display());
    ASSERT_NO_FATAL_FAILURE(test::prepareTodaysListRoad(*this));
    // An older database without VNVersion (amounts in DM) and the two folders, chosen before.
    const QString old = home + QStringLiteral("/Vantrel510.mdb");
    {
        QFile::remove(old);
        db::Database d = db::Database::create(old);
        db::TableDef t;
        t.name = QStringLiteral("Verbindungen");
        t.fields = {db::FieldDef::of(QStringLiteral("Beginn"), db::FieldType::Date),
                    db::FieldDef::of(QStringLiteral("Ende"), db::FieldType::Date),
                    db::FieldDef::of(QStringLiteral("Dauer"), db::FieldType::Long),
                    db::FieldDef::of(QStringLiteral("Gebühren"), db::FieldType::Currency),
                    db::FieldDef::text(QStringLiteral("Verbindung"), 255)};
        t.indexes = {{QStringLiteral("Beginn"), QStringLiteral("Beginn"), true, true}};
        d.createTable(t);
        for (int i = 0; i < 3; ++i) {
            const QDateTime b(QDate(2001, 5, 1 + i), QTime(20, 0));
            d.execute(QStringLiteral("INSERT INTO Verbindungen (Beginn, Ende, Dauer, Gebühren, Verbindung) VALUES (?, ?, ?, ?, ?)"),
                      {OleDate::fromDateTime(b), OleDate::fromDateTime(b.addSecs(600)), 600,
                       Currency::fromDouble(1.95583), QStringLiteral("Altes Modem")});
        }
    }
    const QString backupFolder = home + QStringLiteral("/Sicherung");
    QDir().mkpath(backupFolder);
    {
        settings::SettingsStore settings(settings::SettingsStore::defaultFilePath());
        settings.save("CurrentSettings", "BackupPath", backupFolder);
        settings.save("CurrentSettings", "ImportPath", old);
        settings.sync();
    }
    qint64 appPid = 0;
    QString window;
    ASSERT_NO_FATAL_FAILURE(showToday(x, appPid, window));

    // Datei > Daten sichern: the stored folder; OK copies while the counter runs.
    ASSERT_TRUE(openMenu(x, appPid, QStringLiteral("alt+d"), QStringLiteral("Daten sichern")));
    x.run({"key", "s"});
    const QString backup = x.windowNamed(QStringLiteral("Daten sichern"), 20000);
    ASSERT_FALSE(backup.isEmpty());
    const test::AtNode backingUp = dialog(appPid, QStringLiteral("Daten sichern"));
    ASSERT_TRUE(backingUp.valid());
    EXPECT_TRUE(reader->waitUntil([&] { return backingUp.labelTexts().contains(backupFolder); }))
        << backingUp.labelTexts().join(u'|').toStdString();
    EXPECT_EQ(backingUp.unnamedControls().join(u'\n').toStdString(), "");
    EXPECT_TRUE(x.picture("connlist_backup_dialog.png"));
    x.run({"windowfocus", "--sync", backup});
    x.run({"key", "Return"});
    const QString copy = backupFolder + QStringLiteral("/Vantrel530.mdb");
    ASSERT_TRUE(serveUntil([&] { return QFileInfo::exists(copy); }, 20000));
    // The message boxes of the programs go to the test's log, answered there; the dialog is gone.
    ASSERT_TRUE(serveUntil([&] { return boxes().contains(QStringLiteral("Datensicherung erfolgreich durchgeführt!")); }, 20000))
        << boxes().toStdString();
    EXPECT_TRUE(reader->waitUntil([&] { return !reader->window(appPid, QStringLiteral("Daten sichern")).valid(); }));
    EXPECT_TRUE(shows(test::listCountText(1))) << labels().toStdString();
    EXPECT_TRUE(x.picture("connlist_backup_done.png"));
    EXPECT_EQ(db::Database::open(copy, db::OpenOptions{false, true}, administratorKey())
                  .scalar(QStringLiteral("SELECT Count(*) FROM Verbindungen WHERE Ende Is Not Null")).toLong(), 1);

    // Datei > Daten importieren: the stored source; Enter imports, Yes converts to Euro.
    QPoint row;
    ASSERT_NO_FATAL_FAILURE(clickRow(x, row));
    ASSERT_TRUE(openMenu(x, appPid, QStringLiteral("alt+d"), QStringLiteral("Daten importieren")));
    for (const char* entry : {"Daten sichern", "Daten exportieren", "Drucken"})
        EXPECT_TRUE(menuItem(appPid, QString::fromUtf8(entry)).valid()) << entry;
    EXPECT_TRUE(x.picture("connlist_file_menu.png"));
    x.run({"key", "t"});
    const QString import = x.windowNamed(QStringLiteral("Daten importieren"), 20000);
    ASSERT_FALSE(import.isEmpty()) << boxes().toStdString();
    const test::AtNode importing = dialog(appPid, QStringLiteral("Daten importieren"));
    ASSERT_TRUE(importing.valid());
    EXPECT_TRUE(reader->waitUntil([&] { return importing.labelTexts().contains(old); }))
        << importing.labelTexts().join(u'|').toStdString();
    EXPECT_EQ(importing.unnamedControls().join(u'\n').toStdString(), "");
    EXPECT_TRUE(x.picture("connlist_import_dialog.png"));
    x.run({"windowfocus", "--sync", import});
    x.run({"key", "Return"});   // the Euro question is answered "Ja" in the log
    ASSERT_TRUE(serveUntil([&] { return rows().size() == 4; }, 20000)) << rows().join(',').toStdString();
    EXPECT_TRUE(boxes().contains(QStringLiteral("Sollen diese Beträge nach dem Importieren automatisch in Euro")));
    // The dialog sums up the import and offers only to close.
    EXPECT_TRUE(reader->waitUntil([&] {
        return importing.findByName(QStringLiteral("Schließen"), QStringLiteral("push button")).valid();
    })) << importing.dump().toStdString();
    {
        const QString summary = importing.labelTexts().join(u'|');
        for (const QString& part : {QStringLiteral("Es wurden 3 Verbindungen aus der Verbindungsdatenbank ") + old,
                                    QStringLiteral("Neu übernommen: 3, bereits vorhanden: 0, fehlerhaft: 0."),
                                    QStringLiteral("Die Verbindungen wurden in Euro-Beträge umgerechnet.")})
            EXPECT_TRUE(summary.contains(part)) << part.toStdString() << " not in " << summary.toStdString();
    }
    EXPECT_TRUE(x.picture("connlist_import_summary.png"));
    {
        db::Database d = db::Database::open(dataFolder() + "Vantrel530.mdb", db::OpenOptions{false, true}, administratorKey());
        EXPECT_EQ(d.scalar(QStringLiteral("SELECT Sum(Gebühren) FROM Verbindungen WHERE Verbindung = ?"),
                           {QStringLiteral("Altes Modem")}).toCurrency(), Currency::fromUnits(3));
    }
    x.run({"key", "Return"});   // "Schließen"
    // Closed; today's list still shows only today's row (the imported ones are from 2001).
    EXPECT_TRUE(reader->waitUntil([&] { return !reader->window(appPid, QStringLiteral("Daten importieren")).valid(); }));
    EXPECT_EQ(main.table().rows().size(), 1);
    EXPECT_TRUE(x.picture("connlist_import_closed.png"));

    ASSERT_EQ(MessageLinker::send(counterBox(), "BEENDEN", QString(), 10000), 1);
    ASSERT_TRUE(serveUntil([&] { return counter.state() == QProcess::NotRunning; }, 15000));
    ASSERT_TRUE(serveUntil([&] { return !QFileInfo::exists(QString("/proc/%1").arg(appPid)); }, 15000));
}

// A damaged Jet file chosen for import (one catalog block copied over another: the
// library would loop and take memory without end): the box names the file, no row
// arrives, and the management program and the counter go on.
TEST_F(ConnectionOutputMainRoad, ADamagedFileIsRefusedAndTheProgramGoesOn)
{
    test::XDesktop x;
    if (!x.start())
        GTEST_SKIP() << "needs Xvfb and xdotool";
    env.insert("DISPLAY", x.display());
    ASSERT_NO_FATAL_FAILURE(test::prepareTodaysListRoad(*this));
    const QString damaged = home + QStringLiteral("/Vantrel400.mdb");
    QFile::remove(damaged);
    ASSERT_TRUE(QFile::copy(QStringLiteral(VANTREL_SOURCE_DIR "/fuzz/regressions/jet_file/catalog-block-copied.mdb"),
                            damaged));
    {
        settings::SettingsStore settings(settings::SettingsStore::defaultFilePath());
        settings.save("CurrentSettings", "ImportPath", damaged);
        settings.sync();
    }
    qint64 appPid = 0;
    QString window;
    ASSERT_NO_FATAL_FAILURE(showToday(x, appPid, window));
    QPoint row;
    ASSERT_NO_FATAL_FAILURE(clickRow(x, row));
    ASSERT_TRUE(openMenu(x, appPid, QStringLiteral("alt+d"), QStringLiteral("Daten importieren")));
    x.run({"key", "t"});
    const QString import = x.windowNamed(QStringLiteral("Daten importieren"), 20000);
    ASSERT_FALSE(import.isEmpty()) << boxes().toStdString();
    const test::AtNode importing = dialog(appPid, QStringLiteral("Daten importieren"));
    ASSERT_TRUE(importing.valid());
    EXPECT_TRUE(reader->waitUntil([&] { return importing.labelTexts().contains(damaged); }))
        << importing.labelTexts().join(u'|').toStdString();
    x.run({"windowfocus", "--sync", import});
    x.run({"key", "Return"});
    const QString refused = QStringLiteral("Die Datei '") + damaged
        + QStringLiteral("' ist beschädigt und kann nicht gelesen werden.");
    ASSERT_TRUE(serveUntil([&] { return boxes().contains(refused); }, 60000)) << boxes().toStdString();
    EXPECT_FALSE(boxes().contains(QStringLiteral("keine Vantrel-Verbindungsdatenbank")));
    // The dialog closes after the box; the program goes on with its one row.
    EXPECT_TRUE(reader->waitUntil([&] { return !reader->window(appPid, QStringLiteral("Daten importieren")).valid(); }));
    EXPECT_EQ(main.table().rows().size(), 1);
    EXPECT_TRUE(x.picture("connlist_import_damaged.png"));
    EXPECT_EQ(rows().size(), 1);
    EXPECT_TRUE(QFileInfo::exists(QString("/proc/%1").arg(appPid)));
    EXPECT_FALSE(x.windowNamed(QStringLiteral("Mein Vantrel"), 5000).isEmpty());

    ASSERT_EQ(MessageLinker::send(counterBox(), "BEENDEN", QString(), 10000), 1);
    ASSERT_TRUE(serveUntil([&] { return counter.state() == QProcess::NotRunning; }, 15000));
    ASSERT_TRUE(serveUntil([&] { return !QFileInfo::exists(QString("/proc/%1").arg(appPid)); }, 15000));
}
