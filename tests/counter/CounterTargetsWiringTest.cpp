// The counter's target questions and ISDN calls end to end: a counter assembled as
// the program does it, in the test's empty home, with the scripted Remote Access
// backend and the real ISDN monitor replaying recorded CAPI traffic. The test
// answers the dialogs on screen.
#include "CounterProcess.h"
#include "DialogAnswerer.h"
#include "QtPrinters.h"

#include "CounterCommandLine.h"
#include "CounterRuntime.h"
#include "CounterServices.h"
#include "CounterState.h"
#include "IsdnReceiverWiring.h"
#include "StartupSequence.h"
#include "TargetDialogs.h"
#include "frmStart.h"

#include "TestEnv.h"

#include "db/Database.h"
#include "ipc/MessageLinker.h"
#include "ras/ScriptedRasBackend.h"
#include "settings/SettingsStore.h"
#include "sys/Clock.h"
#include "sys/MessageBoxService.h"
#include "sys/ProcessLauncher.h"
#include "targets/frmDialerWarnfenster.h"
#include "targets/frmFoundRNAConn.h"
#include "targets/frmSetISDNZone.h"
#include "targets/frmSetRasZoneNeu.h"
#include "targets/frmVerbNeu.h"
#include "userdb/UserDatabase.h"
#include "userdb/UserKeys.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using vantrel::test::serveUntil;

using namespace vantrel;
using namespace vantrel::counter;
using vantrel::test::Answerer;

namespace {

// Starts the ISDN monitor from the build folder with the replay fixture, as a child
// the test can end.
class MonitorLauncher : public sys::ProcessLauncher {
public:
    QString fixture;
    bool allowMonitor = false;   // the start's probe finds no monitor (no 5 s wait)
    std::vector<std::unique_ptr<QProcess>> processes;
    QStringList started;

    bool startDetached(const QString& program, const QStringList& arguments) override
    {
        started << program;
        if (program != QLatin1String("VNCAPI") || !allowMonitor)
            return false;   // the management program stays out of these tests
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VANTREL_CAPI_REPLAY"), fixture);
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedChannels);
        p->start(QStringLiteral(VANTREL_BIN_DIR "/VNCAPI"), arguments);
        const bool ok = p->waitForStarted(5000);
        processes.push_back(std::move(p));
        return ok;
    }
    ~MonitorLauncher() override
    {
        for (auto& p : processes)
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
    }
};


// A Q.931 trace fixture: one outgoing call from 0301234567 to `digits` (type
// unknown, so the number is shown as dialled), connected at `at` + 400 ms and
// cleared 3 s later.
QString outgoingCall(int at, const QByteArray& digits)
{
    QString number;
    for (char c : digits)
        number += QString::asprintf(" %02x", uchar(c));
    const QString called = QString::asprintf("70 %02x 80", int(digits.size() + 1)) + number;
    return QString("%1 trace 1 00 81 00 00 08 01 05 05 04 03 80 90 a3 18 01 83 6c 0b 21 80 33 30 31 32 33 34 35 36 37 %2\n"
                   "%3 trace 1 02 81 02 02 08 01 85 02 18 01 89\n"
                   "%4 trace 1 02 81 02 02 08 01 85 07\n"
                   "%5 trace 1 00 81 00 00 08 01 05 0f\n"
                   "%6 trace 1 00 81 00 00 08 01 05 45 08 02 80 90\n"
                   "%7 trace 1 02 81 02 02 08 01 85 4d\n"
                   "%8 trace 1 00 81 00 00 08 01 05 5a\n")
        .arg(at)
        .arg(called)
        .arg(at + 200)
        .arg(at + 400)
        .arg(at + 450)
        .arg(at + 3400)
        .arg(at + 3500)
        .arg(at + 3550);
}

class CounterTargetsWiringTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = vantrel::test::homeDir();
        // One HOME for the whole test program: settings, databases and the recovery
        // record start afresh for each test.
        settings().sync();
        QFile::remove(settings::SettingsStore::defaultFilePath());
        QDir(userdb::UserDatabase::dataFolder()).removeRecursively();
        QDir(qEnvironmentVariable("XDG_STATE_HOME") + "/vantrel").removeRecursively();
        script = home + "/ras-targets.txt";
        writeScript(QString());
        launcher.fixture = home + "/isdn-call.capi";
        ras = std::make_unique<ras::ScriptedRasBackend>(script);
        prepareTariff();
        boxes.answers = {sys::MessageBoxService::Answer::Yes};   // create the missing connection database
    }

    void TearDown() override
    {
        if (runtime)
            runtime->unloadStartWindow(false);
    }

    void writeScript(const QString& active)
    {
        QSaveFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QString("[entry]\nname = Büro\nnumber = 0301111\n[entry]\nname = Nordnetz Mobil\nnumber = *99#\n" + active)
                    .toUtf8());
        ASSERT_TRUE(f.commit());
    }

    // VNProvider.dat with one German tariff: 1.5 cents a minute, all day.
    static void prepareTariff() { vantrel::test::CounterProcess::writeTestTariff(); }

    // The counter as the program assembles it, started in the empty home.
    void startCounter()
    {
        runtime = std::make_unique<CounterRuntime>(state, settings(), boxes, *ras, sys::SystemClock::instance());
        form = std::make_unique<frmStart>(state, settings(), boxes, launcher, *ras, *runtime);
        runtime->setForm(form.get());
        runtime->setUnattended(true);
        services = std::make_unique<CounterServices>(*form, settings(), sys::SystemClock::instance(), boxes, nullptr,
                                                     *ras, *runtime);
        StartupSequence sequence(*services, settings(), state, CounterCommandLine::fromArguments({"/UEW"}));
        ASSERT_EQ(sequence.run(), StartupSequence::Outcome::Idle);
        ASSERT_FALSE(state.sSectionPhonebook.isEmpty());
        settings().save(state.sSectionOptions, "ShowZusammenfassung", "0");   // the end confirms at once
    }

    // ÜBERWACHUNGSARTEN_AKTUALISIEREN with ISDN on: the monitor starts on the fixture.
    void startIsdnMonitor(const QString& calls, bool dialUp = false)
    {
        QFile f(launcher.fixture);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("manufacturer AVM Berlin\nversion 2 0 0x31 0x05\ncontrollers 1\n" + calls).toUtf8());
        f.close();
        settings().save(state.sSectionOptions, "CheckISDNCAPI", "1");
        settings().save(state.sSectionOptions, "CheckRAS", dialUp ? "1" : "0");
        QObject::connect(&form->txtCAPIMessageLinker(), &ipc::MessageLinker::textReceived,
                         [this](const QString& t) { capiTexts << t; });
        launcher.allowMonitor = true;
        form->startMonitoring();
        ASSERT_EQ(launcher.processes.size(), 1u);
    }

    int textsWith(const QString& part) const
    {
        int n = 0;
        for (const QString& t : capiTexts)
            n += t.startsWith(part) ? 1 : 0;
        return n;
    }

    QByteArray administratorKey()
    {
        const QByteArray installationKey = userdb::UserDatabase::installationKey(settings());
        auto users = userdb::UserDatabase::open(state.sBenutzerDB, installationKey);
        userdb::UserKeys keys(users, installationKey, 1000);
        const auto admin = keys.verify(QString(), QString());
        return admin.user ? admin.user->databaseKey : QByteArray();
    }

    static settings::SettingsStore& settings() { return settings::SettingsStore::instance(); }
    QString phonebook(const QString& key) { return settings().get(state.sSectionPhonebook, key, "XLEERX"); }

    QString home, script;
    QStringList capiTexts;
    MonitorLauncher launcher;
    sys::ScriptedMessageBoxService boxes;
    std::unique_ptr<ras::ScriptedRasBackend> ras;
    CounterState state;
    std::unique_ptr<CounterRuntime> runtime;
    std::unique_ptr<frmStart> form;
    std::unique_ptr<CounterServices> services;
};

