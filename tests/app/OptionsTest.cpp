// The options dialog: its keys with their defaults and encodings, what OK writes
// and in which order, the rights, the counter told after the file was synced,
// the enable rules, the autostart entry and the two small sub-dialogs.
#include "options/LeadTime.h"
#include "options/OptionValues.h"
#include "options/OptionsHost.h"
#include "options/OptionsSave.h"
#include "options/frmOptionen.h"
#include "options/frmOptionenUeberwachen.h"
#include "shell/LogOnValues.h"

#include "settings/SettingsStore.h"
#include "shell/ShellLink.h"
#include "sys/MessageBoxService.h"
#include "sys/XdgFolders.h"
#include "ui/frmOptionenInfoBarVerhalten.h"
#include "TestEnv.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::app;
using namespace vantrel::app::options;

namespace {

class FakeOptionsHost : public OptionsHost {
public:
    QStringList calls;
    std::optional<QString> capiAnswer;
    bool recording = false;
    bool sound = true;
    QString iniPath;
    QString checkRasOnDisk;   // CheckRAS as the file held when the counter was told

    void sendToCounter(const QString& command) override
    {
        calls << QStringLiteral("send:") + command;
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
};

// Eva's settings as the counter's first run leaves them (the seven keys read without a default).
struct Rig {
    QString iniPath = test::freshFile(test::homeDir() + QStringLiteral("/options.ini"));
    settings::SettingsStore store{iniPath};
    sys::ScriptedMessageBoxService boxes;
    FakeOptionsHost host;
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
        const QList<std::pair<const char*, QString>> firstRun = {
            {"ShowConnections", "0"}, {"EndConnSound", "1"}, {"EndOnConnBreak", "0"}, {"RASHandshakeTime", "0"},
            {"UnitWarnAudio", "/opt/vantrel/Einheitenwarnton.wav"}, {"TimeWarnAudio", "/opt/vantrel/Zeitwarnton.wav"},
            {"MoneyWarnAudio", "/opt/vantrel/Gebuehrenwarnton.wav"}};
        for (const auto& [key, value] : firstRun)
            store.save(QStringLiteral("Eva_Options"), QLatin1String(key), value);
        store.sync();
    }
    frmOptionen& open()
    {
        dialog = std::make_unique<frmOptionen>(host, store, boxes, values);
        dialog->load();
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return *dialog;
    }
    QCheckBox* check(const char* name) const { return dialog->check(QString::fromUtf8(name)); }
    QPushButton* button(const char* name) const { return dialog->button(QString::fromUtf8(name)); }
    QString get(const char* section, const char* key) const
    {
        return store.get(QLatin1String(section), QLatin1String(key), QStringLiteral("-"));
    }
    QByteArray file() const
    {
        QFile f(iniPath);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    int sent() const { return int(host.calls.filter(QStringLiteral("send:")).size()); }
};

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
    const OptionValues v = OptionValues::read(rig.store, QStringLiteral("Eva_"), QStringLiteral("/opt/vantrel/"),
                                              QStringLiteral("/home/eva/Dokumente"));
    // 103 settings and RunAtStartup, which is written but never read.
    EXPECT_EQ(optionKeys().size(), 104u);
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
    for (const Case& c : cases) {
        rig.store.save(QLatin1String(c.section), QLatin1String(c.key), QString::fromUtf8(c.stored));
        const OptionValues v = OptionValues::read(rig.store, QStringLiteral("Eva_"), rig.values.sAppPath, QString());
        EXPECT_EQ(v.storedText(QLatin1String(c.key)), QString::fromUtf8(c.written)) << c.key << " " << c.stored;
    }
    QLocale::setDefault(QLocale::c());
}

// OK of a new user's dialog without changes writes every key of the tables, in
// order, into the user's sections; the counter is told once, after the file was synced.
TEST(OptionsDialog, OkWritesTheGoldenFileAndThenTellsTheCounter)
{
    Rig rig;
    frmOptionen& d = rig.open();
    EXPECT_EQ(d.Register()->currentIndex(), 0);
    d.Register()->setCurrentIndex(5);
    QTest::mouseClick(rig.button("Command2"), Qt::LeftButton);
    QString text = QString::fromUtf8(rig.file());
    text.replace(test::homeDir(), QStringLiteral("$HOME"));
    text.replace(QDir::toNativeSeparators(QStringLiteral("/")), QStringLiteral("/"));
    const QString expected = golden("new-user-ok.ini");
    EXPECT_EQ(text, expected);
    if (text != expected) {   // for a look at the difference
        QFile out(test::outputDir() + QStringLiteral("/options-new-user-ok.ini"));
        if (out.open(QIODevice::WriteOnly))
            out.write(text.toUtf8());
    }
    EXPECT_EQ(rig.sent(), 1);
    EXPECT_EQ(rig.host.checkRasOnDisk, QStringLiteral("1"));
    EXPECT_TRUE(rig.host.calls.contains(QStringLiteral("decimals:2")));
    // Nothing was shown: no autostart change, no recording.
    EXPECT_TRUE(rig.boxes.shown.isEmpty());
}

// A change reaches the file before the counter hears of it; a recording gets the notice.
TEST(OptionsDialog, ChangedValuesAndTheNoticeDuringARecording)
{
    Rig rig;
    rig.host.recording = true;
    rig.open();
    rig.check("chkRASÜberwachen")->click();
    rig.check("chkKategorienIntelliSense")->click();
    rig.check("chkImmerMinimiertStarten")->click();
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
    rig.store.save(QStringLiteral("Eva_DontShow"), QStringLiteral("RASVorlaufzeit"), QStringLiteral("1"));
    rig.store.save(QStringLiteral("Eva_Options"), QStringLiteral("CheckISDNCAPI"), QStringLiteral("99"));
    rig.store.sync();
    const QByteArray before = rig.file();
    rig.boxes.answers = {sys::MessageBoxService::Answer::Ok};   // the tips question
    frmOptionen& d = rig.open();
    ASSERT_TRUE(test::serveUntil([&] { return d.rightsNoticesShown() == 1; }, 2000));
    EXPECT_TRUE(rig.host.calls.contains(QStringLiteral("probe")));   // timed out: the reason shows, nothing stored
    EXPECT_FALSE(d.lblISDNEnabled()->text().isEmpty());
    d.cmdTippsZuruecksetzen_Click();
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
    EXPECT_EQ(d.rightsNoticesShown(), 3);
    rig.check("chkRASÜberwachen")->click();
    d.Register()->setCurrentIndex(3);
    d.Command2_Click();
    EXPECT_EQ(rig.file(), before);
    EXPECT_EQ(rig.sent(), 0);
    EXPECT_FALSE(rig.host.calls.contains(QStringLiteral("decimals:2")));
}

// Each check box enables its dependent control when loaded checked or clicked on;
// loaded unchecked, the dependent keeps its designed state.
TEST(OptionsDialog, EnableRules)
{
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
            Rig rig;
            rig.store.save(QLatin1String(r.section), QLatin1String(r.key), QLatin1String(stored));
            frmOptionen& d = rig.open();
            auto* dependent = d.findChild<QWidget*>(QString::fromUtf8(r.dependent));
            ASSERT_TRUE(dependent) << r.dependent;
            const bool loadedOn = stored[0] == '1';
            EXPECT_EQ(dependent->isEnabled(), loadedOn || r.designEnabled) << r.box << " " << stored;
            rig.check(r.box)->click();
            EXPECT_EQ(dependent->isEnabled(), !loadedOn) << r.box << " clicked";
        }
    }
}

