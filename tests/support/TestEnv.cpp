#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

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

// Serves events and checks the condition until it holds or the deadline passes.
bool serveUntil(const std::function<bool()>& done, int ms) { return QTest::qWaitFor(done, ms); }

} // namespace vantrel::test
