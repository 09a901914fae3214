/*
 * Puts the program icon and the application entries into the user's desktop folders and reports
 * which files it wrote. The icons come first, one file per size, and then one entry per row of the
 * table below. Each file is checked on its own, so a failed write does not stop the others and is
 * simply tried again at the next call.
 */
#include "DesktopEntries.h"

#include "shell/DesktopEntry.h"
#include "sys/XdgFolders.h"
#include "ui/ProgramIcon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>

namespace vantrel::counter {

namespace {

const int kIconSizes[] = {16, 32, 48, 64, 128, 256};

struct Entry {
    const char* file;
    const char* name;
    const char* comment;
};

// Both rows get the same Exec line and icon; they differ only in file, name and comment.
const Entry kEntries[] = {
    {"vantrel.desktop", "Vantrel",
     "Zeichnet Ihre Internet-Verbindungen auf und ermittelt ihre Kosten"},
    {"vantrel-mein-vantrel.desktop", "Mein Vantrel",
     "Verbindungen, Statistiken, Tarife und Budgets von Vantrel"},
};

} // namespace

QString DesktopEntries::applicationsFolder() { return sys::XdgFolders::applicationsDir(); }

QString DesktopEntries::iconFile(int size)
{
    // The size fills both places of the folder name: 48 gives "48x48".
    return sys::XdgFolders::dataHome() + QStringLiteral("/icons/hicolor/%1x%1/apps/").arg(size) + QLatin1String(ui::kProgramIconName)
        + QStringLiteral(".png");
}

QStringList DesktopEntries::install(const QString& programFolder)
{
    QStringList written;
    for (int size : kIconSizes) {
        const QString path = iconFile(size);
        // An icon that exists is left alone, whatever it shows.
        if (QFileInfo::exists(path))
            continue;
        QDir().mkpath(QFileInfo(path).absolutePath());
        // QSaveFile writes to a temporary file and puts it in place at commit, so an interrupted
        // write leaves no half icon that the test above would take for a finished one.
        QSaveFile f(path);
        if (f.open(QIODevice::WriteOnly) && ui::programIconImage(size).save(&f, "PNG") && f.commit())
            written << path;
    }
    const QString group = QStringLiteral("Desktop Entry");
    const QString exec = shell::execCommand(programFolder + QStringLiteral("Vantrel"), {});
    for (const Entry& e : kEntries) {
        const QString path = applicationsFolder() + QLatin1Char('/') + QLatin1String(e.file);
        bool ok = false;
        const shell::DesktopEntryFile existing = shell::DesktopEntryFile::load(path, &ok);
        // Exec alone decides: when it matches, the other keys are neither compared nor rewritten.
        if (ok && existing.value(group, QStringLiteral("Exec")) == exec)
            continue;   // up to date (a changed program folder writes it anew)
        shell::DesktopEntryFile entry;
        entry.set(group, QStringLiteral("Type"), QStringLiteral("Application"));
        entry.set(group, QStringLiteral("Version"), QStringLiteral("1.0"));
        entry.set(group, QStringLiteral("Name"), QString::fromUtf8(e.name));
        entry.set(group, QStringLiteral("Comment"), QString::fromUtf8(e.comment));
        entry.set(group, QStringLiteral("Exec"), exec);
        entry.set(group, QStringLiteral("Icon"), QLatin1String(ui::kProgramIconName));
        entry.set(group, QStringLiteral("Terminal"), QStringLiteral("false"));
        entry.set(group, QStringLiteral("Categories"), QStringLiteral("Network;Monitor;"));
        entry.set(group, QStringLiteral("StartupWMClass"), QStringLiteral("Vantrel"));
        if (entry.save(path))
            written << path;
    }
    return written;
}

} // namespace vantrel::counter
