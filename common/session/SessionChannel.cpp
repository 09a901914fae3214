/*
 * Carries three requests from a program to the counter and back over message boxes: the current
 * session, a connection database key and a password change. The asking side opens a reply box,
 * sends its handle along with the command and waits until a matching answer or the deadline.
 * SessionAnswerer::handle picks the handler by command name, calls the matching callback and posts
 * the result or a refusal to that handle. A request without a well-formed reply handle gets no
 * answer, so its sender runs into the deadline.
 */
#include "session/SessionChannel.h"

#include "ipc/MessageLinker.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace vantrel::session {

namespace {

// An answering side that answers later than from inside its handler: the loop runs
// until the answer quits it or the deadline passes.
void waitForLateAnswer(QEventLoop& loop, const QDeadlineTimer& deadline)
{
    // An expired deadline has a negative or zero remainder; it is clamped to 0, so the timer fires
    // on an early pass of the loop. The timer lives on the stack, so its connection to the loop
    // ends with this call.
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(int(std::max<qint64>(0, deadline.remainingTime())));
    loop.exec();
}

} // namespace

std::optional<SessionInfo> SessionRequester::request(const QString& counterHandle, int timeoutMs, SessionError* error)
{
    const auto fail = [&](SessionError e) -> std::optional<SessionInfo> {
        if (error)
            *error = e;
        return std::nullopt;
    };
    // Reset first, so a reused variable does not keep the error of an earlier request.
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
    // Connected before the send, because the answer can arrive while send is still running. The
    // lambda writes to the locals above by reference, so they must stay alive as long as the box
    // can deliver commands.
    QObject::connect(&replyBox, &ipc::MessageLinker::commandReceived, &replyBox,
                     [&](const QString& command, const QString& parameter) {
                         // The first answer counts; a later one cannot replace the payload or turn
                         // an answer into a refusal.
                         if (answered)
                             return;
                         if (command == QLatin1String(kSessionAnswer)) {
                             answered = true;
                             payload = parameter;
                         } else if (command == QLatin1String(kSessionRefused)) {
                             answered = true;
                             refused = true;
                         } else {
                             // A foreign command leaves the wait running instead of ending it
                             // without a result.
                             return;
                         }
                         loop.quit();
                     });

    // The clock starts before the send, so the time spent there is taken off the wait: with 5000
    // ms and a send of 3000 ms, about 2000 ms remain for the loop.
    const QDeadlineTimer deadline(timeoutMs);
    // A send result of 0 counts as failure only when no answer came in meanwhile; an answer
    // already received outweighs it.
    if (ipc::MessageLinker::send(counterHandle, QLatin1String(kSessionRequest), replyBox.handle(), timeoutMs) == 0 &&
        !answered)
        return fail(SessionError::NoCounter);
    // The check is needed because quit() on a loop that is not yet running has no effect. If the
    // answer came during the send, starting the loop now would block until the deadline.
    if (!answered)
        waitForLateAnswer(loop, deadline);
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

SessionAnswerer::SessionAnswerer(Provider provider, KeyProvider keys, QObject* parent)
    : QObject(parent), m_provider(std::move(provider)), m_keys(std::move(keys))
{
}

SessionAnswerer::SessionAnswerer(Provider provider, KeyProvider keys, PasswordSetter passwords, QObject* parent)
    : QObject(parent), m_provider(std::move(provider)), m_keys(std::move(keys)), m_passwords(std::move(passwords))
{
}

namespace {
// One request to the counter through a private reply box: true with *payload on
// `okCommand`, false with *error on `refusedCommand`, no counter or no answer.
bool askCounter(const QString& counterHandle, const QString& command, const QString& parameterAfterReply,
                const char* okCommand, const char* refusedCommand, int timeoutMs, QString* payload, QString* error)
{
    const auto fail = [&](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (!ipc::MessageLinker::isValidHandle(counterHandle) || !ipc::MessageLinker::exists(counterHandle))
        return fail(QStringLiteral("Vantrel läuft nicht."));
    ipc::MessageLinker replyBox;
    if (!replyBox.listen())
        return fail(QStringLiteral("Die Anfrage an Vantrel konnte nicht gestellt werden."));
    bool answered = false;
    // Doubles as the refusal flag: a non-empty text means refused. That is why a refusal without a
    // reason is given a standard text below; left empty, it would pass as success.
    QString refusal;
    QEventLoop loop;
    QObject::connect(&replyBox, &ipc::MessageLinker::commandReceived, &replyBox,
                     [&](const QString& received, const QString& parameter) {
                         if (answered)
                             return;
                         if (received == QLatin1String(okCommand))
                             *payload = parameter;
                         else if (received == QLatin1String(refusedCommand))
                             refusal = parameter.isEmpty() ? QStringLiteral("Vantrel hat die Anfrage abgelehnt.") : parameter;
                         else
                             return;
                         answered = true;
                         loop.quit();
                     });
    const QDeadlineTimer deadline(timeoutMs);
    // The reply handle comes first, and the handlers cut at the first bar. What follows is passed
    // on as it is, so a command with several fields must separate them itself.
    QString text = replyBox.handle() + QLatin1Char('|') + parameterAfterReply;
    const int sent = ipc::MessageLinker::send(counterHandle, command, text, timeoutMs);
    text.fill(QChar(0));
    if (sent == 0 && !answered)
        return fail(QStringLiteral("Vantrel läuft nicht."));
    if (!answered)
        waitForLateAnswer(loop, deadline);
    replyBox.close();
    if (!answered)
        return fail(QStringLiteral("Vantrel hat nicht geantwortet."));
    if (!refusal.isEmpty())
        return fail(refusal);
    return true;
}
}

bool PasswordRequester::request(const QString& counterHandle, const QString& keyName, const QString& password,
                                int timeoutMs, QString* error)
{
    // Filled by askCounter but not used, since the outcome lies in the return value alone. On
    // success *error keeps its previous content.
    QString payload;
    // Base64 has no bar in its alphabet, so the bar after the key name is a certain boundary and
    // the password may contain bars itself. For user Eva and password a|b the text is RXZh|a|b.
    QString parameter = QString::fromLatin1(keyName.toUtf8().toBase64()) + QLatin1Char('|') + password;
    const bool done = askCounter(counterHandle, QLatin1String(kPasswordRequest), parameter, kPasswordDone, kPasswordRefused,
                                 timeoutMs, &payload, error);
    parameter.fill(QChar(0));
    return done;
}

bool SessionAnswerer::handlePasswordRequest(const QString& parameter)
{
    const qsizetype bar = parameter.indexOf(QLatin1Char('|'));
    const QString reply = parameter.left(bar);
    // With no bar, left(-1) returns the whole text, so the position has to be tested as well as
    // the handle. True means the command was recognised, not that it was carried out.
    if (bar < 0 || !ipc::MessageLinker::isValidHandle(reply))
        return true;
    const qsizetype second = parameter.indexOf(QLatin1Char('|'), bar + 1);
    if (second < 0)
        return true;
    const QString keyName = QString::fromUtf8(QByteArray::fromBase64(parameter.mid(bar + 1, second - bar - 1).toLatin1()));
    // Everything after the second bar belongs to the password, further bars included; an empty
    // rest is passed on as an empty password.
    QString password = parameter.mid(second + 1);
    QString reason;
    // An unset callback ends in the same branch as a setter that returns false, and the standard
    // reason is used because none was filled in.
    const bool done = m_passwords && m_passwords(keyName, password, &reason);
    password.fill(QChar(0));
    if (done) {
        ipc::MessageLinker::post(reply, QLatin1String(kPasswordDone), QString(), kAnswerTimeoutMs);
    } else {
        if (reason.isEmpty())
            reason = QStringLiteral("Das Kennwort kann hier nicht geändert werden.");
        ipc::MessageLinker::post(reply, QLatin1String(kPasswordRefused), reason, kAnswerTimeoutMs);
    }
    return true;
}

std::optional<QByteArray> KeyRequester::request(const QString& counterHandle, const QString& keyName, int timeoutMs,
                                                QString* error)
{
    QString payload;
    if (!askCounter(counterHandle, QLatin1String(kKeyRequest), keyName, kKeyAnswer, kKeyRefused, timeoutMs, &payload, error))
        return std::nullopt;
    QByteArray key = QByteArray::fromBase64(payload.toLatin1());
    payload.fill(QChar(0));
    // An answer that decodes to no bytes is treated as a failure, so a caller that gets a value
    // has a non-empty key.
    if (key.isEmpty()) {
        if (error)
            *error = QStringLiteral("Vantrel hat keinen Schlüssel geliefert.");
        return std::nullopt;
    }
    return key;
}

bool SessionAnswerer::handleKeyRequest(const QString& parameter)
{
    const qsizetype bar = parameter.indexOf(QLatin1Char('|'));
    const QString reply = parameter.left(bar);
    if (bar < 0 || !ipc::MessageLinker::isValidHandle(reply))
        return true;
    // The name is the last field and is sent as plain text, so it is taken to the end and may
    // contain a bar.
    const QString keyName = parameter.mid(bar + 1);
    QString reason;
    // Without a key provider the result is nullopt, which leads to a refusal with the standard
    // reason naming the user.
    const std::optional<QByteArray> key = m_keys ? m_keys(keyName, &reason) : std::nullopt;
    if (!key) {
        if (reason.isEmpty())
            reason = QStringLiteral("Der Schlüssel der Verbindungsdatenbank von %1 ist nicht verfügbar.").arg(keyName);
        ipc::MessageLinker::post(reply, QLatin1String(kKeyRefused), reason, kAnswerTimeoutMs);
        return true;
    }
    QString text = QString::fromLatin1(key->toBase64());
    ipc::MessageLinker::post(reply, QLatin1String(kKeyAnswer), text, kAnswerTimeoutMs);
    text.fill(QChar(0));
    return true;
}

void SessionAnswerer::attach(ipc::MessageLinker* box)
{
    // Drops the earlier connection first, so attaching the same box twice does not answer each
    // request twice. Passing null just detaches. m_box is a QPointer and turns null when the box
    // is destroyed, so no dead box is touched here.
    if (m_box)
        disconnect(m_box, nullptr, this, nullptr);
    m_box = box;
    if (box)
        connect(box, &ipc::MessageLinker::commandReceived, this,
                [this](const QString& command, const QString& parameter) { handle(command, parameter); });
}

bool SessionAnswerer::handle(const QString& command, const QString& parameter)
{
    // The return value tells a dispatcher whether the command belongs here: dropped and refused
    // requests also give true, and false leaves the command to others.
    if (command == QLatin1String(kKeyRequest))
        return handleKeyRequest(parameter);
    if (command == QLatin1String(kPasswordRequest))
        return handlePasswordRequest(parameter);
    if (command != QLatin1String(kSessionRequest))
        return false;
    // The reply handle comes from outside: only a well-formed box handle.
    if (!ipc::MessageLinker::isValidHandle(parameter))
        return true;
    // For a session request the whole parameter is the reply handle, with no further fields. A
    // missing provider is answered like a counter with nobody logged on.
    const std::optional<SessionInfo> session = m_provider ? m_provider() : std::nullopt;
    if (!session) {
        ipc::MessageLinker::post(parameter, QLatin1String(kSessionRefused), QString(), kAnswerTimeoutMs);
        return true;
    }
    QString text = session->encode();
    ipc::MessageLinker::post(parameter, QLatin1String(kSessionAnswer), text, kAnswerTimeoutMs);
    text.fill(QChar(0));
    return true;
}

} // namespace vantrel::session
