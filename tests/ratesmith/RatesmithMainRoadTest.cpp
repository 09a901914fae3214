// The editor's main road with real processes on a private X server: the
// counter (scripted Remote Access) starts with the management program and
// hands out the session; Ratesmith, started with the line the management
// program writes for a missing billing day ("/Prop <tariff>**A /Usr <user>
// /hWnd <box>"), opens on the billing-day box. Keys typed into the real window
// change the day, answer the used-volume question and confirm; the row is
// stored and the notice reaches the box.
#include "TariffFixture.h"

#include "XDesktop.h"
#include "TestEnv.h"

#include "db/Database.h"
#include "ipc/MessageLinker.h"
#include "types/OleDate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>

#include <gtest/gtest.h>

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
    }

    void picture(const QString& file) { ASSERT_TRUE(x.picture(file)); }

    vantrel::test::XDesktop x;
    QString home, script, counterHandle;
    QProcess counter, editor;
};

} // namespace

TEST_F(RatesmithMainRoadTest, BillingDayIsChangedThroughTheRealWindowAndReported)
{
    const QString path = makeProviderDatabase("Testtarif", {wholeDay()}, {wholeDay()});

    // The counter with the management program beside it.
    counter.setProcessEnvironment(x.env);
    counter.setProcessChannelMode(QProcess::ForwardedChannels);
    counter.start(QStringLiteral(VANTREL_BIN_DIR "/Vantrel"), {});
    ASSERT_TRUE(counter.waitForStarted(5000));
    counterHandle = QString::number(counter.processId() * 100 + 1);
    const QString mainWindow = MessageLinker::runtimeDir() + "/" + MessageLinker::wellKnownHandle("Mein Vantrel");
    ASSERT_TRUE(serveUntil([&] { return QFileInfo::exists(mainWindow); }, 30000)) << "VNApp did not get its session";

    MessageLinker box;
    ASSERT_TRUE(box.listen());
    QStringList received;
    QObject::connect(&box, &MessageLinker::textReceived, [&](const QString& t) { received << t; });

    editor.setProcessEnvironment(x.env);
    editor.setProcessChannelMode(QProcess::ForwardedChannels);
    editor.start(QStringLiteral(VANTREL_BIN_DIR "/Ratesmith"),
                 {"/Prop", "Testtarif**A", "/Usr", "", "/hWnd", box.handle()});
    ASSERT_TRUE(editor.waitForStarted(5000));
    const QString dialog = x.windowNamed("Eigenschaften von Testtarif");
    ASSERT_FALSE(dialog.isEmpty()) << "no properties window";
    serveUntil([] { return false; }, 800);   // drawn
    ASSERT_NO_FATAL_FAILURE(picture("ratesmith_xvfb_billing_day.png"));

    // The billing-day box has the focus with its text selected: type over it, Enter is "OK".
    x.run({"windowfocus", "--sync", dialog});
    x.run({"type", "--delay", "50", "20"});
    x.run({"key", "Return"});
    // The used volume belongs to the old period: the question, answered "Ja".
    const QString question = x.windowNamed("Vantrel", 15000);
    ASSERT_FALSE(question.isEmpty()) << "no question";
    serveUntil([] { return false; }, 500);
    ASSERT_NO_FATAL_FAILURE(picture("ratesmith_xvfb_question.png"));
    x.run({"windowfocus", "--sync", question});
    x.run({"key", "Return"});

    ASSERT_TRUE(serveUntil([&] { return editor.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(editor.exitCode(), 0);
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
