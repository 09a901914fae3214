#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>

namespace vantrel::test {

QString homeDir() { return QString::fromLocal8Bit(qgetenv("HOME")); }

QString freshFile(const QString& path)
{
    QFile::remove(path);
    return path;
}

QString outputDir()
{
    const QString dir = QStringLiteral(VANTREL_TEST_OUTPUT_DIR);
    QDir().mkpath(dir);
    return dir;
}

QString jetFixture(const QString& fileName)
{
    return QDir(QStringLiteral(VANTREL_SOURCE_DIR_FOR_FIXTURES)).absoluteFilePath(QStringLiteral("tests/fixtures/jet/") + fileName);
}

bool serveUntil(const std::function<bool()>& done, int ms)
{
    // Events are served between the checks, so the test's own timers, sockets and
    // processes go on while it waits; a check at least every 10 ms.
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return done();
        QEventLoop loop;
        QTimer::singleShot(int(std::clamp<qint64>(deadline.remainingTime(), 0, 10)), &loop, &QEventLoop::quit);
        loop.exec();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

} // namespace vantrel::test
