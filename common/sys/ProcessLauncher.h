#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace vantrel::sys {

// Starts other programs without waiting for them. The arguments are a list:
// every value is one argument, nothing is ever parsed from a built command line.
class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    // `program`: a bare program name ("VNApp") is looked for beside the running
    // executable first, then on PATH; a path is used as it is.
    // Returns whether the process was started.
    virtual bool startDetached(const QString& program, const QStringList& arguments) = 0;

    // The program name resolved as startDetached() would (empty when not found).
    static QString resolveProgram(const QString& program);
};

class QtProcessLauncher : public ProcessLauncher {
public:
    bool startDetached(const QString& program, const QStringList& arguments) override;
    // Process id of the last started process (0 when none).
    qint64 lastPid() const { return m_lastPid; }
    static QtProcessLauncher& instance();

private:
    qint64 m_lastPid = 0;
};

// Records every start for tests; answers with `result`.
class RecordingProcessLauncher : public ProcessLauncher {
public:
    struct Start {
        QString program;
        QStringList arguments;
    };
    bool startDetached(const QString& program, const QStringList& arguments) override
    {
        starts.append({program, arguments});
        return result;
    }
    QList<Start> starts;
    bool result = true;
};

} // namespace vantrel::sys
