// The options dialog: its keys with their defaults and encodings, what OK writes
// and in which order, the rights, the counter told after the file was synced,
// the enable rules, the autostart entry and the two small sub-dialogs.
#include "options/DataFolderMove.h"
#include "options/InfoBarPreview.h"
#include "options/LeadTime.h"
#include "options/OptionValues.h"
#include "options/OptionsHost.h"
#include "options/OptionsSave.h"
#include "options/frmOptionen.h"
#include "options/frmOptionenAnzeigen.h"
#include "options/frmOptionenInternet.h"
#include "options/frmOptionenUeberwachen.h"
#include "options/frmOptionenWarnungen.h"
#include "shell/LogOnValues.h"

#include "settings/SettingsStore.h"
#include "shell/ShellLink.h"
#include "sys/MessageBoxService.h"
#include "sys/XdgFolders.h"
#include "ui/frmOptionenInfoBarVerhalten.h"
#include "userdb/UserDatabase.h"
#include "userdb/UserKeys.h"
#include "TestEnv.h"

#include <QApplication>
#include <QCheckBox>
#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QMenu>
#include <QToolBar>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTest>
#include <QWindow>
#include <QTimer>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::app;
using namespace vantrel::app::options;

namespace {

// Host that touches nothing outside the test. Commands and requests are logged as prefixed texts
// in calls, so a test can ask what happened by looking up one string; the questions about a
// recording, sound output and dial-up entries are answered from plain fields and leave no trace in
// the log. Tests set those fields before the dialog or sub-dialog that reads them is opened.
class FakeOptionsHost : public OptionsHost {
public:
    // One entry per logged call, in the order they came. Tests search it with contains() for a
    // whole entry or filter() for a part of one, so prefixes must not contain each other:
    // filter("folder:") finds the folder picker but not "folder-now:", which reports the folder
    // actually switched to.
    QStringList calls;
    // Empty by default, which the tests use for a card test that timed out. A text starting with
    // "ERROR:" is a failed test, other text describes a usable card.
    std::optional<QString> capiAnswer;
    bool recording = false;
    bool sound = true;
    // Must name the same file as the dialog's store before a command is sent, or checkRasOnDisk
    // says nothing about the dialog's work. Rig's constructor sets it.
    QString iniPath;
    QString checkRasOnDisk;   // CheckRAS as the file held when the counter was told

    void sendToCounter(const QString& command) override
    {
        calls << QStringLiteral("send:") + command;
        // A second store opened on the path reads what has reached the file at this moment, not
        // what the dialog's own store still holds in memory. A command sent before the sync would
        // therefore leave an old value or "-" in checkRasOnDisk.
        settings::SettingsStore disk(iniPath);
        checkRasOnDisk = disk.get(QStringLiteral("Eva_Options"), QStringLiteral("CheckRAS"), QStringLiteral("-"));
    }
    void startPageRefresh() override { calls << QStringLiteral("refresh"); }
    std::optional<QString> probeCapi() override
    {
        calls << QStringLiteral("probe");
        return capiAnswer;
    }
    void openHelp(const QString& topic) override { calls << QStringLiteral("help:") + topic; }
    bool connectionRecorded() const override { return recording; }
    void setCurrencyDecimals(int decimals) override { calls << QStringLiteral("decimals:%1").arg(decimals); }
    void setBusyCursor(bool busy) override { calls << (busy ? QStringLiteral("busy") : QStringLiteral("idle")); }
    void notYetAvailable(const QString& what) override { calls << QStringLiteral("notyet:") + what; }
    void showDialerWarningOptions() override { calls << QStringLiteral("dialer"); }
    void openWebSite(const QString& address) override { calls << QStringLiteral("web:") + address; }
    bool waveOutputAvailable() const override { return sound; }
    void playSound(const QString& path) override { calls << QStringLiteral("play:") + path; }
    QString chooseOpenFile(QWidget*, const QString& title, const QString&, const QString& start) override
    {
        // Title and start folder are joined with "|" into one entry; the parent widget and the
        // file filter are not recorded.
        calls << QStringLiteral("choose:") + title + QLatin1Char('|') + start;
        return chosen;
    }
    QString chooseFolder(QWidget*, const QString&, const QString& start) override
    {
        calls << QStringLiteral("folder:") + start;
        return chosen;
    }
    // The list is wrapped as it is, so an empty one reaches the caller as "there are no entries",
    // which differs from an empty optional.
    std::optional<QStringList> phonebookEntries() override { return entries; }
    void openFile(const QString& path) override { calls << QStringLiteral("open:") + path; }
    void setDataFolder(const QString& folder) override { calls << QStringLiteral("folder-now:") + folder; }

    QString chosen;   // what the pickers answer (empty: cancelled)
    QStringList entries;
};

// Eva's settings as the counter's first run leaves them (the seven keys read without a default).
struct Rig {
    // Order matters in this struct: store is built from iniPath, so the path has to be declared
    // first. The dialog comes last and is thus destroyed first, while the host, store and message
    // boxes it was given still exist.
    QString iniPath = test::freshFile(test::homeDir() + QStringLiteral("/options.ini"));
    settings::SettingsStore store{iniPath};
    sys::ScriptedMessageBoxService boxes;
    FakeOptionsHost host;
    // Tests change the rights and names in here before open(). One of them also changes a right
    // while the dialog is open and expects the dialog to follow.
    LogOnValues values;
    std::unique_ptr<frmOptionen> dialog;

