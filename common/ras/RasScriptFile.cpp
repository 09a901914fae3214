/*
 * Parses a text of bracketed sections with key = value lines and edits that text in place. parse()
 * only splits it into lines; reindex() then derives the sections and entries from those lines.
 * Lookups read that index, while each edit changes the lines and rebuilds the index. Section
 * numbers are positions in the current index, so they shift when an earlier section is removed.
 * Lines that are not understood stay in the text and are written back as they were.
 */
#include "ras/RasScriptFile.h"

namespace vantrel::ras {

namespace {

bool isComment(const QString& trimmed)
{
    return trimmed.startsWith(u'#') || trimmed.startsWith(u';');
}

QString decodeQuoted(const QString& v)
{
    // v starts with a double quote; backslash escapes \" \\ \n, stops at the closing quote.
    QString out;
    for (qsizetype i = 1; i < v.size(); ++i) {
        const QChar c = v.at(i);
        if (c == u'"')
            return out;
        if (c == u'\\' && i + 1 < v.size()) {
            const QChar n = v.at(++i);
            out += n == u'n' ? QChar(u'\n') : n;
            continue;
        }
        out += c;
    }
    return out; // unterminated: take the rest
}

} // namespace

std::optional<RasScriptFile::Entry> RasScriptFile::parseLine(const QString& line, int index)
{
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || isComment(trimmed))
        return std::nullopt;
    const qsizetype eq = trimmed.indexOf(u'=');
    // An equals sign at position 0 means an empty key, so "= 5" is dropped just like a line
    // without the sign.
    if (eq <= 0)
        return std::nullopt;
    Entry e;
    e.key = trimmed.left(eq).trimmed();
    // Only the first equals sign splits, so "a = b=c" gives the value "b=c". A # later in the line
    // belongs to the value.
    const QString raw = trimmed.mid(eq + 1).trimmed();
    e.value = raw.startsWith(u'"') ? decodeQuoted(raw) : raw;
    e.line = index;
    return e;
}

RasScriptFile RasScriptFile::parse(const QString& text)
{
    RasScriptFile f;
    QString normalised = text;
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    f.m_lines = normalised.split(u'\n');
    // "a\n" splits into "a" and ""; the empty tail goes because toText() adds the final newline
    // again.
    if (!f.m_lines.isEmpty() && f.m_lines.last().isEmpty())
        f.m_lines.removeLast();
    f.reindex();
    return f;
}

void RasScriptFile::reindex()
{
    m_sections.clear();
    m_entries.clear();
    for (int i = 0; i < m_lines.size(); ++i) {
        const QString trimmed = m_lines.at(i).trimmed();
        if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
            if (!m_sections.isEmpty())
                m_sections.last().end = i;
            m_sections.append({trimmed.mid(1, trimmed.size() - 2).trimmed().toLower(), i, int(m_lines.size())});
            // One entry list is appended for each section, so the same number indexes m_sections
            // and m_entries.
            m_entries.append(QList<Entry>());
            continue;
        }
        if (m_sections.isEmpty())
            continue; // lines before the first section are ignored
        if (auto e = parseLine(m_lines.at(i), i))
            m_entries.last().append(*e);
    }
    if (!m_sections.isEmpty())
        m_sections.last().end = int(m_lines.size());
}

QString RasScriptFile::toText() const
{
    return m_lines.join(u'\n') + u'\n';
}

QList<int> RasScriptFile::sectionsOfKind(const QString& kind) const
{
    // The comparison is exact and stored kinds are lower case, so the caller has to pass lower
    // case too.
    QList<int> out;
    for (int i = 0; i < m_sections.size(); ++i)
        if (m_sections.at(i).kind == kind)
            out.append(i);
    return out;
}

std::optional<QString> RasScriptFile::value(int section, const QString& key) const
{
    if (section < 0 || section >= m_entries.size())
        return std::nullopt;
    // The last line of a key wins, as a person appending a line would expect.
    std::optional<QString> found;
    for (const Entry& e : m_entries.at(section))
        if (e.key.compare(key, Qt::CaseInsensitive) == 0)
            found = e.value;
    return found;
}

QString RasScriptFile::valueOr(int section, const QString& key, const QString& fallback) const
{
    return value(section, key).value_or(fallback);
}

QString RasScriptFile::encodeValue(const QString& value)
{
    // Inner quotes and backslashes alone need no quoting, since parseLine() decodes escapes only
    // behind a leading quote. A value of blank, a"b is written as " a\"b".
    const bool needsQuotes = value != value.trimmed() || value.startsWith(u'"') || value.contains(u'\n')
        || value.contains(u'\r');
    if (!needsQuotes)
        return value;
    QString out = QStringLiteral("\"");
    for (const QChar c : value) {
        if (c == u'"' || c == u'\\')
            out += u'\\';
        if (c == u'\n') {
            out += QLatin1String("\\n");
            continue;
        }
        if (c == u'\r')
            continue;
        out += c;
    }
    return out + u'"';
}

void RasScriptFile::setValue(int section, const QString& key, const QString& value)
{
    if (section < 0 || section >= m_sections.size())
        return;
    const QString encoded = encodeValue(value);
    const QList<Entry>& entries = m_entries.at(section);
    // Searches backwards so that, with a repeated key, the line replaced is the one value() reads.
    for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
        if (it->key.compare(key, Qt::CaseInsensitive) == 0) {
            m_lines[it->line] = it->key + QLatin1String(" = ") + encoded;
            // This clears the list being walked, so the iterator is dead afterwards and the method
            // returns at once.
            reindex();
            return;
        }
    }
    // Insert after the section's last non-blank line, so a blank separator stays below it.
    int at = m_sections.at(section).end;
    while (at > m_sections.at(section).header + 1 && m_lines.at(at - 1).trimmed().isEmpty())
        --at;
    m_lines.insert(at, key + QLatin1String(" = ") + encoded);
    reindex();
}

int RasScriptFile::appendSection(const QString& kind)
{
    if (!m_lines.isEmpty() && !m_lines.last().trimmed().isEmpty())
        m_lines.append(QString());
    m_lines.append(u'[' + kind + u']');
    reindex();
    return int(m_sections.size()) - 1;
}

void RasScriptFile::removeSection(int section)
{
    if (section < 0 || section >= m_sections.size())
        return;
    const Section& sec = m_sections.at(section);
    // Takes everything up to the next header, including comments and blank lines in between. Later
    // sections move down by one number.
    m_lines.remove(sec.header, sec.end - sec.header);
    reindex();
}

} // namespace vantrel::ras
