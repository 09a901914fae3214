// The connection targets' main road with the real programs on an X server (run
// under xvfb-run with QT_QPA_PLATFORM=xcb): the counter with the scripted Remote
// Access backend starts the management program; the targets area is driven with
// the mouse and keyboard (xdotool): a phonebook entry is removed from the scripted
// phonebook, an ISDN number renamed in place and edited in its dialog, a manual
// target added through its dialog; the connect tool dials the entry (the counter
// records it) and "Starten" makes the counter record the manual target.
#include "RealWindowRoad.h"

#include "ipc/MessageLinker.h"
#include "settings/SettingsStore.h"

#include <QFileInfo>
#include <QSaveFile>

#include <gtest/gtest.h>


using namespace vantrel;
using vantrel::test::CounterProcess;
using vantrel::ipc::MessageLinker;
using vantrel::test::serveUntil;

namespace {

class TargetsMainRoad : public test::RealWindowRoad {
protected:
    void typeText(const QString& text)
    {
        run({"type", "--delay", "60", text});
        pause(300);
    }

    // A click at a place of the management window (pixels from its top left).
    void click(int x, int y, const char* button = "1", const QString& in = {})
    {
        run({"mousemove", "--window", in.isEmpty() ? window : in, QString::number(x), QString::number(y)});
        pause(150);
        run({"click", QLatin1String(button)});
        pause(500);
    }

    QString waitForWindow(const QString& pattern, int ms = 10000)
    {
        QString found;
        serveUntil([&] {
            found = run({"search", "--onlyvisible", "--name", pattern}).section('\n', 0, 0);
            return !found.isEmpty();
        }, ms);
        return found;
    }

    QString setting(const QString& key)
    {
        settings::SettingsStore settings(settings::SettingsStore::defaultFilePath());
        return settings.get(QStringLiteral("Phonebook"), key, QStringLiteral("(fehlt)"));
    }

    void writePhonebook(const QString& active = {})
    {
        QSaveFile f(rig->script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QString("[entry]\nname = Büro\nip = 10.1.2.3\n\n[entry]\nname = Zweitnetz \"alt\"\nip = 10.9.9.9\n\n"
                        + active)
                    .toUtf8());
        ASSERT_TRUE(f.commit());
    }

};

// Places in the management window (pixels), as the area lays itself out.
constexpr int kRow1 = 145, kRow2 = 163, kRow3 = 181, kListX = 260;
constexpr int kTabIsdn = 380, kTabManuell = 478, kTabY = 104;
constexpr int kDataBarX = 82, kDataBarTargets = 210;
constexpr int kToolVerknuepfungManuell = 491;
constexpr int kToolY = 43, kToolVerbinden = 170, kToolHinzufuegen = 260;

} // namespace