    Rig()
    {
        host.iniPath = iniPath;
        values.sAppPath = QStringLiteral("/opt/vantrel/");
        values.sUrsprungsbenutzername = QStringLiteral("Eva");
        values.VNUserKey = QStringLiteral("Eva_");
        values.sSectionOptions = QStringLiteral("Eva_Options");
        values.sSectionCurrentSettings = QStringLiteral("Eva_CurrentSettings");
        values.sSectionInternet = QStringLiteral("Eva_Internet");
        values.sDatenordner = test::homeDir() + QStringLiteral("/daten/Eva/");
        // Keys that are read without a default would come back empty in a bare file. Writing them
        // here makes a Rig behave like an installation the counter has already run on once; every
        // other key falls back to its built-in default unless a test stores it.
        const QList<std::pair<const char*, QString>> firstRun = {
            {"ShowConnections", "0"}, {"EndConnSound", "1"}, {"EndOnConnBreak", "0"}, {"RASHandshakeTime", "0"},
            {"UnitWarnAudio", "/opt/vantrel/Einheitenwarnton.wav"}, {"TimeWarnAudio", "/opt/vantrel/Zeitwarnton.wav"},
            {"MoneyWarnAudio", "/opt/vantrel/Gebuehrenwarnton.wav"}};
        for (const auto& [key, value] : firstRun)
            store.save(QStringLiteral("Eva_Options"), QLatin1String(key), value);
        // Puts the first-run values into the file itself, so a comparison of file bytes or a
        // second store starts from them.
        store.sync();
    }
    // Builds, loads and shows a dialog, then waits up to 20 seconds until its window is really on
    // the screen, since visibility checks depend on that. A second call replaces the previous
    // dialog: references returned earlier, and pointers to its controls, must not be used
    // afterwards.
    frmOptionen& open()
    {
        dialog = std::make_unique<frmOptionen>(host, store, boxes, values);
        dialog->load();
        dialog->show();
        // EXPECT rather than ASSERT, because the method returns a value and gtest's ASSERT macros
        // need a void function.
        EXPECT_TRUE(test::serveUntil([&] { return dialog->windowHandle() && dialog->windowHandle()->isExposed(); }, 20000));
        return *dialog;
    }
    // Names are converted from UTF-8 since several controls carry umlauts, such as
    // "chkRASÜberwachen"; a Latin-1 conversion would garble them and find nothing.
    QCheckBox* check(const char* name) const { return dialog->check(QString::fromUtf8(name)); }
    QPushButton* button(const char* name) const { return dialog->button(QString::fromUtf8(name)); }
    // Answers "-" for a key that is not there, which keeps a deleted or never written key apart
    // from one stored with an empty text. It asks the store the dialog works on; file() is the one
    // to use for what is on disk.
    QString get(const char* section, const char* key) const
    {
        return store.get(QString::fromUtf8(section), QString::fromUtf8(key), QStringLiteral("-"));
    }
    QByteArray file() const
    {
        // The raw bytes, for tests that compare the whole file. A file that cannot be opened gives
        // an empty array.
        QFile f(iniPath);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    int sent() const { return int(host.calls.filter(QStringLiteral("send:")).size()); }
};

// Reads an expected file from the source tree, not from the build folder. If it cannot be opened
// the test is marked as failed here and the comparison that follows gets an empty text.
QString golden(const char* name)
{
    QFile f(QStringLiteral(VANTREL_SOURCE_DIR "/tests/app/options_golden/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return QString::fromUtf8(f.readAll());
}

} // namespace

// Every key with its section and default, as a new user's first opening reads them.
TEST(OptionsDialog, DefaultsOfANewUser)
{
    Rig rig;
    // The last two arguments feed defaults that depend on the installation and the user: the
    // program folder appears in the path of Datenwarnung.wav, the documents folder in that of the
    // time log file. The three other warning sounds come from the first-run values in Rig.
    const OptionValues v = OptionValues::read(rig.store, QStringLiteral("Eva_"), QStringLiteral("/opt/vantrel/"),
                                              QStringLiteral("/home/eva/Dokumente"));
    // 103 settings and RunAtStartup, which is written but never read.
    EXPECT_EQ(optionKeys().size(), 104u);
    // The stored column is the text that would go into the file, so it also fixes the encoding:
    // some switches are "0" and "1", others "True" and "False", and both kinds must stay as they
    // are.
    struct Case { const char* key; QString stored; };
    const Case cases[] = {
        {"MinimizeOnStart", "0"}, {"StartConnSound", "1"}, {"DontAutoSelectCategories", "0"}, {"ShowConnections", "0"},
        {"EndConnSound", "1"}, {"CheckRAS", "1"}, {"CheckISDNCAPI", "1"}, {"RASHandshakeTime", "0"},
        {"ShowRestOfUnitAlways", "False"}, {"AutoCloseNotificationsTime", "16"}, {"UnitWarningSek", "15"},
        {"TimeWarningMin", "30"}, {"MoneyWarningDM", "4"}, {"DataWarningMB", "20"},
        {"DataWarnAudio", "/opt/vantrel/Datenwarnung.wav"}, {"UnitWarnAudio", "/opt/vantrel/Einheitenwarnton.wav"},
        {"AutoCloseWarningsTime", "8"}, {"TimeBreakMin", "60"}, {"MoneyBreakDM", "4"}, {"BreakDayAll", "False"},
        {"AutoDisconnectIfSuggestionNotConfirmedMinutes", "45"}, {"ShowBudgetSuccessRange", "True"},
        {"ShowTimeInMinutes", "False"}, {"SumFieldPeriod", "1"}, {"ToolbarAlwaysVisible", "0"},
        {"EscapeFromMouse", "True"}, {"ShowTransparent", "0"}, {"ShowTransparentOpacity", "200"},
        {"CustomTimeserver", ""}, {"SynchonizeTimeLogfile", "/home/eva/Dokumente/Vantrel-Systemuhrabgleich.log"},
        {"StandardProxyServer", ""}, {"AskBeforeDownloadingUpdates", "0"}, {"CurrencyDecimals", "(Standard)"},
        {"OpenMyVantrelAtStartUp", "1"}, {"IEToolbarInsertHangUpSymbol", "0"}};
    for (const Case& c : cases)
        EXPECT_EQ(v.storedText(QLatin1String(c.key)), c.stored) << c.key;
}

// Stored texts as they come back: Booleans from numbers, fractions in the locale,
// texts that are no number, and the inverted and odd values of the dialog.
TEST(OptionsDialog, EncodingsWhenReadAndWrittenAgain)
{
    // Fractions are written with the default locale's separator. Under German rules "2.5" and
    // "2,5" are both read as two and a half and come back as "2,5".
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    Rig rig;
    struct Case { const char* section; const char* key; const char* stored; const char* written; };
    const Case cases[] = {
        {"Eva_InfoBar", "ShowTimeInMinutes", "1", "True"},
        {"Eva_InfoBar", "AlwaysOnTop", "0", "False"},
        {"Eva_InfoBar", "EscapeFromMouse", "Unsinn", "True"},   // not a Boolean: the default
        {"Eva_CurrentSettings", "MoneyWarningDM", "2,5", "2,5"},
        {"Eva_CurrentSettings", "MoneyWarningDM", "2.5", "2,5"},
        {"Eva_CurrentSettings", "UnitWarningSek", "abc", "15"},   // not a number: the default
        {"Eva_Options", "EndOnConnBreak", "kaputt", "0"},         // no default: 0
        {"Eva_Options", "TimeWarnAudio", "", ""},
        {"Eva_Options", "CurrencyDecimals", "3", "3"},
        {"Eva_Options", "AutoCloseNotificationsTime", "2.5", "2"},   // halves to even
    };
    // Each round overwrites its key and reads the whole set again through the same store. No sync
    // is needed, as nothing looks at the file.
    for (const Case& c : cases) {
        rig.store.save(QLatin1String(c.section), QLatin1String(c.key), QString::fromUtf8(c.stored));
        const OptionValues v = OptionValues::read(rig.store, QStringLiteral("Eva_"), rig.values.sAppPath, QString());
        EXPECT_EQ(v.storedText(QLatin1String(c.key)), QString::fromUtf8(c.written)) << c.key << " " << c.stored;
    }
    // The default locale belongs to the whole process; without this line, tests running later
    // would write and show numbers with a German comma.
    QLocale::setDefault(QLocale::c());
}

// OK of a new user's dialog without changes writes every key of the tables, in
// order, into the user's sections; the counter is told once, after the file was synced.
TEST(OptionsDialog, OkWritesTheGoldenFileAndThenTellsTheCounter)
{
    Rig rig;
    frmOptionen& d = rig.open();
    EXPECT_EQ(d.Register()->currentIndex(), 0);
    // The page left open is part of what closing stores, counted from 1, so index 5 goes into the
    // file as 6. Choosing a page other than the first makes that visible in the comparison.
    d.Register()->setCurrentIndex(5);
    // A real click on the button also covers its connection to the OK code; most other tests call
    // Command2_Click() directly.
    QTest::mouseClick(rig.button("Command2"), Qt::LeftButton);
    QString text = QString::fromUtf8(rig.file());
    // The two replacements make the text independent of the machine: first the test's home folder,
    // then the platform's path separator. Where that separator is already "/" the second one
    // changes nothing.
    text.replace(test::homeDir(), QStringLiteral("$HOME"));
    text.replace(QDir::toNativeSeparators(QStringLiteral("/")), QStringLiteral("/"));
    const QString expected = golden("new-user-ok.ini");
    EXPECT_EQ(text, expected);
    if (text != expected) {   // for a look at the difference
        // The text as compared, after the replacements, is kept in the output folder, ready to be
        // laid beside the golden file.
        QFile out(test::outputDir() + QStringLiteral("/options-new-user-ok.ini"));
        if (out.open(QIODevice::WriteOnly))
            out.write(text.toUtf8());
    }
    EXPECT_EQ(rig.sent(), 1);
    // CheckRAS is not among the first-run values, so the file has no such key until OK writes it.
    // Had the command gone out before the sync, the host would have recorded "-" instead of "1".
    EXPECT_EQ(rig.host.checkRasOnDisk, QStringLiteral("1"));
    // "(Standard)" is a stored text, not a number; the host is still told a definite count, here
    // 2.
    EXPECT_TRUE(rig.host.calls.contains(QStringLiteral("decimals:2")));
    // Nothing was shown: no autostart change, no recording.
    EXPECT_TRUE(rig.boxes.shown.isEmpty());
}

// A change reaches the file before the counter hears of it; a recording gets the notice.
TEST(OptionsDialog, ChangedValuesAndTheNoticeDuringARecording)
{
    Rig rig;
    // Set before OK, which asks the host whether a connection is being recorded and then shows the
    // notice expected below.
    rig.host.recording = true;
    rig.open();
    // Three switches that are on or off by default get one click each. CheckRAS goes from 1 to 0.
    // The other two are stored inverted: clearing the category box writes DontAutoSelectCategories
    // as 1, and ticking the start-minimized box writes OpenMyVantrelAtStartUp as 0.
    rig.check("chkRASÜberwachen")->click();
    rig.check("chkKategorienIntelliSense")->click();
    rig.check("chkImmerMinimiertStarten")->click();
    // The position in the list is not the number of decimals: the entry at index 3 is stored as 4,
    // and 4 is what the host is told.
    rig.dialog->cmbNachkommastellen()->setCurrentIndex(3);
    rig.dialog->Command2_Click();
    EXPECT_EQ(rig.host.checkRasOnDisk, QStringLiteral("0"));
    EXPECT_EQ(rig.get("Eva_Options", "DontAutoSelectCategories"), QStringLiteral("1"));
    EXPECT_EQ(rig.get("Eva_Options", "OpenMyVantrelAtStartUp"), QStringLiteral("0"));
    EXPECT_EQ(rig.get("Eva_Options", "CurrencyDecimals"), QStringLiteral("4"));
    EXPECT_TRUE(rig.host.calls.contains(QStringLiteral("decimals:4")));
    ASSERT_EQ(rig.boxes.shown.size(), 1);
    EXPECT_EQ(rig.boxes.shown[0].text, QStringLiteral("Bitte beachten Sie, dass Änderungen an manchen Optionen erst bei "
                                                      "der nächsten Verbindung berücksichtigt werden."));
    EXPECT_EQ(rig.sent(), 1);
}

// Without the right "Optionen": the notice on opening and after each sub-dialog,
// and not one byte written: not by OK, the tips reset, the ISDN test or the closing page.
TEST(OptionsDialog, WithoutTheRightNothingIsWritten)
{
    Rig rig;
    rig.values.rights.fKeinRechtOptionenAnpassen = true;
    // Gives each forbidden write something to change: a stored tip that the reset would delete,
    // and the value 99, which makes the opening dialog run the ISDN test. With the right, a test
    // without an answer would replace 99 by 0.
    rig.store.save(QStringLiteral("Eva_DontShow"), QStringLiteral("RASVorlaufzeit"), QStringLiteral("1"));
    rig.store.save(QStringLiteral("Eva_Options"), QStringLiteral("CheckISDNCAPI"), QStringLiteral("99"));
    rig.store.sync();
    // Taken after the sync and before the dialog exists, so it covers opening, the ISDN test, both
    // sub-dialogs, the tips and OK.
    const QByteArray before = rig.file();
    rig.boxes.answers = {sys::MessageBoxService::Answer::Ok};   // the tips question
    frmOptionen& d = rig.open();
    // The notice may come only after open() has returned, so the event loop is served until it has
    // been counted.
    ASSERT_TRUE(test::serveUntil([&] { return d.rightsNoticesShown() == 1; }, 2000));
    EXPECT_TRUE(rig.host.calls.contains(QStringLiteral("probe")));   // timed out: the reason shows, nothing stored
    EXPECT_FALSE(d.lblISDNEnabled()->text().isEmpty());
    d.cmdTippsZuruecksetzen_Click();
    // openSubDialog() does not return while the sub-dialog is open. The timer has to be queued
    // before the call; it fires inside the sub-dialog's own event loop and closes it there. The
    // same pattern is used wherever a test operates a modal window.
    QTimer::singleShot(0, [] {
        if (auto* w = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            w->reject();
    });
    d.openSubDialog(QStringLiteral("cmdInfoBarVerhalten"));
    QTimer::singleShot(0, [] {
        if (auto* w = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            w->reject();
    });
    d.openSubDialog(QStringLiteral("cmdDFÜNetzwerkAnpassen"));
    // One notice from opening the options and one after each of the two sub-dialogs.
    EXPECT_EQ(d.rightsNoticesShown(), 3);
    // Two changes that OK would store for a user with the right: the box goes off, and the closing
    // page would be kept as 4.
    rig.check("chkRASÜberwachen")->click();
    d.Register()->setCurrentIndex(3);
    d.Command2_Click();
    // Comparing bytes also catches a rewrite that keeps the values but alters their order or adds
    // a key with its default.
    EXPECT_EQ(rig.file(), before);
    EXPECT_EQ(rig.sent(), 0);
    EXPECT_FALSE(rig.host.calls.contains(QStringLiteral("decimals:2")));
}

// Each check box enables its dependent control when loaded checked or clicked on;
// loaded unchecked, the dependent keeps its designed state.
TEST(OptionsDialog, EnableRules)
{
    // designEnabled is the dependent control's state before any rule is applied. It matters just
    // for a box loaded unchecked, since loading does not disable anything by itself.
    struct Rule { const char* box; const char* key; const char* section; const char* dependent; bool designEnabled; };
    const Rule rules[] = {
        {"chkBenachrichtigungen", "ShowNotifications", "Eva_Options", "cmdBenachrichtigungenAnpassen", false},
        {"chkTitelleistenAnzeigen", "ShowInfoInTitlebars", "Eva_Options", "cmdTitelleistenAnzeigenAnpassen", false},
        {"chkTrennratschläge", "ShowDisconnectSuggestions", "Eva_Options", "cmdTrennratschlägeAnpassen", false},
        {"chkVerbrauchsalarme", "ShowConsumptionAlarm", "Eva_Options", "cmdVerbrauchsalarmeAnpassen", false},
        {"chkWarnhinweise", "GiveWarnings", "Eva_Options", "cmdWarnhinweiseAnpassen", false},
        {"chkUpdates", "CheckForUpdates", "Eva_Internet", "cmdUpdatesAnpassen", false},
        {"chkTimeserver", "SynchronizeTime", "Eva_Options", "cmdTimeserverAnpassen", false},
        {"chkRASÜberwachen", "CheckRAS", "Eva_Options", "cmdDFÜNetzwerkAnpassen", false},
        {"chkZusammenfassung", "ShowZusammenfassung", "Eva_Options", "chkKategorienIntelliSense", true},
    };
    for (const Rule& r : rules) {
        for (const char* stored : {"0", "1"}) {
            // A new Rig for each combination, so neither the stored switch nor a click from the
            // previous round carries over.
            Rig rig;
            rig.store.save(QLatin1String(r.section), QLatin1String(r.key), QLatin1String(stored));
            frmOptionen& d = rig.open();
            auto* dependent = d.findChild<QWidget*>(QString::fromUtf8(r.dependent));
            ASSERT_TRUE(dependent) << r.dependent;
            const bool loadedOn = stored[0] == '1';
            // Worked through for chkZusammenfassung: stored "0", its dependent stays enabled
            // because it was designed so; stored "1", it is enabled by the rule. For the other
            // boxes "0" leaves the dependent disabled.
            EXPECT_EQ(dependent->isEnabled(), loadedOn || r.designEnabled) << r.box << " " << stored;
            // The click reverses the loaded state, and now the rule applies in both directions:
            // loaded "1" becomes off and disables the dependent, loaded "0" becomes on and enables
            // it.
            rig.check(r.box)->click();
            EXPECT_EQ(dependent->isEnabled(), !loadedOn) << r.box << " clicked";
        }
    }
}

// The check boxes' questions appear only for the user's own clicks.
TEST(OptionsDialog, QuitAfterEachConnectionAsksAndNoKeepsItOff)
{
    Rig rig;
    // Stored as on, so that loading ticks the box. The question must not appear for that, which
    // the empty list of boxes after open() confirms.
    rig.store.save(QStringLiteral("Eva_Options"), QStringLiteral("EndOnConnBreak"), QStringLiteral("1"));
    rig.open();
    EXPECT_TRUE(rig.check("chkVerbBeenden")->isChecked());
    EXPECT_TRUE(rig.boxes.shown.isEmpty());
    rig.check("chkVerbBeenden")->click();   // off: nothing asked
    rig.check("chkVerbBeenden")->click();   // on: asked, No
    ASSERT_EQ(rig.boxes.shown.size(), 1);
    EXPECT_TRUE(rig.boxes.shown[0].text.startsWith(QStringLiteral("Wenn Sie die Option \"Vantrel beenden\" aktivieren")));
    EXPECT_FALSE(rig.check("chkVerbBeenden")->isChecked());
}

// The ISDN box: shown checked when on; a usable card offers it unchecked and keeps "99";
// a failed test stores "0" and names the reason; switching off asks when the dialer warning is on.
TEST(OptionsDialog, IsdnMonitoringBoxAndItsTest)
{
    // One row reads: the stored value, what the card test answers, whether the box is offered, the
    // value stored after opening, and a part of the reason shown. An absent answer is a test that
    // brought no result.
    struct Case { const char* stored; std::optional<QString> answer; bool shown; const char* after; const char* reason; };
    const Case cases[] = {
        {"1", std::nullopt, true, "1", ""},
        {"99", QStringLiteral("CAPI: AVM GmbH 2.0"), true, "99", ""},
        {"99", QStringLiteral("ERROR: CAPI nicht installiert!"), false, "0", "keine ISDN-Karte im Computer installiert"},
        {"0", QStringLiteral("ERROR: CAPI nicht geeignet"), false, "0", "ungeeignetes oder veraltetes CAPI"},
        {"99", QStringLiteral("ERROR: CAPI-Registrierung Fehlercode 1009h"), false, "0", "nicht angesprochen werden"},
        {"99", std::nullopt, false, "0", "keine passende ISDN-Karte"},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.store.save(QStringLiteral("Eva_Options"), QStringLiteral("CheckISDNCAPI"), QLatin1String(c.stored));
        // Has to be set before open(), because the card test runs while the dialog loads.
        rig.host.capiAnswer = c.answer;
        frmOptionen& d = rig.open();
        // The box lies on a page that is not in front, where isVisible() would be false in any
        // case. Asking relative to its page tells whether it would show once that page is chosen.
        EXPECT_EQ(rig.check("chkISDNCAPIÜberwachen")->isVisibleTo(d.Register()->widget(1)), c.shown) << c.stored;
        EXPECT_EQ(rig.get("Eva_Options", "CheckISDNCAPI"), QLatin1String(c.after));
        // Every text contains the empty one, so rows without a reason place no condition on the
        // label.
        EXPECT_TRUE(d.lblISDNEnabled()->text().contains(QString::fromUtf8(c.reason))) << c.reason;
        // A stored "1" is believed without a test; "0" and "99" both lead to one.
        EXPECT_EQ(rig.host.calls.contains(QStringLiteral("probe")), QLatin1String(c.stored) != QLatin1String("1"));
    }
    // Switching monitoring off while the dialer warning is on: Cancel keeps it on.
    Rig rig;
    // Nothing is stored here about ISDN monitoring or the dialer warning. The default for
    // monitoring is 1, so the box starts ticked and the click below means switching it off.
    rig.open();
    rig.boxes.answers = {sys::MessageBoxService::Answer::Cancel};
    rig.check("chkISDNCAPIÜberwachen")->click();
    EXPECT_TRUE(rig.check("chkISDNCAPIÜberwachen")->isChecked());
    EXPECT_EQ(rig.boxes.shown.size(), 1);
    // OK after switching it off: the key is written and the start page rebuilt.
    rig.boxes.answers = {sys::MessageBoxService::Answer::Ok};
    // The same click again, now confirmed. The changed value reaches the store with OK, and the
    // host is asked to refresh the start page.
    rig.check("chkISDNCAPIÜberwachen")->click();
    rig.dialog->Command2_Click();
    EXPECT_EQ(rig.get("Eva_Options", "CheckISDNCAPI"), QStringLiteral("0"));
    EXPECT_TRUE(rig.host.calls.contains(QStringLiteral("refresh")));
}

// The autostart entry: created and removed by OK only when the box changed, the
// old edition's entry replaced on request, and a failure reported as a failure.
TEST(OptionsDialog, AutostartEntry)
{
    // The blocks below share this folder and run in a fixed order: the first creates the entry,
    // the second finds it, the third removes it, and the last two set up their own state. Moving
    // or removing a block changes what the next one starts from.
    const QString folder = sys::XdgFolders::autostartDir();
    const QString current = folder + QStringLiteral("/Vantrel-Autostart.desktop");
    {
        Rig rig;
        rig.open();
        EXPECT_FALSE(rig.check("chkAutostart")->isChecked());
        // No entry exists yet, so the box starts clear and this click asks for one. The file is
        // created by OK, not by the click.
        rig.check("chkAutostart")->click();
        rig.dialog->Command2_Click();
        ASSERT_TRUE(QFile::exists(current));
        EXPECT_TRUE(rig.boxes.shown.last().text.startsWith(QStringLiteral("Der Autostart von Vantrel wurde eingeschaltet!")));
        EXPECT_EQ(rig.get("Eva_Options", "RunAtStartup"), QStringLiteral("1"));
        QFile f(current);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The command is built from the program folder in the user's values, here "/opt/vantrel/",
        // followed by the program's name.
        EXPECT_TRUE(f.readAll().contains("Exec=/opt/vantrel/Vantrel"));
    }
    {
        Rig rig;   // the entry is there: checked; OK without change touches nothing
        rig.open();
        EXPECT_TRUE(rig.check("chkAutostart")->isChecked());
        rig.dialog->Command2_Click();
        EXPECT_TRUE(rig.boxes.shown.isEmpty());
    }
    {
        Rig rig;   // switched off, but an entry cannot be removed: the failure is told
        // A folder carrying the name of an old entry, with another folder inside: deleting it as a
        // file fails, and so does removing it as an empty folder. That brings about the failure
        // without depending on file permissions.
        const QString stuck = folder + QStringLiteral("/Vantrel 2000-Autostart.desktop");
        ASSERT_TRUE(QDir().mkpath(stuck + QStringLiteral("/inside")));
        rig.open();
        // The entry left by the first block has ticked the box, so this click switches the
        // autostart off.
        rig.check("chkAutostart")->click();
        rig.dialog->Command2_Click();
        ASSERT_FALSE(rig.boxes.shown.isEmpty());
        EXPECT_EQ(rig.boxes.shown.last().icon, sys::MessageBoxService::Icon::Critical);
        EXPECT_TRUE(rig.boxes.shown.last().text.startsWith(QStringLiteral("Der Autostart von Vantrel konnte nicht abgeschaltet")));
        // One entry that resists does not stop the others from being removed, although the whole
        // is reported as failed.
        EXPECT_FALSE(QFile::exists(current));   // what could go, went
        QDir(stuck).removeRecursively();
    }
    {
        Rig rig;   // the older edition's entry alone: asked once; No is remembered
        // The previous block has removed the current entry already; this makes sure that the older
        // one is alone, whatever came before.
        QFile::remove(current);
        QFile old(folder + QStringLiteral("/PQT7 Vantrel-Autostart.desktop"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.close();
        rig.boxes.answers = {sys::MessageBoxService::Answer::No};
        rig.open();
        EXPECT_EQ(rig.boxes.shown.size(), 1);
        // The older edition's entry counts as a working autostart, so the box stays ticked after
        // No.
        EXPECT_TRUE(rig.check("chkAutostart")->isChecked());
        EXPECT_EQ(rig.get("Eva_DontShow", "NoOldPQT7VNAutostartQuestion"), QStringLiteral("1"));
        // Closed by Cancel and opened again: the number of boxes stays at 1, because the refusal
        // was stored when the question was answered and did not wait for OK.
        rig.dialog->Command3_Click();
        rig.open();
        EXPECT_EQ(rig.boxes.shown.size(), 1);
        // Clears the remembered refusal so that the question comes once more. Yes then replaces
        // the entry while the dialog opens; no OK is needed.
        rig.store.save(QStringLiteral("Eva_DontShow"), QStringLiteral("NoOldPQT7VNAutostartQuestion"), QStringLiteral("0"));
        rig.boxes.answers = {sys::MessageBoxService::Answer::Yes};
        rig.open();
        EXPECT_FALSE(QFile::exists(old.fileName()));
        EXPECT_TRUE(QFile::exists(current));
    }
    {
        Rig rig;   // switched on, but the folder cannot hold it: no success is claimed
        ASSERT_TRUE(QDir(folder).removeRecursively());
        // With a plain file at the folder's path neither the folder nor an entry in it can be
        // created. Clicking the box and pressing OK must then end in the critical message.
        QFile blocker(folder);   // a file where the folder belongs
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        rig.open();
        rig.check("chkAutostart")->click();
        rig.dialog->Command2_Click();
        ASSERT_FALSE(rig.boxes.shown.isEmpty());
        EXPECT_EQ(rig.boxes.shown.last().icon, sys::MessageBoxService::Icon::Critical);
        EXPECT_TRUE(rig.boxes.shown.last().text.startsWith(QStringLiteral("Der Autostart von Vantrel konnte nicht eingeschaltet")));
        // Turns the blocker back into a folder, which the next block needs in order to write its
        // entry.
        ASSERT_TRUE(QFile::remove(folder));
        QDir().mkpath(folder);
    }
    {
        Rig rig;   // without the right "Beenden": the block is hidden and nothing is tested
        // The right is taken away before open(), as the block is hidden while the dialog loads.
        rig.values.rights.fKeinRechtBeenden = true;
        QFile entry(current);
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        entry.close();
        rig.open();
        EXPECT_FALSE(rig.check("chkAutostart")->isVisible());
        EXPECT_FALSE(rig.check("chkVerbBeenden")->isVisible());
        rig.dialog->Command2_Click();
        // An entry does exist, yet 0 is stored: the hidden box was never set from the folder. OK
        // must not take this for a wish to switch the autostart off, hence the check that the file
        // is still there.
        EXPECT_EQ(rig.get("Eva_Options", "RunAtStartup"), QStringLiteral("0"));
        EXPECT_TRUE(QFile::exists(current));
    }
}

// The page comes back, the tips are reset at once, the decimals' example, the help buttons.
TEST(OptionsDialog, PageTipsDecimalsAndHelp)
{
    Rig rig;
    rig.store.save(QStringLiteral("Eva_DontShow"), QStringLiteral("RASVorlaufzeit"), QStringLiteral("1"));
    // Not one of the offered choices, so the list shows "(Standard)". The odd value stays in the
    // file after Cancel, since merely showing the dialog must not correct it.
    rig.store.save(QStringLiteral("Eva_Options"), QStringLiteral("CurrencyDecimals"), QStringLiteral("5"));
    frmOptionen& d = rig.open();
    EXPECT_EQ(d.cmbNachkommastellen()->currentText(), QStringLiteral("(Standard)"));
    d.Register()->setCurrentIndex(5);
    d.Command3_Click();
    // Cancel does store the page, counted from 1: index 5 becomes 6.
    EXPECT_EQ(rig.get("Eva_CurrentSettings", "OptionsSelectedTab"), QStringLiteral("6"));
    EXPECT_EQ(rig.get("Eva_Options", "CurrencyDecimals"), QStringLiteral("5"));   // cancel wrote nothing else
    // Below the first page, beyond the last one, and no number at all: each leads to the first
    // page. From the first round on, d refers to a dialog that has been replaced, so the lines
    // below go through rig.dialog.
    for (const char* tab : {"0", "9", "x"}) {
        rig.store.save(QStringLiteral("Eva_CurrentSettings"), QStringLiteral("OptionsSelectedTab"), QLatin1String(tab));
        EXPECT_EQ(rig.open().Register()->currentIndex(), 0) << tab;
    }
    // The answers are used up in order: the first reset is cancelled and leaves the tip stored,
    // the second is confirmed and deletes it at once, without OK. "-" means that the key is gone.
    rig.boxes.answers = {sys::MessageBoxService::Answer::Cancel, sys::MessageBoxService::Answer::Ok};
    rig.dialog->cmdTippsZuruecksetzen_Click();
    EXPECT_EQ(rig.get("Eva_DontShow", "RASVorlaufzeit"), QStringLiteral("1"));
    rig.dialog->cmdTippsZuruecksetzen_Click();
    EXPECT_EQ(rig.get("Eva_DontShow", "RASVorlaufzeit"), QStringLiteral("-"));
    EXPECT_FALSE(rig.button("cmdTippsZurücksetzen")->isEnabled());
    rig.dialog->cmbNachkommastellen()->setCurrentIndex(3);
    // Setting the index in code does not emit activated(), which Qt keeps for a choice made by the
    // user. The example in the tool tip hangs on that signal, so it is sent by hand.
    emit rig.dialog->cmbNachkommastellen()->activated(3);
    EXPECT_TRUE(rig.dialog->cmbNachkommastellen()->toolTip().startsWith(QStringLiteral("Beispiel: 3")));
    EXPECT_TRUE(rig.dialog->cmbNachkommastellen()->toolTip().contains(QStringLiteral("2526"))) << rig.dialog->cmbNachkommastellen()->toolTip().toStdString();
    rig.button("cmdCAPIÜberwachungInfo")->click();
    rig.button("cmd0190Überwachung")->click();
    EXPECT_TRUE(rig.host.calls.contains(QStringLiteral("help:optionen/isdncapiueberwachung.htm")));
    EXPECT_TRUE(rig.host.calls.contains(QStringLiteral("dialer")));
}

// Without the right to monitor, a running kind cannot be switched off; a stopped one can be switched on.
TEST(OptionsDialog, MonitoringKindsWithoutTheRightToMonitor)
{
    Rig rig;
    rig.values.rights.fKeinRechtUeberwachen = true;
    // Leaves one kind of each sort: dial-up watching is stopped by this value, ISDN monitoring
    // runs by its default of 1. The running one must be locked and the stopped one free.
    rig.store.save(QStringLiteral("Eva_Options"), QStringLiteral("CheckRAS"), QStringLiteral("0"));
    rig.open();
    EXPECT_FALSE(rig.check("chkISDNCAPIÜberwachen")->isEnabled());
    EXPECT_TRUE(rig.check("chkRASÜberwachen")->isEnabled());
    rig.check("chkRASÜberwachen")->click();
    rig.dialog->Command2_Click();
    EXPECT_EQ(rig.get("Eva_Options", "CheckRAS"), QStringLiteral("1"));
    EXPECT_EQ(rig.get("Eva_Options", "CheckISDNCAPI"), QStringLiteral("1"));
}

// Without sound output both sound boxes are off and disabled, and OK stores 0.
TEST(OptionsDialog, NoSoundOutput)
{
    Rig rig;
    // Both sounds would otherwise be on, one by its default and one by the first-run value. Their
    // zeros after OK therefore come from the missing output and not from what was stored.
    rig.host.sound = false;
    rig.open();
    EXPECT_FALSE(rig.check("chkStartKlang")->isEnabled());
    EXPECT_FALSE(rig.check("chkTrennenKlang")->isChecked());
    rig.dialog->Command2_Click();
    EXPECT_EQ(rig.get("Eva_Options", "StartConnSound"), QStringLiteral("0"));
    EXPECT_EQ(rig.get("Eva_Options", "EndConnSound"), QStringLiteral("0"));
}

// Shows how a typed lead time is judged. The limit applies to the number as typed, before
// rounding: "60.4" is too long although it would round to 60, while "59.5" passes and becomes 60.
// Halves go to the even neighbour, so "2.5" gives 2.
TEST(OptionsLeadTime, EntriesAsOkTakesThem)
{
    using V = LeadTimeEntry::Verdict;
    // Zero is accepted when typed as exactly "0"; "00", "0.0", "abc" and an empty entry are out of
    // range, yet "0.4" passes and rounds to 0. Reading stops at the first character that does not
    // belong to a number, so "7,5" is 7 and "5 sek" is 5, while blanks between digits are skipped
    // and "1 2" is 12.
    struct Case { const char* text; V verdict; int seconds; };
    const Case cases[] = {
        {"0", V::Accepted, 0}, {"60", V::Accepted, 60}, {"61", V::TooLong, 0}, {"60.4", V::TooLong, 0},
        {"59.5", V::Accepted, 60}, {"2.5", V::Accepted, 2}, {"0.4", V::Accepted, 0}, {"00", V::OutOfRange, 0},
        {"0.0", V::OutOfRange, 0}, {"abc", V::OutOfRange, 0}, {"", V::OutOfRange, 0}, {"-1", V::Negative, 0},
        {"7,5", V::Accepted, 7}, {"5 sek", V::Accepted, 5}, {"1 2", V::Accepted, 12},
    };
    for (const Case& c : cases) {
        const LeadTimeEntry e = LeadTimeEntry::check(QString::fromUtf8(c.text));
        EXPECT_EQ(e.verdict, c.verdict) << c.text;
        // The seconds have a meaning for an accepted entry alone, so the refused rows do not
        // compare them.
        if (c.verdict == V::Accepted)
            EXPECT_EQ(e.seconds, c.seconds) << c.text;
    }
}

// The dialog keeps a refused entry with its message; OK of the options stores the accepted one.
TEST(OptionsLeadTime, DialogRefusesAndHandsBack)
{
    Rig rig;
    frmOptionen& d = rig.open();
    // Runs inside the sub-dialog opened further down. It tries a negative entry first, which
    // leaves the window open with a message, then a valid one, which closes it and lets
    // openSubDialog() return.
    QTimer::singleShot(0, [&rig] {
        auto* lead = qobject_cast<frmOptionenUeberwachen*>(QApplication::activeModalWidget());
        ASSERT_TRUE(lead);
        EXPECT_EQ(lead->txtDFUeNetzwerkVorlaufzeit->text(), QStringLiteral("0"));
        lead->txtDFUeNetzwerkVorlaufzeit->setText(QStringLiteral("-1"));
        lead->cmdOK_Click();
        EXPECT_TRUE(lead->isVisible());
        EXPECT_TRUE(rig.boxes.shown.last().text.startsWith(QStringLiteral("Die Vorlaufzeit kann nicht negativ sein!")));
        lead->txtDFUeNetzwerkVorlaufzeit->setText(QStringLiteral("12"));
        lead->cmdOK_Click();
    });
    d.openSubDialog(QStringLiteral("cmdDFÜNetzwerkAnpassen"));
    // Two stages: the sub-dialog's OK changes the working values held by the options dialog, while
    // the store keeps the old 0. The 12 is written by the OK of the options dialog, so cancelling
    // there would drop it.
    EXPECT_EQ(d.working().flag(QStringLiteral("RASHandshakeTime")), 12);
    EXPECT_EQ(rig.get("Eva_Options", "RASHandshakeTime"), QStringLiteral("0"));
    d.Command2_Click();
    EXPECT_EQ(rig.get("Eva_Options", "RASHandshakeTime"), QStringLiteral("12"));
}

TEST(OptionsInfoBarBehaviour, SliderAndBoxes)
{
    // The slider runs against the opacity: its value is 255 minus the opacity, held between 1 and
    // 205. So 200 gives 55 and comes back as 200. An opacity of 255 would give 0, is held at 1 and
    // comes back as 254; an opacity of 0 is held at 205 and comes back as 50.
    struct Case { int opacity; int slider; int backUnchanged; };
    for (Case c : {Case{200, 55, 200}, Case{254, 1, 254}, Case{50, 205, 50}, Case{255, 1, 254}, Case{0, 205, 50}}) {
        // The dialog writes its result into this object on OK, so it is declared before the dialog
        // and outlives it.
        ui::InfoBarBehaviour b;
        b.iInfoBarTransparentValue = c.opacity;
        ui::frmOptionenInfoBarVerhalten d(b);
        EXPECT_EQ(d.sldTransparenz->value(), c.slider) << c.opacity;
        EXPECT_FALSE(d.sldTransparenz->isEnabled());   // transparency off: the slider waits
        d.cmdOK_Click();
        EXPECT_EQ(b.iInfoBarTransparentValue, c.backUnchanged) << c.opacity;
    }
    ui::InfoBarBehaviour b;
    ui::frmOptionenInfoBarVerhalten d(b);
    EXPECT_TRUE(d.chkMausfluchtAnimieren->isEnabled());
    // Switching the escape from the mouse off locks the animation box but leaves its tick. The
    // tick is handed back further down, so the user's choice is still there when the escape is
    // switched on again.
    d.chkMausflucht->click();
    EXPECT_FALSE(d.chkMausfluchtAnimieren->isEnabled());
    EXPECT_TRUE(d.chkMausfluchtAnimieren->isChecked());
    d.chkTransparenz->click();
    EXPECT_TRUE(d.sldTransparenz->isEnabled());
    // The far end of the slider: 255 minus 205 is 50, the least opacity the dialog hands out.
    d.sldTransparenz->setValue(205);
    d.cmdOK_Click();
    EXPECT_FALSE(b.fInfoBarMausflucht);
    EXPECT_TRUE(b.fInfoBarMausfluchtAnimieren);
    EXPECT_EQ(b.iInfoBarTransparent, 1);
    EXPECT_EQ(b.iInfoBarTransparentValue, 50);

    // Through the options dialog: Abbrechen hands nothing back, OK all six, saved by OK.
    Rig rig;
    frmOptionen& o = rig.open();
    // Closes the first opening with Cancel. AlwaysOnTop is then still true in the working values;
    // the second opening clears it and confirms.
    QTimer::singleShot(0, [] { qobject_cast<QDialog*>(QApplication::activeModalWidget())->reject(); });
    o.openSubDialog(QStringLiteral("cmdInfoBarVerhalten"));
    EXPECT_TRUE(o.working().boolean(QStringLiteral("AlwaysOnTop")));
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<ui::frmOptionenInfoBarVerhalten*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        dialog->chkImmerImVordergrund->click();
        dialog->cmdOK_Click();
    });
    o.openSubDialog(QStringLiteral("cmdInfoBarVerhalten"));
    o.Command2_Click();
    // A Boolean of the info bar is stored as a word, unlike the "0" and "1" of most switches in
    // the options section. The opacity beside it was not touched and returns as 200 through the
    // slider's reversal.
    EXPECT_EQ(rig.get("Eva_InfoBar", "AlwaysOnTop"), QStringLiteral("False"));
    EXPECT_EQ(rig.get("Eva_InfoBar", "ShowTransparentOpacity"), QStringLiteral("200"));
}

// The display sub-dialog: one group per opening, the enabling rule, the slider's caption.
TEST(OptionsDisplay, TitleBarsAndNotifications)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The slider counts half seconds: 16 are shown as 8 and 15 as "7,5", with the comma of the
    // German locale set above. Whole seconds have no decimal part.
    for (auto [half, text] : {std::pair{16, "8"}, std::pair{15, "7,5"}, std::pair{1, "0,5"}, std::pair{50, "25"}})
        EXPECT_EQ(frmOptionenAnzeigen::autoCloseCaption(half),
                  QStringLiteral("Benachrichtigungsfenster nach %1 sek automatisch wieder ausblenden").arg(QLatin1String(text)));
    QLocale::setDefault(QLocale::c());

    Rig rig;
    frmOptionen& d = rig.open();
    // The period 4 means changing between day, week and month. It is put straight into the working
    // values, so the sub-dialog shows it although the store knows nothing of it.
    d.working().setFlag(QStringLiteral("ShowSumPeriod"), 4);
    {
        // Automatic: shown but not changeable; OK hands them back unchanged.
        frmOptionenAnzeigen a(d.working(), 0);
        // The second constructor argument picks the group: 0 for the title bars, 1 for the
        // notifications. The other group's container is hidden, and the window is titled after the
        // one shown.
        EXPECT_EQ(a.windowTitle(), QStringLiteral("Titelleisten-Anzeigen anpassen"));
        EXPECT_FALSE(a.picBenachrichtigungen->isVisibleTo(&a));
        EXPECT_FALSE(a.chkZeigeGebuehren->isEnabled());
        EXPECT_FALSE(a.cmbZeigeGebuehrensumme->isEnabled());
        EXPECT_EQ(a.cmbZeigeGebuehrensumme->currentText(), QStringLiteral("Tag/Woche/Monat; alle 10 sek automatisch wechseln"));
        // Leaves automatic mode. A list is usable when two conditions hold: custom display is
        // chosen and its own box is ticked. Clearing the box for the charges locks the list beside
        // it again.
        a.optAngepassteAnzeigen->click();
        EXPECT_TRUE(a.chkZeigeGebuehren->isEnabled());
        EXPECT_TRUE(a.cmbZeigeGebuehren->isEnabled());   // its box is ticked
        a.chkZeigeGebuehren->click();
        EXPECT_FALSE(a.cmbZeigeGebuehren->isEnabled());
        // The second entry of this list stands for showing the rest of the unit at all times, kept
        // as a Boolean and not as an index.
        a.cmbZeigeRestzeit->setCurrentIndex(1);
        a.cmdOK_Click();
        EXPECT_EQ(d.working().flag(QStringLiteral("TitleShowAutomatic")), 0);
        EXPECT_EQ(d.working().flag(QStringLiteral("TitleShow")), 0);
        EXPECT_TRUE(d.working().boolean(QStringLiteral("ShowRestOfUnitAlways")));
        // The list for the sum was never touched, so its period must come back from OK exactly as
        // it went in.
        EXPECT_EQ(d.working().flag(QStringLiteral("ShowSumPeriod")), 4);
    }
    {
        frmOptionenAnzeigen n(d.working(), 1);
        EXPECT_EQ(n.windowTitle(), QStringLiteral("Benachrichtigungen anpassen"));
        EXPECT_FALSE(n.picTitelleistenanzeigen->isVisibleTo(&n));
        // Half seconds again: the default 16 is a window that closes after 8 seconds.
        EXPECT_EQ(n.sldAusblendenSek->value(), 16);
        // Both this change and the one to the hour notification are dropped by the reject below,
        // so the working values must still show their defaults.
        n.chkAusblenden->click();
        EXPECT_FALSE(n.sldAusblendenSek->isEnabled());
        n.chkBenachrichtigungStundenwechsel->click();
        n.reject();   // Abbrechen hands back nothing
        EXPECT_EQ(d.working().flag(QStringLiteral("Hourchange")), 0);
        EXPECT_EQ(d.working().flag(QStringLiteral("AutoCloseNotifications")), 1);
    }
    d.Command2_Click();
    EXPECT_EQ(rig.get("Eva_Options", "ShowRestOfUnitAlways"), QStringLiteral("True"));
    EXPECT_EQ(rig.get("Eva_Options", "TitleShowAutomatic"), QStringLiteral("0"));
}

// The warnings sub-dialog: slider texts, the both-off rule, the enabling rules,
// no sound, the budget question, and the page chosen by each opener.
TEST(OptionsWarnings, TextsRulesAndPages)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Amounts are counted in quarters of the currency unit: 4 are 1 €, 3 are 0,75 € and 5 are 1,25
    // €. Whole amounts are shown without decimals.
    EXPECT_EQ(frmOptionenWarnungen::amountText(4, QStringLiteral("€")), QStringLiteral("1 €"));
    EXPECT_EQ(frmOptionenWarnungen::amountText(100, QStringLiteral("€")), QStringLiteral("25 €"));
    EXPECT_EQ(frmOptionenWarnungen::amountText(3, QStringLiteral("€")), QStringLiteral("0,75 €"));
    EXPECT_EQ(frmOptionenWarnungen::amountText(5, QStringLiteral("€")), QStringLiteral("1,25 €"));
    EXPECT_EQ(frmOptionenWarnungen::halfSecondsText(5), QStringLiteral("2,5"));
    EXPECT_EQ(frmOptionenWarnungen::halfSecondsText(8), QStringLiteral("4"));

    Rig rig;
    // The stored values prepare three cases: an amount between two slider positions, a time
    // warning that is off and has no sound, and a data warning with both window and sound off, a
    // state the dialog itself would refuse.
    rig.store.save(QStringLiteral("Eva_CurrentSettings"), QStringLiteral("MoneyWarningDM"), QStringLiteral("2,5"));
    rig.store.save(QStringLiteral("Eva_CurrentSettings"), QStringLiteral("TimeWarning"), QStringLiteral("0"));
    rig.store.save(QStringLiteral("Eva_Options"), QStringLiteral("TimeWarnSound"), QStringLiteral("0"));
    rig.store.save(QStringLiteral("Eva_Options"), QStringLiteral("DataWarnWindow"), QStringLiteral("0"));
    rig.store.save(QStringLiteral("Eva_Options"), QStringLiteral("DataWarnSound"), QStringLiteral("0"));
    frmOptionen& d = rig.open();
    {
        // Page 0 holds the warnings, 1 the suggestions to disconnect, 2 the consumption alarms.
        // The Boolean after it says that sound output is missing.
        frmOptionenWarnungen w(d.working(), 0, false, rig.host, rig.boxes);
        w.show();
        // The assertions rely on the order of kinds: 0 is the unit warning, 1 the time warning and
        // 2 the money warning.
        auto& time = w.kinds[1];
        // The stored 2.5 lies between two positions and goes to the even one, 2. Two quarters make
        // the 0,50 € in the text below it.
        EXPECT_EQ(w.kinds[2].slider->value(), 2);   // 2.5 quarters: the even neighbour
        EXPECT_EQ(w.kinds[2].text->text(), QStringLiteral("bei jeweils 0,50 € Gebühren"));
        EXPECT_EQ(w.chkHinweisfensterAusblenden->text(), QStringLiteral("Hinweisfenster nach 4 sek automatisch wieder ausblenden"));
        // Time warning off: everything of it disabled; on: the sound box, but its buttons only with sound.
        EXPECT_FALSE(time.slider->isEnabled());
        EXPECT_FALSE(time.sound->isEnabled());
        // Enabling works in two levels. Switching the warning on frees its slider, window box and
        // sound box; the button to choose a sound waits for the sound box, which is still clear
        // because TimeWarnSound was stored as 0.
        time.on->click();
        EXPECT_TRUE(time.slider->isEnabled());
        EXPECT_TRUE(time.window->isEnabled());
        EXPECT_TRUE(time.sound->isEnabled());
        EXPECT_FALSE(time.choose->isEnabled());
        // Both off is refused: the window box comes back.
        time.window->click();
        EXPECT_TRUE(time.window->isChecked());
        EXPECT_TRUE(rig.boxes.shown.last().text.startsWith(QStringLiteral("Entweder der Warnklang oder das Warnfenster")));
        // Stored with both off (data): loaded without a message, kept on OK.
        EXPECT_EQ(rig.boxes.shown.size(), 1);
        // The unit warning's symbol has its own text.
        w.kinds[0].sound->setChecked(false);
        const int before = int(rig.boxes.shown.size());
        w.kinds[0].window->click();
        EXPECT_TRUE(w.kinds[0].window->isChecked());
        EXPECT_EQ(int(rig.boxes.shown.size()), before + 1);
        EXPECT_TRUE(rig.boxes.shown.last().text.contains(QStringLiteral("rote Telefon-Symbol")));
        // click() does nothing on a disabled button. Enabling it by hand keeps this step
        // independent of the state of the sound box; the same holds for the play button below.
        w.kinds[2].choose->setEnabled(true);
        rig.host.chosen = QStringLiteral("/tmp/kling.wav");
        w.kinds[2].choose->click();
        w.kinds[2].play->setEnabled(true);
        w.kinds[2].play->click();
        EXPECT_TRUE(rig.host.calls.contains(QStringLiteral("play:/tmp/kling.wav")));
        w.cmdOK_Click();
        // The slider's whole position replaces the stored fraction, so OK without moving it turns
        // 2,5 into 2.
        EXPECT_EQ(d.working().storedText(QStringLiteral("MoneyWarningDM")), QStringLiteral("2"));
        EXPECT_EQ(d.working().flag(QStringLiteral("TimeWarning")), 1);
        // Both zeros survive: the rule against switching both off acts on clicks and does not
        // repair loaded values at OK.
        EXPECT_EQ(d.working().flag(QStringLiteral("DataWarnWindow")), 0);
        EXPECT_EQ(d.working().flag(QStringLiteral("DataWarnSound")), 0);
        EXPECT_EQ(d.working().text(QStringLiteral("MoneyWarnAudio")), QStringLiteral("/tmp/kling.wav"));
    }
    {
        // No sound output: the sound boxes stay off, even when a warning is switched on.
        frmOptionenWarnungen w(d.working(), 0, true, rig.host, rig.boxes);
        EXPECT_FALSE(w.kinds[0].sound->isChecked());
        // Two clicks take the warning through both of its states, and in neither may the sound box
        // become usable.
        w.kinds[3].on->click();
        w.kinds[3].on->click();
        EXPECT_FALSE(w.kinds[3].sound->isEnabled());
        w.cmdOK_Click();
        // Without sound output OK stores the sound as off, even for a warning whose sound was on
        // before.
        EXPECT_EQ(d.working().flag(QStringLiteral("UnitWarnSound")), 0);
    }
    {
        frmOptionenWarnungen w(d.working(), 1, false, rig.host, rig.boxes);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Trennratschläge anpassen"));
        // Moving the slider rewrites the box's caption at once: 5 quarters are 1,25 €.
        w.GeldStoppSlider->setValue(5);
        EXPECT_EQ(w.chkGeldStopp->text(), QStringLiteral("Nach jeweils 1,25 € an angefallenen Gebühren"));
        w.optTrennenGanztags->setChecked(true);
        w.cmdOK_Click();
        EXPECT_TRUE(d.working().boolean(QStringLiteral("BreakDayAll")));
        EXPECT_EQ(d.working().flag(QStringLiteral("MoneyBreakDM")), 5);
    }
    {
        frmOptionenWarnungen w(d.working(), 2, false, rig.host, rig.boxes);
        w.show();
        // Switching this alarm off needs a confirmation. The first click is cancelled and the tick
        // returns; the second is confirmed and the box stays clear.
        rig.boxes.answers = {sys::MessageBoxService::Answer::Cancel, sys::MessageBoxService::Answer::Ok};
        w.chkVerbrauchsalarmBeimStart->click();
        EXPECT_TRUE(w.chkVerbrauchsalarmBeimStart->isChecked());
        w.chkVerbrauchsalarmBeimStart->click();
        EXPECT_FALSE(w.chkVerbrauchsalarmBeimStart->isChecked());
        // This option is the counterpart of the success range: choosing it is stored as
        // ShowBudgetSuccessRange being false.
        w.Step10->setChecked(true);
        w.cmdOK_Click();
        EXPECT_EQ(d.working().flag(QStringLiteral("BudgetWarningOnStart")), 0);
        EXPECT_FALSE(d.working().boolean(QStringLiteral("ShowBudgetSuccessRange")));
    }
    // Each opener shows its own page: suggestions first, then the warnings page again.
    QStringList titles;
    // Opened in this order, a page remembered from the first opening would show up in the second
    // title.
    for (const char* button : {"cmdTrennratschlägeAnpassen", "cmdWarnhinweiseAnpassen"}) {
        QTimer::singleShot(0, [&titles] {
            auto* w = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // If no modal window is up, an empty title is noted and the comparison below fails;
            // without the check the callback would crash on a null pointer.
            titles << (w ? w->windowTitle() : QString());
            if (w)
                w->reject();
        });
        d.openSubDialog(QString::fromUtf8(button));
    }
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Trennratschläge anpassen"), QStringLiteral("Warnhinweise anpassen")}));
    d.Command2_Click();
    EXPECT_EQ(rig.get("Eva_CurrentSettings", "MoneyWarningDM"), QStringLiteral("2"));
    EXPECT_EQ(rig.get("Eva_CurrentSettings", "BreakDayAll"), QStringLiteral("True"));
    EXPECT_EQ(rig.get("Eva_Options", "ShowBudgetSuccessRange"), QStringLiteral("False"));
    QLocale::setDefault(QLocale::c());
}

// Update checks and time server edit working values; the proxy page stores the
// per-connection proxies at once, and only with the right to change the options.
TEST(OptionsInternet, UpdatesTimeServerAndProxies)
{
    Rig rig;
    // Two dial-up connections, of which one has a proxy of its own, stored without a port. The
    // list on the proxy page is built from these names.
    rig.host.entries = {QStringLiteral("Büro"), QStringLiteral("Mobil")};
    rig.store.save(QStringLiteral("Eva_Internet"), QStringLiteral("StandardProxyServer"), QStringLiteral("proxy.example:3128"));
    rig.store.save(QStringLiteral("Eva_Internet"), QStringLiteral("Proxy_Mobil"), QStringLiteral("cache.example"));
    frmOptionen& d = rig.open();
    {
        frmOptionenInternet u(d.working(), 0, rig.host, rig.store, rig.boxes, rig.values);
        EXPECT_EQ(u.windowTitle(), QStringLiteral("Update-Überprüfungen anpassen"));
        EXPECT_TRUE(u.optUpdatesAutomatisch->isChecked());
        u.optUpdateMelden->setChecked(true);
        u.cmdOK_Click();
        // Three choices share one number: 0 fetches updates automatically, as the default above
        // shows, and -1 just reports them.
        EXPECT_EQ(d.working().flag(QStringLiteral("AskBeforeDownloadingUpdates")), -1);
    }
    {
        frmOptionenInternet t(d.working(), 1, rig.host, rig.store, rig.boxes, rig.values);
        EXPECT_FALSE(t.cmbTimeserver->isEnabled());
        t.optTimeServerEigener->setChecked(true);
        // An own server is chosen but none is named. OK must refuse and keep the window open,
        // which result() shows by staying at 0; an accepted dialog would give 1.
        t.cmbTimeserver->setEditText(QString());
        t.cmdOK_Click();
        EXPECT_EQ(t.result(), 0);   // refused: still open
        EXPECT_TRUE(rig.boxes.shown.last().text.startsWith(QStringLiteral("Geben Sie den Namen des Time-Servers an")));
        t.cmbTimeserver->setEditText(QStringLiteral("zeit.example"));
        t.cmdOK_Click();
        EXPECT_EQ(d.working().text(QStringLiteral("CustomTimeserver")), QStringLiteral("zeit.example"));
        // Switched on is stored as -1 here, not as 1. Code that reads this key should test for a
        // value other than zero.
        EXPECT_EQ(d.working().flag(QStringLiteral("UseCustomTimeserver")), -1);
    }
    {
        frmOptionenInternet p(d.working(), 2, rig.host, rig.store, rig.boxes, rig.values);
        // The stored "proxy.example:3128" is split at the colon into the two fields, and put
        // together again on OK.
        EXPECT_EQ(p.txtProxyStandard->text(), QStringLiteral("proxy.example"));
        EXPECT_EQ(p.txtAnschluss->text(), QStringLiteral("3128"));
        ASSERT_EQ(p.lvwProxyServer->topLevelItemCount(), 2);
        // Büro has no proxy key and is listed as having none.
        EXPECT_EQ(p.lvwProxyServer->topLevelItem(0)->text(1), QStringLiteral("(Keiner)"));
        EXPECT_FALSE(p.cmdProxyServerFestlegen->isEnabled());
        p.optProxyServerCustom->setChecked(true);
        p.lvwProxyServer->setCurrentItem(p.lvwProxyServer->topLevelItem(1));
        // Answers the small dialog for the chosen connection. A value without a port is offered
        // with 8080, but a port field left empty means 80, so clearing it turns "cache.example"
        // into "cache.example:80".
        QTimer::singleShot(0, [] {
            auto* f = qobject_cast<frmProxyServerFestlegen*>(QApplication::activeModalWidget());
            ASSERT_TRUE(f);
            EXPECT_EQ(f->windowTitle(), QStringLiteral("Proxy-Server für Mobil festlegen"));
            EXPECT_EQ(f->txtAnschluss->text(), QStringLiteral("8080"));   // suggested for a value without port
            f->txtAnschluss->clear();
            f->cmdOK_Click();
        });
        p.cmdProxyServerFestlegen_Click();
        EXPECT_EQ(p.lvwProxyServer->topLevelItem(1)->text(1), QStringLiteral("cache.example:80"));
        // The choice of kind and the list are independent: with no proxy in use the entries for
        // the connections are still stored, and they go straight into the store without waiting
        // for the options' OK.
        p.optProxyServerKeiner->setChecked(true);   // stored all the same
        p.cmdOK_Click();
        EXPECT_EQ(rig.get("Eva_Internet", "Proxy_Mobil"), QStringLiteral("cache.example:80"));
        // get() would answer "-" for a missing key, so this also shows that Büro was written,
        // although it has no proxy.
        EXPECT_EQ(rig.get("Eva_Internet", "Proxy_Büro"), QString());
        EXPECT_EQ(d.working().flag(QStringLiteral("UseProxyServer")), 0);
    }
    {
        // A standard proxy without port gets 80; an empty address is refused.
        frmOptionenInternet p(d.working(), 2, rig.host, rig.store, rig.boxes, rig.values);
        p.optProxyServerStandard->setChecked(true);
        // Blanks alone count as no address, so OK is refused in the same way as for an empty
        // field.
        p.txtProxyStandard->setText(QStringLiteral("  "));
        p.cmdOK_Click();
        EXPECT_EQ(p.result(), 0);
        p.txtProxyStandard->setText(QStringLiteral("neu.example"));
        p.txtAnschluss->clear();
        p.cmdOK_Click();
        EXPECT_EQ(d.working().text(QStringLiteral("StandardProxyServer")), QStringLiteral("neu.example:80"));
        EXPECT_EQ(d.working().flag(QStringLiteral("UseProxyServer")), 1);
    }
    // Without the right nothing is stored at once.
    rig.values.rights.fKeinRechtOptionenAnpassen = true;
    rig.host.entries = {QStringLiteral("Mobil")};
    frmOptionenInternet p(d.working(), 2, rig.host, rig.store, rig.boxes, rig.values);
    p.lvwProxyServer->topLevelItem(0)->setText(1, QStringLiteral("(Keiner)"));
    p.cmdOK_Click();
    EXPECT_EQ(rig.get("Eva_Internet", "Proxy_Mobil"), QStringLiteral("cache.example:80"));
    // No dial-up entries: the per-connection choice is not offered.
    rig.host.entries.clear();
    frmOptionenInternet none(d.working(), 2, rig.host, rig.store, rig.boxes, rig.values);
    EXPECT_FALSE(none.optProxyServerCustom->isEnabled());
}

namespace {

// The move with one step made to fail.
class FailingMove : public DataFolderMove {
public:
    using DataFolderMove::DataFolderMove;
    enum class Step { None, Copy, Verify, Record, Delete } fail = Step::None;

protected:
    bool copyFile(const QString& from, const QString& to, QString* error) override
    {
        // Reports an error and leaves a broken file at the target, as a full disk would. The
        // caller has to remove it; the test looks for leftovers after each round.
        if (fail == Step::Copy) {
            *error = QStringLiteral("Datenträger voll");
            QFile half(to);   // a half-written copy is left behind
            if (half.open(QIODevice::WriteOnly))
                half.write("halb");
            return false;
        }
        // Claims success while writing other bytes. Nothing but a comparison of the copy with its
        // source can notice this, so the round proves that the move does compare before it records
        // the new folder.
        if (fail == Step::Verify) {
            QFile bad(to);
            return bad.open(QIODevice::WriteOnly) && bad.write("anders") > 0;
        }
        return DataFolderMove::copyFile(from, to, error);
    }
    bool recordInUserDatabase(const Request& r, QString* error) override
    {
        if (fail == Step::Record) {
            *error = QStringLiteral("Datenbank gesperrt");
            return false;
        }
        return DataFolderMove::recordInUserDatabase(r, error);
    }
    bool removeFile(const QString& path, QString* error) override
    {
        // Refuses every removal, whatever the path, so in this round neither the old database nor
        // a temporary file can be deleted by this method.
        if (fail == Step::Delete) {
            *error = QStringLiteral("in Benutzung");
            return false;
        }
        return DataFolderMove::removeFile(path, error);
    }
};

QByteArray readAll(const QString& path)
{
    // A missing file reads as empty, so a comparison with expected bytes fails for it without a
    // separate check.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Whatever step fails, the rows stay reachable under the recorded folder: a failure
// before the end leaves the old file and the old records; the old file goes last.
TEST(OptionsDataFolder, MoveWithAFailureAtEachStep)
{
    const QString home = test::homeDir();
    settings::SettingsStore store(test::freshFile(home + QStringLiteral("/move.ini")));
    const QString users = home + QStringLiteral("/VNBenutzer.dat");
    // Made from this store's settings; the same key has to be used for each opening of the user
    // database below.
    const QByteArray installationKey = userdb::UserDatabase::installationKey(store);
    ASSERT_TRUE(userdb::UserDatabase::BuildUserDB(users, installationKey));
    {
        auto db = userdb::UserDatabase::open(users, installationKey);
        userdb::UserKeys keys(db, installationKey, 1000);
        userdb::NewUser eva;
        // Quotation marks and an apostrophe in the name would break an SQL statement that had the
        // name pasted into it. The statements in this test pass it as a parameter.
        eva.benutzername = eva.ursprungsbenutzername = QStringLiteral("Eva \"E\" O'Neil");
        eva.datenordner = home + QStringLiteral("/alt/");
        ASSERT_FALSE(keys.createUser(eva).isEmpty());
    }
    // Opens the database anew for each question and closes it on return, so no connection is held
    // while the move updates the same file.
    const auto folderInUserDb = [&] {
        auto db = userdb::UserDatabase::open(users, installationKey);
        return db.scalar(QStringLiteral("SELECT Datenordner FROM Benutzer WHERE Ursprungsbenutzername = ?"),
                         {QStringLiteral("Eva \"E\" O'Neil")}).toString();
    };
    const QString oldFolder = home + QStringLiteral("/alt/");
    const QString newFolder = home + QStringLiteral("/neu/");
    const QByteArray rows = "die Zeilen der Verbindungsdatenbank";
    using Step = FailingMove::Step;
    // The failures come in the order in which the move reaches its steps, followed by a round
    // without one.
    for (Step step : {Step::Copy, Step::Verify, Step::Record, Step::Delete, Step::None}) {
        QDir(oldFolder).removeRecursively();
        QDir(newFolder).removeRecursively();
        QDir().mkpath(oldFolder);
        QFile f(oldFolder + QStringLiteral("Vantrel530.mdb"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(rows);
        f.close();
        // Both folders are rebuilt for each round, and the recorded folder has to go as well.
        // Without the key the lookup below falls back to the old folder, which is what an
        // unfinished move must leave in force.
        store.deleteKey(QStringLiteral("Eva_Global"), QStringLiteral("DatabaseFolder"));
        FailingMove move(store);
        move.fail = step;
        const auto out = move.run({oldFolder, newFolder, QStringLiteral("/opt/vantrel/"), QStringLiteral("Eva \"E\" O'Neil"),
                                   QStringLiteral("Eva_"), users});
        const int s = int(step);
        // A failure to delete the old file comes after the new folder is recorded, so the move
        // counts as done and merely reports that the old file was kept.
        const bool moved = step == Step::Delete || step == Step::None;
        EXPECT_EQ(out.moved, moved) << s;
        const QString recorded = store.get(QStringLiteral("Eva_Global"), QStringLiteral("DatabaseFolder"), oldFolder);
        EXPECT_EQ(recorded, moved ? newFolder : oldFolder) << s;
        EXPECT_EQ(folderInUserDb(), moved ? newFolder : oldFolder) << s;
        // The central promise: wherever the settings point after the round, the complete rows are
        // there.
        EXPECT_EQ(readAll(recorded + QStringLiteral("Vantrel530.mdb")), rows) << s;   // nothing lost
        // The old file remains after a failed copy, comparison or recording, since it is still the
        // valid one, and after a failed deletion as a leftover. Only the round without a failure
        // removes it.
        EXPECT_EQ(QFile::exists(oldFolder + QStringLiteral("Vantrel530.mdb")), !moved || step == Step::Delete) << s;
        EXPECT_EQ(out.oldFileKept, step == Step::Delete) << s;
        // The copy is made under this temporary name, which must be gone after each round,
        // including those in which copying was broken off.
        EXPECT_FALSE(QFile::exists(newFolder + QStringLiteral("Vantrel530.mdb.kopie"))) << s;
        if (!moved) {
            EXPECT_FALSE(QFile::exists(newFolder + QStringLiteral("Vantrel530.mdb"))) << s;
            EXPECT_FALSE(out.error.isEmpty()) << s;
        }
        // Back for the next round.
        if (moved) {
            // The user database is not rebuilt between rounds, so a completed move is undone here;
            // otherwise the next round would start with the new folder on record.
            auto db = userdb::UserDatabase::open(users, installationKey);
            db.execute(QStringLiteral("UPDATE Benutzer SET Datenordner = ? WHERE Ursprungsbenutzername = ?"),
                       {oldFolder, QStringLiteral("Eva \"E\" O'Neil")});
        }
    }
}

// A folder that holds a database already: it is taken as it is; the Administrator's
// move writes the bare section only; a database in the program folder stays.
TEST(OptionsDataFolder, ExistingTargetAdministratorAndProgramFolder)
{
    const QString home = test::homeDir();
    settings::SettingsStore store(test::freshFile(home + QStringLiteral("/move.ini")));
    const QString program = home + QStringLiteral("/programm/");
    const QString target = home + QStringLiteral("/ziel/");
    // Each file contains the path of its own folder, so its bytes later tell which of the two it
    // is.
    for (const QString& folder : {program, target}) {
        QDir().mkpath(folder);
        QFile f(folder + QStringLiteral("Vantrel530.mdb"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(folder.toUtf8());
    }
    DataFolderMove move(store);
    // The fields are the old folder, the new one, the program folder, the user's name, the key
    // prefix and the user database. Name and prefix are empty for the Administrator, and the move
    // succeeds though the database named here was never created: without a user there is no row to
    // change.
    auto out = move.run({program, target, program, QString(), QString(), home + QStringLiteral("/fehlt.dat")});
    EXPECT_TRUE(out.moved);
    EXPECT_EQ(readAll(target + QStringLiteral("Vantrel530.mdb")), target.toUtf8());   // not overwritten
    EXPECT_TRUE(QFile::exists(program + QStringLiteral("Vantrel530.mdb")));
    // With an empty prefix the section is plain "Global", where a user's move would write
    // "Eva_Global".
    EXPECT_EQ(store.get(QStringLiteral("Global"), QStringLiteral("DatabaseFolder")), target);
    // Into a new folder away from the program folder: copied, the program folder's file stays.
    out = move.run({program, home + QStringLiteral("/drei/"), program, QString(), QString(), QString()});
    // The source folder equals the program folder in this request, and that is what keeps its file
    // from being deleted after the copy.
    EXPECT_TRUE(out.moved);
    EXPECT_TRUE(QFile::exists(program + QStringLiteral("Vantrel530.mdb")));
    EXPECT_EQ(readAll(home + QStringLiteral("/drei/Vantrel530.mdb")), program.toUtf8());
}

// Through the dialog: the right, the picker, the refusal during a recording and the switch.
TEST(OptionsDataFolder, PickerRightsAndOk)
{
    Rig rig;
    QDir().mkpath(rig.values.sDatenordner);
    QFile f(rig.values.sDatenordner + QStringLiteral("Vantrel530.mdb"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("zeilen");
    f.close();
    // Cleared before open(). With the prefix gone too, the new folder is recorded under plain
    // "Global", as checked at the end.
    rig.values.sUrsprungsbenutzername.clear();   // the Administrator: no user row to update
    rig.values.VNUserKey.clear();
    rig.values.rights.fKeinRechtDBOrdnerAendern = true;
    frmOptionen& d = rig.open();
    d.openSubDialog(QStringLiteral("cmdDBOrdnerAussuchen"));
    EXPECT_TRUE(rig.boxes.shown.last().text.startsWith(QStringLiteral("Sie haben keine Berechtigung, Ihren Speicherordner")));
    // The refusal has to come before the picker: no "folder:" entry means that it was not opened
    // at all.
    EXPECT_FALSE(rig.host.calls.filter(QStringLiteral("folder:")).size());
    // Changed while the dialog is open. The next attempt succeeds in the same dialog, so the right
    // is looked up at each attempt and not just on opening.
    rig.values.rights.fKeinRechtDBOrdnerAendern = false;
    // Given without a closing slash, as a picker may return it. The dialog adds one, which the
    // text field, the host's call and the recorded setting all show.
    const QString target = test::homeDir() + QStringLiteral("/neuer Ordner");
    rig.host.chosen = target;
    d.openSubDialog(QStringLiteral("cmdDBOrdnerAussuchen"));
    EXPECT_EQ(d.txtDBOrdner()->toPlainText(), target + QLatin1Char('/'));
    // The folder was picked before the recording began, so the refusal happens at OK. The file
    // stays where it is and the host is not told of a new folder.
    rig.host.recording = true;   // refused while the counter records
    d.Command2_Click();
    EXPECT_TRUE(QFile::exists(rig.values.sDatenordner + QStringLiteral("Vantrel530.mdb")));
    EXPECT_FALSE(rig.host.calls.filter(QStringLiteral("folder-now:")).size());
    rig.host.recording = false;
    // Needs a new dialog and a new choice, since the refused one was not stored. Now OK copies the
    // file, deletes the old one, records the folder and tells both the host and the counter.
    frmOptionen& again = rig.open();
    again.openSubDialog(QStringLiteral("cmdDBOrdnerAussuchen"));
    again.Command2_Click();
    EXPECT_TRUE(rig.host.calls.contains(QStringLiteral("folder-now:") + target + QLatin1Char('/')));
    EXPECT_TRUE(rig.host.calls.contains(QStringLiteral("send:SPEICHERORDNER_GEÄNDERT")));
    EXPECT_EQ(readAll(target + QStringLiteral("/Vantrel530.mdb")), QByteArray("zeilen"));
    EXPECT_FALSE(QFile::exists(rig.values.sDatenordner + QStringLiteral("Vantrel530.mdb")));
    EXPECT_EQ(rig.get("Global", "DatabaseFolder"), target + QLatin1Char('/'));
    EXPECT_TRUE(rig.boxes.shown.last().text.startsWith(QStringLiteral("Ihre Verbindungsdatenbank wird ab sofort im Ordner")));
}

// The info-bar sample: loaded from the working values, its menus, hiding and showing
// the fields, the rotation of the period, the tool bar always or on contact.
TEST(OptionsInfoBarPreview, FieldsMenusAndToolBar)
{
    Rig rig;
    // Three values that differ from the defaults, so that the sample must really take them from
    // the settings: minutes instead of a clock, the month as period, and free time in the rest
    // field.
    rig.store.save(QStringLiteral("Eva_InfoBar"), QStringLiteral("ShowTimeInMinutes"), QStringLiteral("1"));
    rig.store.save(QStringLiteral("Eva_InfoBar"), QStringLiteral("SumFieldPeriod"), QStringLiteral("3"));
    rig.store.save(QStringLiteral("Eva_InfoBar"), QStringLiteral("ShowFreeTimeInRestField"), QStringLiteral("1"));
    frmOptionen& d = rig.open();
    d.Register()->setCurrentIndex(4);
    // Owned by the dialog, so the reference is good until the next open().
    InfoBarPreview& p = *d.preview();
    // The sample time is 00:58:41, as the menu command shows further down. In minutes it reads 58:
    // the seconds are cut off, not rounded.
    EXPECT_EQ(p.lblZeit->text(), QStringLiteral("58 min"));
    EXPECT_EQ(p.lblSummenzeitraum->text(), QStringLiteral("Monat"));
    EXPECT_EQ(p.lblRestzeit->text(), QStringLiteral("Frei: 12 h, 4 min"));
    EXPECT_FALSE(p.toolBarShown());
    QDir().mkpath(test::outputDir());
    // A picture to look at; the result of the saving is not checked.
    d.grab().save(test::outputDir() + QStringLiteral("/options_infobar_loaded.png"));

    // The menus open with their marks; the commands change sample and working values.
    EXPECT_EQ(p.openMenuFor(p.lblZeit), p.mnuZeit);
    EXPECT_TRUE(p.mnuZeitInMinuten->isChecked());
    // A command acts at once on both sides: the sample field changes its text, and the working
    // value follows, to be stored by OK.
    p.mnuZeitInMinuten->trigger();
    EXPECT_EQ(p.lblZeit->text(), QStringLiteral("00:58:41"));
    EXPECT_FALSE(d.working().boolean(QStringLiteral("ShowTimeInMinutes")));
    p.openMenuFor(p.lblRestzeit);
    p.mnuRestFreistunden->trigger();
    EXPECT_EQ(p.lblRestzeit->text(), QStringLiteral("Rest: 59 sek"));
    EXPECT_EQ(d.working().flag(QStringLiteral("ShowFreeTimeInRestField")), 0);
    p.openMenuFor(p.lblGeldSumme);
    EXPECT_TRUE(p.mnuSummeMonat->isChecked());
    // 1 is today and 4 is the changing period. Going through 1 first gives the rotation a known
    // start, "Heute".
    p.setPeriod(1);
    p.setPeriod(4);
    EXPECT_TRUE(p.tmrInfoBar->isActive());
    EXPECT_EQ(p.lblSummenzeitraum->text(), QStringLiteral("Heute"));
    // Called directly, so the test need not wait for the timer. The cycle is today, week, month
    // and back to today; while rotating, the month appears by its name, whereas the fixed period 3
    // shows "Monat".
    p.rotate();
    EXPECT_EQ(p.lblSummenzeitraum->text(), QStringLiteral("Woche"));
    p.rotate();
    EXPECT_EQ(p.lblSummenzeitraum->text(), QLocale().standaloneMonthName(QDate::currentDate().month()));
    p.rotate();
    EXPECT_EQ(p.lblSummenzeitraum->text(), QStringLiteral("Heute"));

    // Hiding the period field stops the rotation; showing it again restarts it.
    p.mnuSummeAusblenden_Click();
    EXPECT_FALSE(p.tmrInfoBar->isActive());
    EXPECT_FALSE(p.chkInfoBarSummenfeld->isHidden());
    p.mnuRestAusblenden_Click();
    // By default the tool bar shows while the mouse is over the bar and goes when it leaves. The
    // option set below keeps it visible without contact.
    p.mouseContact(true);
    EXPECT_TRUE(p.toolBarShown());
    p.mouseContact(false);
    EXPECT_FALSE(p.toolBarShown());
    p.optInfoBarSymbolleisteImmer->setChecked(true);
    EXPECT_TRUE(p.toolBarShown());
    d.grab().save(test::outputDir() + QStringLiteral("/options_infobar_fields_hidden.png"));
    // Brings the field back. The box then hides itself and drops its tick, ready for the next time
    // the field is hidden, and the rotation resumes because the period is still 4.
    p.chkInfoBarSummenfeld->click();
    EXPECT_TRUE(p.chkInfoBarSummenfeld->isHidden());
    EXPECT_FALSE(p.chkInfoBarSummenfeld->isChecked());
    EXPECT_TRUE(p.tmrInfoBar->isActive());
    // A tool-bar button only explains itself.
    p.tlbInfoBar->actions().first()->trigger();
    EXPECT_TRUE(rig.boxes.shown.last().text.startsWith(QStringLiteral("Sie haben auf die Symbolleiste in der InfoBar")));
    d.Command2_Click();
    // The sum field was hidden and shown again and is stored as 1; the rest field stayed hidden
    // and is stored as 0. ShowTimeInMinutes is written as a word although it was stored as "1" at
    // the start.
    EXPECT_EQ(rig.get("Eva_InfoBar", "ShowSumField"), QStringLiteral("1"));
    EXPECT_EQ(rig.get("Eva_InfoBar", "ShowRestField"), QStringLiteral("0"));
    EXPECT_EQ(rig.get("Eva_InfoBar", "SumFieldPeriod"), QStringLiteral("4"));
    EXPECT_EQ(rig.get("Eva_InfoBar", "ToolbarAlwaysVisible"), QStringLiteral("1"));
    EXPECT_EQ(rig.get("Eva_InfoBar", "ShowTimeInMinutes"), QStringLiteral("False"));
}
