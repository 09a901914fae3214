/*
 * Tests the connection targets on two levels. The storage tests call TargetSettings on ini files
 * in the test home directory and compare the stored keys, the sorted lists and the rows, with no
 * window. The area tests build a TargetsRig, which puts the main window over a settings store, a
 * fake phonebook, scripted message boxes and a MessageLinker standing for the counter; they click
 * tools and tabs, then check the store, the lists, the boxes and the commands received. A modal
 * dialog holds up the click that opens it, so the step that answers it has to be armed with
 * whenModal before that click.
 */
#include "targets/TargetSettings.h"
#include "targets/frmVerbindungsziele.h"
#include "targets/frmVerbindungszielISDN.h"
#include "targets/frmVerbindungszielManuell.h"
#include "shell/frmVNMain.h"
#include "areas/TargetCommandHost.h"
#include "connlist/frmLoeschbestaetigung.h"

#include "ipc/MessageLinker.h"
#include "ras/FakeRasBackend.h"
#include "settings/SettingsStore.h"
#include "sys/Clock.h"
#include "sys/MessageBoxService.h"
#include "sys/ProcessLauncher.h"
#include "TestEnv.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace vantrel;
using namespace vantrel::app;
using namespace vantrel::app::targets;

namespace {

// The storage tests use this prefixed section and the window tests plain "Phonebook", so between
// them they show that TargetSettings works on the section it is given and not on a fixed one.
const QString kSection = QStringLiteral("Anna_Phonebook");

// Only builds the path and does not touch the file. Each storage test uses file names of its own,
// so no test reads the keys of another.
QString iniPath(const char* name)
{
    return test::homeDir() + QLatin1Char('/') + QLatin1String(name);
}

// Every window test starts from no settings at all.
QString freshTargetsIni(const char* name)
{
    // Has to run before a SettingsStore is opened on the path, or old keys could be read. A
    // missing file is no error: remove then just returns false, which is ignored.
    QFile::remove(iniPath(name));
    return iniPath(name);
}

// A settings file written as another program would have left it.
void writeIni(const QString& path, const QString& text)
{
    // The file is closed, and so written out, when f goes out of scope, so a store opened after
    // this call finds the whole text. A failing ASSERT leaves only this helper; the calling test
    // goes on.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

// A snapshot of one section as a map. Comparing two of them ignores the order in the file and
// catches a key too many as well as a missing or changed one. The map compares key names with
// regard to case, which the store's own lookup does not.
QMap<QString, QString> keysOf(settings::SettingsStore& store, const QString& section)
{
    QMap<QString, QString> keys;
    for (const auto& [key, value] : store.getAllSettings(section))
        keys.insert(key, value);
    return keys;
}

// Arms `step` for the next modal window and returns at once. A modal dialog runs its own event
// loop inside the click that opened it, and the timer still fires in that loop every 10 ms, which
// lets the test act on the dialog. If no modal window comes up, the step does not run, so callers
// need a flag or a later check to notice. Whatever the step captures by reference must still exist
// when the dialog opens.
void whenModal(const std::function<void(QWidget*)>& step)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, step] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            // Stopped before the step runs, because the step may let events through and a running
            // timer would then start it a second time. The timer has no parent and frees itself;
            // deleteLater waits for the event loop, so this lambda and its copy of `step` still
            // exist during the call below.
            timer->stop();
            timer->deleteLater();
            step(modal);
        }
    });
    timer->start(10);
}

} // namespace

// Checks the escaping in the raw file text and the way back through a second store. For example
// the name A/B\C is written as A%2FB%5CC, while the blanks in "Zu Hause [2]" stay as they are and
// only the brackets are escaped.
TEST(TargetSettings, NamesRoundTripThroughTheFileAsOneKey)
{
    // A name is a key suffix as shown: "/" and "\" never split it, the case of the
    // key name does not matter, lists keep each item with its terminator.
    const struct { const char* name; const char* inFile; } cases[] = {
        {"Büro", "ManualConnection_Büro="},
        {"A/B\\C", "ManualConnection_A%2FB%5CC="},
        {"x;y=z", "ManualConnection_x%3By%3Dz="},
        {"Zu Hause [2]", "ManualConnection_Zu Hause %5B2%5D="},
    };
    const QString path = iniPath("roundtrip.ini");
    // The test compares the whole ManualConnections list at its end, so a target left in the file
    // from an earlier run would make it fail.
    QFile::remove(path);
    {
        // This block ends the first store before the file is read again, so the checks below rest
        // on the file alone and not on values still held in memory.
        settings::SettingsStore store(path);
        TargetSettings t(store, kSection);
        for (const auto& c : cases)
            ASSERT_EQ(t.saveManual(QString::fromUtf8(c.name), QStringLiteral("Arcor"), {}), Saved::Ok) << c.name;
        ASSERT_TRUE(t.sync());
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    settings::SettingsStore again(path);
    TargetSettings t(again, kSection);
    for (const auto& c : cases) {
        const QString name = QString::fromUtf8(c.name);
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.inFile))) << c.name;
        // Looks up "manualprovider_BÜRO" for the key written as "ManualProvider_Büro", so the
        // match without regard to case has to cover umlauts too. The default "?" makes a key that
        // was not found differ from any expected value.
        EXPECT_EQ(again.get(kSection, QStringLiteral("manualprovider_") + name.toUpper(), QStringLiteral("?")),
                  QStringLiteral("Arcor"))
            << c.name;
        EXPECT_TRUE(t.manualNames().contains(name)) << c.name;
    }
    // Sorted by character code: capitals before small letters, umlauts last.
    EXPECT_EQ(again.get(kSection, QStringLiteral("ManualConnections")),
              QStringLiteral("A/B\\C*#+Büro*#+Zu Hause [2]*#+x;y=z*#+"));
}

