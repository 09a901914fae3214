/*
 * Builds and splits command lines, and reads and writes desktop entry text as ordered groups of
 * keys. A command passes through two layers: execCommand() quotes the arguments, then set()
 * escapes the whole string for the file; value() undoes the outer layer and splitExecCommand() the
 * inner, in that order. Groups hold values in their escaped form, so toText() and fromText() pass
 * them on without converting. The Windows splitter follows other rules and shares no state with
 * the rest.
 */
#include "shell/DesktopEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace vantrel::shell {

namespace {

// An empty argument needs quotes, or it would vanish between two blanks. '%' is not in the set
// because quoteExecArgument() doubles it with or without quotes.
bool needsQuoting(const QString& s)
{
    if (s.isEmpty())
        return true;
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    for (QChar c : s)
        if (reserved.contains(c))
            return true;
    return false;
}

} // namespace

QString quoteExecArgument(const QString& argument)
{
    QString out;
    if (!needsQuoting(argument)) {
        out = argument;
    } else {
        out = QStringLiteral("\"");
        for (QChar c : argument) {
            // Inside double quotes these four keep a special meaning and need a backslash; the
            // other reserved characters are covered by the quotes alone.
            if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
                out += u'\\';
            out += c;
        }
        out += u'"';
    }
    // A single '%' would start a field code such as %f. Together with the quoting, the argument
    // 50% $x becomes "50%% \$x".
    out.replace(u'%', QStringLiteral("%%"));
    return out;
}

QString execCommand(const QString& program, const QStringList& arguments)
{
    QStringList parts{quoteExecArgument(program)};
    for (const QString& a : arguments)
        parts << quoteExecArgument(a);
    return parts.join(u' ');
}

QString escapeDesktopString(const QString& value)
{
    QString out;
    out.reserve(value.size());
    // Goes character by character, so a backslash added here is not escaped again. One that came
    // from quoting is doubled: \$ is stored as \\$.
    for (QChar c : value) {
        switch (c.unicode()) {
        case '\\': out += QStringLiteral("\\\\"); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        default: out += c;
        }
    }
    return out;
}

QString unescapeDesktopString(const QString& value)
{
    QString out;
    for (int i = 0; i < value.size(); ++i) {
        if (value[i] == u'\\' && i + 1 < value.size()) {
            // Consumes both characters of the pair, so \\n yields a backslash and an n, where
            // successive replacements could see a line break.
            const QChar n = value[++i];
            switch (n.unicode()) {
            case 's': out += u' '; break;
            case 'n': out += u'\n'; break;
            case 't': out += u'\t'; break;
            case 'r': out += u'\r'; break;
            case '\\': out += u'\\'; break;
            // An unknown escape keeps its backslash, so \; passes through unchanged.
            default: out += u'\\'; out += n;
            }
        } else {
            out += value[i];
        }
    }
    return out;
}

// Expects text already freed of the file's string escapes, as value() returns it. Quotes may begin
// or end inside an argument: a"b c"d is the single argument ab cd. An unclosed quote runs to the
// end of the text.
QStringList splitExecCommand(const QString& exec)
{
    QStringList args;
    QString current;
    // Tells an empty quoted argument from no argument at all: a "" b gives three arguments, while
    // a run of blanks adds none.
    bool inArg = false;
    bool quoted = false;
    for (int i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            // A backslash escapes only inside quotes; outside them it is an ordinary character.
            if (c == u'\\' && i + 1 < exec.size()) {
                current += exec[++i];
            } else if (c == u'"') {
                quoted = false;
            } else {
                current += c;
            }
        } else if (c == u' ' || c == u'\t' || c == u'\n') {
            if (inArg)
                args << current;
            current.clear();
            inArg = false;
        } else if (c == u'"') {
            quoted = true;
            inArg = true;
        } else {
            current += c;
            inArg = true;
        }
    }
    if (inArg)
        args << current;
    // Done last, on finished arguments. Field codes such as %f are left in place.
    for (QString& a : args)
        a.replace(QStringLiteral("%%"), QStringLiteral("%"));
    return args;
}

