#include "TestEnv.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

namespace vantrel::test {

QString homeDir() { return QString::fromLocal8Bit(qgetenv("HOME")); }

QString outputDir()
{
    const QString dir = QStringLiteral(VANTREL_TEST_OUTPUT_DIR);
    QDir().mkpath(dir);
    return dir;
}

QString jetFixture(const QString& fileName)
{
    // shared/ lies beside the clone; VANTREL_JET_FIXTURES overrides.
    const QByteArray env = qgetenv("VANTREL_JET_FIXTURES");
    if (!env.isEmpty())
        return QDir(QString::fromLocal8Bit(env)).filePath(fileName);
    const QString src = QStringLiteral(VANTREL_SOURCE_DIR_FOR_FIXTURES);
    return QDir(src).absoluteFilePath(QStringLiteral("../shared/fixtures/jet/") + fileName);
}

bool serveUntil(const std::function<bool()>& done, int ms) { return QTest::qWaitFor(done, ms); }

} // namespace vantrel::test