// Four phonebook names go in unsorted and come out as arcor, Leer, Neu, Nie: sorting by character
// code would have put "arcor" last, so the rows are ordered without regard to case. The T-Online
// target follows although it is not in the phonebook. The section also holds a provider key for
// AOL, yet no AOL row is expected in this list.
TEST(TargetSettings, DialUpRowsFromTheSectionAndThePhonebook)
{
    const QString path = iniPath("dialup.ini");
    writeIni(path, QStringLiteral(
        "[Anna_Phonebook]\n"
        "RASConnection_Arcor=\nRASProvider_Arcor=Arcor by Call\nRASHandshakeTime_Arcor=12\n"
        "RASConnection_Leer=\nRASProvider_Leer=\n"
        "RASConnection_Nie=Don't record\nRASProvider_Nie=Arcor by Call\nRASHandshakeTime_Nie=5\n"
        "RASProvider_T-Online über die T-Online-Software=T-Online eco\n"
        "RASProvider_AOL über die AOL-Software=AOL Flat\n"));
    settings::SettingsStore store(path);
    TargetSettings t(store, kSection);
    using P = Picture;
    // The tariff column shows the provider value, or "(Noch nicht festgelegt)" when it is empty
    // (Leer) or no key exists at all (Neu). "Don't record" wins over a stored tariff: Nie has
    // "Arcor by Call" but shows "(Nicht aufzeichnen)". It still counts as configured and keeps its
    // "5 sek".
    const std::vector<TargetRow> expected{
        {QStringLiteral("arcor"), QStringLiteral("Arcor by Call"), QStringLiteral("12 sek"), P::RasConfigured},
        {QStringLiteral("Leer"), QStringLiteral("(Noch nicht festgelegt)"), {}, P::RasUnconfigured},
        {QStringLiteral("Neu"), QStringLiteral("(Noch nicht festgelegt)"), {}, P::RasUnconfigured},
        {QStringLiteral("Nie"), QStringLiteral("(Nicht aufzeichnen)"), QStringLiteral("5 sek"), P::RasConfigured},
        {QStringLiteral("T-Online über die T-Online-Software"), QStringLiteral("T-Online eco"), {}, P::TOnline},
    };
    // The phonebook spells "arcor" in small letters: the keys match without regard to case.
    EXPECT_EQ(t.dialUpRows({QStringLiteral("Neu"), QStringLiteral("Nie"), QStringLiteral("arcor"), QStringLiteral("Leer")}),
              expected);

    // Without entries the provider targets need a non-empty value.
    settings::SettingsStore bare(iniPath("bare.ini"));
    TargetSettings b(bare, kSection);
    EXPECT_TRUE(b.dialUpRows({}).empty());
    // The empty value means "recorded" for a phonebook entry, as with "Arcor" above, but for this
    // provider target it brings no row. The step after it stores "Don't record" under the same
    // key, and the row appears.
    bare.save(kSection, QStringLiteral("RASConnection_AOL über die AOL-Software"), QString());
    EXPECT_TRUE(b.dialUpRows({}).empty());
    bare.save(kSection, QStringLiteral("RASConnection_AOL über die AOL-Software"), QStringLiteral("Don't record"));
    EXPECT_EQ(b.dialUpRows({}),
              (std::vector<TargetRow>{{QStringLiteral("AOL über die AOL-Software"), QStringLiteral("(Nicht aufzeichnen)"),
                                       {}, P::Aol}}));
    // At most 256 entries are listed.
    QStringList many;
    for (int i = 0; i < 300; ++i)
        many << QStringLiteral("E%1").arg(i);
    // 256 of the 300 entries plus the AOL row from the key saved above: the limit counts the
    // phonebook entries alone.
    EXPECT_EQ(b.dialUpRows(many).size(), 257u);
}

// The stored order 0301234, 0897, 0190 comes out as 0190, 0301234, 0897, because the rows are
// sorted by the name in the first column: "(Nicht angegeben)", "Büro", "mailbox". The tariff
// "Teuer" of 0190 is hidden by "Don't record", and 0897, which has no provider key, shows "(Noch
// nicht festgelegt)".
TEST(TargetSettings, IsdnAndManualRows)
{
    const QString path = iniPath("rows.ini");
    writeIni(path, QStringLiteral(
        "[Anna_Phonebook]\n"
        "ISDN2Connections=0301234*#+0897*#+0190*#+\n"
        "ISDN2Target_0301234=Büro\nISDN2Provider_0301234=Arcor\n"   // no ISDN2Connection_: recorded
        "ISDN2Connection_0897=\nISDN2Target_0897=mailbox\n"
        "ISDN2Connection_0190=Don't record\nISDN2Target_0190=(Nicht angegeben)\nISDN2Provider_0190=Teuer\n"
        "ManualConnections=Modem*#+Handy*#+\nManualConnection_Modem=\nManualProvider_Modem=Call\n"
        "ManualConnection_Handy=\nManualProvider_Handy=\n"));
    settings::SettingsStore store(path);
    TargetSettings t(store, kSection);
    using P = Picture;
    EXPECT_EQ(t.isdnRows(), (std::vector<TargetRow>{
                                {QStringLiteral("(Nicht angegeben)"), QStringLiteral("0190"), QStringLiteral("(Nicht aufzeichnen)"), P::Isdn},
                                {QStringLiteral("Büro"), QStringLiteral("0301234"), QStringLiteral("Arcor"), P::Isdn},
                                {QStringLiteral("mailbox"), QStringLiteral("0897"), QStringLiteral("(Noch nicht festgelegt)"), P::Isdn},
                            }));
    EXPECT_EQ(t.manualRows(), (std::vector<TargetRow>{
                                  {QStringLiteral("Handy"), QStringLiteral("(Noch nicht festgelegt)"), {}, P::Manual},
                                  {QStringLiteral("Modem"), QStringLiteral("Call"), {}, P::Manual},
                              }));
}

