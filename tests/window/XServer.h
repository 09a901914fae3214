#pragma once
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>

namespace vantrel::test {

// A private X server for the test; skipped where Xvfb is missing.
class XServer {
public:
    bool start()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return false;
        // The server picks a free display itself and writes its number to stdout.
        // -noreset: by default the server starts over whenever its last client leaves
        // (every xdotool call, every readiness probe), killing a client that connects in
        // that moment and compiling its keymap anew each time; under a busy parallel run
        // that is what made a window manager fail to open the display.
        proc.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                          QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                          QStringLiteral("tcp"), QStringLiteral("-noreset")});
        if (!proc.waitForStarted(5000))
            return false;
        QByteArray out;
        QDeadlineTimer deadline(15000);
        while (!out.contains('\n') && !deadline.hasExpired() && proc.state() == QProcess::Running) {
            proc.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
            out += proc.readAllStandardOutput();
        }
        if (!out.contains('\n'))
            return false;
        display = QStringLiteral(":") + QString::fromLatin1(out.trimmed());
        return true;
    }
    ~XServer()
    {
        if (proc.state() == QProcess::Running) {
            proc.terminate();
            if (!proc.waitForFinished(5000))
                proc.kill();
            proc.waitForFinished(2000);
        }
    }
    QString display;
    QProcess proc;
};

} // namespace vantrel::test
