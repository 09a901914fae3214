// The dialer-warning options dialog: its settings, the exception list and its
// label edit, OK and cancel, the simulation, and the ISDN card test while loading
// (with the real VNCAPI against its replay transport).
#include "options/CapiProbe.h"
#include "options/frmDialerWarnungOpt.h"
#include "shell/LogOnValues.h"

#include "settings/SettingsStore.h"
#include "sys/MessageBoxService.h"
#include "sys/ProcessLauncher.h"
#include "TestEnv.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryFile>
#include <QWindow>
#include <QTest>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::app;

namespace {

// Host double for the dialog: each override appends a short text to one list, with its argument
// after a colon where it has one. The tests can therefore check which calls came and in what
// order, without a counter or a help viewer running.
class FakeDialerHost : public DialerWarningHost {
public:
    QStringList calls;
    // What the next probeCapi returns. Left unset it is nullopt, the case of a probe that brought
    // no text at all.
    std::optional<QString> capiAnswer;
    void sendToCounter(const QString& command) override { calls << QStringLiteral("send:") + command; }
    void startPageRefresh() override { calls << QStringLiteral("refresh"); }
    std::optional<QString> probeCapi() override
    {
        calls << QStringLiteral("probe");
        return capiAnswer;
    }
    void openHelp(const QString& topic) override { calls << QStringLiteral("help:") + topic; }
};

// Everything one dialog needs, built fresh for each case. The dialog is declared last, so it is
// destroyed before the host, store, boxes and values it was constructed with; keep that order when
// adding members.
struct DialogRig {
    settings::SettingsStore store{test::homeDir() + QStringLiteral("/dialer.ini")};
    sys::ScriptedMessageBoxService boxes;
    FakeDialerHost host;
    LogOnValues values;
    std::unique_ptr<frmDialerWarnungOpt> dialog;

    explicit DialogRig(std::initializer_list<std::pair<const char*, const char*>> options = {})
    {
        values.sSectionOptions = QStringLiteral("Eva_Options");
        // Several rigs in one test open the same dialer.ini, so values an earlier rig stored would
        // still be there. Deleting the keys first makes an option left out of the list really
        // missing, which is how the defaults are tested.
        for (const char* key : {"DialerWarning", "DialerWarningWhitelist", "CheckISDNCAPI"})
            store.deleteKey(values.sSectionOptions, QLatin1String(key));
        for (const auto& [key, value] : options)
            store.save(values.sSectionOptions, QLatin1String(key), QString::fromUtf8(value));
    }
    // Builds the dialog and shows it only if its own load() agrees. False means either that the
    // dialog declined to open, which the ISDN card test relies on, or that its window was not
    // exposed within 20 seconds.
    bool load()
    {
        dialog = std::make_unique<frmDialerWarnungOpt>(host, store, boxes, values);
        if (!dialog->load())
            return false;
        dialog->show();   // clicks reach shown buttons only
        // windowHandle() is null until the native window exists, so it is checked before
        // isExposed() is asked.
        return test::serveUntil([&] { return dialog->windowHandle() && dialog->windowHandle()->isExposed(); }, 20000);
    }
    // A missing key reads as "-", which keeps "never stored" apart from "stored as an empty text".
    // The tests for OK with an empty list and for cancelling depend on that difference.
    QString get(const char* key) const { return store.get(values.sSectionOptions, QLatin1String(key), QStringLiteral("-")); }
    // The name is decoded as UTF-8 because of names such as "cmdHinzufügen"; a Latin-1 conversion
    // would not find that button.
    QPushButton* button(const char* name) const { return dialog->button(QString::fromUtf8(name)); }
};

} // namespace

