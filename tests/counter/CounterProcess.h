#pragma once
// The real counter as a second process in the test's HOME: the scripted Remote
// Access file with the entry "Büro", a tariff of 1.5 cents a minute, the first
// start that writes the default settings, the Administrator's key to read rows.
#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace vantrel::counter::test {

class CounterProcess {
public:
    CounterProcess();
    ~CounterProcess();   // kills a counter still running and a management program it started

    // Saved by rename, as an editor does: the backend always sees the change.
    void writeScript(const QString& active);
    void lineUp();     // "Büro" connected
    void lineDown();   // "Büro" disconnected
    // VNProvider.dat with the tariff, a first start (it writes the default settings),
    // then the target's settings, the summary off and no notice window.
    void prepareTargetAndTariff();
    // Starts the counter and waits until its box answers.
    void startCounter(const QStringList& arguments = {QStringLiteral("/UEW")});
    // BEENDEN, and the end of the process.
    void stopCounter();
    QByteArray administratorKey() const;
    static QString dataFolder();
    QString counterBox() const { return QString::number(counter.processId() * 100 + 1); }

    QString home, script, counterHandle;
    QProcessEnvironment env;
    QProcess counter;
};

} // namespace vantrel::counter::test
