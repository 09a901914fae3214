// A second program with a box, for the command channel tests.
//   ipc_peer <reply handle> [well-known name]
// Prints "HANDLE <handle>" once its box listens. Every text it receives is sent
// back to <reply handle> as "GOT|+|<text>" from inside its handler, except:
//   BUSY         the handler is busy until a line comes on standard input
//   QUIT         acknowledged, then the program ends
//   DIE          the program ends inside the handler, unacknowledged
#include "ipc/MessageLinker.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

using vantrel::ipc::MessageLinker;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2)
        return 2;
    const QString reply = args.at(1);

    MessageLinker box;
    const bool ok = args.size() > 2 ? box.listenWellKnown(args.at(2)) : box.listen();
    if (!ok) {
        std::printf("NOLISTEN\n");
        std::fflush(stdout);
        return 3;
    }
    QObject::connect(&box, &MessageLinker::textReceived, [&](const QString& text) {
        const auto [command, parameter] = MessageLinker::splitText(text);
        if (command == QLatin1String("BUSY")) {
            char line[16];
            [[maybe_unused]] const ssize_t n = ::read(STDIN_FILENO, line, sizeof line);
        } else if (command == QLatin1String("QUIT")) {
            QTimer::singleShot(0, &app, &QCoreApplication::quit);
        } else if (command == QLatin1String("DIE")) {
            std::fflush(stdout);
            ::_exit(0);
        } else {
            MessageLinker::send(reply, QStringLiteral("GOT"), text, 5000);
        }
    });
    std::printf("HANDLE %s\n", box.handle().toUtf8().constData());
    std::fflush(stdout);
    return app.exec();
}