TEST(DialerWarningOptions, StoredValuesAsTheDialogReadsThem)
{
    // One row: the stored options and what DialerWarningValues::read must make of them.
    struct Case {
        std::initializer_list<std::pair<const char*, const char*>> options;
        bool warningOn;
        QStringList exceptions;
        bool isdnOn;
    };
    // Both switches are on when the key is missing or "1", and off for the other values tried
    // here, "2" and "99" included. In the whitelist each small x ends an entry:
    // "09002*x0900274747x" gives two, "0900274747" without an x gives none, and "0900xx0901x"
    // gives an empty entry between the two numbers.
    const Case cases[] = {
        {{}, true, {}, true},
        {{{"DialerWarning", "1"}, {"CheckISDNCAPI", "1"}}, true, {}, true},
        {{{"DialerWarning", "0"}, {"CheckISDNCAPI", "0"}}, false, {}, false},
        {{{"DialerWarning", "2"}, {"CheckISDNCAPI", "99"}}, false, {}, false},
        {{{"DialerWarningWhitelist", "09002*x0900274747x"}}, true, {"09002*", "0900274747"}, true},
        {{{"DialerWarningWhitelist", "0900274747"}}, true, {}, true},     // no finished entry
        {{{"DialerWarningWhitelist", "0900xx0901x"}}, true, {"0900", "", "0901"}, true},
    };
    for (const Case& c : cases) {
        DialogRig rig(c.options);
        // Reads straight from the store; no dialog is created in this test.
        const DialerWarningValues v = DialerWarningValues::read(rig.store, rig.values.sSectionOptions);
        EXPECT_EQ(v.warningOn, c.warningOn);
        EXPECT_EQ(v.exceptions, c.exceptions);
        EXPECT_EQ(v.isdnMonitoringOn, c.isdnOn);
    }
}

TEST(DialerWarningOptions, LoadShowsTheStoredStateAndOkStoresItAndTellsTheCounter)
{
    // CheckISDNCAPI is left out, so it reads as on and loading does not probe the card.
    DialogRig rig({{"DialerWarning", "0"}, {"DialerWarningWhitelist", "09002*x0900274747x"}});
    ASSERT_TRUE(rig.load());
    EXPECT_TRUE(rig.host.calls.isEmpty());   // ISDN monitoring on: no card test
    EXPECT_FALSE(rig.dialog->fWarnungAktiv());
    EXPECT_EQ(rig.dialog->exceptions(), QStringList({"09002*", "0900274747"}));
    // isHidden() tells whether the widget itself was hidden, whatever the state of its parents.
    // The "no entries" picture must give way as soon as the list has a row.
    EXPECT_TRUE(rig.dialog->picNoEntriesHost()->isHidden());
    // With the warning off the exceptions are still listed, but the list and its buttons are
    // locked until the toggle is clicked.
    EXPECT_FALSE(rig.dialog->lvwAusnahmen()->isEnabled());
    EXPECT_FALSE(rig.button("cmdSimulieren")->isEnabled());
    EXPECT_FALSE(rig.button("cmdEntfernen")->isEnabled());
    EXPECT_EQ(rig.button("cmdWarningToggle")->text(), QStringLiteral("0900-Überwachung aktivieren"));
    EXPECT_EQ(rig.dialog->lblWarningStatus()->text(),
              QStringLiteral("Die 0900-Überwachung ist momentan deaktiviert. Sie werden nicht vor 0900-Wählversuchen gewarnt!"));

    // The toggle changes only the dialog's state and the button texts; the store still holds "0"
    // until OK, as checked below.
    QTest::mouseClick(rig.button("cmdWarningToggle"), Qt::LeftButton);
    EXPECT_TRUE(rig.dialog->fWarnungAktiv());
    EXPECT_TRUE(rig.button("cmdEntfernen")->isEnabled());
    EXPECT_EQ(rig.button("cmdWarningToggle")->text(), QStringLiteral("0900-Überwachung abschalten"));
    // Remove one, nothing stored before OK.
    rig.dialog->lvwAusnahmen()->setCurrentRow(0);
    QTest::mouseClick(rig.button("cmdEntfernen"), Qt::LeftButton);
    EXPECT_EQ(rig.get("DialerWarning"), QStringLiteral("0"));
    QTest::mouseClick(rig.button("OKButton"), Qt::LeftButton);
    EXPECT_EQ(rig.get("DialerWarning"), QStringLiteral("1"));
    // The remaining entry is written with its closing x. Without it, reading the list again would
    // drop the entry as unfinished.
    EXPECT_EQ(rig.get("DialerWarningWhitelist"), QStringLiteral("0900274747x"));
    // The whole list is compared, so the refresh must come before the command to the counter and
    // nothing else may be called.
    EXPECT_EQ(rig.host.calls, QStringList({"refresh", "send:ÜBERWACHUNGSARTEN_AKTUALISIEREN"}));
    EXPECT_EQ(rig.dialog->result(), QDialog::Accepted);

    // The last entry removed, warning off: OK stores "0" and the empty list.
    DialogRig empty({{"DialerWarningWhitelist", "0900x"}});
    ASSERT_TRUE(empty.load());
    empty.dialog->lvwAusnahmen()->setCurrentRow(0);
    QTest::mouseClick(empty.button("cmdEntfernen"), Qt::LeftButton);
    EXPECT_FALSE(empty.dialog->picNoEntriesHost()->isHidden());
    // With no row left there is nothing to edit.
    EXPECT_FALSE(empty.button("cmdBearbeiten")->isEnabled());
    QTest::mouseClick(empty.button("cmdWarningToggle"), Qt::LeftButton);
    QTest::mouseClick(empty.button("OKButton"), Qt::LeftButton);
    EXPECT_EQ(empty.get("DialerWarning"), QStringLiteral("0"));
    // An empty text, not "-": the key was written, so the emptied list really replaced "0900x".
    EXPECT_EQ(empty.get("DialerWarningWhitelist"), QString());

    // Abbrechen and Esc store nothing.
    for (const bool esc : {false, true}) {
        DialogRig cancel({{"DialerWarningWhitelist", "0900x"}});
        ASSERT_TRUE(cancel.load());
        QTest::mouseClick(cancel.button("cmdWarningToggle"), Qt::LeftButton);
        if (esc)
            QTest::keyClick(cancel.dialog.get(), Qt::Key_Escape);
        else
            QTest::mouseClick(cancel.button("CancelButton"), Qt::LeftButton);
        EXPECT_EQ(cancel.dialog->result(), QDialog::Rejected);
        // The rig deleted this key at the start, so "-" proves that the toggle click before
        // cancelling never reached the store.
        EXPECT_EQ(cancel.get("DialerWarning"), QStringLiteral("-"));
        EXPECT_TRUE(cancel.host.calls.isEmpty());
    }
}

