#include "session/SessionChannel.h"

#include "ipc/MessageLinker.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace vantrel::session {

std::optional<SessionInfo> SessionRequester::request(const QString& counterHandle, int timeoutMs, SessionError* error)
{
    const auto fail = [&](SessionError e) -> std::optional<SessionInfo> {
        if (error)
            *error = e;
        return std::nullopt;
    };
    if (error)
        *error = SessionError::None;
    if (!ipc::MessageLinker::isValidHandle(counterHandle) || !ipc::MessageLinker::exists(counterHandle))
        return fail(SessionError::NoCounter);

    ipc::MessageLinker replyBox;
    if (!replyBox.listen())
        return fail(SessionError::NoReplyBox);

    bool answered = false;
    bool refused = false;
    QString payload;
    QEventLoop loop;
    QObject::connect(&replyBox, &ipc::MessageLinker::commandReceived, &replyBox,
                     [&](const QString& command, const QString& parameter) {
                         if (answered)
                             return;
                         if (command == QLatin1String(kSessionAnswer)) {
                             answered = true;
                             payload = parameter;
                         } else if (command == QLatin1String(kSessionRefused)) {
                             answered = true;
                             refused = true;
                         } else {
                             return;
                         }
                         loop.quit();
                     });

    const QDeadlineTimer deadline(timeoutMs);
    if (ipc::MessageLinker::send(counterHandle, QLatin1String(kSessionRequest), replyBox.handle(), timeoutMs) == 0 &&
        !answered)
        return fail(SessionError::NoCounter);
    if (!answered) {
        // An answering side that answers later than from inside its handler.
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(int(std::max<qint64>(0, deadline.remainingTime())));
        loop.exec();
    }
    replyBox.close();
    if (!answered)
        return fail(SessionError::NoAnswer);
    if (refused)
        return fail(SessionError::Refused);
    auto session = SessionInfo::decode(payload);
    payload.fill(QChar(0));   // the text held the key
    if (!session)
        return fail(SessionError::BadAnswer);
    return session;
}

SessionAnswerer::SessionAnswerer(Provider provider, QObject* parent)
    : QObject(parent), m_provider(std::move(provider))
{
}

void SessionAnswerer::attach(ipc::MessageLinker* box)
{
    if (m_box)
        disconnect(m_box, nullptr, this, nullptr);
    m_box = box;
    if (box)
        connect(box, &ipc::MessageLinker::commandReceived, this,
                [this](const QString& command, const QString& parameter) { handle(command, parameter); });
}

bool SessionAnswerer::handle(const QString& command, const QString& parameter)
{
    if (command != QLatin1String(kSessionRequest))
        return false;
    // The reply handle comes from outside: only a well-formed box handle.
    if (!ipc::MessageLinker::isValidHandle(parameter))
        return true;
    const std::optional<SessionInfo> session = m_provider ? m_provider() : std::nullopt;
    if (!session) {
        ipc::MessageLinker::send(parameter, QLatin1String(kSessionRefused), QString(), kAnswerTimeoutMs);
        return true;
    }
    QString text = session->encode();
    ipc::MessageLinker::send(parameter, QLatin1String(kSessionAnswer), text, kAnswerTimeoutMs);
    text.fill(QChar(0));
    return true;
}

} // namespace vantrel::session
