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
    // Types into the control that has the keyboard in `in` and waits until it shows the text.
    void typeText(const QString& text, const test::AtNode& in)
    {
        run({"type", "--", text});
        EXPECT_TRUE(reader->waitUntil([&] { return focusedIn(in).text().contains(text); }))
            << text.toStdString() << "\n" << in.dump().toStdString();
    }

    static test::AtNode focusedIn(const test::AtNode& w)
    {
        return w.find([](const test::AtNode& n) { return n.has(QStringLiteral("focused")); });
    }

    // The first shown node below `in` (the main window unless given) whose name is
    // `name` (blanks around it aside) and whose role is one of `roles` (any when empty).
    test::AtNode named(const QString& name, const QStringList& roles = {}, test::AtNode in = {})
    {
        if (!in.valid())
            in = main;
        return reader->waitFor([&] {
            return in.find([&](const test::AtNode& n) {
                return n.name().trimmed() == name && (roles.isEmpty() || roles.contains(n.role()));
            });
        });
    }

    // A click on the tool, tab or data bar entry of that name.
    void clickNamed(const QString& name, const QStringList& roles = {QStringLiteral("push button"), QStringLiteral("toggle button"), QStringLiteral("page tab")})
    {
        const test::AtNode n = named(name, roles);
        ASSERT_TRUE(n.valid()) << name.toStdString() << "\n" << main.dump().toStdString();
        ASSERT_TRUE(clickOn(n)) << name.toStdString();
    }

    // The first cells of the shown list's rows.
    QStringList firstColumn() const
    {
        QStringList out;
        for (const QStringList& row : main.table().rows())
            out << row.value(0);
        return out;
    }

    bool listIs(const QStringList& expected) const
    {
        return reader->waitUntil([&] { return firstColumn() == expected; });
    }

    // Selects the list's row `row` with a click and waits until it shows selected.
    void selectRow(int row)
    {
        ASSERT_TRUE(clickOn(main.table().cell(row, 0))) << row;
        ASSERT_TRUE(reader->waitUntil([&] { return main.table().cell(row, 0).has(QStringLiteral("selected")); }))
            << row << "\n" << main.dump().toStdString();
    }

    test::AtNode dialogNamed(const QString& pattern) const
    {
        return reader->waitFor([&] { return reader->window(appPid, pattern); });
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

    // The status bar tells whether a connection is up.
    bool offline() const { return main.labelTexts().join(u'|').contains(QStringLiteral("Offline (")); }

    test::AtNode main;
};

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
    ASSERT_NO_FATAL_FAILURE(startManagementWindow());
    main = mainWindow();
    run({"windowsize", "--sync", window, "900", "640"});

    // The area through the data bar: both entries of the scripted phonebook, the
    // recorded one with its tariff.
    ASSERT_NO_FATAL_FAILURE(clickNamed(QStringLiteral("Verbindungsziele"), {QStringLiteral("push button"), QStringLiteral("toggle button")}));
    EXPECT_TRUE(reader->waitUntil([&] { return main.labelTexts().contains(QStringLiteral("DFÜ-Verbindungen zur Überwachung mit Vantrel")); }))
        << main.labelTexts().join(u'|').toStdString();
    EXPECT_TRUE(listIs({QStringLiteral("Büro"), QStringLiteral("Zweitnetz \"alt\"")})) << main.dump().toStdString();
    EXPECT_TRUE(main.table().rows().value(0).contains(QStringLiteral("Testtarif"))) << main.table().rows().value(0).join(u'|').toStdString();
    EXPECT_EQ(main.unnamedControls().join(u'\n').toStdString(), "");
    photograph(QStringLiteral("targets_road_ras.png"));

    // The second entry goes from the phonebook after the confirmation (Delete key).
    ASSERT_NO_FATAL_FAILURE(selectRow(1));
    keys({"Delete"});
    const QString confirm = findWindow(QStringLiteral("^Löschen bestätigen$"));
    ASSERT_FALSE(confirm.isEmpty());
    {
        const test::AtNode confirmWindow = dialogNamed(QStringLiteral("^Löschen bestätigen$"));
        EXPECT_TRUE(confirmWindow.valid());
        EXPECT_EQ(confirmWindow.unnamedControls().join(u'\n').toStdString(), "");
    }
    photograph(QStringLiteral("targets_road_loeschen.png"));
    keys({"space"}, confirm);
    EXPECT_TRUE(serveUntil([&] { return !rig->scriptText().contains(QStringLiteral("Zweitnetz")); }, 20000))
        << rig->scriptText().toStdString();
    EXPECT_TRUE(listIs({QStringLiteral("Büro")})) << main.dump().toStdString();
    EXPECT_EQ(setting(QStringLiteral("RASAlwaysStayOnline_Zweitnetz \"alt\"")), QStringLiteral("(fehlt)"));
    EXPECT_EQ(setting(QStringLiteral("RASConnection_Zweitnetz \"alt\"")), QStringLiteral("Don't record"));

    // ISDN: renamed in place (F2), then not recorded through its dialog.
    ASSERT_NO_FATAL_FAILURE(clickNamed(QStringLiteral("ISDN-CAPI"), {QStringLiteral("page tab")}));
    EXPECT_TRUE(listIs({QStringLiteral("Mailbox")})) << main.dump().toStdString();
    ASSERT_NO_FATAL_FAILURE(selectRow(0));
    keys({"F2", "ctrl+a"});
    run({"type", "--", QStringLiteral("Zentrale")});
    keys({"Return"});
    EXPECT_TRUE(serveUntil([&] { return setting(QStringLiteral("ISDN2Target_0301234")) == QStringLiteral("Zentrale"); },
                           20000));
    EXPECT_TRUE(listIs({QStringLiteral("Zentrale")})) << main.dump().toStdString();
    // A double click on the row opens its dialog.
    clickOn(main.table().cell(0, 0), QStringLiteral("1"), 2);
    QString dialog = findWindow(QStringLiteral("^ISDN-Verbindungsziel bearbeiten$"));
    ASSERT_FALSE(dialog.isEmpty()) << boxesShown().toStdString();
    {
        const test::AtNode isdnDialog = dialogNamed(QStringLiteral("^ISDN-Verbindungsziel bearbeiten$"));
        ASSERT_TRUE(isdnDialog.valid());
        EXPECT_EQ(isdnDialog.unnamedControls().join(u'\n').toStdString(), "");
        photograph(QStringLiteral("targets_road_isdn_dialog.png"));
        const test::AtNode noRecording = named(QStringLiteral("Verbindungen nicht aufzeichnen"), {QStringLiteral("radio button")}, isdnDialog);
        ASSERT_TRUE(noRecording.valid()) << isdnDialog.dump().toStdString();
        clickOn(noRecording);
        EXPECT_TRUE(reader->waitUntil([&] { return noRecording.has(QStringLiteral("checked")); }));
    }
    keys({"Return"}, dialog);
    EXPECT_TRUE(serveUntil([&] { return setting(QStringLiteral("ISDN2Connection_0301234")) == QStringLiteral("Don't record"); },
                           20000));
    EXPECT_EQ(setting(QStringLiteral("ISDN2Provider_0301234")), QStringLiteral("Testtarif"));
    EXPECT_TRUE(reader->waitUntil([&] { return !reader->window(appPid, QStringLiteral("^ISDN-Verbindungsziel bearbeiten$")).valid(); }));
    EXPECT_TRUE(listIs({QStringLiteral("Zentrale")}));
    photograph(QStringLiteral("targets_road_isdn.png"));

    // "Datei > Neu > Verbindungsziel..." switches to the manual targets and opens
    // the dialog for a new one.
    keys({"alt+d", "n", "z"});
    dialog = findWindow(QStringLiteral("^Neues Verbindungsziel hinzufügen$"));
    ASSERT_FALSE(dialog.isEmpty()) << boxesShown().toStdString();
    run({"windowfocus", "--sync", dialog});
    {
        const test::AtNode newDialog = dialogNamed(QStringLiteral("^Neues Verbindungsziel hinzufügen$"));
        ASSERT_TRUE(newDialog.valid());
        typeText(QStringLiteral("Hotel"), newDialog);
        EXPECT_EQ(newDialog.unnamedControls().join(u'\n').toStdString(), "");
        photograph(QStringLiteral("targets_road_manuell_dialog.png"));
    }
    keys({"Return"}, dialog);
    EXPECT_TRUE(serveUntil([&] { return setting(QStringLiteral("ManualConnections")) == QStringLiteral("Handy*#+Hotel*#+"); },
                           20000));
    EXPECT_TRUE(listIs({QStringLiteral("Handy"), QStringLiteral("Hotel")})) << main.dump().toStdString();
    EXPECT_EQ(main.find([](const test::AtNode& n) { return n.role() == QLatin1String("page tab list"); }).name(), QStringLiteral("Manuell"));
    photograph(QStringLiteral("targets_road_manuell.png"));

    // The shortcut tool on the manual target opens the shortcut dialog.
    ASSERT_NO_FATAL_FAILURE(selectRow(1));   // "Hotel"
    ASSERT_NO_FATAL_FAILURE(clickNamed(QStringLiteral("Verknüpfung")));
    const QString shortcut = findWindow(QStringLiteral("^Verknüpfung erstellen$"));
    EXPECT_FALSE(shortcut.isEmpty()) << boxesShown().toStdString();
    if (!shortcut.isEmpty()) {
        const test::AtNode shortcutDialog = dialogNamed(QStringLiteral("^Verknüpfung erstellen$"));
        EXPECT_TRUE(shortcutDialog.valid());
        EXPECT_EQ(shortcutDialog.unnamedControls().join(u'\n').toStdString(), "");
        photograph(QStringLiteral("targets_road_verknuepfung.png"));
        keys({"Escape"}, shortcut);
        EXPECT_TRUE(reader->waitUntil([&] { return !reader->window(appPid, QStringLiteral("^Verknüpfung erstellen$")).valid(); }));
    }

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
    EXPECT_TRUE(listIs({QStringLiteral("Bahn"), QStringLiteral("Handy"), QStringLiteral("Hotel")})) << main.dump().toStdString();
    photograph(QStringLiteral("targets_road_manuell_vom_zaehler.png"));
    // A right click on a row opens the object menu of the manual targets.
    const auto mappedWindows = [&] {
        return run({"search", "--onlyvisible", "--pid", QString::number(appPid)}).split(u'\n', Qt::SkipEmptyParts).size();
    };
    ASSERT_NO_FATAL_FAILURE(selectRow(0));
    const qsizetype before = mappedWindows();
    clickOn(main.table().cell(0, 0), QStringLiteral("3"));
    EXPECT_TRUE(serveUntil([&] { return mappedWindows() > before; }, 20000)) << "no context menu";
    photograph(QStringLiteral("targets_road_kontextmenue.png"));
    keys({"Escape"});
    EXPECT_TRUE(serveUntil([&] { return mappedWindows() == before; }, 20000)) << "the context menu stayed";

    // Dialling: the connect tool on the entry; the counter records the connection.
    const QString restore = CounterProcess::restoreFile();
    ASSERT_NO_FATAL_FAILURE(clickNamed(QStringLiteral("DFÜ-Verbindungen"), {QStringLiteral("page tab")}));
    EXPECT_TRUE(listIs({QStringLiteral("Büro")})) << main.dump().toStdString();
    ASSERT_NO_FATAL_FAILURE(selectRow(0));
    ASSERT_NO_FATAL_FAILURE(clickNamed(QStringLiteral("Verbinden")));
    EXPECT_TRUE(serveUntil([&] { return rig->scriptText().contains(QStringLiteral("via = dialler")); }, 20000))
        << rig->scriptText().toStdString();
    EXPECT_TRUE(serveUntil([&] { return QFileInfo::exists(restore); }, 20000)) << boxesShown().toStdString();
    EXPECT_TRUE(reader->waitUntil([&] { return !offline(); })) << main.labelTexts().join(u'|').toStdString();
    photograph(QStringLiteral("targets_road_verbunden.png"));
    rig->lineDown();
    EXPECT_TRUE(serveUntil([&] { return rig->rows().size() == 1 && !QFileInfo::exists(restore); }, 20000))
        << rig->rows().join(',').toStdString();
    EXPECT_TRUE(reader->waitUntil([&] { return offline(); })) << main.labelTexts().join(u'|').toStdString();

    // "Starten" on the manual target: the counter records it.
    ASSERT_NO_FATAL_FAILURE(clickNamed(QStringLiteral("Manuell"), {QStringLiteral("page tab")}));
    EXPECT_TRUE(listIs({QStringLiteral("Bahn"), QStringLiteral("Handy"), QStringLiteral("Hotel")})) << main.dump().toStdString();
    ASSERT_NO_FATAL_FAILURE(selectRow(2));   // "Hotel", after "Bahn" and "Handy"
    ASSERT_NO_FATAL_FAILURE(clickNamed(QStringLiteral("Starten")));
    EXPECT_TRUE(serveUntil([&] { return QFileInfo::exists(restore); }, 20000)) << boxesShown().toStdString();
    EXPECT_TRUE(reader->waitUntil([&] { return !offline(); })) << main.labelTexts().join(u'|').toStdString();
    photograph(QStringLiteral("targets_road_manuell_aufzeichnung.png"));
}