TEST(DialerWarningOptions, NewExceptionIsTypedInPlaceAndABlankOneIsRefused)
{
    DialogRig rig;
    ASSERT_TRUE(rig.load());
    QListWidget* list = rig.dialog->lvwAusnahmen();
    // The open edit box has the focus (a closed one may still wait for its deletion).
    const auto editor = [&] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); };

    // Hinzufügen: "(Neue Rufnummer eingeben)" in edit; a blank text is refused,
    // and leaving the edit then removes the new entry again.
    QTest::mouseClick(rig.button("cmdHinzufügen"), Qt::LeftButton);
    ASSERT_TRUE(editor());
    EXPECT_EQ(editor()->text(), QStringLiteral("(Neue Rufnummer eingeben)"));
    EXPECT_TRUE(rig.dialog->picNoEntriesHost()->isHidden());
    rig.dialog->cmdHinzufuegen_Click();   // ignored while editing (a click would end the edit first)
    // Still the one row being edited; a second call must not add another.
    EXPECT_EQ(list->count(), 1);
    editor()->setText(QStringLiteral("   "));
    QTest::keyClick(editor(), Qt::Key_Return);
    // Runs what closing the edit may have left in the event queue before the list is counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(list->count(), 0);
    EXPECT_FALSE(rig.dialog->picNoEntriesHost()->isHidden());

    // A typed number is taken as typed.
    QTest::mouseClick(rig.button("cmdHinzufügen"), Qt::LeftButton);
    ASSERT_TRUE(editor());
    // The box opens with the placeholder text in it; selecting it all makes the first key replace
    // it instead of adding to it.
    editor()->selectAll();
    QTest::keyClicks(editor(), QStringLiteral("09001*"));
    QTest::keyClick(editor(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.dialog->exceptions(), QStringList{"09001*"});
    EXPECT_TRUE(rig.button("cmdBearbeiten")->isEnabled());
    EXPECT_FALSE(rig.dialog->editing());

    // Bearbeiten with Esc keeps the entry's text.
    QTest::mouseClick(rig.button("cmdBearbeiten"), Qt::LeftButton);
    ASSERT_TRUE(editor());
    editor()->setText(QStringLiteral("0"));
    QTest::keyClick(editor(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.dialog->exceptions(), QStringList{"09001*"});
    QTest::mouseClick(rig.button("OKButton"), Qt::LeftButton);
    // Even a single entry gets the closing x: "09001*" is stored as "09001*x". The "0" typed
    // before Esc must not appear.
    EXPECT_EQ(rig.get("DialerWarningWhitelist"), QStringLiteral("09001*x"));
}

// An "x" would split the entry when the list is read again: refused with a message.
// Without the right "Optionen" OK stores nothing and tells no one.
TEST(DialerWarningOptions, AnXInsideAnEntryAndTheMissingRight)
{
    DialogRig rig;
    // The flag is negative: true means the right is missing. The list can still be edited in this
    // state; it is OK that declines to store.
    rig.values.rights.fKeinRechtOptionenAnpassen = true;
    ASSERT_TRUE(rig.load());
    const auto editor = [&] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); };
    QTest::mouseClick(rig.button("cmdHinzufügen"), Qt::LeftButton);
    ASSERT_TRUE(editor());
    editor()->setText(QStringLiteral("0900x123"));
    QTest::keyClick(editor(), Qt::Key_Return);
    // The message comes after the edit has closed.
    EXPECT_TRUE(test::serveUntil([&] { return !rig.boxes.shown.isEmpty(); }, 20000));
    // The refused text does not stay behind as a row, so the next click starts from an empty list.
    EXPECT_TRUE(rig.dialog->exceptions().isEmpty());
    ASSERT_FALSE(rig.boxes.shown.isEmpty());
    EXPECT_TRUE(rig.boxes.shown.last().text.contains(QStringLiteral("kleines \"x\"")));
    QTest::mouseClick(rig.button("cmdHinzufügen"), Qt::LeftButton);
    ASSERT_TRUE(editor());
    // Only the small x separates entries, so a capital X is kept as part of the text.
    editor()->setText(QStringLiteral("0900X123"));
    QTest::keyClick(editor(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.dialog->exceptions(), QStringList{"0900X123"});
    // Switching the warning off gives OK a changed value as well as a new entry, so both keys
    // would differ if anything were stored.
    rig.dialog->cmdWarningToggle_Click();
    rig.dialog->OKButton_Click();
    EXPECT_EQ(rig.get("DialerWarningWhitelist"), QStringLiteral("-"));
    EXPECT_EQ(rig.get("DialerWarning"), QStringLiteral("-"));
    EXPECT_FALSE(rig.host.calls.contains(QStringLiteral("send:ÜBERWACHUNGSARTEN_AKTUALISIEREN")));
    // The last box is checked because the message about the small x is already in the list.
    EXPECT_TRUE(rig.boxes.shown.last().text.startsWith(QStringLiteral("Sie haben keine Berechtigung")));
}

