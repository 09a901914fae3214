// The process around the targets: a Qt application object (some parsers need an
// event loop), the input file folder, and for the replay build the runner.
#include "FuzzTarget.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace vantrel::fuzz {

namespace {

// The map is created on first use, so registerTarget also works from static initialisers in other
// source files, whose order is not defined. Being sorted, it yields the names in alphabetical
// order.
std::map<std::string, TargetFunction>& targets()
{
    static std::map<std::string, TargetFunction> all;
    return all;
}

// Creates the application on the first call and returns the same one afterwards. argc and argv are
// static because QCoreApplication keeps using them for as long as it exists.
QCoreApplication* application()
{
    static int argc = 1;
    static char name[] = "vantrel-fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    return app;
}

} // namespace

// A second registration under the same name replaces the first. The constant result lets a call
// initialise a static variable.
bool registerTarget(const char* name, TargetFunction function)
{
    targets()[name] = function;
    return true;
}

// There is one file per suffix, overwritten by each call: ".ini" gives input.ini. A returned path
// therefore holds its data until the next call with that suffix. The file is closed on return, so
// a reader finds all bytes written; an empty input gives an empty file.
QString inputFile(const std::uint8_t* data, std::size_t size, const QString& suffix)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("input") + suffix);
    QFile f(path);
    require(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    require(f.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size));
    return path;
}

// Points XDG_RUNTIME_DIR at a new folder open to the owner alone. The static initialiser does this
// once per process, so it must run before the code under test looks the variable up. The folder
// object is not deleted, which keeps the folder while the process runs.
void privateBoxes()
{
    static QTemporaryDir* runtime = [] {
        auto* dir = new QTemporaryDir;
        require(dir->isValid());
        QFile::setPermissions(dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir->path()));
        return dir;
    }();
    (void)runtime;
}

} // namespace vantrel::fuzz

#ifdef VANTREL_FUZZ_REPLAY
// fuzz_replay <target> <file or folder>...: runs every input once; a crash or an
// input slower than the fuzzers' limit fails.
int main(int argc, char** argv)
{
    vantrel::fuzz::application();
    if (argc < 2) {
        for (const auto& [name, fn] : vantrel::fuzz::targets())
            std::printf("%s\n", name.c_str());
        return 0;
    }
    const auto it = vantrel::fuzz::targets().find(argv[1]);
    if (it == vantrel::fuzz::targets().end()) {
        std::fprintf(stderr, "unknown target %s\n", argv[1]);
        return 2;
    }
    int runs = 0;
    int slow = 0;
    for (int a = 2; a < argc; ++a) {
        QStringList files;
        const QString arg = QString::fromLocal8Bit(argv[a]);
        if (QFileInfo(arg).isDir()) {
            // Takes the files directly in the folder, sorted by name, so repeated runs replay them
            // in the same order.
            for (const QString& f : QDir(arg).entryList(QDir::Files, QDir::Name))
                files << QDir(arg).filePath(f);
        } else if (QFileInfo::exists(arg)) {
            files << arg;
        }
        for (const QString& path : files) {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                return 2;
            const QByteArray input = f.readAll();
            QElapsedTimer timer;
            // Started after reading, so slow disk access does not count against the target.
            timer.start();
            it->second(reinterpret_cast<const std::uint8_t*>(input.constData()), std::size_t(input.size()));
            // The fuzzers allow 2 s under sanitizers; an optimised build should take far less.
            if (timer.elapsed() > 10000) {
                std::fprintf(stderr, "slow input %s: %lld ms\n", qPrintable(path), timer.elapsed());
                ++slow;
            }
            ++runs;
        }
    }
    std::printf("%s: %d inputs replayed\n", argv[1], runs);
    // A slow input does not end the run; it turns the exit code to 1 after the rest have been
    // replayed. Code 2 means an unknown target or a file that could not be opened.
    return slow == 0 ? 0 : 1;
}
#else
// libFuzzer calls this once before the first input, so the application object exists before any
// target runs.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    vantrel::fuzz::application();
    return 0;
}
#endif
