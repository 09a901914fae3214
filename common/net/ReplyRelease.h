#pragma once
#include <QNetworkReply>
#include <QObject>
#include <QPointer>

namespace vantrel::net {

// Lets go of the request in `reply`: no more signals to `receiver`, a running
// transfer aborted, the reply deleted later (it may be delivering right now).
inline void releaseReply(QPointer<QNetworkReply>& reply, QObject* receiver)
{
    if (QNetworkReply* r = reply.data()) {
        reply = nullptr;
        r->disconnect(receiver);
        if (r->isRunning())
            r->abort();
        r->deleteLater();
    }
}

} // namespace vantrel::net