// The check boxes' questions appear only for the user's own clicks.
TEST(OptionsDialog, QuitAfterEachConnectionAsksAndNoKeepsItOff)
{
    Rig rig;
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
        rig.host.capiAnswer = c.answer;
        frmOptionen& d = rig.open();
        EXPECT_EQ(rig.check("chkISDNCAPIÜberwachen")->isVisibleTo(d.Register()->widget(1)), c.shown) << c.stored;
        EXPECT_EQ(rig.get("Eva_Options", "CheckISDNCAPI"), QLatin1String(c.after));
        EXPECT_TRUE(d.lblISDNEnabled()->text().contains(QString::fromUtf8(c.reason))) << c.reason;
        EXPECT_EQ(rig.host.calls.contains(QStringLiteral("probe")), QLatin1String(c.stored) != QLatin1String("1"));
    }
    // Switching monitoring off while the dialer warning is on: Cancel keeps it on.
    Rig rig;
    rig.open();
    rig.boxes.answers = {sys::MessageBoxService::Answer::Cancel};
    rig.check("chkISDNCAPIÜberwachen")->click();
    EXPECT_TRUE(rig.check("chkISDNCAPIÜberwachen")->isChecked());
    EXPECT_EQ(rig.boxes.shown.size(), 1);
    // OK after switching it off: the key is written and the start page rebuilt.
    rig.boxes.answers = {sys::MessageBoxService::Answer::Ok};
    rig.check("chkISDNCAPIÜberwachen")->click();
    rig.dialog->Command2_Click();
    EXPECT_EQ(rig.get("Eva_Options", "CheckISDNCAPI"), QStringLiteral("0"));
    EXPECT_TRUE(rig.host.calls.contains(QStringLiteral("refresh")));
}

