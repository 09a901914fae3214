// The editor's main road with real processes on a private X server: the
// counter (scripted Remote Access) starts with the management program and
// hands out the session; Ratesmith, started with the line the management
// program writes for a missing billing day ("/Prop <tariff>**A /Usr <user>
// /hWnd <box>"), opens on the billing-day box. Keys typed into the real window
// change the day, answer the used-volume question and confirm; the row is
// stored and the notice reaches the box. Each step is read through the
// accessibility bus as a screen reader reads it.
#include "TariffFixture.h"
#include "WizardSteps.h"

#include "AtSpi.h"
#include "XDesktop.h"
#include "TestEnv.h"

#include "db/Database.h"
#include "db/Recordset.h"
#include "tariffile/TariffFileWriter.h"
#include "ipc/MessageLinker.h"
#include "settings/SettingsStore.h"
#include "types/OleDate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>

#include <gtest/gtest.h>

#include <memory>

using namespace vantrel;
using namespace vantrel::ratesmith;
using namespace vantrel::ratesmith::test;
using vantrel::ipc::MessageLinker;
using vantrel::test::serveUntil;

namespace {

class RatesmithMainRoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!x.start())
            GTEST_SKIP() << "needs Xvfb and xdotool";
        home = vantrel::test::homeDir();
        script = home + "/ras.txt";
        QSaveFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[entry]\nname = Büro\nip = 10.1.2.3\n");
        ASSERT_TRUE(f.commit());
        x.env.insert("VANTREL_RAS_SCRIPT", script);
        x.env.insert("VANTREL_MESSAGEBOX_LOG", home + "/counter-boxes.log");
        x.env.insert("VANTREL_MESSAGEBOX_ANSWERS", "yes");
        ASSERT_TRUE(bus.start()) << "needs dbus-daemon";
        bus.addTo(x.env);
        reader = std::make_unique<vantrel::test::AtSpiReader>(bus);
        ASSERT_TRUE(reader->connected()) << "needs the accessibility bus launcher (at-spi2-core)";
    }

    void TearDown() override
    {
        for (QProcess* p : {&editor, &counter})
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        // The management program this test's counter started, found by its own line.
        if (!counterHandle.isEmpty())
            vantrel::test::killByCommandLine(QStringLiteral(VANTREL_BIN_DIR "/VNApp .*/hWnd ") + counterHandle);
        // An editor the management program started: only one that runs in this test's HOME.
        QProcess pgrep;
        pgrep.start("pgrep", {"-f", QStringLiteral("^" VANTREL_BIN_DIR "/Ratesmith /New")});
        pgrep.waitForFinished(5000);
        for (const QString& pid : QString::fromLatin1(pgrep.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
            QFile environ("/proc/" + pid + "/environ");
            if (environ.open(QIODevice::ReadOnly) && environ.readAll().split('\0').contains("HOME=" + home.toLocal8Bit()))
                ::kill(pid.toInt(), SIGKILL);
        }
    }

    // The counter (scripted Remote Access), which starts VNApp with its session.
    void startCounter()
    {
        counter.setProcessEnvironment(x.env);
        counter.setProcessChannelMode(QProcess::ForwardedChannels);
        counter.start(QStringLiteral(VANTREL_BIN_DIR "/Vantrel"), {});
        ASSERT_TRUE(counter.waitForStarted(5000));
        counterHandle = QString::number(counter.processId() * 100 + 1);
        const QString mainWindow = MessageLinker::runtimeDir() + "/" + MessageLinker::wellKnownHandle("Mein Vantrel");
        ASSERT_TRUE(serveUntil([&] { return QFileInfo::exists(mainWindow); }, 30000)) << "VNApp did not get its session";
    }

    void picture(const QString& file) { ASSERT_TRUE(x.picture(file)); }

    // The window titled `title` once it shows: of the editor this test started when it
    // has one, else of any program (the X windows of Qt's programs name no process).
    vantrel::test::AtNode windowOf(const QString& title) const
    {
        const QString pattern = QRegularExpression::escape(title);
        return reader->waitFor([&] {
            if (editor.state() == QProcess::Running)
                if (const vantrel::test::AtNode w = reader->window(editor.processId(), pattern); w.valid())
                    return w;
            for (const vantrel::test::AtNode& app : reader->applications())
                if (const vantrel::test::AtNode w = reader->window(reader->pidOf(app.service()), pattern); w.valid())
                    return w;
            return vantrel::test::AtNode();
        });
    }

    // Waits until `w` shows the label `text`.
    bool showsLabel(const vantrel::test::AtNode& w, const QString& text) const
    {
        return reader->waitUntil([&] { return w.labelTexts().contains(text); });
    }

    // The edit of `w` that has the keyboard, once one has.
    vantrel::test::AtNode focusedEdit(const vantrel::test::AtNode& w) const
    {
        return reader->waitFor([&] {
            return w.find([](const vantrel::test::AtNode& n) {
                return n.has(QStringLiteral("editable")) && n.has(QStringLiteral("focused"));
            });
        });
    }

    // Types `text` into the edit of `window` that has the keyboard (replacing what is
    // selected there) and waits until that edit shows just it.
    bool typeInto(const QString& window, const vantrel::test::AtNode& w, const QString& text)
    {
        const vantrel::test::AtNode edit = focusedEdit(w);
        if (!edit.valid())
            return false;
        x.run({"windowfocus", "--sync", window});
        x.run({"type", text});
        return reader->waitUntil([&] { return edit.text() == text; });
    }

    // The management program's window once it shows its start page (it has raised itself).
    void managementWindowUp()
    {
        const QString id = x.windowNamed("Mein Vantrel");
        ASSERT_FALSE(id.isEmpty());
        const vantrel::test::AtNode main = windowOf("Mein Vantrel");
        ASSERT_TRUE(main.valid());
        ASSERT_TRUE(showsLabel(main, QStringLiteral("Vantrel-Startseite"))) << main.labelTexts().join(u'|').toStdString();
    }

    // A question box of the editor: its text holds `part`, it offers "Ja" and "Nein".
    void expectQuestion(const QString& id, const QString& part)
    {
        const vantrel::test::AtNode box = windowOf("Vantrel");
        ASSERT_TRUE(box.valid());
        EXPECT_TRUE(reader->waitUntil([&] { return box.labelTexts().join(u'|').contains(part); }))
            << box.labelTexts().join(u'|').toStdString();
        EXPECT_TRUE(box.findByName(QStringLiteral("Ja"), QStringLiteral("push button")).valid()) << box.dump().toStdString();
        EXPECT_TRUE(box.findByName(QStringLiteral("Nein"), QStringLiteral("push button")).valid());
        EXPECT_EQ(box.unnamedControls().join(u'\n').toStdString(), "");
    }

    // The editor started by the test shows its boxes as windows, to be answered by keys.
    QProcessEnvironment withRealBoxes() const
    {
        QProcessEnvironment env = x.env;
        env.remove("VANTREL_MESSAGEBOX_LOG");
        return env;
    }

    QString boxLog() const
    {
        QFile f(home + "/counter-boxes.log");
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    vantrel::test::XDesktop x;
    vantrel::test::AccessibilityBus bus;
    std::unique_ptr<vantrel::test::AtSpiReader> reader;
    QString home, script, counterHandle;
    QProcess counter, editor;
};

} // namespace

