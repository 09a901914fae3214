#pragma once
// A counter in the test's own process: answers the management program's session
// request, records every other text, and answers VERBINDUNGSSTATUS_MELDEN from
// inside its handler.
#include "ipc/MessageLinker.h"
#include "session/SessionChannel.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <optional>

namespace vantrel::test {

struct FakeCounter {
    ipc::MessageLinker box;
    std::optional<session::SessionInfo> session;
    session::SessionAnswerer answerer{[this] { return session; }};
    QStringList received;
    QString appHandle;
    QString statusAnswer = QStringLiteral("KEINE VERBINDUNG");
    // Tells the management program to end from inside the handler of this command.
    QString endOn;

    FakeCounter()
    {
        EXPECT_TRUE(box.listen());
        QObject::connect(&box, &ipc::MessageLinker::commandReceived, [this](const QString& c, const QString& p) {
            if (answerer.handle(c, p))
                return;
            received << c;
            if (c == QLatin1String("VNAPP_HANDLE_SENT"))
                appHandle = p;
            if (c == QLatin1String("VERBINDUNGSSTATUS_MELDEN"))
                ipc::MessageLinker::send(appHandle, QStringLiteral("VERBINDUNGSSTATUS_MELDUNG"), statusAnswer, 5000);
            if (c == endOn)
                ipc::MessageLinker::post(appHandle, QStringLiteral("BEENDEN"));
        });
    }
};

} // namespace vantrel::test
