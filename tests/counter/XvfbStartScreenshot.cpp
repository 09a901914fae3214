// Starts the counter as the README does, on an X display (run it under xvfb-run),
// in a fresh home, and saves a picture of the screen once the counter shows
// something: on a first start that is the management program and, without a tray,
// the counter's hint that it runs without an icon. Usage: counter_xvfb_screenshot <Vantrel> <picture.png>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <sys/stat.h>

namespace {

// Whether the screen shows anything but one colour.
bool showsSomething(const QImage& image)
{
    if (image.isNull())
        return false;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            if (image.pixel(x, y) != first)
                return true;
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <Vantrel> <picture.png>\n", argv[0]);
        return 2;
    }
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString h = home.path();
    env.insert("HOME", h);
    env.insert("XDG_CONFIG_HOME", h + "/.config");
    env.insert("XDG_DATA_HOME", h + "/.local/share");
    env.insert("XDG_STATE_HOME", h + "/.local/state");
    env.insert("XDG_RUNTIME_DIR", h + "/run");
    ::mkdir(QFile::encodeName(h + "/run").constData(), 0700);
    env.insert("VANTREL_RAS_SCRIPT", h + "/ras.txt");
    env.remove("QT_QPA_PLATFORM");
    env.remove("VANTREL_MESSAGEBOX_LOG");

    QProcess counter;
    counter.setProcessEnvironment(env);
    counter.setProcessChannelMode(QProcess::ForwardedChannels);
    counter.start(QString::fromLocal8Bit(argv[1]), {});
    if (!counter.waitForStarted(5000))
        return 1;

    // Bounded wait for the counter's first window (a real second process).
    QImage shot;
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired() && counter.state() == QProcess::Running) {
        shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        if (showsSomething(shot))
            break;
        QThread::msleep(200);
    }
    const bool ok = showsSomething(shot) && shot.save(QString::fromLocal8Bit(argv[2]));
    counter.kill();
    counter.waitForFinished(5000);
    std::fprintf(stderr, "%s\n", ok ? "saved" : "the counter showed nothing");
    return ok ? 0 : 1;
}
