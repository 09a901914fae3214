#include "ipc/MessageLinker.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QMutex>
#include <QPointer>
#include <QRegularExpression>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace vantrel::ipc {

namespace {

// Wire format: each text is a frame of a 4-byte big-endian length and that many
// bytes of UTF-8. The receiver answers each frame with one byte, kAck, after its
// handlers returned.
constexpr char kAck = 0x06;
constexpr quint32 kMaxFrame = 16u * 1024 * 1024;
constexpr int kMaxHandleLength = 40;

QByteArray frame(const QString& text)
{
    const QByteArray payload = text.toUtf8();
    QByteArray out(4, '\0');
    const quint32 n = quint32(payload.size());
    out[0] = char(n >> 24);
    out[1] = char(n >> 16);
    out[2] = char(n >> 8);
    out[3] = char(n);
    return out + payload;
}

bool peerIsSameUser(int fd)
{
    struct ucred cred {};
    socklen_t len = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return false;
    return cred.uid == ::getuid();
}

// Folder must be ours, a real folder and closed to others; a folder of ours that
// is too open is closed (mode 0700).
bool checkPrivateDir(const QByteArray& path)
{
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return false;
    if ((st.st_mode & 0077) != 0 && ::chmod(path.constData(), 0700) != 0)
        return false;
    return true;
}

// Connects to the box's socket; -1 when nothing listens there.
int connectTo(const QString& handle)
{
    if (!MessageLinker::isValidHandle(handle))
        return -1;
    const QString dir = MessageLinker::runtimeDir();
    if (dir.isEmpty())
        return -1;
    const QByteArray path = QFile::encodeName(dir + QLatin1Char('/') + handle);
    sockaddr_un addr {};
    addr.sun_family = AF_UNIX;
    if (size_t(path.size()) >= sizeof addr.sun_path)
        return -1;
    std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    // A local connect completes at once or fails at once (ENOENT, ECONNREFUSED for
    // a socket left by a crashed program, EAGAIN when the box's backlog is full).
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || !peerIsSameUser(fd)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

// ---- receiving box -------------------------------------------------------------

struct Connection {
    QPointer<QLocalSocket> socket;
    QByteArray buffer;
    bool dispatching = false;
    bool acked = false;   // a close during dispatch already acknowledged
};

struct MessageLinker::Impl {
    MessageLinker* q = nullptr;
    QLocalServer* server = nullptr;
    QString handle;
    QString socketPath;
    std::vector<std::shared_ptr<Connection>> connections;

    void onNewConnection();
    void process(const std::shared_ptr<Connection>& c);
    void drop(const std::shared_ptr<Connection>& c);
    // Serves whatever is ready on this box without the event loop (used while a
    // send of this thread waits).
    void collectFds(std::vector<pollfd>& fds, std::vector<std::pair<Impl*, std::shared_ptr<Connection>>>& owners);
};

namespace {

QMutex g_boxesMutex;
QList<MessageLinker::Impl*>& boxes()
{
    static QList<MessageLinker::Impl*> list;
    return list;
}

std::atomic<int> g_boxSequence {0};

} // namespace

void MessageLinker::Impl::onNewConnection()
{
    while (server && server->hasPendingConnections()) {
        QLocalSocket* sock = server->nextPendingConnection();
        if (!sock)
            break;
        // The 0700 folder keeps others out already; the uid check keeps it so
        // should the folder ever be opened.
        if (!peerIsSameUser(int(sock->socketDescriptor()))) {
            sock->abort();
            sock->deleteLater();
            continue;
        }
        auto c = std::make_shared<Connection>();
        c->socket = sock;
        connections.push_back(c);
        QObject::connect(sock, &QLocalSocket::readyRead, q, [this, c] { process(c); });
        QObject::connect(sock, &QLocalSocket::disconnected, q, [this, c] { drop(c); });
        if (sock->bytesAvailable() > 0)
            process(c);
    }
}

void MessageLinker::Impl::drop(const std::shared_ptr<Connection>& c)
{
    if (c->dispatching)
        return;   // the dispatch in progress cleans up
    std::erase(connections, c);
    if (c->socket) {
        c->socket->disconnect(q);
        c->socket->deleteLater();
    }
}

void MessageLinker::Impl::process(const std::shared_ptr<Connection>& c)
{
    if (c->dispatching || !c->socket)
        return;
    c->buffer += c->socket->readAll();
    while (c->buffer.size() >= 4) {
        const auto* b = reinterpret_cast<const uchar*>(c->buffer.constData());
        const quint32 len = (quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | quint32(b[3]);
        if (len > kMaxFrame) {
            c->socket->abort();
            drop(c);
            return;
        }
        if (quint32(c->buffer.size()) < 4 + len)
            return;
        const QString text = QString::fromUtf8(c->buffer.constData() + 4, qsizetype(len));
        c->buffer.remove(0, 4 + qsizetype(len));

        // The handlers may close or delete this box (BEENDEN); guard everything after them.
        QPointer<MessageLinker> alive(q);
        c->dispatching = true;
        if (!text.isEmpty()) {
            emit q->textReceived(text);
            if (alive) {
                const auto [command, parameter] = splitText(text);
                emit q->commandReceived(command, parameter);
            }
        }
        if (!alive)
            return;   // the closing box has acknowledged and dropped this connection
        c->dispatching = false;
        if (!c->socket || c->acked) {
            drop(c);
            return;
        }
        c->socket->write(&kAck, 1);
        c->socket->flush();
        if (c->socket->state() != QLocalSocket::ConnectedState) {
            drop(c);
            return;
        }
    }
}

void MessageLinker::Impl::collectFds(std::vector<pollfd>& fds,
                                     std::vector<std::pair<Impl*, std::shared_ptr<Connection>>>& owners)
{
    if (!server)
        return;
    fds.push_back({int(server->socketDescriptor()), POLLIN, 0});
    owners.push_back({this, nullptr});
    for (const auto& c : connections) {
        // A connection whose handler is running further up the stack is not
        // polled: its sender only waits, and a hang-up there would spin this loop.
        if (c->dispatching || !c->socket)
            continue;
        fds.push_back({int(c->socket->socketDescriptor()), POLLIN, 0});
        owners.push_back({this, c});
    }
}

MessageLinker::MessageLinker(QObject* parent) : QObject(parent), d(std::make_unique<Impl>())
{
    d->q = this;
}

MessageLinker::~MessageLinker()
{
    close();
}

namespace {

// Whether something answers at the socket path.
bool socketIsLive(const QString& handle)
{
    const int fd = connectTo(handle);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

} // namespace

static bool listenAt(MessageLinker::Impl* d, const QString& handle, const QString& dir)
{
    const QString path = dir + QLatin1Char('/') + handle;
    if (QFile::exists(path)) {
        if (socketIsLive(handle))
            return false;
        QFile::remove(path);   // left behind by a program that crashed
    }
    auto* server = new QLocalServer(d->q);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(path)) {
        delete server;
        return false;
    }
    QObject::connect(server, &QLocalServer::newConnection, d->q, [d] { d->onNewConnection(); });
    d->server = server;
    d->handle = handle;
    d->socketPath = path;
    QMutexLocker lock(&g_boxesMutex);
    boxes().append(d);
    return true;
}

bool MessageLinker::listen()
{
    close();
    const QString dir = runtimeDir();
    if (dir.isEmpty())
        return false;
    // Decimal like a window handle; the process id keeps it unique among the
    // running programs, the sequence among the boxes of one program.
    const qint64 pid = QCoreApplication::applicationPid();
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const int seq = ++g_boxSequence;
        const QString handle = QString::number(pid * 100 + seq % 100 + qint64(seq / 100) * 1000000000LL);
        if (listenAt(d.get(), handle, dir))
            return true;
    }
    return false;
}

bool MessageLinker::listenWellKnown(const QString& name)
{
    close();
    const QString dir = runtimeDir();
    const QString handle = wellKnownHandle(name);
    if (dir.isEmpty() || !isValidHandle(handle))
        return false;
    // Two programs starting at once must not both take the name.
    QLockFile lock(dir + QLatin1Char('/') + handle + QStringLiteral(".lock"));
    lock.setStaleLockTime(5000);
    if (!lock.tryLock(3000))
        return false;
    return listenAt(d.get(), handle, dir);
}

bool MessageLinker::isListening() const { return d->server != nullptr; }

void MessageLinker::close()
{
    if (!d->server)
        return;
    {
        QMutexLocker lock(&g_boxesMutex);
        boxes().removeAll(d.get());
    }
    for (const auto& c : d->connections) {
        if (!c->socket)
            continue;
        // A handler that closes its own box (BEENDEN) has run: acknowledge it.
        if (c->dispatching) {
            c->socket->write(&kAck, 1);
            c->socket->flush();
            c->acked = true;
        }
        c->socket->disconnect(this);
        c->socket->abort();
        c->socket->deleteLater();
        c->socket->setParent(nullptr);
    }
    d->connections.clear();
    d->server->close();   // removes the socket file
    d->server->deleteLater();
    d->server->setParent(nullptr);
    d->server = nullptr;
    d->handle.clear();
    d->socketPath.clear();
}

QString MessageLinker::handle() const { return d->handle; }

// ---- sending -----------------------------------------------------------------

int MessageLinker::send(const QString& handle, const QString& command, const QString& parameter, int timeoutMs)
{
    return sendText(handle, composeText(command, parameter), timeoutMs);
}

int MessageLinker::sendText(const QString& handle, const QString& text, int timeoutMs)
{
    const int fd = connectTo(handle);
    if (fd < 0)
        return 0;
    QDeadlineTimer deadline = timeoutMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(timeoutMs);
    const QByteArray data = frame(text);
    qsizetype written = 0;
    QThread* const self = QThread::currentThread();

    for (;;) {
        // Our own boxes in this thread keep being served while we wait, as a
        // window receives sent messages while its own SendMessage waits.
        std::vector<pollfd> fds;
        std::vector<std::pair<Impl*, std::shared_ptr<Connection>>> owners;
        fds.push_back({fd, short(written < data.size() ? POLLOUT : POLLIN), 0});
        owners.push_back({nullptr, nullptr});
        {
            QMutexLocker lock(&g_boxesMutex);
            for (Impl* box : boxes())
                if (box->q->thread() == self)
                    box->collectFds(fds, owners);
        }

        const qint64 remaining = deadline.remainingTime();   // -1 = forever
        if (remaining == 0) {
            ::close(fd);
            return 0;
        }
        const int rc = ::poll(fds.data(), nfds_t(fds.size()), remaining < 0 ? -1 : int(qMin<qint64>(remaining, 1 << 30)));
        if (rc < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            return 0;
        }
        if (rc == 0)
            continue;   // deadline check at the top

        const short own = fds[0].revents;
        if (own & (POLLOUT | POLLIN | POLLHUP | POLLERR)) {
            if (written < data.size()) {
                const ssize_t n = ::send(fd, data.constData() + written, size_t(data.size() - written), MSG_NOSIGNAL);
                if (n < 0 && errno != EAGAIN && errno != EINTR) {
                    ::close(fd);
                    return 0;
                }
                if (n > 0)
                    written += n;
            } else {
                char byte = 0;
                const ssize_t n = ::recv(fd, &byte, 1, 0);
                if (n == 1 || (n < 0 && errno != EAGAIN && errno != EINTR) || n == 0) {
                    ::close(fd);
                    return (n == 1 && byte == kAck) ? 1 : 0;
                }
            }
        }

        // Serve our boxes. A handler may close boxes meanwhile: re-check each one.
        for (size_t i = 1; i < fds.size(); ++i) {
            if (!fds[i].revents)
                continue;
            Impl* box = owners[i].first;
            {
                QMutexLocker lock(&g_boxesMutex);
                if (!boxes().contains(box))
                    continue;
            }
            const auto& conn = owners[i].second;
            if (!conn) {
                bool timedOut = false;
                if (box->server)
                    box->server->waitForNewConnection(0, &timedOut);   // emits newConnection
            } else if (conn->socket && !conn->dispatching) {
                QPointer<QLocalSocket> sock = conn->socket;
                sock->waitForReadyRead(0);
                if (sock && sock->state() == QLocalSocket::ConnectedState)
                    box->process(conn);
                else if (sock && sock->bytesAvailable() == 0)
                    box->drop(conn);
            }
        }
    }
}

bool MessageLinker::exists(const QString& handle) { return socketIsLive(handle); }

// ---- texts and names -------------------------------------------------------------

QString MessageLinker::composeText(const QString& command, const QString& parameter)
{
    return parameter.isEmpty() ? command : command + QLatin1String(kSeparator) + parameter;
}

std::pair<QString, QString> MessageLinker::splitText(const QString& text)
{
    const qsizetype pos = text.indexOf(QLatin1String(kSeparator));
    if (pos < 0)
        return {text, QString()};
    return {text.left(pos), text.mid(pos + 3)};
}

QString MessageLinker::wellKnownHandle(const QString& name)
{
    QString out = QStringLiteral("wk-");
    for (const QChar c : name) {
        const bool plain = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                           (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                           (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-');
        out += plain ? c : QLatin1Char('_');
    }
    return out;
}

bool MessageLinker::isValidHandle(const QString& handle)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9_-]+$"));
    return !handle.isEmpty() && handle.size() <= kMaxHandleLength && re.match(handle).hasMatch();
}

QString MessageLinker::runtimeDir()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    QString dir;
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime))
        dir = QDir::cleanPath(runtime) + QStringLiteral("/vantrel");
    else
        dir = QStringLiteral("/tmp/vantrel-%1").arg(::getuid());
    return checkPrivateDir(QFile::encodeName(dir)) ? dir : QString();
}

} // namespace vantrel::ipc
