// Test entry point: every test process gets a fresh temporary HOME so no test
// touches a real user's files, then runs under a QApplication (offscreen).
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

namespace {

void isolateHome(const QString& root)
{
    const auto set = [](const char* name, const QString& path) {
        QDir().mkpath(path);
        ::setenv(name, QFile::encodeName(path).constData(), 1);
    };
    set("HOME", root);
    set("XDG_CONFIG_HOME", root + "/.config");
    set("XDG_DATA_HOME", root + "/.local/share");
    set("XDG_STATE_HOME", root + "/.local/state");
    set("XDG_CACHE_HOME", root + "/.cache");
    set("XDG_RUNTIME_DIR", root + "/run");
    ::chmod(QFile::encodeName(root + "/run").constData(), 0700);
    ::setenv("TMPDIR", QFile::encodeName(root).constData(), 1);
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home(QDir::tempPath() + "/vantrel-test-XXXXXX");
    if (!home.isValid())
        return 2;
    isolateHome(home.path());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);

    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