// Each step changes a copy of the whole section by hand and compares it with everything stored, so
// a key touched by mistake fails just like one left undone. The names are tails of each other, "b"
// of "ab" and "11" of "111": taking "b*#+" out of the list as plain text could cut into "ab*#+".
TEST(TargetSettings, RenameAndRemoveChangeExactlyTheirKeys)
{
    settings::SettingsStore store(iniPath("rename.ini"));
    TargetSettings t(store, kSection);
    // "b" has to be saved before "ab". The other way round it would be refused as a duplicate,
    // because it is the tail of a name already in the list, as ManualDialogSaves shows.
    for (const char* name : {"b", "ab", "Zug"})
        ASSERT_EQ(t.saveManual(QLatin1String(name), QStringLiteral("T-") + QLatin1String(name), {}), Saved::Ok);
    // The numbers are written straight into the store. Each of their keys gets its own number as
    // value, so a value that ended up under the other number would show in the comparison.
    store.save(kSection, QStringLiteral("ISDN2Connections"), QStringLiteral("11*#+111*#+"));
    for (const char* n : {"11", "111"})
        for (const char* family : {"ISDN2Connection_", "ISDN2Target_", "ISDN2Provider_"})
            store.save(kSection, QLatin1String(family) + QLatin1String(n), QLatin1String(n));
    auto before = keysOf(store, kSection);

    // Removing "b" leaves "ab" whole.
    t.removeManual(QStringLiteral("b"));
    auto expected = before;
    expected.remove(QStringLiteral("ManualConnection_b"));
    expected.remove(QStringLiteral("ManualProvider_b"));
    expected[QStringLiteral("ManualConnections")] = QStringLiteral("Zug*#+ab*#+");
    EXPECT_EQ(keysOf(store, kSection), expected);

    // Refused renames touch nothing: own name in other case, a tail of another name, too long.
    before = keysOf(store, kSection);
    // renameManual refuses even the target's own name in other case, while saveManual takes it
    // when the old name is passed along. In the next line "b" is refused although that target was
    // removed above, since it is still the tail of "ab". The section is compared after all four
    // refusals, so none of them may have written part of a change.
    EXPECT_EQ(t.renameManual(QStringLiteral("ab"), QStringLiteral("AB")), Saved::Duplicate);
    EXPECT_EQ(t.renameManual(QStringLiteral("Zug"), QStringLiteral("b")), Saved::Duplicate);
    EXPECT_EQ(t.renameManual(QStringLiteral("Zug"), QString(31, u'x')), Saved::TooLong);
    EXPECT_EQ(t.renameIsdn(QStringLiteral("11"), QString(31, u'x')), Saved::TooLong);
    EXPECT_EQ(keysOf(store, kSection), before);

    // A rename carries both values over to the new name, sorted into the list.
    EXPECT_EQ(t.renameManual(QStringLiteral("Zug"), QStringLiteral("  bahn ")), Saved::Ok);
    // The blanks around "  bahn " are cut off before the keys are formed. The tariff "T-Zug" moves
    // along unchanged, and "bahn" comes after "ab" in the list, where "Zug" had stood before it.
    expected = before;
    expected.remove(QStringLiteral("ManualConnection_Zug"));
    expected.remove(QStringLiteral("ManualProvider_Zug"));
    expected[QStringLiteral("ManualConnection_bahn")] = QString();
    expected[QStringLiteral("ManualProvider_bahn")] = QStringLiteral("T-Zug");
    expected[QStringLiteral("ManualConnections")] = QStringLiteral("ab*#+bahn*#+");
    EXPECT_EQ(keysOf(store, kSection), expected);

    // ISDN: a rename stores the name alone (the empty one too); removal takes the whole number.
    EXPECT_EQ(t.renameIsdn(QStringLiteral("111"), QStringLiteral("   ")), Saved::Ok);
    // The three blanks are trimmed to an empty name, and renameIsdn stores it like that. saveIsdn
    // treats the same input differently: without recording it writes "(Nicht angegeben)", and with
    // recording it refuses.
    expected[QStringLiteral("ISDN2Target_111")] = QString();
    t.removeIsdn(QStringLiteral("11"));
    for (const char* family : {"ISDN2Connection_11", "ISDN2Target_11", "ISDN2Provider_11"})
        expected.remove(QLatin1String(family));
    expected[QStringLiteral("ISDN2Connections")] = QStringLiteral("111*#+");
    EXPECT_EQ(keysOf(store, kSection), expected);

    // Dial-up: an entry keeps its recording keys, a provider target loses all four.
    for (const QString& name : {QStringLiteral("Arcor"), tOnlineTarget()})
        for (const char* family : {"RASConnection_", "RASProvider_", "RASHandshakeTime_", "RASAlwaysStayOnline_"})
            store.save(kSection, QLatin1String(family) + name, QStringLiteral("1"));
    // A new snapshot is needed because the loop above added eight keys. removeDialUp gets nothing
    // but the name, so the name alone decides whether one key goes or all four. The phonebook
    // itself is not involved: TargetSettings was given only a store and a section.
    before = keysOf(store, kSection);
    t.removeDialUp(QStringLiteral("Arcor"));
    t.removeDialUp(tOnlineTarget());
    expected = before;
    expected.remove(QStringLiteral("RASAlwaysStayOnline_Arcor"));
    for (const char* family : {"RASConnection_", "RASProvider_", "RASHandshakeTime_", "RASAlwaysStayOnline_"})
        expected.remove(QLatin1String(family) + tOnlineTarget());
    EXPECT_EQ(keysOf(store, kSection), expected);

    // The last one gone: the list is the empty string.
    t.removeManual(QStringLiteral("ab"));
    t.removeManual(QStringLiteral("bahn"));
    // The default "absent" tells an empty list from a missing key: the key has to stay, with
    // nothing in it.
    EXPECT_EQ(store.get(kSection, QStringLiteral("ManualConnections"), QStringLiteral("absent")), QString());
    EXPECT_TRUE(t.manualRows().empty());
}