// Applies the usual Windows rules, where a backslash is special only in front of a double quote.
// The program name gets no treatment of its own.
QStringList splitWindowsCommandLine(const QString& commandLine)
{
    QStringList args;
    QString current;
    bool inArg = false;
    bool quoted = false;
    const int n = commandLine.size();
    // The loop header does not advance i, so each branch has to.
    for (int i = 0; i < n;) {
        const QChar c = commandLine[i];
        if (c == u'\\') {
            int count = 0;
            while (i < n && commandLine[i] == u'\\') {
                ++count;
                ++i;
            }
            if (i < n && commandLine[i] == u'"') {
                current += QString(count / 2, u'\\');
                if (count % 2 == 1) {
                    current += u'"';
                    ++i;
                }
            } else {
                // Without a quote behind them all backslashes count, so C:\dir stays as written.
                current += QString(count, u'\\');
            }
            inArg = true;
            continue;
        }
        if (c == u'"') {
            // Stays in quotes afterwards: "a""b c" is the one argument a"b c.
            if (quoted && i + 1 < n && commandLine[i + 1] == u'"') {
                current += u'"';   // "" inside quotes is one quote
                i += 2;
                continue;
            }
            quoted = !quoted;
            // Set for the quote itself, so that "" alone yields an empty argument.
            inArg = true;
            ++i;
            continue;
        }
        if (!quoted && (c == u' ' || c == u'\t')) {
            if (inArg)
                args << current;
            current.clear();
            inArg = false;
            ++i;
            continue;
        }
        current += c;
        inArg = true;
        ++i;
    }
    if (inArg)
        args << current;
    return args;
}

void DesktopEntryFile::set(const QString& group, const QString& key, const QString& value)
{
    auto it = std::find_if(m_groups.begin(), m_groups.end(), [&](const Group& g) { return g.name == group; });
    if (it == m_groups.end()) {
        m_groups.append(Group{group, {}});
        // Fetched anew, because the append may have moved the list and made the old iterator
        // invalid.
        it = m_groups.end() - 1;
    }
    const QString escaped = escapeDesktopString(value);
    // An existing key keeps its position in the group; a new one goes to the end.
    for (auto& e : it->entries) {
        if (e.first == key) {
            e.second = escaped;
            return;
        }
    }
    it->entries.append({key, escaped});
}

// The first match wins. If a group name occurs twice and the first lacks the key, the search goes
// on to the second. A missing key gives a null string.
QString DesktopEntryFile::value(const QString& group, const QString& key) const
{
    for (const auto& g : m_groups) {
        if (g.name != group)
            continue;
        for (const auto& e : g.entries)
            if (e.first == key)
                return unescapeDesktopString(e.second);
    }
    return QString();
}

QStringList DesktopEntryFile::groups() const
{
    QStringList names;
    for (const auto& g : m_groups)
        names << g.name;
    return names;
}

QString DesktopEntryFile::toText() const
{
    QString out;
    for (const auto& g : m_groups) {
        // Puts an empty line between groups, but none before the first.
        if (!out.isEmpty())
            out += u'\n';
        out += u'[' + g.name + QStringLiteral("]\n");
        for (const auto& e : g.entries)
            out += e.first + u'=' + e.second + u'\n';
    }
    return out;
}

DesktopEntryFile DesktopEntryFile::fromText(const QString& text)
{
    DesktopEntryFile file;
    Group* current = nullptr;
    for (const QString& rawLine : text.split(u'\n')) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            file.m_groups.append(Group{line.mid(1, line.size() - 2), {}});
            // Valid until the next append, which is followed by this same assignment.
            current = &file.m_groups.last();
            continue;
        }
        const int eq = line.indexOf(u'=');
        // Covers a line without '=' (-1) and one with an empty key (0). Keys ahead of the first
        // group are dropped too.
        if (eq <= 0 || !current)
            continue;
        // Splits at the first '=' only: Exec=env A=1 has the value env A=1.
        current->entries.append({line.left(eq).trimmed(), line.mid(eq + 1).trimmed()});
    }
    return file;
}

// Writes through a temporary file that replaces the target on commit, so a failure leaves the old
// file as it was. The error text is set only on failure, and only if asked for.
bool DesktopEntryFile::save(const QString& path, QString* error) const
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath())) {
        if (error)
            *error = QStringLiteral("cannot create folder %1").arg(info.absolutePath());
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // A failed write is remembered by QSaveFile and reported by commit() below.
    file.write(toText().toUtf8());
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

DesktopEntryFile DesktopEntryFile::load(const QString& path, bool* ok)
{
    QFile file(path);
    const bool opened = file.open(QIODevice::ReadOnly);
    // Without ok, a caller cannot tell a file that failed to open from an empty one, as both give
    // no groups.
    if (ok)
        *ok = opened;
    if (!opened)
        return DesktopEntryFile();
    return fromText(QString::fromUtf8(file.readAll()));
}

} // namespace vantrel::shell