// A configured ISDN number: the replayed call is recorded with its target and tariff,
// the line's idle text ends the recording and the row is stored.
TEST_F(CounterTargetsWiringTest, ReplayedIsdnCallIsRecordedWithTheNumbersTargetAndTariff)
{
    ASSERT_NO_FATAL_FAILURE(startCounter());
    settings().save(state.sSectionPhonebook, "ISDN2Connection_0891234567", "");
    settings().save(state.sSectionPhonebook, "ISDN2Target_0891234567", "Nordnetz ISDN");
    settings().save(state.sSectionPhonebook, "ISDN2Provider_0891234567", "Testtarif");
    ASSERT_NO_FATAL_FAILURE(startIsdnMonitor(outgoingCall(500, "0891234567")));

    ASSERT_TRUE(serveUntil([&] { return runtime->recording() != nullptr; }))
        << capiTexts.join('|').toStdString();
    EXPECT_EQ(runtime->recording()->state().kind, meter::ConnectionKind::Isdn);
    EXPECT_EQ(state.sVerbindungsziel, "Nordnetz ISDN");
    EXPECT_TRUE(state.fISDNVerbindung);
    EXPECT_EQ(runtime->recording()->state().provName, "Testtarif");

    QSignalSpy ended(runtime.get(), &CounterRuntime::recordingEnded);
    ASSERT_TRUE(serveUntil([&] { return ended.count() > 0; })) << capiTexts.join('|').toStdString();
    EXPECT_FALSE(state.fISDNVerbindung);
    EXPECT_FALSE(runtime->isdn().receiver().isdnConnection());

    db::Database c = db::Database::open(state.sVerbindungsDB, {false, true}, administratorKey());
    db::Recordset rs = c.openRecordset("SELECT Verbindung, Tarif, Dauer FROM Verbindungen");
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.field("Verbindung").toString(), "Nordnetz ISDN");
    EXPECT_EQ(rs.field("Tarif").toString(), "Testtarif");
    EXPECT_GE(rs.field("Dauer").toLong(), 2);
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
}

// A number never seen, with dial-up monitoring on: no dial-up connection turns up in
// the wait, the test names the target and its tariff, and the call is recorded from
// two seconds before it was found.
TEST_F(CounterTargetsWiringTest, NewIsdnNumberIsAskedAboutThenRecorded)
{
    ASSERT_NO_FATAL_FAILURE(startCounter());
    runtime->startMonitoring();
    QDateTime asked;
    Answerer question("frmSetISDNZone", [&](QWidget* w) {
        auto* f = static_cast<targets::frmSetISDNZone*>(w);
        asked = QDateTime::currentDateTime();
        EXPECT_FALSE(runtime->polling());
        EXPECT_TRUE(runtime->isdn().receiver().askingTarget());
        f->txtVerbName->setText("Firmennetz");
        f->cmbProvider->setCurrentText("Testtarif");
        f->Command2->click();   // record now
    });
    ASSERT_NO_FATAL_FAILURE(startIsdnMonitor(outgoingCall(500, "0891234567"), true));
    ASSERT_TRUE(state.fCheckRAS);

    ASSERT_TRUE(serveUntil([&] { return runtime->recording() != nullptr; })) << capiTexts.join('|').toStdString();
    EXPECT_EQ(question.answered, 1);
    EXPECT_EQ(runtime->recording()->state().kind, meter::ConnectionKind::Isdn);
    EXPECT_EQ(state.sVerbindungsziel, "Firmennetz");
    EXPECT_EQ(runtime->recording()->state().provName, "Testtarif");
    EXPECT_EQ(phonebook("ISDN2Target_0891234567"), "Firmennetz");
    EXPECT_EQ(phonebook("ISDN2Provider_0891234567"), "Testtarif");
    EXPECT_EQ(phonebook("ISDN2Connections"), "0891234567*#+");
    EXPECT_GE(state.dVerbindungsbeginn.secsTo(asked), 1);
    EXPECT_FALSE(runtime->polling());

    QSignalSpy ended(runtime.get(), &CounterRuntime::recordingEnded);
    ASSERT_TRUE(serveUntil([&] { return ended.count() > 0; })) << capiTexts.join('|').toStdString();
    EXPECT_TRUE(runtime->polling());   // dial-up monitoring goes on
}

// A call to a 0900 number raises the dialer warning; the test puts the number on the
// whitelist. The connected call is then asked about (never recorded here), and the
// same number called again raises neither the warning nor the question.
TEST_F(CounterTargetsWiringTest, PremiumNumberRaisesTheDialerWarningUntilWhitelisted)
{
    ASSERT_NO_FATAL_FAILURE(startCounter());
    int warnings = 0;
    Answerer warning("frmDialerWarnfenster", [&](QWidget* w) {
        auto* f = static_cast<targets::frmDialerWarnfenster*>(w);
        ++warnings;
        EXPECT_EQ(f->sDialedNumber(), "0900123456");
        f->chkNichtMehrWarnen->setChecked(true);
        f->cmdOK->click();
    });
    Answerer question("frmSetISDNZone", [&](QWidget* w) {
        auto* f = static_cast<targets::frmSetISDNZone*>(w);
        EXPECT_TRUE(f->txtHelp->text().contains("Rufnummer 0900123456 erkannt"));
        f->Command1->click();   // never record
    });
    ASSERT_NO_FATAL_FAILURE(startIsdnMonitor(outgoingCall(500, "0900123456") + outgoingCall(6000, "0900123456")));

    // Both calls went by: the second call's connected text and the idle line after it.
    ASSERT_TRUE(serveUntil([&] { return textsWith("1:> besetzt") >= 2 && capiTexts.last().startsWith("1:,,,0"); }))
        << capiTexts.join('|').toStdString();
    EXPECT_EQ(warning.answered, 1);
    EXPECT_EQ(question.answered, 1);
    EXPECT_EQ(settings().get(state.sSectionOptions, "DialerWarningWhitelist"), "0900123456x");
    EXPECT_EQ(phonebook("ISDN2Connection_0900123456"), "Don't record");
    EXPECT_EQ(runtime->recording(), nullptr);
    EXPECT_FALSE(runtime->isdn().receiver().dialerWindowVisible());
    QList<QWidget*> open;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "frmDialerWarnfenster" && w->isVisible())
            open << w;
    EXPECT_TRUE(open.isEmpty());
}