TEST(DialerWarningOptions, SimulationAsksFirst)
{
    for (const auto answer : {sys::MessageBoxService::Answer::Ok, sys::MessageBoxService::Answer::Cancel}) {
        DialogRig rig;
        ASSERT_TRUE(rig.load());
        // The reply has to be in place before the click, since the question is asked while the
        // click is handled.
        rig.boxes.answers = {answer};
        QTest::mouseClick(rig.button("cmdSimulieren"), Qt::LeftButton);
        // Stops here if the count is wrong, because the next line reads the first box.
        ASSERT_EQ(rig.boxes.shown.size(), 1);
        EXPECT_TRUE(rig.boxes.shown[0].text.startsWith(QStringLiteral("Vantrel wird jetzt das Warnfenster anzeigen")));
        // Comparing two truth values covers both directions: Ok must send the command, and Cancel
        // must not.
        EXPECT_EQ(rig.host.calls.contains(QStringLiteral("send:DIALERWARNUNG_SIMULIEREN")),
                  answer == sys::MessageBoxService::Answer::Ok);
    }
}

TEST(DialerWarningOptions, IsdnCardTestWhileLoading)
{
    using A = sys::MessageBoxService::Answer;
    // One row: the probe's text and the scripted replies, then whether the dialog opens, how the
    // last box begins, the stored CheckISDNCAPI and whether the counter was told.
    struct Case {
        std::optional<QString> answer;
        QList<A> replies;
        bool shown;
        const char* firstWords;   // of the last box
        const char* checkIsdnCapi;
        bool told;
    };
    // Only the last row turns monitoring on: its text gets the question, Yes stores "1", tells the
    // counter and lets the dialog open. The row before it also has a usable card, but No leaves
    // "0" and the dialog closed. The other rows end with a message that fits the probe's text; no
    // text at all is treated like an unsuitable card.
    const Case cases[] = {
        {std::nullopt, {}, false, "Die 0900-Überwachung kann nicht aktiviert werden, weil keine geeignete", "0", false},
        {QStringLiteral("ERROR: CAPI nicht installiert!"), {}, false,
         "Die 0900-Überwachung kann nicht aktiviert werden, weil keine ISDN-Karte", "0", false},
        {QStringLiteral("ERROR: CAPI nicht geeignet"), {}, false,
         "Die 0900-Überwachung kann nicht aktiviert werden, weil keine geeignete", "0", false},
        {QStringLiteral("Fehler 0x1009"), {}, false,
         "Die 0900-Überwachung kann nicht aktiviert werden, weil das ISDN-CAPI", "0", false},
        {QStringLiteral("CAPI: AVM Berlin Capi 2.0 (V3.105)"), {A::No}, false,
         "Die 0900-Überwachung kann momentan nicht verwendet werden", "0", false},
        {QStringLiteral("1:> besetzt"), {A::Yes}, true, "Die ISDN-CAPI-Überwachung ist gegenwärtig nicht aktiviert.", "1", true},
    };
    for (const Case& c : cases) {
        // The stored "0" is what makes loading run the card test; with the key missing or "1" the
        // probe would not be called.
        DialogRig rig({{"CheckISDNCAPI", "0"}});
        rig.host.capiAnswer = c.answer;
        rig.boxes.answers = c.replies;
        EXPECT_EQ(rig.load(), c.shown) << c.firstWords;
        // last() must not be called on an empty list, so the test stops here if no box came.
        ASSERT_FALSE(rig.boxes.shown.isEmpty());
        EXPECT_TRUE(rig.boxes.shown.last().text.startsWith(QString::fromUtf8(c.firstWords)))
            << rig.boxes.shown.last().text.toStdString();
        EXPECT_EQ(rig.get("CheckISDNCAPI"), QLatin1String(c.checkIsdnCapi));
        EXPECT_EQ(rig.host.calls.contains(QStringLiteral("send:ÜBERWACHUNGSARTEN_AKTUALISIEREN")), c.told);
    }
}

