#pragma once
// The real counter as a second process in the test's HOME: the scripted Remote
// Access file with the entry "Büro", message boxes logged and answered from a list,
// a tariff of 1.5 cents a minute, the first start that writes the default settings,
// the Administrator's key to read rows. Shared by every test that drives the
// `Vantrel` executable; CounterProcessTest is the fixture of one counter process per
// test, ended with the test.
#include "TestEnv.h"

#include <QByteArray>
#include <QDateTime>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace vantrel::test {

class CounterProcess {
public:
    CounterProcess();
    ~CounterProcess();   // kills a counter still running and a management program it started

    // Saved by rename, as an editor does: the backend always sees the change.
    void writeScript(const QString& active, const QString& entry = QStringLiteral("Büro"));
    QString scriptText() const;
    void lineUp();     // "Büro" connected
    void lineDown();   // "Büro" disconnected
    // Moves the counter's clock on by `seconds` (its shift file): time online passes
    // at once instead of being waited for. At most 3 s a step: with a tick late on
    // a busy machine it stays below the 7 s the meter takes for a suspended PC.
    void moveClock(qint64 seconds);
    qint64 clockShift() const { return m_shift; }
    // Now on the counter's clock.
    QDateTime counterNow() const;

    // VNProvider.dat (built anew) with the tariff "Testtarif": 1.5 cents a minute,
    // billed by the minute, all day, every day, German, holidays priced as weekends.
    static void writeTestTariff();
    // The tariff, a first start (it writes the default settings), then the target's
    // settings, the summary off and no notice window.
    void prepareTargetAndTariff();
    // Starts the counter and waits until its box answers.
    void startCounter(const QStringList& arguments = {QStringLiteral("/UEW")});
    // BEENDEN, and the end of the process.
    void stopCounter();
    QString counterBox() const { return QString::number(counter.processId() * 100 + 1); }

    QByteArray administratorKey() const;
    static QString dataFolder();
    static QString restoreFile();
    // Rows of Verbindungen as "Verbindung|Dauer", oldest first; "(gesperrt)" while the
    // counter holds the file.
    QStringList rows() const;
    // The message boxes the counter logged.
    QString boxes() const;
    // Process ids of the management programs this counter started.
    QStringList managementProgramPids() const;
    // A process that has ended (gone, or a zombie of ours).
    static bool processEnded(const QString& pid);
    // Every file and folder below the data, config and state folders (and those folders)
    // that the group or others may use, as "<octal mode> <path>"; empty when all are private.
    static QStringList openToOthers();

    QString home, script, boxLog, counterHandle;
    QProcessEnvironment env;
    QProcess counter;

private:
    QString m_shiftFile;
    qint64 m_shift = 0;
};

class CounterProcessTest : public ::testing::Test, public CounterProcess {};

} // namespace vantrel::test
