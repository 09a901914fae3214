/*
 * Exports a file class from a Windows-style registry hive to the files a freedesktop desktop
 * reads. writeDesktopAssociation() writes a MIME package with the class's extensions, then a
 * desktop entry with its shell verbs, then the user's association list. The MIME type and the
 * desktop file name, both derived from the class name, tie the three together. Each step returns
 * false on failure, and whatever earlier steps wrote stays on disk.
 */
#include "registry/DesktopAssociation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "registry/cRegistry.h"
#include "shell/DesktopEntry.h"

namespace vantrel::registry {

namespace {

QString defaultText(const RegistryHive& hive, const QString& path)
{
    // The empty name asks for the key's default value. A missing or non-text value comes back as
    // an empty string, which the callers treat as absent.
    const auto v = hive.value(path, QString());
    if (!v || !RegValue::isTextType(v->type))
        return QString();
    QString text = v->text;
    // Registry strings can be stored with their terminating zero. Left in, it would make "txtfile"
    // differ from the class name it is compared with.
    if (text.endsWith(QChar(0)))
        text.chop(1);
    return text;
}

// "&Drucken" -> "Drucken"; "&&" stays one "&".
QString withoutAccelerator(QString text)
{
    // Doubled ampersands are parked as \x01 while the single ones are removed: "A && &B" becomes
    // "A \x01 B" and then "A & B".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text.trimmed();
}

bool saveText(const QString& path, const QByteArray& data, QString* error)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        if (error)
            *error = QStringLiteral("cannot create folder for %1").arg(path);
        return false;
    }
    QSaveFile file(path);
    // The tests run in order and stop at the first failure, so errorString() describes that step.
    // The target is replaced only by commit().
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

QString xmlEscape(QString s)
{
    // The ampersand has to come first; later it would turn the "&lt;" made from "<" into
    // "&amp;lt;".
    return s.replace(u'&', QStringLiteral("&amp;")).replace(u'<', QStringLiteral("&lt;"))
        .replace(u'>', QStringLiteral("&gt;")).replace(u'"', QStringLiteral("&quot;"));
}

// Sets key=value in [group] of an INI-like text, keeping every other line.
QString setIniEntry(const QString& text, const QString& group, const QString& key, const QString& value)
{
    // Text ending in a newline yields an empty last piece. It is dropped here, and each return
    // below adds the newline again.
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    const QString header = u'[' + group + u']';
    int groupLine = -1;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].trimmed() == header) {
            groupLine = i;
            break;
        }
    }
    // A missing group is added at the end, after a blank line unless the text was empty.
    if (groupLine < 0) {
        if (!lines.isEmpty())
            lines << QString();
        lines << header << key + u'=' + value;
        return lines.join(u'\n') + u'\n';
    }
    int end = groupLine + 1;
    // Stops at the next group header or at the end of the text, so a key of the same name in
    // another group is not touched.
    while (end < lines.size() && !lines[end].trimmed().startsWith(u'['))
        ++end;
    for (int i = groupLine + 1; i < end; ++i) {
        const int eq = lines[i].indexOf(u'=');
        if (eq > 0 && lines[i].left(eq).trimmed() == key) {
            lines[i] = key + u'=' + value;
            return lines.join(u'\n') + u'\n';
        }
    }
    int insertAt = end;
    while (insertAt > groupLine + 1 && lines[insertAt - 1].trimmed().isEmpty())
        --insertAt;
    lines.insert(insertAt, key + u'=' + value);
    return lines.join(u'\n') + u'\n';
}

QString iniEntry(const QString& text, const QString& group, const QString& key)
{
    bool inGroup = false;
    for (const QString& raw : text.split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.startsWith(u'[')) {
            inGroup = line == u'[' + group + u']';
            continue;
        }
        const int eq = line.indexOf(u'=');
        // The first match wins, the same line that setIniEntry() replaces. A missing key and an
        // empty value both come back as an empty string.
        if (inGroup && eq > 0 && line.left(eq).trimmed() == key)
            return line.mid(eq + 1).trimmed();
    }
    return QString();
}

} // namespace

QString associationId(const QString& className)
{
    QString id;
    // Everything but ASCII letters, digits, dot, hyphen and underscore becomes a hyphen, so the id
    // fits in a file name and a MIME type: "Word.Document 8" gives "word.document-8".
    for (QChar c : className.toLower())
        id += (c.isLetterOrNumber() && c.unicode() < 128) || c == u'.' || c == u'-' || c == u'_' ? c : QChar(u'-');
    return id;
}

QString associationMimeType(const QString& className)
{
    return QStringLiteral("application/x-vantrel-") + associationId(className);
}

QString associationDesktopFile(const QString& className)
{
    return QStringLiteral("vantrel-") + associationId(className) + QStringLiteral(".desktop");
}

QString execFromShellCommand(const QString& command)
{
    const QStringList args = shell::splitWindowsCommandLine(command);
    QStringList parts;
    for (const QString& a : args) {
        // Only an argument that is exactly %1 or %L, in either case, becomes the file placeholder.
        // It stays unquoted, because desktop entries do not allow field codes inside quotes.
        // Something like /p:%1 is quoted as ordinary text.
        if (a == u"%1" || a.compare(u"%L", Qt::CaseInsensitive) == 0)
            parts << QStringLiteral("%f");
        else
            parts << shell::quoteExecArgument(a);
    }
    return parts.join(u' ');
}