TEST_F(TargetsMainRoad, AreaDialogsDiallingAndManualRecording)
{
    ASSERT_NO_FATAL_FAILURE(rig->prepareTargetAndTariff());
    ASSERT_NO_FATAL_FAILURE(writePhonebook());
    {
        settings::SettingsStore settings(settings::SettingsStore::defaultFilePath());
        settings.save("Phonebook", "RASConnection_Zweitnetz \"alt\"", "Don't record");
        settings.save("Phonebook", "RASAlwaysStayOnline_Zweitnetz \"alt\"", "1");
        settings.save("Phonebook", "ISDN2Connections", "0301234*#+");
        settings.save("Phonebook", "ISDN2Connection_0301234", "");
        settings.save("Phonebook", "ISDN2Target_0301234", "Mailbox");
        settings.save("Phonebook", "ISDN2Provider_0301234", "Testtarif");
        settings.save("Phonebook", "ManualConnections", "Handy*#+");
        settings.save("Phonebook", "ManualConnection_Handy", "");
        settings.save("Phonebook", "ManualProvider_Handy", "Testtarif");
        settings.save("CurrentSettings", "ConnectionsArea", "RAS");
        settings.sync();
    }

    // The counter logs the Administrator on and starts the management program.
    ASSERT_NO_FATAL_FAILURE(rig->startCounter({}));
    window = waitForWindow(QStringLiteral("^Mein Vantrel$"), 30000);
    ASSERT_FALSE(window.isEmpty()) << boxesShown().toStdString();
    appPid = rig->managementProgramPids().value(0).toLongLong();
    ASSERT_GT(appPid, 0);
    ASSERT_TRUE(serveUntil([&] { return MessageLinker::exists(QString::number(appPid * 100 + 2)); }, 20000));
    run({"windowsize", window, "900", "640"});
    pause(1500);

    // The area through the data bar: both entries of the scripted phonebook, the
    // recorded one with its tariff.
    click(kDataBarX, kDataBarTargets);
    photograph(QStringLiteral("targets_road_ras.png"));

    // The second entry goes from the phonebook after the confirmation (Delete key).
    click(kListX, kRow2);
    keys({"Delete"});
    const QString confirm = waitForWindow(QStringLiteral("^Löschen bestätigen$"));
    ASSERT_FALSE(confirm.isEmpty());
    photograph(QStringLiteral("targets_road_loeschen.png"));
    keys({"space"}, confirm);
    EXPECT_TRUE(serveUntil([&] { return !rig->scriptText().contains(QStringLiteral("Zweitnetz")); }, 5000))
        << rig->scriptText().toStdString();
    EXPECT_EQ(setting(QStringLiteral("RASAlwaysStayOnline_Zweitnetz \"alt\"")), QStringLiteral("(fehlt)"));
    EXPECT_EQ(setting(QStringLiteral("RASConnection_Zweitnetz \"alt\"")), QStringLiteral("Don't record"));

    // ISDN: renamed in place (F2), then not recorded through its dialog.
    click(kTabIsdn, kTabY);
    click(kListX, kRow1);
    keys({"F2", "ctrl+a"});
    typeText(QStringLiteral("Zentrale"));
    keys({"Return"});
    EXPECT_TRUE(serveUntil([&] { return setting(QStringLiteral("ISDN2Target_0301234")) == QStringLiteral("Zentrale"); },
                           5000));
    // A double click on the row opens its dialog.
    run({"mousemove", "--window", window, QString::number(kListX), QString::number(kRow1)});
    run({"click", "--repeat", "2", "--delay", "80", "1"});
    QString dialog = waitForWindow(QStringLiteral("^ISDN-Verbindungsziel bearbeiten$"));
    ASSERT_FALSE(dialog.isEmpty()) << boxesShown().toStdString();
    photograph(QStringLiteral("targets_road_isdn_dialog.png"));
    click(100, 150, "1", dialog);   // "Verbindungen nicht aufzeichnen"
    keys({"Return"}, dialog);
    EXPECT_TRUE(serveUntil([&] { return setting(QStringLiteral("ISDN2Connection_0301234")) == QStringLiteral("Don't record"); },
                           5000));
    EXPECT_EQ(setting(QStringLiteral("ISDN2Provider_0301234")), QStringLiteral("Testtarif"));
    photograph(QStringLiteral("targets_road_isdn.png"));

    // "Datei > Neu > Verbindungsziel..." switches to the manual targets and opens
    // the dialog for a new one.
    keys({"alt+d", "n", "z"});
    dialog = waitForWindow(QStringLiteral("^Neues Verbindungsziel hinzufügen$"));
    ASSERT_FALSE(dialog.isEmpty()) << boxesShown().toStdString();
    run({"windowfocus", "--sync", dialog});
    typeText(QStringLiteral("Hotel"));
    photograph(QStringLiteral("targets_road_manuell_dialog.png"));
    keys({"Return"}, dialog);
    EXPECT_TRUE(serveUntil([&] { return setting(QStringLiteral("ManualConnections")) == QStringLiteral("Handy*#+Hotel*#+"); },
                           5000));
    photograph(QStringLiteral("targets_road_manuell.png"));

    // The shortcut tool on the manual target opens the shortcut dialog.
    click(kListX, kRow2);   // "Hotel"
    click(kToolVerknuepfungManuell, kToolY);
    const QString shortcut = waitForWindow(QStringLiteral("^Verknüpfung erstellen$"));
    EXPECT_FALSE(shortcut.isEmpty()) << boxesShown().toStdString();
    photograph(QStringLiteral("targets_road_verknuepfung.png"));
    if (!shortcut.isEmpty())
        keys({"Escape"}, shortcut);

    // The counter's tray saved a new manual target: its command refills the shown list.
    {
        settings::SettingsStore settings(settings::SettingsStore::defaultFilePath());
        settings.save("Phonebook", "ManualConnections", "Bahn*#+Handy*#+Hotel*#+");
        settings.save("Phonebook", "ManualConnection_Bahn", "");
        settings.save("Phonebook", "ManualProvider_Bahn", "");
        settings.sync();
    }
    EXPECT_EQ(MessageLinker::send(QString::number(appPid * 100 + 2), "VERBINDUNGSZIELE_MANUELL_AKTUALISIEREN", QString(),
                                  10000),
              1);
    photograph(QStringLiteral("targets_road_manuell_vom_zaehler.png"));
    // A right click on a row opens the object menu of the manual targets.
    click(kListX, kRow1);
    click(kListX, kRow1, "3");
    photograph(QStringLiteral("targets_road_kontextmenue.png"));
    keys({"Escape"});

    // Dialling: the connect tool on the entry; the counter records the connection.
    const QString restore = CounterProcess::restoreFile();
    click(kDataBarX, kDataBarTargets);
    click(kTabIsdn, kTabY);   // the tab clicked again goes back to the dial-up list
    click(200, kTabY);
    click(kListX, kRow1);
    click(kToolVerbinden, kToolY);
    EXPECT_TRUE(serveUntil([&] { return rig->scriptText().contains(QStringLiteral("via = dialler")); }, 5000))
        << rig->scriptText().toStdString();
    EXPECT_TRUE(serveUntil([&] { return QFileInfo::exists(restore); }, 20000)) << boxesShown().toStdString();
    photograph(QStringLiteral("targets_road_verbunden.png"));
    rig->lineDown();
    EXPECT_TRUE(serveUntil([&] { return rig->rows().size() == 1 && !QFileInfo::exists(restore); }, 20000))
        << rig->rows().join(',').toStdString();
    pause(1500);

    // "Starten" on the manual target: the counter records it.
    click(kTabManuell, kTabY);
    click(kListX, kRow3);   // "Hotel", after "Bahn" and "Handy"
    click(kToolVerbinden, kToolY);
    EXPECT_TRUE(serveUntil([&] { return QFileInfo::exists(restore); }, 20000)) << boxesShown().toStdString();
    photograph(QStringLiteral("targets_road_manuell_aufzeichnung.png"));
}
