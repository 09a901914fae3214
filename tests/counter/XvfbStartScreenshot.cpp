// Starts the counter as the README does, on an X display (run it under xvfb-run),
// in a fresh home, and reads what it shows through the accessibility bus: on a
// first start that is the management program "Mein Vantrel" with its start page
// and, without a tray, the counter's hint that it runs without an icon. Then it
// saves a picture of the screen. Usage: counter_xvfb_screenshot <Vantrel> <picture.png>
#include "AtSpi.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/stat.h>

using vantrel::test::AtNode;

namespace {

// The first shown window of any program on the bus titled `title` whose labels hold `text`.
AtNode shownWindow(const vantrel::test::AtSpiReader& reader, const QString& title, const QString& text)
{
    for (const AtNode& app : reader.applications()) {
        const AtNode w = app.find([&](const AtNode& n) {
            return n.name() == title && n.parent().role() == QLatin1String("application")
                && n.labelTexts().join(u'\n').contains(text);
        }, 200);
        if (w.valid())
            return w;
    }
    return {};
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

    vantrel::test::AccessibilityBus bus;
    if (!bus.start()) {
        std::fprintf(stderr, "needs dbus-daemon\n");
        return 1;
    }
    bus.addTo(env);
    const vantrel::test::AtSpiReader reader(bus);

    QProcess counter;
    counter.setProcessEnvironment(env);
    counter.setProcessChannelMode(QProcess::ForwardedChannels);
    counter.start(QString::fromLocal8Bit(argv[1]), {});
    if (!counter.waitForStarted(5000))
        return 1;

    // The management program with its start page, and the hint of the counter that
    // this desktop has no tray.
    const AtNode main = reader.waitFor([&] { return shownWindow(reader, QStringLiteral("Mein Vantrel"), QStringLiteral("Vantrel-Startseite")); }, 40000);
    const AtNode hint = reader.waitFor([&] {
        return shownWindow(reader, QStringLiteral("Vantrel läuft ohne Symbol"), QStringLiteral("hat keinen Infobereich"));
    }, 20000);
    if (!main.valid() || !hint.valid()) {
        for (const AtNode& app : reader.applications())
            std::fprintf(stderr, "%s\n", qUtf8Printable(app.dump(4, 200)));
    }
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const bool ok = main.valid() && hint.valid() && shot.save(QString::fromLocal8Bit(argv[2]));
    counter.kill();
    counter.waitForFinished(5000);
    std::fprintf(stderr, "%s\n", ok ? "read and saved"
                                     : !main.valid() ? "no \"Mein Vantrel\" with its start page"
                                     : !hint.valid() ? "no hint that the counter runs without a tray symbol"
                                                     : "the picture was not saved");
    return ok ? 0 : 1;
}
