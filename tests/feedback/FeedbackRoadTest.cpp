// The survey of the removal with the real VNFeedback on a private X server, read
// through the accessibility bus as a screen reader reads it: the answer goes to a
// web server on 127.0.0.1 that fails, and the outcome the user reads is German
// throughout (the server's English reason phrase and Qt's own text stay out).
#include "AtSpi.h"
#include "LocalHttpServer.h"
#include "TestEnv.h"

#include "settings/SettingsStore.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

using namespace vantrel;
using vantrel::test::AtNode;

namespace {

const QString kContinue = QStringLiteral("Klicken Sie auf \"OK\", um das Entfernen von Vantrel fortzusetzen.");

TEST(FeedbackRoad, AFailingServerIsToldInGerman)
{
    if (qgetenv("DISPLAY").isEmpty())
        GTEST_SKIP() << "needs an X server (xvfb-run)";
    test::AccessibilityBus bus;
    ASSERT_TRUE(bus.start()) << "needs dbus-daemon";
    test::AtSpiReader reader(bus);
    ASSERT_TRUE(reader.connected()) << "needs the accessibility bus launcher (at-spi2-core)";

    // An HTTP 500 with a reason phrase of its own.
    test::LocalHttpServer server(500);
    {
        settings::SettingsStore store(settings::SettingsStore::defaultFilePath());
        store.save(QStringLiteral("Global"), QStringLiteral("WebServer"), server.hostAndPort());
        ASSERT_TRUE(store.sync());
    }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    bus.addTo(env);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess survey;
    survey.setProcessEnvironment(env);
    survey.setProcessChannelMode(QProcess::ForwardedChannels);
    survey.start(QStringLiteral(VANTREL_BIN_DIR "/VNFeedback"), {QStringLiteral("/UNINSTALLMODE")});
    ASSERT_TRUE(survey.waitForStarted(5000));

    const AtNode form = reader.waitFor([&] { return reader.window(survey.processId(), QStringLiteral("Vantrel entfernen")); });
    ASSERT_TRUE(form.valid()) << reader.application(survey.processId()).dump().toStdString();
    const AtNode flatrate = form.findByName(
        QStringLiteral("Ich habe seit kurzem eine Flatrate und halte das Programm jetzt für überflüssig"),
        QStringLiteral("check box"));
    ASSERT_TRUE(flatrate.valid()) << form.dump().toStdString();
    ASSERT_TRUE(flatrate.doAction());
    ASSERT_TRUE(reader.waitUntil([&] { return flatrate.has(QStringLiteral("checked")); }, 5000));
    const AtNode send = form.findByName(QStringLiteral("Anonym absenden"), QStringLiteral("push button"));
    ASSERT_TRUE(send.valid()) << form.dump().toStdString();
    ASSERT_TRUE(send.doAction(QStringLiteral("Press")));

    const QString expected = QStringLiteral("Ihr Feedback konnte leider nicht an Quillmar übermittelt werden "
                                            "(Der Server meldete den HTTP-Fehler 500 (interner Fehler des Servers)).")
        + QStringLiteral("\n\n\n\n") + kContinue;
    AtNode outcome;
    EXPECT_TRUE(reader.waitUntil([&] {
        outcome = form.find([](const AtNode& n) {
            return n.role() == QLatin1String("label") && n.name().startsWith(QLatin1String("Ihr Feedback konnte"));
        });
        return outcome.valid();
    }, 20000)) << form.dump().toStdString();
    EXPECT_EQ(outcome.name(), expected);
    EXPECT_EQ(server.targets.size(), 1);
    EXPECT_FALSE(form.dump().contains(QLatin1String("Error"))) << form.dump().toStdString();

    // "OK" ends the survey.
    const AtNode ok = form.findByName(QStringLiteral("OK"), QStringLiteral("push button"));
    ASSERT_TRUE(ok.valid()) << form.dump().toStdString();
    ASSERT_TRUE(ok.doAction(QStringLiteral("Press")));
    EXPECT_TRUE(test::serveUntil([&] { return survey.state() == QProcess::NotRunning; }, 10000));
    if (survey.state() != QProcess::NotRunning)
        survey.kill();
    survey.waitForFinished(5000);
}

} // namespace