// The probe starts the real monitor for a test run and takes its first text.
TEST(CapiProbe, RealMonitorAnswers)
{
    // Starts the built programs from the build directory with an environment of its own, so the
    // replay setting reaches the started monitor without changing the test process.
    class BinLauncher : public sys::ProcessLauncher {
    public:
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        bool startDetached(const QString& program, const QStringList& arguments) override
        {
            QProcess p;
            // The caller passes a program name relative to the build directory, so no search path
            // is involved.
            p.setProgram(QStringLiteral(VANTREL_BIN_DIR "/") + program);
            p.setArguments(arguments);
            p.setProcessEnvironment(env);
            // Reports only whether the start worked. A detached process is not ended when this
            // local QProcess goes out of scope.
            return p.startDetached();
        }
    };
    // Each fixture is a replay script with the outcome of the first text it leads to. The code
    // 0x1009 shows why the place matters: at the version query it gives NotInstalled, but at
    // registration, after a good version, the outcome stays Usable.
    const std::pair<QByteArray, CapiProbe::Outcome> cases[] = {
        {"manufacturer AVM Berlin\nversion 2 0 0x31 0x05\n", CapiProbe::Outcome::Usable},
        {"library absent\n", CapiProbe::Outcome::NotInstalled},
        // The first text counts: a maker of another card still answers "CAPI: ..." first.
        {"manufacturer Unbekannt GmbH\nversion 2 0 1 0\n", CapiProbe::Outcome::Usable},
        {"manufacturer AVM Berlin\nversion 2 0 0x31 0x05\nregister 0x1009\n", CapiProbe::Outcome::Usable},
        {"version-error 0x1009\n", CapiProbe::Outcome::NotInstalled},
    };
    for (const auto& [fixture, outcome] : cases) {
        // The file is deleted when this object goes out of scope, so it has to live until run()
        // has returned.
        QTemporaryFile file;
        ASSERT_TRUE(file.open());
        file.write(fixture);
        // The file stays open here, and another process would not see bytes still held in the
        // write buffer.
        file.flush();
        BinLauncher launcher;
        launcher.env.insert(QStringLiteral("VANTREL_CAPI_REPLAY"), file.fileName());
        EXPECT_EQ(CapiProbe::classify(CapiProbe::run(launcher, 10000)), outcome) << fixture.constData();
    }
    // A monitor that cannot start: the wait's outcome at once.
    sys::RecordingProcessLauncher failing;
    // Makes the launcher report that the start failed, so no process is involved in this last
    // check.
    failing.result = false;
    EXPECT_EQ(CapiProbe::classify(CapiProbe::run(failing)), CapiProbe::Outcome::TimedOut);
}