bool writeDesktopAssociation(const RegistryHive& classesRoot, const QString& className,
                             const RegistryLocation& location, QString* error)
{
    const QString mime = associationMimeType(className);
    const QString desktopName = associationDesktopFile(className);
    const QString description = defaultText(classesRoot, className);

    // Extensions whose default value names this class.
    QStringList globs;
    for (const QString& key : classesRoot.subKeys(QString())) {
        // A key ".abc" whose default value is this class gives the pattern "*.abc". The bare "."
        // is skipped, and with no match the type is written without patterns.
        if (key.startsWith(u'.') && key.size() > 1
            && defaultText(classesRoot, key).compare(className, Qt::CaseInsensitive) == 0)
            globs << u'*' + key.toLower();
    }

    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    xml += "  <mime-type type=\"" + xmlEscape(mime).toUtf8() + "\">\n";
    xml += "    <comment>" + xmlEscape(description.isEmpty() ? className : description).toUtf8() + "</comment>\n";
    for (const QString& g : globs)
        xml += "    <glob pattern=\"" + xmlEscape(g).toUtf8() + "\"/>\n";
    xml += "  </mime-type>\n</mime-info>\n";
    if (!saveText(location.mimeFolder + QStringLiteral("/packages/vantrel-") + associationId(className)
                      + QStringLiteral(".xml"),
                  xml, error))
        return false;

    const QString group = QStringLiteral("Desktop Entry");
    shell::DesktopEntryFile entry;
    entry.set(group, QStringLiteral("Type"), QStringLiteral("Application"));
    entry.set(group, QStringLiteral("Version"), QStringLiteral("1.0"));
    entry.set(group, QStringLiteral("Name"), description.isEmpty() ? className : description);
    const QString shellKey = className + QStringLiteral("\\shell");
    const QStringList verbs = classesRoot.subKeys(shellKey);
    QString mainVerb;
    // Keeps the verb in the hive's own spelling, so the exact comparison in the actions loop
    // recognises it again.
    for (const QString& v : verbs)
        if (v.compare(u"open", Qt::CaseInsensitive) == 0)
            mainVerb = v;
    if (mainVerb.isEmpty() && !verbs.isEmpty())
        mainVerb = verbs.first();
    // A class without verbs gets an entry without an Exec line.
    if (!mainVerb.isEmpty())
        entry.set(group, QStringLiteral("Exec"),
                  execFromShellCommand(defaultText(classesRoot, shellKey + u'\\' + mainVerb + QStringLiteral("\\command"))));
    entry.set(group, QStringLiteral("MimeType"), mime + u';');
    QString icon = defaultText(classesRoot, className + QStringLiteral("\\DefaultIcon"));
    if (!icon.isEmpty()) {
        // Cuts off the icon index: "app.ico",0 in the registry becomes "app.ico", and after the
        // quotes are removed app.ico.
        const int comma = icon.lastIndexOf(u',');
        if (comma > 0)
            icon.truncate(comma);
        icon.remove(u'"');
        entry.set(group, QStringLiteral("Icon"), icon.trimmed());
    }
    // Keeps the entry out of application menus while it can still be used to open files.
    entry.set(group, QStringLiteral("NoDisplay"), QStringLiteral("true"));
    entry.set(group, QStringLiteral("Terminal"), QStringLiteral("false"));
    QStringList actions;
    for (const QString& v : verbs) {
        if (v == mainVerb)
            continue;
        // The same id goes into the Actions list and the group name; the desktop finds an action
        // only if the two agree.
        const QString id = associationId(v);
        actions << id;
        const QString actionGroup = QStringLiteral("Desktop Action ") + id;
        const QString verbKey = shellKey + u'\\' + v;
        const QString text = withoutAccelerator(defaultText(classesRoot, verbKey));
        // The verb's default text is its menu label; the verb's own name is used when there is
        // none.
        entry.set(actionGroup, QStringLiteral("Name"), text.isEmpty() ? v : text);
        entry.set(actionGroup, QStringLiteral("Exec"),
                  execFromShellCommand(defaultText(classesRoot, verbKey + QStringLiteral("\\command"))));
    }
    if (!actions.isEmpty())
        entry.set(group, QStringLiteral("Actions"), actions.join(u';') + u';');
    if (!entry.save(location.applicationsFolder + u'/' + desktopName, error))
        return false;

    QString mimeApps;
    QFile existing(location.mimeAppsList);
    // A missing list starts as empty text. One that exists but cannot be read ends the export,
    // since going on would replace the user's other associations.
    if (existing.exists()) {
        if (!existing.open(QIODevice::ReadOnly)) {
            if (error)
                *error = QStringLiteral("%1: %2").arg(location.mimeAppsList, existing.errorString());
            return false;
        }
        mimeApps = QString::fromUtf8(existing.readAll());
        existing.close();
    }
    mimeApps = setIniEntry(mimeApps, QStringLiteral("Default Applications"), mime, desktopName);
    QStringList added = iniEntry(mimeApps, QStringLiteral("Added Associations"), mime).split(u';', Qt::SkipEmptyParts);
    // Removed before it is put in front, so repeating the export adds no duplicate:
    // "a.desktop;vantrel-x.desktop;" becomes "vantrel-x.desktop;a.desktop;". Other applications
    // keep their order.
    added.removeAll(desktopName);
    added.prepend(desktopName);
    mimeApps = setIniEntry(mimeApps, QStringLiteral("Added Associations"), mime, added.join(u';') + u';');
    return saveText(location.mimeAppsList, mimeApps.toUtf8(), error);
}

} // namespace vantrel::registry
