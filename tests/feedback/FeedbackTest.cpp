/*
 * Checks the uninstall survey from the inside out: first the request URL and the command line,
 * then the sender, the form and finally the program's start. Answers become a query through
 * BuildFeedbackUrl, a FeedbackSender delivers it to a LocalHttpServer in the same process, and the
 * form turns the outcome into German text. Because server and client share one thread, the network
 * tests have to run the event loop while they wait. The form tests call load() before they look up
 * widgets by object name, and a CountingHost records when the form reports itself unloaded.
 */
#include "FeedbackProgram.h"
#include "FeedbackRequest.h"
#include "FeedbackTexts.h"
#include "frmFeedback.h"
#include "LocalHttpServer.h"

#include "TestEnv.h"
#include "settings/SettingsStore.h"
#include "shell/ShellLink.h"
#include "sys/MessageBoxService.h"
#include "sys/XdgFolders.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace vantrel;
using namespace vantrel::feedback;
using vantrel::test::LocalHttpServer;

namespace {

// The expected strings are complete queries, so a changed order, a missing key or a different
// encoding of one value fails the case. An empty comment still sends its key, as "Comment=".
TEST(FeedbackUrl, KeysInOrderEveryValueEncoded)
{
    const struct {
        // The flags stand in the order of the query keys: {true, false, true, false, true} must
        // give Flatrate=1, Router=0, Complicated=1, Problems=0 and FeaturesMissing=1.
        std::array<bool, 5> reasons;
        // Blanks around the comment are dropped while inner ones stay: "  zu teuer  " becomes
        // zu%20teuer. In "a&b=c d" the ampersand must become %26 and the equals sign %3D, or the
        // rest would read as a further key.
        const char* comment;
        const char* mail;
        const char* expectedQuery;
    } cases[] = {
        {{}, "", "", "Flatrate=0&Router=0&Complicated=0&Problems=0&FeaturesMissing=0&Comment=&Build=0&OS=6"},
        {{true, false, true, false, true}, "  zu teuer  ", "",
         "Flatrate=1&Router=0&Complicated=1&Problems=0&FeaturesMissing=1&Comment=zu%20teuer&Build=0&OS=6"},
        {{}, "a&b=c d", "", "Flatrate=0&Router=0&Complicated=0&Problems=0&FeaturesMissing=0&Comment=a%26b%3Dc%20d&Build=0&OS=6"},
        {{false, true}, "Grüße", "ich@example.org",
         "Flatrate=0&Router=1&Complicated=0&Problems=0&FeaturesMissing=0&Comment=Gr%C3%BC%C3%9Fe%20-%20E-Mail-Adresse%3A%20"
         "ich%40example.org&Build=0&OS=6"},
        // An address alone still carries the separator.
        {{}, "", "a@b.de", "Flatrate=0&Router=0&Complicated=0&Problems=0&FeaturesMissing=0&Comment=%20-%20E-Mail-Adresse%3A%20"
                           "a%40b.de&Build=0&OS=6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.comment);
        FeedbackAnswers a;
        a.reasons = c.reasons;
        a.comment = QString::fromUtf8(c.comment);
        a.eMailAddress = QString::fromUtf8(c.mail);
        a.os = 6;
        const QUrl url = BuildFeedbackUrl(QStringLiteral("www.vantrel.de"), a);
        // Comparing the encoded bytes keeps the percent signs visible; a decoded form of the URL
        // could hide a missing escape.
        EXPECT_EQ(url.toEncoded(), QByteArray("http://www.vantrel.de/cgi-bin/vn_uninstall.pl?") + c.expectedQuery);
    }
}

// The setting is put in front of a fixed path, so it may hold a host and an optional port, IPv6 in
// brackets included. A slash, question mark, hash, at sign, blank, scheme or non-numeric port must
// make the whole URL invalid.
TEST(FeedbackUrl, TheSettingNamesOnlyAHost)
{
    FeedbackAnswers a;
    for (const char* good : {"www.vantrel.de", "127.0.0.1:8080", "localhost", "[::1]:81"})
        EXPECT_TRUE(BuildFeedbackUrl(QString::fromLatin1(good), a).isValid()) << good;
    for (const char* bad : {"", "evil.de/other?x=1", "a.de@b.de", "a.de#x", "a b.de", "http://a.de", "a.de:port"})
        EXPECT_FALSE(BuildFeedbackUrl(QString::fromLatin1(bad), a).isValid()) << bad;

    settings::SettingsStore store(test::homeDir() + QStringLiteral("/s.ini"));
    // With no WebServer value saved yet, the built-in host applies; a saved value then replaces
    // it, port included.
    EXPECT_EQ(webServerHost(store), QStringLiteral("www.vantrel.de"));
    store.save(QStringLiteral("Global"), QStringLiteral("WebServer"), QStringLiteral("127.0.0.1:9"));
    EXPECT_EQ(webServerHost(store), QStringLiteral("127.0.0.1:9"));
}

// Case does not matter, but otherwise the match is exact: a trailing blank, a missing slash or a
// second argument is enough to refuse.
TEST(FeedbackCommandLine, OnlyTheSwitchAlone)
{
    const struct {
        QStringList args;
        bool accepted;
    } cases[] = {
        {{"/UNINSTALLMODE"}, true},
        {{"/uninstallmode"}, true},
        {{}, false},
        {{"/UNINSTALLMODE "}, false},
        {{"/UNINSTALLMODE", "x"}, false},
        {{"UNINSTALLMODE"}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(frmFeedback::commandLineAccepted(c.args), c.accepted) << c.args.join('|').toStdString();
}

// The real outcome: delivered only when the server answered with success in time.
TEST(FeedbackSend, OutcomeFollowsTheServer)
{
    const struct {
        int status;
        // A silent server reads the request but never answers, so the status 200 in that row is
        // never sent.
        bool silent;
        FeedbackSender::Outcome outcome;
    } cases[] = {
        {200, false, FeedbackSender::Outcome::Delivered},
        {500, false, FeedbackSender::Outcome::Failed},
        {404, false, FeedbackSender::Outcome::Failed},
        {200, true, FeedbackSender::Outcome::TimedOut},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        LocalHttpServer server(c.status, c.silent);
        ASSERT_TRUE(server.isListening());
        FeedbackSender sender;
        QSignalSpy spy(&sender, &FeedbackSender::finished);
        // The limit of 700 must run out well before the spy's 5000 ms, or the silent case would
        // fail on the wait instead of reporting TimedOut.
        sender.send(BuildFeedbackUrl(server.hostAndPort(), FeedbackAnswers()), 700);
        ASSERT_TRUE(spy.wait(5000));
        EXPECT_EQ(spy.first().first().value<FeedbackSender::Outcome>(), c.outcome);
        // One request also arrives in the silent case, because the server records the target
        // before it decides whether to answer. More than one would mean that the sender had tried
        // again.
        EXPECT_EQ(server.targets.size(), 1);
        EXPECT_FALSE(sender.busy());
    }
    // Nobody listening: failed, with the reason.
    quint16 port;
    {
        // Listening on port 0 makes the system pick a free port. The server closes at the end of
        // the block, which leaves a port number where a connection is refused at once.
        LocalHttpServer gone;
        port = gone.serverPort();
    }
    FeedbackSender sender;
    QSignalSpy spy(&sender, &FeedbackSender::finished);
    sender.send(BuildFeedbackUrl(QStringLiteral("127.0.0.1:%1").arg(port), FeedbackAnswers()), 5000);
    ASSERT_TRUE(spy.wait(5000));
    EXPECT_EQ(spy.first().first().value<FeedbackSender::Outcome>(), FeedbackSender::Outcome::Failed);
    EXPECT_EQ(sender.errorText(), QStringLiteral("Der Server hat die Verbindung abgelehnt"));
}

struct CountingHost : FeedbackHost {
    void unloaded() override { ++count; }
    int count = 0;
};

// Finds a widget at any depth by its object name, so renaming one in the form breaks these tests.
// A miss is reported with EXPECT because the ASSERT macros return without a value and cannot be
// used in a function that returns one.
template <typename T>
T* child(QWidget& w, const char* name)
{
    T* c = w.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

void mouseMove(QWidget* w, QPoint at = QPoint(5, 5))
{
    QMouseEvent move(QEvent::MouseMove, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    // sendEvent() delivers the event directly and returns once it is handled, so the caller can
    // check the effect on the next line. The real pointer does not move, and the event may live on
    // the stack because sendEvent() does not take ownership.
    QApplication::sendEvent(w, &move);
}

TEST(FeedbackForm, AddressChangesTheButtonAndRefusesAmpersandAndBlank)
{
    CountingHost host;
    frmFeedback form(host, QStringLiteral("127.0.0.1:9"), 0, 6);
    form.load();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Vantrel entfernen"));
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    auto* send = child<QPushButton>(form, "cmdSend");
    auto* mail = child<QLineEdit>(form, "txtEMailAddress");
    EXPECT_EQ(send->text(), texts::t1728());
    EXPECT_EQ(send->toolTip(), texts::t1733());
    mail->setFocus();
    // Ten keys are typed and eight characters remain: the blank and the ampersand are dropped, and
    // typing goes on after them.
    QTest::keyClicks(mail, QStringLiteral("a b&c@d.de"));
    EXPECT_EQ(mail->text(), QStringLiteral("abc@d.de"));
    EXPECT_EQ(send->text(), QStringLiteral("Absenden"));
    EXPECT_EQ(send->toolTip(), QString());
    // Emptying the box must bring back both the first caption and its tooltip, so the button
    // follows the current text and not the mere fact that something was typed.
    mail->clear();
    EXPECT_EQ(send->text(), texts::t1728());
    EXPECT_EQ(send->toolTip(), texts::t1733());
    EXPECT_EQ(form.answers().eMailAddress, QString());

    // Enter makes a new line in the comment; the send button is the default elsewhere.
    auto* comment = child<QPlainTextEdit>(form, "txtComment");
    comment->setFocus();
    // The default flag follows the focus; pending events are handled first so that the form has
    // seen the change before the flag is read.
    QApplication::processEvents();
    EXPECT_FALSE(send->isDefault());
    mail->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(send->isDefault());
}

// Follows one cycle of the hint: a move over the form surface arms it, the next move over the
// address box shows it, and typing or a return to the surface hides it. The order of the mouse
// moves is the test itself.
TEST(FeedbackForm, HintBalloonComesBackOnlyAfterTheMouseVisitedTheForm)
{
    CountingHost host;
    frmFeedback form(host, QStringLiteral("127.0.0.1:9"), 0, 6);
    form.load();
    auto* mail = child<QLineEdit>(form, "txtEMailAddress");
    ASSERT_NE(form.Tooltips().hWnd(), nullptr);
    EXPECT_EQ(form.Tooltips().Title(), texts::t1810());
    EXPECT_EQ(form.Tooltips().Icon(), ui::TTI_INFO);
    EXPECT_EQ(form.Tooltips().MaxTipWidth(), 200);

    mouseMove(mail);   // straight onto the box: the form surface was not visited yet
    EXPECT_FALSE(form.tipShown());
    mouseMove(&form);
    mouseMove(mail);
    EXPECT_TRUE(form.tipShown());
    ASSERT_TRUE(form.Tooltips().hWnd()->isVisible());
    // The balloon is a window of its own, so its geometry is in screen coordinates and the point
    // in the box must be mapped to them first.
    EXPECT_TRUE(form.Tooltips().hWnd()->geometry().contains(mail->mapToGlobal(QPoint(10, 18))));
    QDir().mkpath(test::outputDir());
    form.Tooltips().hWnd()->grab().save(test::outputDir() + QStringLiteral("/feedback_mail_hint.png"));

    // Typing hides it; it does not come back until the mouse was on the form again.
    QTest::keyClick(mail, Qt::Key_A);
    EXPECT_FALSE(form.tipShown());
    EXPECT_FALSE(form.Tooltips().hWnd()->isVisible());
    // Moving over the box alone is not enough after typing; the visit to the form two lines below
    // arms the hint again.
    mouseMove(mail);
    EXPECT_FALSE(form.tipShown());
    mouseMove(&form);
    mouseMove(mail);
    EXPECT_TRUE(form.tipShown());
    mouseMove(&form);   // the form surface hides it
    EXPECT_FALSE(form.tipShown());
}

TEST(FeedbackForm, SendsOnceAndShowsTheRealOutcome)
{
    const struct {
        int status;
        bool silent;
        QString text;
    } cases[] = {
        {200, false, texts::t1732()},
        {200, true, texts::notDelivered(QStringLiteral("Zeitüberschreitung"))},
        // The server's own reason phrase is English: the user reads German only.
        {500, false, texts::notDelivered(QStringLiteral("Der Server meldete den HTTP-Fehler 500 (interner Fehler des Servers)"))},
        {404, false, texts::notDelivered(QStringLiteral("Der Server meldete den HTTP-Fehler 404 (Seite nicht gefunden)"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        SCOPED_TRACE(c.silent);
        LocalHttpServer server(c.status, c.silent);
        CountingHost host;
        // The last argument is the time limit for sending. At 800 it ends the silent case long
        // before the 10000 allowed for reaching Done.
        frmFeedback form(host, server.hostAndPort(), 0, 6, 800);
        form.load();
        child<QCheckBox>(form, "chk2")->setChecked(true);
        child<QPlainTextEdit>(form, "txtComment")->setPlainText(QStringLiteral("geht & steht = gut"));
        child<QPushButton>(form, "cmdSend")->click();
        // click() runs the handler before it returns, so Sending can be checked here: the answer
        // cannot arrive until the event loop runs again.
        EXPECT_EQ(form.state(), frmFeedback::State::Sending);
        EXPECT_EQ(child<QLabel>(form, "lblQuestion")->text(), texts::t1730());
        EXPECT_FALSE(child<QCheckBox>(form, "chk1")->isVisible());
        EXPECT_FALSE(child<QPushButton>(form, "cmdIgnore")->isEnabled());
        // The close box is refused while sending.
        EXPECT_FALSE(form.close());
        EXPECT_EQ(host.count, 0);

        // The server's slots run in this thread, so the wait has to process events for both sides;
        // a plain sleep would leave the request unread.
        ASSERT_TRUE(test::serveUntil([&] { return form.state() == frmFeedback::State::Done; }, 10000));
        ASSERT_EQ(server.targets.size(), 1);
        // Only chk2 was ticked, and it must arrive as Router=1 behind Flatrate=0.
        EXPECT_TRUE(server.targets.first().startsWith("/cgi-bin/vn_uninstall.pl?Flatrate=0&Router=1&"));
        // The comment contains both separators of a query. It comes back whole only if they were
        // encoded; otherwise its value would end at the ampersand.
        EXPECT_EQ(server.lastQuery().queryItemValue(QStringLiteral("Comment"), QUrl::FullyDecoded),
                  QStringLiteral("geht & steht = gut"));
        EXPECT_EQ(child<QLabel>(form, "lbl1")->text(), QStringLiteral("Vielen Dank!"));
        EXPECT_EQ(child<QLabel>(form, "lblQuestion")->text(), c.text);
        EXPECT_FALSE(child<QPushButton>(form, "cmdSend")->isVisible());
        auto* ok = child<QPushButton>(form, "cmdIgnore");
        EXPECT_EQ(ok->text(), QStringLiteral("OK"));
        EXPECT_TRUE(ok->isEnabled());
        // Esc is now the "OK".
        QTest::keyClick(&form, Qt::Key_Escape);
        // The same host count was 0 after the refused close, so exactly one unload is reported for
        // the whole life of the form.
        EXPECT_EQ(host.count, 1);
        EXPECT_FALSE(form.isVisible());
    }
}

// Every exit, the refusal included, removes the counter's autostart shortcuts.
TEST(FeedbackProgramTest, RefusalStillClearsTheAutostartShortcuts)
{
    const QString folder = sys::XdgFolders::autostartDir();
    QDir().mkpath(folder);
    // An empty file under each expected name is enough, since the check at the end looks only at
    // which files exist.
    for (const QString& name : shell::autostartLinkNames()) {
        QFile f(shell::desktopFilePathFor(QDir(folder).filePath(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A foreign entry in the same folder must survive; without it, wiping the whole folder would
    // pass as well.
    QFile other(folder + QStringLiteral("/andere.desktop"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();

    settings::SettingsStore store(test::homeDir() + QStringLiteral("/s.ini"));
    sys::ScriptedMessageBoxService boxes;
    FeedbackProgram program(store, boxes);
    // The trailing blank makes the switch invalid, so start() takes the refusal path: one critical
    // message, false as the result, and the shortcuts removed all the same.
    EXPECT_FALSE(program.start({QStringLiteral("/UNINSTALLMODE ")}));
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown.first().icon, sys::MessageBoxService::Icon::Critical);
    EXPECT_EQ(boxes.shown.first().text, texts::t1720());
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("andere.desktop")});
}

} // namespace