// The autostart entry: created and removed by OK only when the box changed, the
// old edition's entry replaced on request, and a failure reported as a failure.
TEST(OptionsDialog, AutostartEntry)
{
    const QString folder = sys::XdgFolders::autostartDir();
    const QString current = folder + QStringLiteral("/Vantrel-Autostart.desktop");
    {
        Rig rig;
        rig.open();
        EXPECT_FALSE(rig.check("chkAutostart")->isChecked());
        rig.check("chkAutostart")->click();
        rig.dialog->Command2_Click();
        ASSERT_TRUE(QFile::exists(current));
        EXPECT_TRUE(rig.boxes.shown.last().text.startsWith(QStringLiteral("Der Autostart von Vantrel wurde eingeschaltet!")));
        EXPECT_EQ(rig.get("Eva_Options", "RunAtStartup"), QStringLiteral("1"));
        QFile f(current);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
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
        const QString stuck = folder + QStringLiteral("/Vantrel 2000-Autostart.desktop");
        ASSERT_TRUE(QDir().mkpath(stuck + QStringLiteral("/inside")));
        rig.open();
        rig.check("chkAutostart")->click();
        rig.dialog->Command2_Click();
        ASSERT_FALSE(rig.boxes.shown.isEmpty());
        EXPECT_EQ(rig.boxes.shown.last().icon, sys::MessageBoxService::Icon::Critical);
        EXPECT_TRUE(rig.boxes.shown.last().text.startsWith(QStringLiteral("Der Autostart von Vantrel konnte nicht abgeschaltet")));
        EXPECT_FALSE(QFile::exists(current));   // what could go, went
        QDir(stuck).removeRecursively();
    }
    {
        Rig rig;   // the older edition's entry alone: asked once; No is remembered
        QFile::remove(current);
        QFile old(folder + QStringLiteral("/PQT7 Vantrel-Autostart.desktop"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.close();
        rig.boxes.answers = {sys::MessageBoxService::Answer::No};
        rig.open();
        EXPECT_EQ(rig.boxes.shown.size(), 1);
        EXPECT_TRUE(rig.check("chkAutostart")->isChecked());
        EXPECT_EQ(rig.get("Eva_DontShow", "NoOldPQT7VNAutostartQuestion"), QStringLiteral("1"));
        rig.dialog->Command3_Click();
        rig.open();
        EXPECT_EQ(rig.boxes.shown.size(), 1);
        rig.store.save(QStringLiteral("Eva_DontShow"), QStringLiteral("NoOldPQT7VNAutostartQuestion"), QStringLiteral("0"));
        rig.boxes.answers = {sys::MessageBoxService::Answer::Yes};
        rig.open();
        EXPECT_FALSE(QFile::exists(old.fileName()));
        EXPECT_TRUE(QFile::exists(current));
    }
    {
        Rig rig;   // switched on, but the folder cannot hold it: no success is claimed
        ASSERT_TRUE(QDir(folder).removeRecursively());
        QFile blocker(folder);   // a file where the folder belongs
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        rig.open();
        rig.check("chkAutostart")->click();
        rig.dialog->Command2_Click();
        ASSERT_FALSE(rig.boxes.shown.isEmpty());
        EXPECT_EQ(rig.boxes.shown.last().icon, sys::MessageBoxService::Icon::Critical);
        EXPECT_TRUE(rig.boxes.shown.last().text.startsWith(QStringLiteral("Der Autostart von Vantrel konnte nicht eingeschaltet")));
        ASSERT_TRUE(QFile::remove(folder));
        QDir().mkpath(folder);
    }
    {
        Rig rig;   // without the right "Beenden": the block is hidden and nothing is tested
        rig.values.rights.fKeinRechtBeenden = true;
        QFile entry(current);
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        entry.close();
        rig.open();
        EXPECT_FALSE(rig.check("chkAutostart")->isVisible());
        EXPECT_FALSE(rig.check("chkVerbBeenden")->isVisible());
        rig.dialog->Command2_Click();
        EXPECT_EQ(rig.get("Eva_Options", "RunAtStartup"), QStringLiteral("0"));
        EXPECT_TRUE(QFile::exists(current));
    }
}

// The page comes back, the tips are reset at once, the decimals' example, the help buttons.
TEST(OptionsDialog, PageTipsDecimalsAndHelp)
{
    Rig rig;
    rig.store.save(QStringLiteral("Eva_DontShow"), QStringLiteral("RASVorlaufzeit"), QStringLiteral("1"));
    rig.store.save(QStringLiteral("Eva_Options"), QStringLiteral("CurrencyDecimals"), QStringLiteral("5"));
    frmOptionen& d = rig.open();
    EXPECT_EQ(d.cmbNachkommastellen()->currentText(), QStringLiteral("(Standard)"));
    d.Register()->setCurrentIndex(5);
    d.Command3_Click();
    EXPECT_EQ(rig.get("Eva_CurrentSettings", "OptionsSelectedTab"), QStringLiteral("6"));
    EXPECT_EQ(rig.get("Eva_Options", "CurrencyDecimals"), QStringLiteral("5"));   // cancel wrote nothing else
    for (const char* tab : {"0", "9", "x"}) {
        rig.store.save(QStringLiteral("Eva_CurrentSettings"), QStringLiteral("OptionsSelectedTab"), QLatin1String(tab));
        EXPECT_EQ(rig.open().Register()->currentIndex(), 0) << tab;
    }
    rig.boxes.answers = {sys::MessageBoxService::Answer::Cancel, sys::MessageBoxService::Answer::Ok};
    rig.dialog->cmdTippsZuruecksetzen_Click();
    EXPECT_EQ(rig.get("Eva_DontShow", "RASVorlaufzeit"), QStringLiteral("1"));
    rig.dialog->cmdTippsZuruecksetzen_Click();
    EXPECT_EQ(rig.get("Eva_DontShow", "RASVorlaufzeit"), QStringLiteral("-"));
    EXPECT_FALSE(rig.button("cmdTippsZurücksetzen")->isEnabled());
    rig.dialog->cmbNachkommastellen()->setCurrentIndex(3);
    emit rig.dialog->cmbNachkommastellen()->activated(3);
    EXPECT_TRUE(rig.dialog->cmbNachkommastellen()->toolTip().startsWith(QStringLiteral("Beispiel: 3")));
    EXPECT_TRUE(rig.dialog->cmbNachkommastellen()->toolTip().contains(QStringLiteral("2526"))) << rig.dialog->cmbNachkommastellen()->toolTip().toStdString();
    rig.button("cmdCAPIÜberwachungInfo")->click();
    rig.button("cmd0190Überwachung")->click();
    EXPECT_TRUE(rig.host.calls.contains(QStringLiteral("help:optionen/isdncapiueberwachung.htm")));
    EXPECT_TRUE(rig.host.calls.contains(QStringLiteral("dialer")));
}

// Without sound output both sound boxes are off and disabled, and OK stores 0.
TEST(OptionsDialog, NoSoundOutput)
{
    Rig rig;
    rig.host.sound = false;
    rig.open();
    EXPECT_FALSE(rig.check("chkStartKlang")->isEnabled());
    EXPECT_FALSE(rig.check("chkTrennenKlang")->isChecked());
    rig.dialog->Command2_Click();
    EXPECT_EQ(rig.get("Eva_Options", "StartConnSound"), QStringLiteral("0"));
    EXPECT_EQ(rig.get("Eva_Options", "EndConnSound"), QStringLiteral("0"));
}

TEST(OptionsLeadTime, EntriesAsOkTakesThem)
{
    using V = LeadTimeEntry::Verdict;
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
        if (c.verdict == V::Accepted)
            EXPECT_EQ(e.seconds, c.seconds) << c.text;
    }
}

// The dialog keeps a refused entry with its message; OK of the options stores the accepted one.
TEST(OptionsLeadTime, DialogRefusesAndHandsBack)
{
    Rig rig;
    frmOptionen& d = rig.open();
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
    EXPECT_EQ(d.working().flag(QStringLiteral("RASHandshakeTime")), 12);
    EXPECT_EQ(rig.get("Eva_Options", "RASHandshakeTime"), QStringLiteral("0"));
    d.Command2_Click();
    EXPECT_EQ(rig.get("Eva_Options", "RASHandshakeTime"), QStringLiteral("12"));
}

TEST(OptionsInfoBarBehaviour, SliderAndBoxes)
{
    struct Case { int opacity; int slider; int backUnchanged; };
    for (Case c : {Case{200, 55, 200}, Case{254, 1, 254}, Case{50, 205, 50}, Case{255, 1, 254}, Case{0, 205, 50}}) {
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
    d.chkMausflucht->click();
    EXPECT_FALSE(d.chkMausfluchtAnimieren->isEnabled());
    EXPECT_TRUE(d.chkMausfluchtAnimieren->isChecked());
    d.chkTransparenz->click();
    EXPECT_TRUE(d.sldTransparenz->isEnabled());
    d.sldTransparenz->setValue(205);
    d.cmdOK_Click();
    EXPECT_FALSE(b.fInfoBarMausflucht);
    EXPECT_TRUE(b.fInfoBarMausfluchtAnimieren);
    EXPECT_EQ(b.iInfoBarTransparent, 1);
    EXPECT_EQ(b.iInfoBarTransparentValue, 50);

    // Through the options dialog: Abbrechen hands nothing back, OK all six, saved by OK.
    Rig rig;
    frmOptionen& o = rig.open();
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
    EXPECT_EQ(rig.get("Eva_InfoBar", "AlwaysOnTop"), QStringLiteral("False"));
    EXPECT_EQ(rig.get("Eva_InfoBar", "ShowTransparentOpacity"), QStringLiteral("200"));
}
