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
#include <QEventLoop>
#include <QHash>
#include <QSocketNotifier>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <algorithm>
#include <deque>
#include <functional>
#include <fcntl.h>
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
    // A text posted to a box of this program's same thread: its handlers run now,
    // as they did for a sent text, with nothing that could stall in between.
    void deliver(const QString& text);
    // Takes in what has already arrived at this box (new connections, their texts)
    // without waiting for the event loop.
    void serveArrived();
};

namespace {

std::atomic<int> g_boxSequence {0};

// The open boxes of this process by handle.
QMutex g_boxesMutex;
QHash<QString, MessageLinker::Impl*>& openBoxes()
{
    static QHash<QString, MessageLinker::Impl*> boxes;
    return boxes;
}

MessageLinker::Impl* ownBoxOfThisThread(const QString& handle)
{
    QMutexLocker lock(&g_boxesMutex);
    MessageLinker::Impl* box = openBoxes().value(handle);
    return box && box->q->thread() == QThread::currentThread() ? box : nullptr;
}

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

void MessageLinker::Impl::deliver(const QString& text)
{
    if (text.isEmpty())
        return;
    QPointer<MessageLinker> alive(q);
    emit q->textReceived(text);
    if (alive) {
        const auto [command, parameter] = splitText(text);
        emit q->commandReceived(command, parameter);
    }
}

void MessageLinker::Impl::serveArrived()
{
    QPointer<MessageLinker> alive(q);
    bool timedOut = false;
    if (server)
        server->waitForNewConnection(0, &timedOut);   // emits newConnection
    if (!alive)
        return;
    const auto current = connections;
    for (const auto& c : current) {
        if (!alive)
            return;
        QPointer<QLocalSocket> sock = c->socket;
        if (!sock || c->dispatching)
            continue;
        sock->waitForReadyRead(0);
        if (alive && sock && sock->bytesAvailable() > 0)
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
    openBoxes().insert(handle, d);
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
        openBoxes().remove(d->handle);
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

namespace {

// One text on its way: connect, write the frame as the socket takes it, read the
// acknowledgement, all from the event loop. `finished` carries 1 (acknowledged) or 0.
class Delivery : public QObject {
public:
    Delivery(const QString& handle, const QString& text, QDeadlineTimer deadline, std::function<void(int)> done)
        : m_data(frame(text)), m_done(std::move(done))
    {
        if (deadline.hasExpired() || (m_fd = connectTo(handle)) < 0) {
            QTimer::singleShot(0, this, [this] { finish(0); });
            return;
        }
        m_writer = new QSocketNotifier(qintptr(m_fd), QSocketNotifier::Write, this);
        m_reader = new QSocketNotifier(qintptr(m_fd), QSocketNotifier::Read, this);
        m_reader->setEnabled(false);
        connect(m_writer, &QSocketNotifier::activated, this, [this] { writeMore(); });
        connect(m_reader, &QSocketNotifier::activated, this, [this] { readAck(); });
        if (!deadline.isForever()) {
            m_timer.setSingleShot(true);
            connect(&m_timer, &QTimer::timeout, this, [this] { finish(0); });
            m_timer.start(int(std::clamp<qint64>(deadline.remainingTime(), 0, qint64(1) << 30)));
        }
        // The frame goes into the socket now, so a text posted from inside a handler is
        // there before that handler's acknowledgement; errors are seen by the notifier.
        tryWrite();
    }
    ~Delivery() override { closeFd(); }

    // Writes what the socket takes now without waiting (the end of the program).
    void flush()
    {
        if (m_fd >= 0 && m_written < m_data.size())
            ::send(m_fd, m_data.constData() + m_written, size_t(m_data.size() - m_written), MSG_NOSIGNAL);
    }

private:
    // False on a broken connection.
    bool tryWrite()
    {
        if (m_written == m_data.size())
            return true;
        const ssize_t n = ::send(m_fd, m_data.constData() + m_written, size_t(m_data.size() - m_written), MSG_NOSIGNAL);
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        if (n > 0)
            m_written += n;
        if (m_written == m_data.size()) {
            m_writer->setEnabled(false);
            m_reader->setEnabled(true);
        }
        return true;
    }
    void writeMore()
    {
        if (m_fd >= 0 && !tryWrite())
            finish(0);
    }
    void readAck()
    {
        char byte = 0;
        const ssize_t n = ::recv(m_fd, &byte, 1, 0);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        finish(n == 1 && byte == kAck ? 1 : 0);
    }
    void closeFd()
    {
        if (m_fd < 0)
            return;
        delete m_writer;
        delete m_reader;
        m_writer = m_reader = nullptr;
        ::close(m_fd);
        m_fd = -1;
    }
    void finish(int result)
    {
        if (m_finished)
            return;
        m_finished = true;
        m_timer.stop();
        closeFd();
        if (m_done)
            m_done(result);
    }

    QByteArray m_data;
    std::function<void(int)> m_done;
    int m_fd = -1;
    qsizetype m_written = 0;
    QSocketNotifier* m_writer = nullptr;
    QSocketNotifier* m_reader = nullptr;
    QTimer m_timer;
    bool m_finished = false;
};

// The posted texts of this thread, one queue per box: a box gets its texts in the
// order they were posted, each after the one before was answered or given up.
class Outbox : public QObject {
public:
    struct Pending {
        QString text;
        QDeadlineTimer deadline;
        std::function<void(int)> done;
    };

    static Outbox* forThisThread()
    {
        thread_local QPointer<Outbox> box;
        if (!box && QCoreApplication::instance()) {
            box = new Outbox;
            // Lives as long as the application of the main thread; ends with its thread elsewhere.
            if (QThread::currentThread() == QCoreApplication::instance()->thread())
                box->setParent(QCoreApplication::instance());
            else
                connect(QThread::currentThread(), &QThread::finished, box.data(), &QObject::deleteLater);
        }
        return box;
    }

    ~Outbox() override
    {
        // The program ends: what can still go out goes out, unanswered; the rest is lost.
        for (auto it = m_active.begin(); it != m_active.end(); ++it)
            it.value()->flush();
        for (auto it = m_queues.begin(); it != m_queues.end(); ++it)
            for (const Pending& p : it.value()) {
                const int fd = connectTo(it.key());
                if (fd < 0)
                    continue;
                const QByteArray data = frame(p.text);
                ::send(fd, data.constData(), size_t(data.size()), MSG_NOSIGNAL);
                ::close(fd);
            }
    }

    void post(const QString& handle, Pending p)
    {
        std::deque<Pending>& queue = m_queues[handle];
        if (queue.size() >= kMaxQueued) {
            if (queue.front().done)
                queue.front().done(0);
            queue.pop_front();
        }
        queue.push_back(std::move(p));
        if (!m_active.contains(handle))
            next(handle);
    }

private:
    static constexpr size_t kMaxQueued = 256;

    void next(const QString& handle)
    {
        auto it = m_queues.find(handle);
        if (it == m_queues.end() || it.value().empty()) {
            m_queues.remove(handle);
            return;
        }
        Pending p = std::move(it.value().front());
        it.value().pop_front();
        auto done = std::move(p.done);
        auto* delivery = new Delivery(handle, p.text, p.deadline, [this, handle, done](int result) {
            if (Delivery* d = m_active.take(handle))
                d->deleteLater();
            if (done)
                done(result);
            next(handle);
        });
        delivery->setParent(this);
        m_active.insert(handle, delivery);
    }

    QHash<QString, std::deque<Pending>> m_queues;
    QHash<QString, Delivery*> m_active;
};

QDeadlineTimer deadlineOf(int timeoutMs)
{
    return timeoutMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(timeoutMs);
}

} // namespace

bool MessageLinker::post(const QString& handle, const QString& command, const QString& parameter, int timeoutMs,
                         std::function<void(int)> done)
{
    return postText(handle, composeText(command, parameter), timeoutMs, std::move(done));
}

bool MessageLinker::postText(const QString& handle, const QString& text, int timeoutMs, std::function<void(int)> done)
{
    if (isValidHandle(handle)) {
        if (Impl* own = ownBoxOfThisThread(handle)) {
            own->deliver(text);
            if (done)
                done(1);
            return true;
        }
    }
    Outbox* box = isValidHandle(handle) ? Outbox::forThisThread() : nullptr;
    if (!box) {
        if (done)
            done(0);
        return false;
    }
    box->post(handle, {text, deadlineOf(timeoutMs), std::move(done)});
    return true;
}

int MessageLinker::sendText(const QString& handle, const QString& text, int timeoutMs)
{
    if (!isValidHandle(handle) || !QCoreApplication::instance())
        return 0;
    // Its own connection, not behind the posted texts: an answer sent to us from the
    // receiver's handler must not wait for the text it answers.
    int result = -1;
    QEventLoop loop;
    Delivery delivery(handle, text, deadlineOf(timeoutMs), [&](int r) {
        result = r;
        loop.quit();
    });
    // The event loop runs meanwhile: our boxes, timers and input are served.
    if (result < 0)
        loop.exec();
    // A text the receiver sent us from inside its handler is in our box before its
    // acknowledgement: take it in now, so the answer is there when we return.
    QList<Impl*> own;
    {
        QMutexLocker lock(&g_boxesMutex);
        for (Impl* box : openBoxes())
            if (box->q->thread() == QThread::currentThread())
                own << box;
    }
    for (Impl* box : own) {
        QMutexLocker lock(&g_boxesMutex);
        const bool open = openBoxes().values().contains(box);
        lock.unlock();
        if (open)
            box->serveArrived();
    }
    return result;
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
