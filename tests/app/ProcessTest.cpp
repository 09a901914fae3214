/*
 * Runs the built VNApp executable against a counter played by the test process and follows their
 * conversation from the first announcement to a normal exit. The program gets the counter's handle
 * on its command line, and its commands arrive through MessageLinker signals. The session answerer
 * sees each command first, and what it declines is recorded for the check. Signals need a running
 * event loop, so the test waits by processing events.
 */
#include "conndb/ConnectionDatabase.h"
#include "ipc/MessageLinker.h"
#include "session/SessionChannel.h"
#include "TestEnv.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>

using namespace vantrel;

namespace {

// Runs the event loop until `done` or the deadline; false on time-out.
bool waitFor(const std::function<bool()>& done, int ms = 20000)
{
    QDeadlineTimer deadline(ms);
    // The condition is tested before the deadline, so one that already holds returns true even
    // with ms at 0.
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

} // namespace

// The real executable, started as the counter starts it.
TEST(VNAppProcess, AnnouncesItselfToTheCounterAndEndsOnBeenden)
{
    ipc::MessageLinker counter;
    ASSERT_TRUE(counter.listen());
    session::SessionInfo s;
    s.benutzername = QStringLiteral("Anna");
    s.ursprungsbenutzername = QStringLiteral("Anna");
    s.datenordner = test::homeDir() + QStringLiteral("/Anna/");
    s.databaseKey = QByteArray(64, 'k');
    s.verbindungsDb = s.datenordner + QStringLiteral("Vantrel530.mdb");
    // The counter's session always has its connection database (the start page reads it).
    QDir().mkpath(s.datenordner);
    ASSERT_FALSE(conndb::ConnectionDatabase::BuildNewDB(s.verbindungsDb, s.databaseKey, conndb::Germany, false).failed);
    // Captures s by reference and hands out a copy per call, so s must outlive the answerer.
    session::SessionAnswerer answerer([&] { return std::optional<session::SessionInfo>(s); });
    QStringList received;
    QString appHandle;
    QObject::connect(&counter, &ipc::MessageLinker::commandReceived, [&](const QString& c, const QString& p) {
        // Commands the answerer handled stay out of the list, which leaves the three announcements
        // compared below.
        if (answerer.handle(c, p))
            return;
        received << c;
        if (c == QLatin1String("VNAPP_HANDLE_SENT"))
            appHandle = p;
    });

    QProcess app;
    app.setProgram(QStringLiteral(VANTREL_BIN_DIR "/VNApp"));
    app.setArguments({QStringLiteral("/Usr"), QStringLiteral("Anna"), QStringLiteral("/hWnd"), counter.handle()});
    app.setProcessChannelMode(QProcess::ForwardedChannels);
    app.start();
    ASSERT_TRUE(app.waitForStarted(10000));
    ASSERT_TRUE(waitFor([&] { return received.size() >= 3; })) << received.join(',').toStdString();
    EXPECT_EQ(received, QStringList({QStringLiteral("VNAPP_HANDLE_SENT"), QStringLiteral("VNAPP_MAINWINDOW_HANDLE_SENT"),
                                     QStringLiteral("VERBINDUNGSSTATUS_MELDEN")}));
    // appHandle was filled by the first announcement, so this can't run before the wait above.
    EXPECT_EQ(ipc::MessageLinker::send(appHandle, QStringLiteral("BEENDEN"), QString(), 10000), 1);
    ASSERT_TRUE(app.waitForFinished(20000));
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0);
}
