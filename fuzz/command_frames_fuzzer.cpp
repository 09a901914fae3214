// The command channel: any bytes a peer writes into a box. Complete frames reach
// the handlers as texts, split into command and parameter; an oversized length
// drops the peer; the box stays open for the next one.
#include "FuzzTarget.h"
#include "ipc/MessageLinker.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocalSocket>

VANTREL_FUZZ_TARGET(command_frames)(const std::uint8_t* data, std::size_t size)
{
    using namespace vantrel;
    static ipc::MessageLinker* box = [] {
        fuzz::privateBoxes();
        auto* b = new ipc::MessageLinker;
        fuzz::require(b->listen());
        QObject::connect(b, &ipc::MessageLinker::commandReceived, b, [](const QString& command, const QString& parameter) {
            // The handlers' first step: the text again, as a sender would compose it.
            fuzz::require(!ipc::MessageLinker::composeText(command, parameter).isNull());
        });
        return b;
    }();
    QLocalSocket peer;
    peer.connectToServer(ipc::MessageLinker::runtimeDir() + QLatin1Char('/') + box->handle());
    fuzz::require(peer.waitForConnected(1000));
    peer.write(reinterpret_cast<const char*>(data), qint64(size));
    peer.flush();
    // Let the box read it all, answer, and see the peer go.
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        peer.readAll();
    }
    peer.disconnectFromServer();
    for (int i = 0; i < 2; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    fuzz::require(box->isListening());
    return 0;
}