TEST_F(RatesmithMainRoadTest, BillingDayIsChangedThroughTheRealWindowAndReported)
{
    const QString path = makeProviderDatabase("Testtarif", {wholeDay()}, {wholeDay()});

    // The counter with the management program beside it.
    ASSERT_NO_FATAL_FAILURE(startCounter());

    MessageLinker box;
    ASSERT_TRUE(box.listen());
    QStringList received;
    QObject::connect(&box, &MessageLinker::textReceived, [&](const QString& t) { received << t; });

    editor.setProcessEnvironment(withRealBoxes());
    editor.setProcessChannelMode(QProcess::ForwardedChannels);
    editor.start(QStringLiteral(VANTREL_BIN_DIR "/Ratesmith"),
                 {"/Prop", "Testtarif**A", "/Usr", "", "/hWnd", box.handle()});
    ASSERT_TRUE(editor.waitForStarted(5000));
    const QString dialog = x.windowNamed("Eigenschaften von Testtarif");
    ASSERT_FALSE(dialog.isEmpty()) << "no properties window";
    // It opens on the billing day: the box has the keyboard and shows the stored day.
    const vantrel::test::AtNode properties = windowOf("Eigenschaften von Testtarif");
    ASSERT_TRUE(properties.valid());
    const vantrel::test::AtNode day = focusedEdit(properties);
    ASSERT_TRUE(day.valid()) << properties.dump().toStdString();
    EXPECT_EQ(day.text(), QStringLiteral("15"));
    EXPECT_EQ(properties.unnamedControls().join(u'\n').toStdString(), "");
    ASSERT_NO_FATAL_FAILURE(picture("ratesmith_xvfb_billing_day.png"));

    // Its text is selected: typed over, Enter is "OK".
    ASSERT_TRUE(typeInto(dialog, properties, "20")) << day.text().toStdString();
    x.run({"key", "Return"});
    // The used volume belongs to the old period: the question, answered "Ja".
    const QString question = x.windowNamed("Vantrel", 20000);
    ASSERT_FALSE(question.isEmpty()) << "no question";
    ASSERT_NO_FATAL_FAILURE(expectQuestion(question, QStringLiteral("Datenvolumen")));
    ASSERT_NO_FATAL_FAILURE(picture("ratesmith_xvfb_question.png"));
    x.run({"windowfocus", "--sync", question});
    x.run({"key", "Return"});

    ASSERT_TRUE(serveUntil([&] { return editor.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(editor.exitCode(), 0);
    // Posted on the way out: it may still be in the channel when the editor has ended.
    EXPECT_TRUE(serveUntil([&] { return !received.isEmpty(); }, 10000));
    EXPECT_EQ(received, QStringList{"INTERNET-TARIFE_AKTUALISIEREN"});
    db::Database d = db::Database::open(path);
    db::Recordset rs = d.openRecordset("SELECT Abschlusstag, NächsterAbschlusstermin, "
                                       "DatenvolumenZeitraumAngefallenBytes FROM Provider WHERE Providername = ?",
                                       {db::Value(QString("Testtarif"))});
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.field("Abschlusstag").toLong(), 20);
    const QDate today = QDate::currentDate();
    const QDate month = today.day() < 20 ? today : today.addMonths(1);
    EXPECT_EQ(rs.field("NächsterAbschlusstermin").toDate().date(), QDate(month.year(), month.month(), 20));
    EXPECT_EQ(rs.field("DatenvolumenZeitraumAngefallenBytes").toCurrency(), Currency());

    // The counter ends and takes the management program with it.
    EXPECT_EQ(MessageLinker::send(counterHandle, "BEENDEN", QString(), 10000), 1);
    EXPECT_TRUE(serveUntil([&] { return counter.state() == QProcess::NotRunning; }, 15000));
}

// "/New" as the management program's add command writes it: the wizard imports
// an old tariff file through the real windows, converts its DM amounts and
// reports the new tariff; the counter and the management program run beside it.
TEST_F(RatesmithMainRoadTest, WizardImportsATariffFileThroughTheRealWindows)
{
    const QString path = makeProviderDatabase("Testtarif", {wholeDay()}, {wholeDay()});
    tariffile::TariffFileContent c;
    for (const db::FieldDef& f : tariffile::providerLayout().fields)
        c.provider.emplace_back(f.name, db::Value());
    tariffile::setField(c.provider, "Providername", QString("Surf Import"));
    tariffile::setField(c.provider, "Grundgebühr", db::Value(*Currency::parse("9.78")));
    tariffile::setField(c.provider, "Freiminuten", db::Value(std::int64_t(60)));
    c.weekdays = {{{"Beginn", db::Value(0)}, {"Ende", db::Value(24)}, {"Gebühren", db::Value(*Currency::parse("0.0391"))},
                   {"Zeiteinheit", db::Value(std::int64_t(1))}}};
    c.weekends = c.weekdays;
    const QString file = home + "/SurfImport.vnp";
    tariffile::TariffFileWriter::write(file, c);   // no VNVersion: amounts in DM

    ASSERT_NO_FATAL_FAILURE(startCounter());
    // The management window is up and done raising itself before keys go to the wizard.
    ASSERT_NO_FATAL_FAILURE(managementWindowUp());

    MessageLinker box;
    ASSERT_TRUE(box.listen());
    QStringList received;
    QObject::connect(&box, &MessageLinker::textReceived, [&](const QString& t) { received << t; });

    editor.setProcessEnvironment(withRealBoxes());
    editor.setProcessChannelMode(QProcess::ForwardedChannels);
    editor.start(QStringLiteral(VANTREL_BIN_DIR "/Ratesmith"), {"/New", "/Usr", "", "/hWnd", box.handle()});
    ASSERT_TRUE(editor.waitForStarted(5000));
    const QString title = "Vantrel - Assistent zum Hinzufügen von Tarifen";
    const QString wizard = x.windowNamed(title);
    ASSERT_FALSE(wizard.isEmpty()) << "no wizard";
    const vantrel::test::AtNode pages = windowOf(title);
    ASSERT_TRUE(pages.valid());
    const auto page = [&](const char* heading) {
        return showsLabel(pages, QString::fromUtf8(heading)) ? ::testing::AssertionSuccess()
                                                              : ::testing::AssertionFailure()
                                                                    << heading << " not in "
                                                                    << pages.labelTexts().join(u'|').toStdString();
    };
    ASSERT_TRUE(page("Willkommen"));
    EXPECT_EQ(pages.unnamedControls().join(u'\n').toStdString(), "");
    ASSERT_NO_FATAL_FAILURE(picture("ratesmith_xvfb_wizard_welcome.png"));
    const auto keys = [&](const QStringList& k) {
        x.run(QStringList{"windowfocus", "--sync", wizard});
        x.run(QStringList{"key"} + k);
    };
    keys({"Return"});
    ASSERT_TRUE(page("Besitzen Sie eine Vantrel-Tarifdatei für Ihren Tarif?"));
    // From "Weiter >" back to the option group, then the second option: the path box gets the focus.
    keys({"shift+Tab", "shift+Tab", "Down", "space"});
    const vantrel::test::AtNode fileOption =
        pages.findByName(QStringLiteral("Ja, eine Vantrel-Tarifdatei für meinen Internet-Tarif befindet sich hier:"),
                         QStringLiteral("radio button"));
    ASSERT_TRUE(reader->waitUntil([&] { return fileOption.has(QStringLiteral("checked")); })) << pages.dump().toStdString();
    ASSERT_TRUE(typeInto(wizard, pages, file));
    EXPECT_EQ(pages.unnamedControls().join(u'\n').toStdString(), "");
    ASSERT_NO_FATAL_FAILURE(picture("ratesmith_xvfb_wizard_file.png"));
    keys({"Return"});   // billing-day page, its box selected
    ASSERT_TRUE(page("Abrechnungstag"));
    const vantrel::test::AtNode day = focusedEdit(pages);
    ASSERT_TRUE(day.valid()) << pages.dump().toStdString();
    EXPECT_EQ(day.text(), QStringLiteral("1"));
    EXPECT_EQ(pages.unnamedControls().join(u'\n').toStdString(), "");
    ASSERT_NO_FATAL_FAILURE(picture("ratesmith_xvfb_wizard_billing_day.png"));
    ASSERT_TRUE(typeInto(wizard, pages, "15"));
    keys({"Return"});   // finish page
    ASSERT_TRUE(page("Fertigstellen des Assistenten"));
    EXPECT_TRUE(pages.labelTexts().join(u'|').contains(
        QStringLiteral("Vantrel ist bereit, die Tarifdaten für Surf Import aus der angegebenen Tarifdatei zu importieren.")))
        << pages.labelTexts().join(u'|').toStdString();
    ASSERT_TRUE(reader->waitUntil([&] { return pages.findByName(QStringLiteral("Fertig stellen"), QStringLiteral("push button")).valid(); }));
    keys({"Return"});   // "Fertig stellen": the Euro question
    const QString question = x.windowNamed("Vantrel", 20000);
    ASSERT_FALSE(question.isEmpty()) << "no Euro question";
    ASSERT_NO_FATAL_FAILURE(expectQuestion(question, QStringLiteral("Euro")));
    ASSERT_NO_FATAL_FAILURE(picture("ratesmith_xvfb_wizard_euro.png"));
    x.run({"windowfocus", "--sync", question});
    x.run({"key", "Return"});   // "Ja"
    ASSERT_TRUE(serveUntil([&] { return !received.isEmpty(); }, 20000)) << "no notice";
    ASSERT_TRUE(page("Tarif hinzugefügt"));
    EXPECT_TRUE(pages.labelTexts().join(u'|').contains(QStringLiteral("Surf Import")))
        << pages.labelTexts().join(u'|').toStdString();
    ASSERT_TRUE(reader->waitUntil([&] { return pages.findByName(QStringLiteral("Schließen"), QStringLiteral("push button")).valid(); }))
        << pages.dump().toStdString();
    ASSERT_NO_FATAL_FAILURE(picture("ratesmith_xvfb_wizard_done.png"));
    keys({"Return"});   // "Schließen"
    ASSERT_TRUE(serveUntil([&] { return editor.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(editor.exitCode(), 0);
    EXPECT_EQ(received, QStringList{"INTERNET-TARIFE_AKTUALISIEREN"});

    db::Database d = db::Database::open(path);
    db::Recordset rs = d.openRecordset("SELECT Grundgebühr, Abschlusstag, Freisekunden FROM Provider WHERE "
                                       "Providername = ?",
                                       {db::Value(QString("Surf Import"))});
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.field("Grundgebühr").toCurrency(), *Currency::parse("5.0004"));
    EXPECT_EQ(rs.field("Abschlusstag").toLong(), 15);
    EXPECT_EQ(rs.field("Freisekunden").toLong(), 3600);
    EXPECT_EQ(d.scalar("SELECT COUNT(*) FROM [Providertarife Wochenenden] WHERE Providername = ?",
                       {db::Value(QString("Surf Import"))})
                  .toLong(),
              1);

    EXPECT_EQ(MessageLinker::send(counterHandle, "BEENDEN", QString(), 10000), 1);
    EXPECT_TRUE(serveUntil([&] { return counter.state() == QProcess::NotRunning; }, 15000));
}

// The typed-in road on the real windows, started from the management program's menu:
// the name, then the properties dialog in wizard mode over the new row; "Abbrechen"
// with "Ja" removes the row and ends the editor.
TEST_F(RatesmithMainRoadTest, WizardModeIsCancelledThroughTheRealWindows)
{
    const QString path = makeProviderDatabase("Testtarif", {wholeDay()}, {wholeDay()});
    ASSERT_NO_FATAL_FAILURE(startCounter());
    ASSERT_NO_FATAL_FAILURE(managementWindowUp());

    const auto keys = [&](const QString& window, const QStringList& k) {
        x.run(QStringList{"windowfocus", "--sync", window});
        x.run(QStringList{"key"} + k);
    };
    // The management program's own road: "Datei" > "Neu" > "Tarif..." starts the editor with "/New".
    const QString vnapp = x.windowNamed("Mein Vantrel");
    ASSERT_FALSE(vnapp.isEmpty());
    const vantrel::test::AtNode vnappMain = windowOf("Mein Vantrel");
    ASSERT_TRUE(vnappMain.valid());
    const auto menuItem = [&](const QString& name) {
        return reader->waitFor([&] {
            return vnappMain.find([&](const vantrel::test::AtNode& n) {
                return n.role() == QLatin1String("menu item") && n.name().trimmed() == name;
            });
        });
    };
    keys(vnapp, {"alt+d"});
    ASSERT_TRUE(menuItem(QStringLiteral("Neu")).valid());
    keys(vnapp, {"n"});
    const vantrel::test::AtNode tariffItem = menuItem(QStringLiteral("Tarif..."));
    ASSERT_TRUE(tariffItem.valid()) << vnappMain.dump().toStdString();
    keys(vnapp, {"Up"});
    ASSERT_TRUE(reader->waitUntil([&] { return tariffItem.has(QStringLiteral("selected")) || tariffItem.has(QStringLiteral("focused")); }))
        << tariffItem.states().join(u',').toStdString();
    keys(vnapp, {"Return"});
    const QString title = "Vantrel - Assistent zum Hinzufügen von Tarifen";
    const QString wizard = x.windowNamed(title);
    ASSERT_FALSE(wizard.isEmpty()) << "no wizard";
    const vantrel::test::AtNode pages = windowOf(title);
    ASSERT_TRUE(pages.valid());
    ASSERT_TRUE(showsLabel(pages, QStringLiteral("Willkommen")));
    keys(wizard, {"Return"});   // page 2, "Nein" chosen
    ASSERT_TRUE(showsLabel(pages, QStringLiteral("Besitzen Sie eine Vantrel-Tarifdatei für Ihren Tarif?")));
    keys(wizard, {"Return"});   // the name page
    ASSERT_TRUE(showsLabel(pages, QStringLiteral("Bezeichnung des neuen Tarifs"))) << pages.labelTexts().join(u'|').toStdString();
    ASSERT_TRUE(typeInto(wizard, pages, "Handtarif"));
    EXPECT_EQ(pages.unnamedControls().join(u'\n').toStdString(), "");
    keys(wizard, {"Return"});   // page 11
    ASSERT_TRUE(showsLabel(pages, QStringLiteral("Wie ist ein Tarif in Vantrel aufgebaut?")))
        << pages.labelTexts().join(u'|').toStdString();
    ASSERT_NO_FATAL_FAILURE(picture("ratesmith_xvfb_wizard_page11.png"));
    keys(wizard, {"Return"});   // the hand-over: the dialog in wizard mode, step 12
    // The row is added before the dialog shows; the file is read only then, since a read
    // while the editor adds the row would make its exclusive open fail.
    QString dialog;
    ASSERT_TRUE(serveUntil([&] {
        const QStringList ids = x.run({"search", "--onlyvisible", "--name", "^" + QRegularExpression::escape(title) + "$"})
                                    .split('\n', Qt::SkipEmptyParts);
        dialog = ids.isEmpty() ? QString() : ids.last();
        return !dialog.isEmpty() && dialog != wizard;
    }, 20000)) << "no dialog in wizard mode\n" << boxLog().toStdString();
    {
        db::Database d = db::Database::open(path);
        EXPECT_EQ(d.scalar("SELECT COUNT(*) FROM Provider WHERE Providername = ?", {db::Value(QString("Handtarif"))})
                      .toLong(),
                  1)
            << "no new row";
    }
    // The steps of the dialog in wizard mode (the window of that title that asks for the
    // monthly fee first), each naming the new tariff in its text.
    const vantrel::test::AtNode steps = reader->waitFor([&] {
        for (const vantrel::test::AtNode& app : reader->applications())
            for (const vantrel::test::AtNode& w : app.children())
                if (w.name() == title && w.has(QStringLiteral("showing"))
                    && w.labelTexts().contains(WizardSteps::monthlyFeeText("Handtarif")))
                    return w;
        return vantrel::test::AtNode();
    });
    ASSERT_TRUE(steps.valid()) << pages.dump(3).toStdString();
    const auto step = [&](const QString& text) {
        return reader->waitUntil([&] { return steps.labelTexts().contains(text); })
            ? ::testing::AssertionSuccess()
            : ::testing::AssertionFailure() << text.toStdString() << " not in " << steps.labelTexts().join(u'|').toStdString();
    };
    ASSERT_TRUE(step(WizardSteps::monthlyFeeText("Handtarif")));
    EXPECT_EQ(steps.unnamedControls().join(u'\n').toStdString(), "");
    ASSERT_NO_FATAL_FAILURE(picture("ratesmith_xvfb_wizardmode_step12.png"));
    ASSERT_TRUE(typeInto(dialog, steps, "4,95"));
    keys(dialog, {"Return"});   // step 13
    ASSERT_TRUE(step(WizardSteps::connectionFeeText("Handtarif")));
    keys(dialog, {"Return"});   // step 14
    ASSERT_TRUE(step(QStringLiteral("Freiminuten")));
    EXPECT_EQ(steps.unnamedControls().join(u'\n').toStdString(), "");
    ASSERT_NO_FATAL_FAILURE(picture("ratesmith_xvfb_wizardmode_step14.png"));
    // The cancel question of the editor the management program started goes to the box
    // log, which answers "Ja".
    keys(dialog, {"Escape"});
    ASSERT_TRUE(serveUntil([&] { return boxLog().contains("question|Der neue Tarif wurde noch nicht hinzugefügt!"); }, 15000))
        << "no cancel question";
    // The wizard closes without a question of its own, and the editor with it.
    EXPECT_TRUE(serveUntil([&] { return x.run({"search", "--name", "^" + QRegularExpression::escape(title) + "$"}).isEmpty(); },
                           20000));
    db::Database d = db::Database::open(path);
    EXPECT_EQ(d.scalar("SELECT COUNT(*) FROM Provider WHERE Providername = ?", {db::Value(QString("Handtarif"))}).toLong(),
              0);

    EXPECT_EQ(MessageLinker::send(counterHandle, "BEENDEN", QString(), 10000), 1);
    EXPECT_TRUE(serveUntil([&] { return counter.state() == QProcess::NotRunning; }, 15000));
}

namespace {

// The editor on one tariff, started as the management program starts it, its boxes
// logged into a file of its own and answered from `answers`.
class RatesmithFaultRoad : public RatesmithMainRoadTest {
protected:
    QString openEditor(const QString& tariff, const QString& answers)
    {
        QProcessEnvironment env = x.env;
        env.insert("VANTREL_MESSAGEBOX_LOG", editorLog());
        env.insert("VANTREL_MESSAGEBOX_ANSWERS", answers);
        QFile::remove(editorLog());
        editor.setProcessEnvironment(env);
        editor.setProcessChannelMode(QProcess::ForwardedChannels);
        editor.start(QStringLiteral(VANTREL_BIN_DIR "/Ratesmith"), {"/Prop", tariff, "/Usr", "", "/hWnd", box.handle()});
        if (!editor.waitForStarted(5000))
            return {};
        const QString dialog = x.windowNamed("Eigenschaften von " + tariff);
        properties = dialog.isEmpty() ? vantrel::test::AtNode() : windowOf("Eigenschaften von " + tariff);
        return properties.valid() ? dialog : QString();
    }

    // Keys in order to `window`; the test waits for what they do.
    void keys(const QString& window, const QStringList& k)
    {
        x.run({"windowfocus", "--sync", window});
        x.run(QStringList{"key"} + k);
    }

    // The edit of the properties window that has the keyboard once its name begins with `name`.
    vantrel::test::AtNode focusedOn(const QString& name) const
    {
        return reader->waitFor([&] {
            const vantrel::test::AtNode edit = properties.find([](const vantrel::test::AtNode& n) {
                return n.has(QStringLiteral("editable")) && n.has(QStringLiteral("focused"));
            });
            return edit.name().startsWith(name) ? edit : vantrel::test::AtNode();
        });
    }

    QString editorLog() const { return home + "/editor-boxes.log"; }
    QString editorBoxes() const
    {
        QFile f(editorLog());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    bool editorEnded() { return serveUntil([&] { return editor.state() == QProcess::NotRunning; }, 20000); }

    void SetUp() override
    {
        RatesmithMainRoadTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(box.listen());
        QObject::connect(&box, &MessageLinker::textReceived, [this](const QString& t) { received << t; });
    }

    MessageLinker box;
    QStringList received;
    vantrel::test::AtNode properties;   // the editor's window as the accessibility tree shows it
};

} // namespace

// A used volume larger than the row can hold: refused with a message, the dialog stays
// open, the row keeps its value and the caller hears of no change.
TEST_F(RatesmithFaultRoad, TooLargeVolumeIsRefusedAndTheDialogStays)
{
    const QString path = makeProviderDatabase("Testtarif", {wholeDay()}, {wholeDay()});
    const auto used = [&] {
        db::Database d = db::Database::open(path);
        return d.scalar("SELECT DatenvolumenZeitraumAngefallenBytes FROM Provider WHERE Providername = 'Testtarif'")
            .toCurrency();
    };
    const Currency before = used();
    ASSERT_NO_FATAL_FAILURE(startCounter());
    const QString dialog = openEditor("Testtarif", "");
    ASSERT_FALSE(dialog.isEmpty()) << "no properties window";
    // "Datenvolumen" is the sixth page; from its tab the used volume is the sixth stop,
    // its unit the seventh: the largest unit first (a unit rescales the number), then the number.
    keys(dialog, {"ctrl+Tab", "ctrl+Tab", "ctrl+Tab", "ctrl+Tab", "ctrl+Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab",
                  "Tab", "End", "shift+Tab", "ctrl+a"});
    const vantrel::test::AtNode volume = focusedOn(QStringLiteral("In diesem Monat bereits angefallenes Datenvolumen"));
    ASSERT_TRUE(volume.valid()) << properties.dump().toStdString();
    EXPECT_EQ(properties.unnamedControls().join(u'\n').toStdString(), "");
    ASSERT_TRUE(typeInto(dialog, properties, "1000000000")) << volume.text().toStdString();
    ASSERT_NO_FATAL_FAILURE(picture("ratesmith_fault_volume_typed.png"));
    keys(dialog, {"Return"});
    ASSERT_TRUE(serveUntil([&] { return editorBoxes().contains("ist zu groß und kann nicht gespeichert werden."); },
                           15000))
        << editorBoxes().toStdString();
    EXPECT_TRUE(editorBoxes().startsWith("warning|Das angegebene Datenvolumen von 1000000000 GB ist zu groß"))
        << editorBoxes().toStdString();
    EXPECT_FALSE(x.run({"search", "--onlyvisible", "--name", "^Eigenschaften von Testtarif$"}).isEmpty());
    EXPECT_EQ(editor.state(), QProcess::Running);
    EXPECT_EQ(used(), before);
    keys(dialog, {"Escape"});
    ASSERT_TRUE(editorEnded());
    EXPECT_TRUE(received.isEmpty()) << received.join(',').toStdString();
    EXPECT_EQ(MessageLinker::send(counterHandle, "BEENDEN", QString(), 10000), 1);
}

// Renaming an own tariff through the name box: confirmed, every connection target
// bound to it (dial-up, ISDN, manual; every user's) follows the new name; refused,
// nothing changes and the notice comes without an icon.
TEST_F(RatesmithFaultRoad, RenameCarriesTheTargetsAlongOrChangesNothing)
{
    const QString from = "Surf Tag", to = "Surf Tag Plus";
    const QString path = makeProviderDatabase(from, {wholeDay()}, {wholeDay()}, true);
    ASSERT_NO_FATAL_FAILURE(startCounter());
    // Refused first: the tariff keeps its name for the second, confirmed try.
    const struct {
        const char* answer;
        bool renamed;
    } cases[] = {{"cancel", false}, {"ok", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        const struct {
            const char* section;
            const char* key;
            QString tariff;
        } targets[] = {{"Phonebook", "RASProvider_Büro", from},      {"Phonebook", "ISDN2Provider_0301234", from},
                       {"Phonebook", "ManualProvider_Handy", from},  {"Gast_Phonebook", "RASProvider_Modem", from},
                       {"Phonebook", "ModemProvider_Alt", "Testtarif"}};
        {
            settings::SettingsStore s(settings::SettingsStore::defaultFilePath());
            for (const auto& t : targets)
                s.save(t.section, t.key, t.tariff);
            ASSERT_TRUE(s.sync());
        }
        received.clear();
        const QString dialog = openEditor(from, c.answer);
        ASSERT_FALSE(dialog.isEmpty()) << "no properties window; " << editorBoxes().toStdString();
        // A click into the name box at the top of "Allgemein"; leaving it renames.
        x.run({"mousemove", "--window", dialog, "420", "56", "click", "1"});
        const vantrel::test::AtNode name = focusedOn(QStringLiteral("Name"));
        ASSERT_TRUE(name.valid()) << properties.dump().toStdString();
        EXPECT_EQ(name.text(), from);
        keys(dialog, {"ctrl+a"});
        ASSERT_TRUE(typeInto(dialog, properties, to)) << name.text().toStdString();
        keys(dialog, {"Tab"});
        ASSERT_TRUE(serveUntil([&] { return editorBoxes().contains("okcancel|"); }, 20000)) << editorBoxes().toStdString();
        // Renamed, the window carries the new name; refused, the box shows the old one again.
        const QString shownName = c.renamed ? to : from;
        EXPECT_TRUE(reader->waitUntil([&] { return name.text() == shownName; })) << name.text().toStdString();
        EXPECT_TRUE(reader->waitUntil([&] { return properties.name() == "Eigenschaften von " + shownName; }))
            << properties.name().toStdString();
        ASSERT_NO_FATAL_FAILURE(picture(QString("ratesmith_fault_rename_%1.png").arg(c.answer)));
        keys(dialog, {"Escape"});
        ASSERT_TRUE(editorEnded());

        const QString boxes = editorBoxes();
        EXPECT_TRUE(boxes.startsWith("okcancel|Der Name des Tarifs wird jetzt von 'Surf Tag' in 'Surf Tag Plus' geändert.\n"))
            << boxes.toStdString();
        EXPECT_EQ(boxes.contains("plain|Der Name des Tarifs wurde nicht geändert.\n"), !c.renamed) << boxes.toStdString();
        EXPECT_FALSE(boxes.contains("information|")) << boxes.toStdString();
        db::Database d = db::Database::open(path);
        EXPECT_EQ(d.scalar("SELECT COUNT(*) FROM Provider WHERE Providername = ?", {db::Value(to)}).toLong(),
                  c.renamed ? 1 : 0);
        settings::SettingsStore s(settings::SettingsStore::defaultFilePath());
        for (const auto& t : targets)
            EXPECT_EQ(s.get(t.section, t.key), t.tariff == from && c.renamed ? to : t.tariff) << t.key;
        if (c.renamed)
            EXPECT_TRUE(serveUntil([&] { return received.contains("INTERNET-TARIFE_AKTUALISIEREN"); }, 20000));
        else
            EXPECT_FALSE(received.contains("INTERNET-TARIFE_AKTUALISIEREN"));
    }
    EXPECT_EQ(MessageLinker::send(counterHandle, "BEENDEN", QString(), 10000), 1);
}

// The wizard's import refuses, one after the other, a damaged Jet file (the
// library would loop on its catalog and take memory without end) and two tariff
// files whose periods the editor's save would refuse (hours shared, hours left
// open): each time an error box comes up, the editor stays up on the file page,
// and the provider database keeps exactly what it had. The box texts are those
// of TariffImport::errorText over the reader's reasons (ExchangeTest, TariffFileTest).
TEST_F(RatesmithMainRoadTest, WizardRefusesDamagedAndInconsistentFilesAndStaysUp)
{
    const QString path = makeProviderDatabase("Testtarif", {wholeDay()}, {wholeDay()});
    const auto snapshot = [&] {
        db::Database d = db::Database::open(path);
        QStringList rows;
        for (const char* sql : {"SELECT Count(*) FROM Provider", "SELECT Count(*) FROM [Providertarife Werktage]",
                                "SELECT Count(*) FROM [Providertarife Wochenenden]"})
            rows << d.scalar(QString::fromUtf8(sql)).toString();
        return rows;
    };
    const QStringList before = snapshot();

    const QString damaged = home + "/Kaputt.vnp";
    QFile::remove(damaged);
    ASSERT_TRUE(QFile::copy(QStringLiteral(VANTREL_SOURCE_DIR "/fuzz/regressions/jet_file/catalog-block-copied.mdb"),
                            damaged));
    const auto tariffWith = [&](const QString& file, std::vector<std::pair<int, int>> weekdays) {
        tariffile::TariffFileContent c;
        for (const db::FieldDef& f : tariffile::providerLayout().fields)
            c.provider.emplace_back(f.name, db::Value());
        tariffile::setField(c.provider, "Providername", QString("Surf Import"));
        tariffile::setField(c.provider, "Freiminuten", db::Value(std::int64_t(0)));
        for (const auto& [b, e] : weekdays)
            c.weekdays.push_back({{"Beginn", db::Value(b)}, {"Ende", db::Value(e)},
                                  {"Gebühren", db::Value(*Currency::parse("0.0391"))},
                                  {"Zeiteinheit", db::Value(std::int64_t(1))}});
        c.weekends = {{{"Beginn", db::Value(0)}, {"Ende", db::Value(24)},
                       {"Gebühren", db::Value(*Currency::parse("0.0191"))}, {"Zeiteinheit", db::Value(std::int64_t(1))}}};
        tariffile::TariffFileWriter::write(home + "/" + file, c);
        return home + "/" + file;
    };
    const QString overlapping = tariffWith("Ueberschneidung.vnp", {{0, 9}, {8, 24}});
    const QString gap = tariffWith("Luecke.vnp", {{0, 8}, {9, 24}});

    // The editor takes the Administrator's session from the counter.
    ASSERT_NO_FATAL_FAILURE(startCounter());
    ASSERT_FALSE(x.windowNamed("Mein Vantrel").isEmpty());
    MessageLinker caller;
    ASSERT_TRUE(caller.listen());
    editor.setProcessEnvironment(withRealBoxes());
    editor.setProcessChannelMode(QProcess::ForwardedChannels);
    editor.start(QStringLiteral(VANTREL_BIN_DIR "/Ratesmith"), {"/New", "/Usr", "", "/hWnd", caller.handle()});
    ASSERT_TRUE(editor.waitForStarted(5000));
    const QString wizard = x.windowNamed("Vantrel - Assistent zum Hinzufügen von Tarifen");
    ASSERT_FALSE(wizard.isEmpty()) << "no wizard";
    const vantrel::test::AtNode pages = windowOf("Vantrel - Assistent zum Hinzufügen von Tarifen");
    ASSERT_TRUE(pages.valid());
    const auto keys = [&](const QString& window, const QStringList& k) {
        x.run(QStringList{"windowfocus", "--sync", window});
        x.run(QStringList{"key"} + k);
    };
    const auto vantrelWindows = [&] {
        return x.run({"search", "--name", "^Vantrel$"}).split('\n', Qt::SkipEmptyParts);
    };
    keys(wizard, {"Return"});   // page 2
    ASSERT_TRUE(showsLabel(pages, QStringLiteral("Besitzen Sie eine Vantrel-Tarifdatei für Ihren Tarif?")));
    // Back from "Weiter >" to the option group, the second option: the path box gets the focus.
    keys(wizard, {"shift+Tab", "shift+Tab", "Down", "space"});
    const vantrel::test::AtNode pathBox = reader->waitFor([&] {
        const vantrel::test::AtNode edit = focusedEdit(pages);
        return edit.name() == QLatin1String("Pfad der Tarifdatei") ? edit : vantrel::test::AtNode();
    });
    ASSERT_TRUE(pathBox.valid()) << pages.dump().toStdString();
    int n = 0;
    for (const QString& file : {damaged, overlapping, gap}) {
        SCOPED_TRACE(file.toStdString());
        keys(wizard, {"ctrl+a"});
        ASSERT_TRUE(typeInto(wizard, pages, file)) << pathBox.text().toStdString();
        // Other programs have windows of that title too: the box is the new one.
        const QStringList others = vantrelWindows();
        keys(wizard, {"Return"});
        QString box;
        ASSERT_TRUE(serveUntil([&] {
            for (const QString& w : vantrelWindows())
                if (!others.contains(w))
                    box = w;
            return !box.isEmpty();
        }, 30000)) << "no error box";
        // The box says the file cannot be used (the damaged one by its name), and offers only OK.
        const vantrel::test::AtNode refusal = windowOf("Vantrel");
        ASSERT_TRUE(refusal.valid());
        EXPECT_TRUE(reader->waitUntil([&] {
            return refusal.labelTexts().join(u'|').contains(
                QStringLiteral("Die angegebene Tarifdatei ist ungültig und kann nicht verwendet werden!"));
        })) << refusal.labelTexts().join(u'|').toStdString();
        if (file == damaged)
            EXPECT_TRUE(refusal.labelTexts().join(u'|').contains(file)) << refusal.labelTexts().join(u'|').toStdString();
        EXPECT_TRUE(refusal.findByName(QStringLiteral("OK"), QStringLiteral("push button")).valid()) << refusal.dump().toStdString();
        EXPECT_EQ(refusal.unnamedControls().join(u'\n').toStdString(), "");
        ASSERT_TRUE(x.picture(QString("ratesmith_xvfb_wizard_refused_%1.png").arg(n++)));
        EXPECT_EQ(editor.state(), QProcess::Running);
        keys(box, {"Return"});
        ASSERT_TRUE(serveUntil([&] { return !vantrelWindows().contains(box); }, 20000));
        // Still on the file page of the same wizard, the path as typed.
        EXPECT_EQ(x.windowNamed("Vantrel - Assistent zum Hinzufügen von Tarifen", 5000), wizard);
        EXPECT_TRUE(showsLabel(pages, QStringLiteral("Besitzen Sie eine Vantrel-Tarifdatei für Ihren Tarif?")));
        EXPECT_EQ(pathBox.text(), file);
        EXPECT_EQ(snapshot(), before);
    }
    editor.kill();
    editor.waitForFinished(5000);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(MessageLinker::send(counterHandle, "BEENDEN", QString(), 10000), 1);
    EXPECT_TRUE(serveUntil([&] { return counter.state() == QProcess::NotRunning; }, 15000));
}