// A CAPI error text switches ISDN monitoring off for good.
TEST_F(CounterTargetsWiringTest, CapiErrorSwitchesIsdnMonitoringOff)
{
    ASSERT_NO_FATAL_FAILURE(startCounter());
    QFile::remove(launcher.fixture);
    ASSERT_NO_FATAL_FAILURE(startIsdnMonitor("library absent\n"));
    ASSERT_TRUE(serveUntil([&] { return state.iCheckISDNCAPI == 0; })) << capiTexts.join('|').toStdString();
    EXPECT_EQ(capiTexts.value(0), "ERROR: CAPI nicht installiert!");
    EXPECT_EQ(settings().get(state.sSectionOptions, "CheckISDNCAPI"), "0");
}

// DIALERWARNUNG_SIMULIEREN opens the window as a simulation; its box adds nothing.
TEST_F(CounterTargetsWiringTest, SimulatedDialerWarningStoresNothing)
{
    ASSERT_NO_FATAL_FAILURE(startCounter());
    ASSERT_EQ(ipc::MessageLinker::send(form->txtMessageLinker().handle(), "DIALERWARNUNG_SIMULIEREN", QString(), 5000),
              1);
    targets::frmDialerWarnfenster* w = runtime->dialogs().dialerWarning();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(runtime->isdn().receiver().dialerWindowVisible());
    EXPECT_TRUE(w->lblNumberInfo->text().endsWith("(DIES IST NUR EINE SIMULATION!)"));
    EXPECT_TRUE(w->Label1->text().contains(TargetDialogs::dialerAddresses().download));
    w->chkNichtMehrWarnen->setChecked(true);
    w->cmdOK->click();
    ASSERT_TRUE(serveUntil([&] { return runtime->dialogs().dialerWarning() == nullptr; }, 5000));
    EXPECT_FALSE(runtime->isdn().receiver().dialerWindowVisible());
    EXPECT_EQ(settings().get(state.sSectionOptions, "DialerWarningWhitelist"), "");
}