TEST(TargetSettings, RenamingWithThirtyTargetsKeepsAllSorted)
{
    settings::SettingsStore store(iniPath("thirty.ini"));
    TargetSettings t(store, kSection);
    // Zero padding gives "Ziel 00" to "Ziel 29", so character order and number order agree. Thirty
    // is the most the window lets a user have, and a rename in a full list must still pass because
    // it leaves the count as it was.
    for (int i = 0; i < 30; ++i)
        ASSERT_EQ(t.saveManual(QStringLiteral("Ziel %1").arg(i, 2, 10, QLatin1Char('0')), noTariffChoice(), {}), Saved::Ok);
    ASSERT_EQ(t.renameManual(QStringLiteral("Ziel 00"), QStringLiteral("Anfang")), Saved::Ok);
    const QStringList names = t.manualNames();
    EXPECT_EQ(names.size(), 30);
    EXPECT_EQ(names.first(), QStringLiteral("Anfang"));
    // Comparing the list with its own sorted copy proves the order without spelling out thirty
    // names; the size check before it makes sure none got lost.
    EXPECT_EQ(names, sortedByCode(names));
}

// The cases run in order on one store, so each accepted one changes what the next one meets. "AB"
// is refused as a new target because "ab" exists, but "Ab" passes when "ab" is given as the old
// name, since a target does not collide with itself. "a" passes because only a tail counts as a
// duplicate and not a beginning.
TEST(TargetSettings, ManualDialogSaves)
{
    settings::SettingsStore store(iniPath("manualdlg.ini"));
    TargetSettings t(store, kSection);
    ASSERT_EQ(t.saveManual(QStringLiteral("ab"), QStringLiteral("Arcor"), {}), Saved::Ok);
    const struct { const char* typed; const char* old; Saved result; } cases[] = {
        {"   ", "", Saved::Empty},
        {"b", "", Saved::Duplicate},    // the tail of "ab"
        {"AB", "", Saved::Duplicate},
        {"a", "", Saved::Ok},           // a leading part is another name
        {"Ab", "ab", Saved::Ok},        // the edited target itself, in other case
    };
    for (const auto& c : cases)
        EXPECT_EQ(t.saveManual(QLatin1String(c.typed), noTariffChoice(), QLatin1String(c.old)), c.result) << c.typed;
    // The edited target took the new spelling, and "(Keiner)" is stored as no tariff.
    EXPECT_EQ(store.get(kSection, QStringLiteral("ManualConnections")), QStringLiteral("Ab*#+a*#+"));
    // The spelling has to be checked in the map: the store finds keys without regard to case, so
    // store.get would answer for "ab" as well as for "Ab".
    const auto keys = keysOf(store, kSection);
    EXPECT_TRUE(keys.contains(QStringLiteral("ManualConnection_Ab")));
    EXPECT_FALSE(keys.contains(QStringLiteral("ManualConnection_ab")));
    EXPECT_EQ(keys.value(QStringLiteral("ManualProvider_Ab"), QStringLiteral("?")), QString());
    // Umlauts sort after all plain letters.
    ASSERT_EQ(t.saveManual(QStringLiteral("Ärger"), noTariffChoice(), {}), Saved::Ok);
    ASSERT_EQ(t.saveManual(QStringLiteral("zeta"), noTariffChoice(), {}), Saved::Ok);
    // Plain character codes decide: "A" is 0x41, "a" 0x61, "z" 0x7A and "Ä" 0xC4, so "Ab" comes
    // before "a" and "Ärger" comes last.
    EXPECT_EQ(t.manualNames(), (QStringList{QStringLiteral("Ab"), QStringLiteral("a"), QStringLiteral("zeta"),
                                            QStringLiteral("Ärger")}));
}

// Takes one number through three saves: not recorded without a name, recorded without a name,
// recorded with a name. Only the tariff is stored beforehand, so it shows which saves leave it
// alone and which one clears it.
TEST(TargetSettings, IsdnDialogSaves)
{
    settings::SettingsStore store(iniPath("isdndlg.ini"));
    TargetSettings t(store, kSection);
    const QString n = QStringLiteral("0301234");
    store.save(kSection, QStringLiteral("ISDN2Provider_") + n, QStringLiteral("Arcor"));
    // Not recorded without a name: "(Nicht angegeben)", the tariff stays.
    EXPECT_EQ(t.saveIsdn(n, QStringLiteral("  "), false, QStringLiteral("Teuer")), Saved::Ok);
    // The call passed "Teuer", yet "Arcor" has to remain: with recording off the tariff argument
    // is ignored, and the old tariff is there again when recording is switched back on.
    EXPECT_EQ(store.get(kSection, QStringLiteral("ISDN2Connection_") + n), QStringLiteral("Don't record"));
    EXPECT_EQ(store.get(kSection, QStringLiteral("ISDN2Target_") + n), QStringLiteral("(Nicht angegeben)"));
    EXPECT_EQ(store.get(kSection, QStringLiteral("ISDN2Provider_") + n), QStringLiteral("Arcor"));
    // Recording needs a name; then "(Keiner)" clears the tariff.
    const auto before = keysOf(store, kSection);
    // The refusal must come before anything is written. The snapshot would show a half-done save,
    // for example one that had already set the number to recorded.
    EXPECT_EQ(t.saveIsdn(n, QString(), true, QStringLiteral("Arcor")), Saved::Empty);
    EXPECT_EQ(keysOf(store, kSection), before);
    EXPECT_EQ(t.saveIsdn(n, QStringLiteral(" Büro "), true, noTariffChoice()), Saved::Ok);
    // An empty value stands for "recorded". Without the default "?" a missing key would look the
    // same.
    EXPECT_EQ(store.get(kSection, QStringLiteral("ISDN2Connection_") + n, QStringLiteral("?")), QString());
    EXPECT_EQ(store.get(kSection, QStringLiteral("ISDN2Target_") + n), QStringLiteral("Büro"));
    EXPECT_EQ(store.get(kSection, QStringLiteral("ISDN2Provider_") + n, QStringLiteral("?")), QString());
}

