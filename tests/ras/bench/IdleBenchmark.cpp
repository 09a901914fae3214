// The counter at rest beside vnstatd, a daemon that watches every interface: both run
// for the same window on this machine, once with the scripted Remote Access backend and
// once with NetworkManager (python-dbusmock on a private bus standing in for the system
// bus, a LAN up and no dial-up connection). Prints CPU ticks and resident memory.
// Not run by CI; needs vnstatd (package vnstat) and, for the second part, python3-dbusmock.
//   build/bin/idle_benchmark [seconds, default 300]
#include "NetworkManagerMock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <unistd.h>

namespace {

struct Usage {
    long long ticks = -1;   // user + system, in clock ticks
    long long rssKb = -1;
};

Usage usageOf(qint64 pid)
{
    Usage u;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray line = stat.readAll();
        // Fields after the command name, which may hold blanks: utime and stime are 14 and 15.
        const QList<QByteArray> f = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (f.size() > 12)
            u.ticks = f.at(11).toLongLong() + f.at(12).toLongLong();
    }
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& l : status.readAll().split('\n'))
            if (l.startsWith("VmRSS:"))
                u.rssKb = l.mid(6).trimmed().split(' ').first().toLongLong();
    return u;
}

void stop(QProcess& p)
{
    if (p.state() == QProcess::NotRunning)
        return;
    p.terminate();
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished(5000);
    }
}

QProcessEnvironment isolatedEnvironment(const QString& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QList<std::pair<QString, QString>> folders = {
        {"HOME", ""}, {"XDG_CONFIG_HOME", "/.config"}, {"XDG_DATA_HOME", "/.local/share"},
        {"XDG_STATE_HOME", "/.local/state"}, {"XDG_CACHE_HOME", "/.cache"}, {"XDG_RUNTIME_DIR", "/run"}};
    for (const auto& [name, sub] : folders) {
        QDir().mkpath(home + sub);
        env.insert(name, home + sub);
    }
    QFile::setPermissions(home + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("VANTREL_MESSAGEBOX_LOG", home + "/boxes.log");   // nobody to answer: never wait
    env.remove("VANTREL_RAS_SCRIPT");
    env.remove("DBUS_SYSTEM_BUS_ADDRESS");
    return env;
}

// Runs the counter and vnstatd side by side; false when one of them could not run.
bool measure(const QString& label, QProcessEnvironment env, const QString& home, int seconds, QTextStream& out)
{
    QFile config(home + "/vnstat.conf");
    QDir().mkpath(home + "/vnstat");
    if (!config.open(QIODevice::WriteOnly))
        return false;
    config.write(QString("DatabaseDir \"%1/vnstat\"\nUseLogging 0\nPidFile \"%1/vnstat.pid\"\n").arg(home).toUtf8());
    config.close();

    QProcess counter, vnstatd;
    counter.setProcessEnvironment(env);
    counter.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    counter.setStandardOutputFile(QProcess::nullDevice());
    counter.start(QStringLiteral(VANTREL_BIN_DIR "/Vantrel"), {QStringLiteral("/UEW")});
    vnstatd.setProcessChannelMode(QProcess::MergedChannels);
    vnstatd.setStandardOutputFile(home + "/vnstatd.log");
    vnstatd.start(QStringLiteral("vnstatd"), {QStringLiteral("-n"), QStringLiteral("--config"), config.fileName()});
    if (!counter.waitForStarted(5000) || !vnstatd.waitForStarted(5000)) {
        out << label << ": could not start " << (counter.state() == QProcess::NotRunning ? "Vantrel" : "vnstatd") << "\n";
        stop(counter);
        stop(vnstatd);
        return false;
    }
    // The first start creates its databases and settings: measure the rest after it.
    QThread::sleep(20);
    const Usage c0 = usageOf(counter.processId()), v0 = usageOf(vnstatd.processId());
    QThread::sleep(seconds);
    const Usage c1 = usageOf(counter.processId()), v1 = usageOf(vnstatd.processId());
    const bool ran = counter.state() == QProcess::Running && vnstatd.state() == QProcess::Running;
    stop(counter);
    stop(vnstatd);
    const long hz = ::sysconf(_SC_CLK_TCK);
    out << label << " over " << seconds << " s (" << hz << " ticks/s):\n"
        << "  Vantrel  " << c1.ticks - c0.ticks << " ticks, " << c1.rssKb / 1024.0 << " MB resident\n"
        << "  vnstatd  " << v1.ticks - v0.ticks << " ticks, " << v1.rssKb / 1024.0 << " MB resident\n";
    if (!ran)
        out << "  (a process ended during the window: see " << home << ")\n";
    out.flush();
    return ran;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 300;
    QTextStream out(stdout);
    if (QStandardPaths::findExecutable(QStringLiteral("vnstatd")).isEmpty()
        && !QFile::exists(QStringLiteral("/usr/sbin/vnstatd"))) {
        out << "vnstatd is not installed (package vnstat)\n";
        return 2;
    }
    int failures = 0;
    {
        QTemporaryDir home(QDir::tempPath() + "/vantrel-idle-XXXXXX");
        QProcessEnvironment env = isolatedEnvironment(home.path());
        QFile script(home.path() + "/ras.ini");
        script.open(QIODevice::WriteOnly);
        script.write("[entry]\nname = Mobilfunk Flat\nnumber = *99#\n");
        script.close();
        env.insert("VANTREL_RAS_SCRIPT", script.fileName());
        failures += !measure(QStringLiteral("Scripted Remote Access, no connection"), env, home.path(), seconds, out);
    }
    if (const QString why = vantrel::ras::test::NetworkManagerMock::unavailableReason(); !why.isEmpty()) {
        out << "NetworkManager part skipped: " << why << "\n";
    } else {
        vantrel::ras::test::NetworkManagerMock mock;
        QString error;
        if (!mock.start(&error)) {
            out << "NetworkManager mock: " << error << "\n";
            return 1;
        }
        // A desktop at rest: the LAN up (not metered, so not counted), a modem profile unused.
        const QString lan = mock.addEthernetDevice(QStringLiteral("eth0"), QStringLiteral("eth0"), 100);
        mock.setDeviceMetered(lan, 2);
        mock.addActiveConnection({lan}, mock.addProfile(QStringLiteral("Kabelverbindung"), QStringLiteral("802-3-ethernet")),
                                 QStringLiteral("0"), 2);
        mock.addProfile(QStringLiteral("Mobilfunk Flat"), QStringLiteral("gsm"));
        QTemporaryDir home(QDir::tempPath() + "/vantrel-idle-XXXXXX");
        QProcessEnvironment env = isolatedEnvironment(home.path());
        env.insert("DBUS_SYSTEM_BUS_ADDRESS", mock.busAddress());
        failures += !measure(QStringLiteral("NetworkManager (dbusmock), LAN up, no dial-up connection"), env,
                             home.path(), seconds, out);
    }
    return failures ? 1 : 0;
}