// Dial-up: a configured entry at state 5 is recorded; an unconfigured one is asked
// about, the answer stored, and its recording starts.
TEST_F(CounterTargetsWiringTest, DialUpTargetsConfiguredAndAsked)
{
    ASSERT_NO_FATAL_FAILURE(startCounter());
    settings().save(state.sSectionOptions, "CheckRAS", "1");
    settings().save(state.sSectionPhonebook, "RASConnection_Büro", "");
    settings().save(state.sSectionPhonebook, "RASProvider_Büro", "Testtarif");
    form->startMonitoring();
    runtime->startMonitoring();
    ASSERT_TRUE(runtime->polling());

    writeScript("[active]\nentry = Büro\nstate = 5\nsent = 10\nreceived = 20\n");
    ASSERT_TRUE(serveUntil([&] { return runtime->recording() != nullptr; }));
    EXPECT_EQ(runtime->recording()->state().kind, meter::ConnectionKind::DialUp);
    EXPECT_EQ(state.sVerbindungsziel, "Büro");
    EXPECT_EQ(runtime->recording()->state().provName, "Testtarif");
    QSignalSpy ended(runtime.get(), &CounterRuntime::recordingEnded);
    writeScript("[active]\nentry = Büro\nstate = 8193\n");
    ASSERT_TRUE(serveUntil([&] { return ended.count() > 0; }));

    // A new entry: yes, record, with the test tariff.
    QStringList pages;
    Answerer ask("frmSetRasZoneNeu", [&](QWidget* w) {
        auto* f = static_cast<targets::frmSetRasZoneNeu*>(w);
        pages << f->lblHeader->text();
        EXPECT_TRUE(f->lblInfo1->text().contains("neue DFÜ-Verbindung mit Nordnetz Mobil erkannt"));
        EXPECT_FALSE(runtime->polling());
        EXPECT_TRUE(f->optAufzeichnen->isChecked());
        f->Command2->click();   // tariff page
        f->cmbProvider->setCurrentText("Testtarif");
        f->Command2->click();   // saved page
        pages << f->lblHeader->text();
        f->Command2->click();   // OK
    });
    writeScript("[active]\nentry = Nordnetz Mobil\nstate = 2\n");
    ASSERT_TRUE(serveUntil([&] { return ask.answered == 1 && !state.RASZonenAngabeNow; }));
    EXPECT_EQ(pages.value(1), "Einstellungen wurden gespeichert");
    EXPECT_EQ(phonebook("RASConnection_Nordnetz Mobil"), "");
    EXPECT_EQ(phonebook("RASProvider_Nordnetz Mobil"), "Testtarif");
    EXPECT_TRUE(phonebook("RASConnections").contains("Nordnetz Mobil*#+"));
    EXPECT_TRUE(runtime->polling());
    EXPECT_EQ(runtime->pollInterval(), 500);
    // The found-connection notice names the target.
    targets::frmFoundRNAConn* notice = runtime->dialogs().foundConnection();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->txtConn->text(), "Nordnetz Mobil");

    writeScript("[active]\nentry = Nordnetz Mobil\nstate = 8192\n");
    ASSERT_TRUE(serveUntil([&] { return runtime->recording() != nullptr; }));
    EXPECT_EQ(state.sVerbindungsziel, "Nordnetz Mobil");
    EXPECT_EQ(runtime->recording()->state().provName, "Testtarif");
}

// Tray "Mit neuem Verbindungsziel...": the typed target is saved and recorded by hand.
TEST_F(CounterTargetsWiringTest, NewManualTargetFromTheTrayIsSavedAndRecorded)
{
    ASSERT_NO_FATAL_FAILURE(startCounter());
    Answerer dialog("frmVerbNeu", [&](QWidget* w) {
        auto* f = static_cast<targets::frmVerbNeu*>(w);
        EXPECT_GE(f->cmbProvider->findText("Testtarif"), 0);
        f->txtVerbName->setText("  Hotel Zugang ");
        f->cmbProvider->setCurrentText("Testtarif");
        f->chkSpeichern->setChecked(true);
        f->Command2->click();
    });
    form->trayAction("mnuTrayVerbNeu")->trigger();
    EXPECT_EQ(dialog.answered, 1);
    ASSERT_NE(runtime->recording(), nullptr);
    EXPECT_EQ(runtime->recording()->state().kind, meter::ConnectionKind::Manual);
    EXPECT_EQ(state.sVerbindungsziel, "Hotel Zugang");
    EXPECT_EQ(runtime->recording()->state().provName, "Testtarif");
    EXPECT_EQ(settings().get(state.sSectionPhonebook, "ManualConnections"), "Hotel Zugang*#+");
    EXPECT_EQ(phonebook("ManualProvider_Hotel Zugang"), "Testtarif");
    // The tray lists know it now.
    bool listed = false;
    for (QAction* a : form->mnuTray()->findChildren<QAction*>("mnuTrayVerbListe"))
        listed = listed || (a->data().toString() == "Hotel Zugang" && a->isVisible());
    EXPECT_TRUE(listed);
}

// Not saved, no name, "(Keiner)": a recording without target and without tariff,
// and no complaint about a tariff named "(Keiner)".
TEST_F(CounterTargetsWiringTest, UnsavedManualTargetWithoutTariff)
{
    ASSERT_NO_FATAL_FAILURE(startCounter());
    const int shownBefore = boxes.shown.size();
    Answerer dialog("frmVerbNeu", [&](QWidget* w) {
        auto* f = static_cast<targets::frmVerbNeu*>(w);
        EXPECT_EQ(f->cmbProvider->currentText(), "(Keiner)");
        f->chkSpeichern->setChecked(false);
        f->Command2->click();
    });
    form->trayAction("mnuTrayVerbNeu")->trigger();
    ASSERT_NE(runtime->recording(), nullptr);
    EXPECT_EQ(state.sVerbindungsziel, "");
    EXPECT_EQ(runtime->recording()->state().provName, "");
    EXPECT_EQ(boxes.shown.size(), shownBefore);
    EXPECT_EQ(settings().get(state.sSectionPhonebook, "ManualConnections"), "");
}

} // namespace