// fileNameRefusal returns a text when it refuses a name and an empty string when it accepts it.
// One dot inside a name passes, two in a row do not, wherever they stand; slashes of both kinds
// and control characters such as tab and line break are refused too.
TEST(TargetSettings, FileNameRefusal)
{
    const struct { const char* name; bool refused; } cases[] = {
        {"Büro DSL", false}, {"a.b", false}, {"a/b", true}, {"a\\b", true}, {"..", true}, {"x..y", true},
        {"tab\there", true}, {"line\nbreak", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(!fileNameRefusal(QString::fromUtf8(c.name)).isEmpty(), c.refused) << c.name;
}

namespace {

// The real main window with a scripted phonebook and a box standing for the counter.
struct TargetsRig {
    sys::ScriptedMessageBoxService boxes;
    // The file is removed while this member is initialised, just before the store opens it. Every
    // rig uses the same file name, so without that a test would start with the targets the one
    // before it had left.
    settings::SettingsStore store{freshTargetsIni("targets-window.ini")};
    sys::ManualClock clock;
    sys::RecordingProcessLauncher launcher;
    ras::FakeRasBackend ras;
    // Takes the counter's place: the window is given its handle below, and what the window sends
    // ends up in `received`.
    ipc::MessageLinker counter;
    // The commands in the order they came, as "COMMAND" or "COMMAND|parameter". Tests clear it
    // between steps so that each comparison covers just one action.
    QStringList received;
    LogOnValues values;
    // Declared last and so destroyed first: the window holds a pointer to `ras`, which has to
    // outlive it.
    std::unique_ptr<frmVNMain> window;

    // The order matters. The counter listens before its handle is passed on, and the phonebook and
    // the settings are filled before the window loads. The click on "tlVerbindungsziele" comes
    // last and opens the area with these data in place.
    TargetsRig()
    {
        // An ASSERT cannot be used in a constructor because it returns, so a failed listen is only
        // recorded here and the construction goes on.
        EXPECT_TRUE(counter.listen());
        QObject::connect(&counter, &ipc::MessageLinker::commandReceived,
                         [this](const QString& c, const QString& p) { received << (p.isEmpty() ? c : c + u'|' + p); });
        ras.addEntry(QStringLiteral("Arcor DSL"));
        ras.addEntry(QStringLiteral("Büro \"ISDN\""));
        const QString ph = QStringLiteral("Phonebook");
        store.save(ph, QStringLiteral("RASConnection_Arcor DSL"), QString());
        store.save(ph, QStringLiteral("RASProvider_Arcor DSL"), QStringLiteral("Arcor"));
        // A provider target is listed because of this non-empty value. It makes the third row of
        // the dial-up list, after the two phonebook entries.
        store.save(ph, QStringLiteral("RASConnection_T-Online über die T-Online-Software"), QStringLiteral("Don't record"));
        store.save(ph, QStringLiteral("ISDN2Connections"), QStringLiteral("0301234*#+"));
        store.save(ph, QStringLiteral("ISDN2Target_0301234"), QStringLiteral("Büro"));
        store.save(ph, QStringLiteral("ManualConnections"), QStringLiteral("Handy*#+b*#+"));
        for (const char* n : {"Handy", "b"}) {
            store.save(ph, QStringLiteral("ManualConnection_") + QLatin1String(n), QString());
            store.save(ph, QStringLiteral("ManualProvider_") + QLatin1String(n), QString());
        }
        session::SessionInfo s;
        s.benutzername = QStringLiteral("Administrator");
        values = LogOnValues::fromSession(s, store, QStringLiteral("/opt/vantrel"), clock.now());
        MainWindowServices services{store, clock, boxes, launcher};
        services.ras = &ras;
        window = std::make_unique<frmVNMain>(values, services, nullptr, counter.handle());
        window->load();
        window->resize(900, 600);
        // A child widget counts as visible only when all its parents are shown, so the isVisible
        // checks on the lists need the window itself to be up.
        window->show();
        window->tools().click(QStringLiteral("bdHauptbereiche"), QStringLiteral("tlVerbindungsziele"));
    }
    // Dereferences the form without a check, which holds because the constructor has opened the
    // area. After a change to another area and back, call it again instead of keeping the old
    // reference.
    frmVerbindungsziele& area() { return *window->frmVerbindungszieleForm(); }
    // Makes the row the current one, which the tools then act on. Exactly one match is required,
    // so a missing or doubled name is reported here and not as a wrong result of the next click.
    void select(QTreeWidget* list, const QString& name)
    {
        const auto items = list->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << name.toStdString();
        list->setCurrentItem(items.first());
    }
    // Pending events are delivered first so that the picture shows the latest state. The image is
    // for looking at only: the test checks that it was saved, not what is in it.
    void screenshot(QWidget* w, const char* name)
    {
        QDir().mkpath(test::outputDir());
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(w->grab().save(test::outputDir() + QLatin1Char('/') + QLatin1String(name)));
    }
};

// Call it before the click on the remove tool, because that click does not return until the dialog
// is closed. The cast makes sure that the dialog being confirmed is the deletion warning and not
// some other modal window.
void confirmDeletion()
{
    whenModal([](QWidget* modal) {
        auto* dialog = qobject_cast<connlist::frmLoeschbestaetigung*>(modal);
        ASSERT_TRUE(dialog);
        dialog->Command1->click();
    });
}

} // namespace

TEST(TargetsArea, ListsToolsAndStatusPerTab)
{
    TargetsRig rig;
    ASSERT_TRUE(rig.window->frmVerbindungszieleForm());
    frmVerbindungsziele& a = rig.area();
    EXPECT_EQ(a.Liste->topLevelItemCount(), 3);   // two entries and the T-Online target
    EXPECT_EQ(a.Liste->topLevelItem(2)->text(1), QStringLiteral("(Nicht aufzeichnen)"));
    // The text follows the number of rows shown and has three forms in these tests: "3
    // Verbindungsziele", "1 Verbindungsziel" and, for an empty list, "Keine Verbindungsziele
    // vorhanden".
    EXPECT_EQ(rig.window->statusText(), QStringLiteral("3 Verbindungsziele"));
    EXPECT_TRUE(rig.window->tools().isEnabled(QStringLiteral("tlVerbindenToolbar")));
    rig.screenshot(rig.window.get(), "targets_area_ras.png");

    // A click on a tab selects its list through the main window's tool.
    a.regVerbindungsziele->tabBarClicked(1);
    // Calling tabBarClicked only emits the signal and moves no tab, so the change of list comes
    // from the code connected to it. Index 0 is the dial-up list, 1 ISDN and 2 the manual targets.
    EXPECT_EQ(rig.window->targetCommandHost().aktiveListe(), QStringLiteral("ISDN"));
    EXPECT_EQ(rig.window->statusText(), QStringLiteral("1 Verbindungsziel"));
    EXPECT_TRUE(a.ListeISDN->isVisible());
    EXPECT_FALSE(a.Liste->isVisible());
    a.regVerbindungsziele->tabBarClicked(2);
    EXPECT_EQ(rig.window->targetCommandHost().aktiveListe(), QStringLiteral("Manuell"));
    EXPECT_EQ(rig.window->statusText(), QStringLiteral("2 Verbindungsziele"));
    rig.screenshot(rig.window.get(), "targets_area_manuell.png");
    // The enabled connect tool acts on the first row until the user picks another.
    ASSERT_TRUE(rig.window->tools().isEnabled(QStringLiteral("tlVerbindenToolbar")));
    rig.window->tools().click(QStringLiteral("bdToolbarMain"), QStringLiteral("tlVerbindenToolbar"));
    // The name is read from the list instead of being written out, because the order of the rows
    // need not be that of the stored list: the store has "Handy" before "b".
    EXPECT_EQ(rig.received, QStringList{QStringLiteral("MANUELLE_VERBINDUNGSAUFZEICHNUNG|")
                                        + a.ListeManuell->topLevelItem(0)->text(0)});

    // The shown list is remembered and selected again.
    rig.window->tools().click(QStringLiteral("bdHauptbereiche"), QStringLiteral("tlBudgets"));
    EXPECT_EQ(rig.store.get(QStringLiteral("CurrentSettings"), QStringLiteral("ConnectionsArea")), QStringLiteral("Manuell"));
    rig.window->tools().click(QStringLiteral("bdHauptbereiche"), QStringLiteral("tlVerbindungsziele"));
    EXPECT_EQ(rig.window->targetCommandHost().aktiveListe(), QStringLiteral("Manuell"));
    // The selected tab and the active list are separate states; after the return to the area both
    // have to point to the manual targets.
    EXPECT_EQ(rig.area().regVerbindungsziele->currentIndex(), 2);
}

TEST(TargetsArea, RenameRemoveAndTheCounterCommands)
{
    TargetsRig rig;
    frmVerbindungsziele& a = rig.area();
    a.regVerbindungsziele->tabBarClicked(2);
    // In place: a duplicate is refused with its message, a new name goes to the counter.
    QTreeWidgetItem* handy = a.ListeManuell->findItems(QStringLiteral("Handy"), Qt::MatchExactly).first();
    // Setting the text of an item raises the same change signal as an edit typed in place, so no
    // editor is needed. "B" collides with "b" because names are compared without regard to case.
    handy->setText(0, QStringLiteral("B"));
    // Exactly one box: putting the old name back changes the item once more, and that change must
    // not be taken for another rename with a message of its own.
    ASSERT_EQ(rig.boxes.shown.size(), 1);
    EXPECT_TRUE(rig.boxes.shown[0].text.startsWith(QStringLiteral("Ein Verbindungsziel mit dem Namen \"B\"")));
    EXPECT_EQ(handy->text(0), QStringLiteral("Handy"));
    EXPECT_TRUE(rig.received.isEmpty());
    handy->setText(0, QStringLiteral(" Telefon "));
    EXPECT_EQ(handy->text(0), QStringLiteral("Telefon"));
    EXPECT_EQ(rig.received, QStringList{QStringLiteral("VERBINDUNGSZIELE_MANUELL_AKTUALISIEREN")});
    // The stored list is in character order, so "Telefon" comes before "b": "T" is 0x54 and "b" is
    // 0x62.
    EXPECT_EQ(rig.store.get(QStringLiteral("Phonebook"), QStringLiteral("ManualConnections")), QStringLiteral("Telefon*#+b*#+"));

    // Delete key on the manual list: confirmed removal, refill, command.
    rig.received.clear();
    rig.select(a.ListeManuell, QStringLiteral("b"));
    confirmDeletion();
    rig.window->tools().click(QStringLiteral("bdToolbarMain"), QStringLiteral("tlEntfernen"));
    EXPECT_EQ(a.ListeManuell->topLevelItemCount(), 1);
    EXPECT_EQ(rig.received, QStringList{QStringLiteral("VERBINDUNGSZIELE_MANUELL_AKTUALISIEREN")});

    // ISDN removal tells the counter nothing.
    rig.received.clear();
    a.regVerbindungsziele->tabBarClicked(1);
    rig.select(a.ListeISDN, QStringLiteral("Büro"));
    confirmDeletion();
    rig.window->tools().click(QStringLiteral("bdToolbarMain"), QStringLiteral("tlEntfernen"));
    // The only ISDN target is gone. The status text and the remove tool have to follow at once,
    // since there is no row left to act on.
    EXPECT_EQ(a.ListeISDN->topLevelItemCount(), 0);
    EXPECT_EQ(rig.window->statusText(), QStringLiteral("Keine Verbindungsziele vorhanden"));
    EXPECT_FALSE(rig.window->tools().isEnabled(QStringLiteral("tlEntfernen")));
    EXPECT_TRUE(rig.received.isEmpty());

    // A phonebook entry goes from the phonebook (its name as one value); the counter rebuilds its menus.
    a.regVerbindungsziele->tabBarClicked(0);
    rig.select(a.Liste, QStringLiteral("Büro \"ISDN\""));
    confirmDeletion();
    rig.window->tools().click(QStringLiteral("bdToolbarMain"), QStringLiteral("tlEntfernen"));
    EXPECT_EQ(rig.ras.callsOf(ras::FakeRasBackend::Op::DeleteEntry).size(), 1);
    EXPECT_EQ(rig.ras.callsOf(ras::FakeRasBackend::Op::DeleteEntry).first().argument, QStringLiteral("Büro \"ISDN\""));
    // "Arcor DSL" and the T-Online target are left; the latter comes from the settings and does
    // not depend on the phonebook.
    EXPECT_EQ(a.Liste->topLevelItemCount(), 2);
    EXPECT_EQ(rig.received, QStringList{QStringLiteral("VERBINDUNGSZIELE_RAS_AKTUALISIEREN")});

    // The counter's own refresh while the area is shown refills the manual list.
    rig.store.save(QStringLiteral("Phonebook"), QStringLiteral("ManualConnections"), QStringLiteral("Neu*#+Telefon*#+"));
    rig.window->listeManuellAktualisieren();
    // Only "Telefon" was left after the removals, so two rows show that the list was read again.
    // "Neu" has no keys of its own here: its place in ManualConnections is enough for a row.
    EXPECT_EQ(a.ListeManuell->topLevelItemCount(), 2);
}

TEST(TargetsArea, ManualAndIsdnDialogs)
{
    TargetsRig rig;
    frmVerbindungsziele& a = rig.area();
    a.regVerbindungsziele->tabBarClicked(2);
    // New target through the add tool: an empty name is refused first.
    bool shot = false;
    // The step captures locals by reference, which works because the click on the add tool below
    // returns only when the dialog has closed.
    whenModal([&](QWidget* modal) {
        auto* d = qobject_cast<frmVerbindungszielManuell*>(modal);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Neues Verbindungsziel hinzufügen"));
        EXPECT_EQ(d->cmbProvider->currentText(), QStringLiteral("(Keiner)"));
        // The name is still empty at this press, so the dialog has to stay open for the lines that
        // follow. The message goes to the scripted box service, where the test finds it
        // afterwards.
        d->Command2->click();
        d->txtVerbName->setText(QStringLiteral("Hotel WLAN"));
        rig.screenshot(d, "targets_dialog_manuell.png");
        shot = true;
        d->Command2->click();
    });
    rig.window->tools().click(QStringLiteral("bdToolbarMain"), QStringLiteral("tlHinzufuegen"));
    // If the dialog had not opened, the expectations inside the step would have been skipped
    // without a failure. The flag catches that.
    EXPECT_TRUE(shot);
    EXPECT_TRUE(std::any_of(rig.boxes.shown.begin(), rig.boxes.shown.end(), [](const auto& box) {
        return box.text == QStringLiteral("Geben Sie einen Namen für das Verbindungsziel an.");
    }));
    EXPECT_EQ(a.ListeManuell->topLevelItemCount(), 3);
    EXPECT_EQ(rig.received, QStringList{QStringLiteral("VERBINDUNGSZIELE_MANUELL_AKTUALISIEREN")});

    // The 31st target cannot be added.
    QStringList names;
    for (int i = 0; i < 30; ++i)
        names << QStringLiteral("Z%1").arg(i);
    rig.store.save(QStringLiteral("Phonebook"), QStringLiteral("ManualConnections"), settings::joinList(names));
    a.ListeManuellAktualisieren();
    rig.boxes.shown.clear();
    // No step is armed for this click on purpose: the refusal has to come before a dialog opens,
    // and an opened dialog would block the test here. The 30 names were written to the store and
    // read into the list first, so the area starts from a full list.
    rig.window->tools().click(QStringLiteral("bdToolbarMain"), QStringLiteral("tlHinzufuegen"));
    ASSERT_FALSE(rig.boxes.shown.isEmpty());
    EXPECT_TRUE(rig.boxes.shown[0].text.startsWith(QStringLiteral("Ihre Verbindungsziele können nicht mehr als 30")));

    // The ISDN dialog opens on the selected number; "not recorded" keeps the tariff.
    a.regVerbindungsziele->tabBarClicked(1);
    rig.select(a.ListeISDN, QStringLiteral("Büro"));
    shot = false;
    whenModal([&](QWidget* modal) {
        auto* d = qobject_cast<frmVerbindungszielISDN*>(modal);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->txtHelp->text(), QStringLiteral("Geben Sie eine Bezeichnung für das Verbindungsziel und den Tarif für "
                                                     "ISDN-Verbindungen mit der Rufnummer 0301234 an."));
        EXPECT_EQ(d->txtVerbName->text(), QStringLiteral("Büro"));
        d->optNichtAufzeichnen->click();
        // The tariff box has to be disabled as soon as the option is clicked and not only on
        // saving, in line with saveIsdn, which ignores the tariff when recording is off.
        EXPECT_FALSE(d->cmbProvider->isEnabled());
        rig.screenshot(d, "targets_dialog_isdn.png");
        shot = true;
        d->Command2->click();
    });
    rig.window->tools().click(QStringLiteral("bdToolbarMain"), QStringLiteral("tlBearbeiten"));
    EXPECT_TRUE(shot);
    EXPECT_EQ(a.ListeISDN->topLevelItem(0)->text(2), QStringLiteral("(Nicht aufzeichnen)"));
    EXPECT_EQ(rig.store.get(QStringLiteral("Phonebook"), QStringLiteral("ISDN2Connection_0301234")),
              QStringLiteral("Don't record"));
}

TEST(TargetsArea, DialUpAddPropertiesAndProviderTargets)
{
    using Op = ras::FakeRasBackend::Op;
    TargetsRig rig;
    frmVerbindungsziele& a = rig.area();
    // Add: the system's entry editor for a new entry (here none can be started: the
    // user is told), then the list is read again and the counter rebuilds its menus.
    rig.window->tools().click(QStringLiteral("bdToolbarMain"), QStringLiteral("tlHinzufuegen"));
    ASSERT_EQ(rig.ras.callsOf(Op::EntryEditor).size(), 1);
    // An empty argument asks the editor for a new entry; the properties tool further down passes
    // the name of the selected one.
    EXPECT_EQ(rig.ras.callsOf(Op::EntryEditor).first().argument, QString());
    // The counter's answer refreshes the start page at once; this fixture has no
    // connection database for it, so only the editor's box counts here.
    ASSERT_FALSE(rig.boxes.shown.isEmpty());
    EXPECT_TRUE(std::any_of(rig.boxes.shown.begin(), rig.boxes.shown.end(), [](const auto& box) {
        return box.text.startsWith(QStringLiteral("Die Verbindungseinstellungen des Systems"));
    }));
    // The command goes out although the editor could not be started: the area refreshes the list
    // and tells the counter after the attempt, whatever came of it.
    EXPECT_EQ(rig.received, QStringList{QStringLiteral("VERBINDUNGSZIELE_RAS_AKTUALISIEREN")});

    // System properties: the entry's editor; the provider software only explains.
    rig.received.clear();
    rig.select(a.Liste, QStringLiteral("Arcor DSL"));
    rig.window->tools().click(QStringLiteral("bdToolbarMain"), QStringLiteral("tlEigenschaftenToolbar"));
    ASSERT_EQ(rig.ras.callsOf(Op::EntryEditor).size(), 2);
    EXPECT_EQ(rig.ras.callsOf(Op::EntryEditor).last().argument, QStringLiteral("Arcor DSL"));
    rig.select(a.Liste, tOnlineTarget());
    // Drops the boxes of the two earlier editor calls, so that the count of one and the index 0
    // below refer to this click alone.
    rig.boxes.shown.clear();
    rig.window->tools().click(QStringLiteral("bdToolbarMain"), QStringLiteral("tlEigenschaftenToolbar"));
    EXPECT_EQ(rig.ras.callsOf(Op::EntryEditor).size(), 2);
    ASSERT_EQ(rig.boxes.shown.size(), 1);
    EXPECT_TRUE(rig.boxes.shown[0].text.startsWith(
        QStringLiteral("Die Eigenschaften für das Verbindungsziel \"T-Online über die T-Online-Software\" können nur")));
    // Covers both clicks on the properties tool, as the list was last cleared before the first of
    // them. Opening the editor for an existing entry sends nothing, unlike adding one.
    EXPECT_TRUE(rig.received.isEmpty());

    // Removing the provider target deletes its keys, never a phonebook entry.
    QString text;
    // Does the work of confirmDeletion but also copies the warning text, which has to be read
    // before the button closes the dialog.
    whenModal([&text](QWidget* modal) {
        auto* dialog = qobject_cast<connlist::frmLoeschbestaetigung*>(modal);
        ASSERT_TRUE(dialog);
        text = dialog->lblWarnhinweis->text();
        dialog->Command1->click();
    });
    // Acts on the T-Online target, which is still the current row from the properties step.
    rig.window->tools().click(QStringLiteral("bdToolbarMain"), QStringLiteral("tlEntfernen"));
    EXPECT_TRUE(text.startsWith(QStringLiteral("Das Verbindungsziel \"T-Online über die T-Online-Software\" und seine "
                                               "Tarifeinstellungen werden aus Vantrel gelöscht.")));
    EXPECT_TRUE(rig.ras.callsOf(Op::DeleteEntry).isEmpty());
    // The key held "Don't record", so getting the default "99" back proves that it was deleted and
    // not just emptied.
    EXPECT_EQ(rig.store.get(QStringLiteral("Phonebook"), QStringLiteral("RASConnection_") + tOnlineTarget(),
                            QStringLiteral("99")),
              QStringLiteral("99"));
    EXPECT_EQ(a.Liste->topLevelItemCount(), 2);
    EXPECT_EQ(rig.received, QStringList{QStringLiteral("VERBINDUNGSZIELE_RAS_AKTUALISIEREN")});
}

TEST(TargetsArea, ManualDialogInEditModeTakesTheRow)
{
    TargetsRig rig;
    frmVerbindungsziele& a = rig.area();
    a.regVerbindungsziele->tabBarClicked(2);
    rig.select(a.ListeManuell, QStringLiteral("Handy"));
    // The row's "(Noch nicht festgelegt)" is no tariff: "(Keiner)"; the same name in
    // other case passes and takes the new spelling.
    bool seen = false;
    whenModal([&](QWidget* modal) {
        auto* d = qobject_cast<frmVerbindungszielManuell*>(modal);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Verbindungsziel bearbeiten"));
        EXPECT_EQ(d->txtVerbName->text(), QStringLiteral("Handy"));
        EXPECT_EQ(d->cmbProvider->currentText(), QStringLiteral("(Keiner)"));
        d->txtVerbName->setText(QStringLiteral("HANDY"));
        seen = true;
        d->Command2->click();
    });
    rig.window->tools().click(QStringLiteral("bdToolbarMain"), QStringLiteral("tlBearbeiten"));
    EXPECT_TRUE(seen);
    EXPECT_EQ(rig.store.get(QStringLiteral("Phonebook"), QStringLiteral("ManualConnections")), QStringLiteral("HANDY*#+b*#+"));
    EXPECT_TRUE(keysOf(rig.store, QStringLiteral("Phonebook")).contains(QStringLiteral("ManualConnection_HANDY")));
    // The store has HANDY before b, by character code, but the list shows "b" first: rows are
    // ordered without regard to case, so a row number must not be used as an index into the stored
    // list.
    EXPECT_EQ(a.ListeManuell->topLevelItem(0)->text(0), QStringLiteral("b"));
    EXPECT_EQ(rig.received, QStringList{QStringLiteral("VERBINDUNGSZIELE_MANUELL_AKTUALISIEREN")});
}
