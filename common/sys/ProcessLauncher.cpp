/*
 * Finds a program's full path and starts it as an independent process. Starting depends on the
 * lookup: a name that resolves to nothing is never passed to QProcess.
 */
#include "sys/ProcessLauncher.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace vantrel::sys {

QString ProcessLauncher::resolveProgram(const QString& program)
{
    if (program.isEmpty())
        return {};
    // A slash means a path, so nothing is searched; a relative one counts from the current
    // directory.
    if (program.contains(QLatin1Char('/'))) {
        const QFileInfo fi(program);
        return fi.isFile() && fi.isExecutable() ? fi.absoluteFilePath() : QString();
    }
    // The programs of the system lie beside each other.
    if (QCoreApplication::instance()) {
        // applicationDirPath() needs the application object, hence the check above.
        const QFileInfo beside(QCoreApplication::applicationDirPath() + QLatin1Char('/') + program);
        if (beside.isFile() && beside.isExecutable())
            return beside.absoluteFilePath();
    }
    return QStandardPaths::findExecutable(program);
}

bool QtProcessLauncher::startDetached(const QString& program, const QStringList& arguments)
{
    const QString resolved = resolveProgram(program);
    if (resolved.isEmpty())
        return false;
    QProcess process;
    process.setProgram(resolved);
    process.setArguments(arguments);
    qint64 pid = 0;
    if (!process.startDetached(&pid))
        return false;
    // Set only after success, so a failed start leaves the previous id in place.
    m_lastPid = pid;
    return true;
}

QtProcessLauncher& QtProcessLauncher::instance()
{
    static QtProcessLauncher launcher;
    return launcher;
}

} // namespace vantrel::sys
