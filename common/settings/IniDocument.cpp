/*
 * Turns INI text into sections of key and value pairs and back, keeping the order in which names
 * first appeared. Each list has a hash beside it from folded name to position; lookups go through
 * the hash, so whatever adds or removes an item has to keep both in step. Parsing splits the text
 * into lines and at '=' before it unescapes, and serializing escapes before it joins, so an
 * escaped line break or '=' never acts as structure. Comment lines are not stored, so writing a
 * parsed document back drops them.
 */
#include "settings/IniDocument.h"

#include <QStringDecoder>

namespace vantrel::settings {

namespace {

bool isControl(QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; }

// Writes one %XX per UTF-8 byte: a no-break space becomes %C2%A0, and a tab, padded to two digits,
// %09.
void appendEscaped(QString& out, QChar c)
{
    const QByteArray bytes = QString(c).toUtf8();
    // The cast through uchar matters where char is signed: 0xC2 would otherwise widen to a huge
    // number instead of two hex digits.
    for (char b : bytes)
        out += QStringLiteral("%%1").arg(uint(uchar(b)), 2, 16, QLatin1Char('0')).toUpper();
}

int hexValue(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    // -1 cannot be a digit, so unescape() can tell a bad character from '0'.
    return -1;
}

} // namespace

// '%' has to be in the set itself, or a name such as "a%41" would come back as "aA".
QString IniDocument::escapeName(const QString& name)
{
    // '/' and '\' would be group separators to other INI readers; ';' '#' start
    // comments, '=' ends a key, '[' ']' frame a section; blanks at either end
    // would be trimmed.
    static const QString special = QStringLiteral("%/\\;=#[]\"");
    QString out;
    out.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        const bool edgeBlank = c.isSpace() && (i == 0 || i == name.size() - 1);
        if (special.contains(c) || isControl(c) || edgeBlank)
            appendEscaped(out, c);
        else
            out += c;
    }
    return out;
}

QString IniDocument::escapeValue(const QString& value)
{
    // Leading blanks stay literal (amount texts start with one); trailing blanks
    // are escaped because editors strip them.
    qsizetype keepEnd = value.size();
    // keepEnd ends up just past the last non-blank: for " 5 " it is 2, which gives " 5%20". A
    // value of blanks only leaves it at 0, so all of them are escaped.
    while (keepEnd > 0 && value.at(keepEnd - 1).isSpace())
        --keepEnd;
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('%') || isControl(c) || i >= keepEnd)
            appendEscaped(out, c);
        else
            out += c;
    }
    return out;
}

// A '%' that is not followed by two hex digits stays as it is, so "100%" comes back unchanged.
QString IniDocument::unescape(const QString& text)
{
    if (!text.contains(QLatin1Char('%')))
        return text;
    // Bytes are collected first and decoded together at the end, because one character may span
    // several escapes: %C3%A4 is a single ä.
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('%') && i + 2 < text.size()) {
            const int hi = hexValue(text.at(i + 1));
            const int lo = hexValue(text.at(i + 2));
            if (hi >= 0 && lo >= 0) {
                bytes.append(char(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        // A character beyond the first plane is two halves: converted apart, each became '?'.
        const qsizetype units = c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
        bytes.append(text.mid(i, units).toUtf8());
        i += units - 1;
    }
    return QString::fromUtf8(bytes);
}

IniDocument IniDocument::parse(const QByteArray& utf8, bool* clean)
{
    IniDocument doc;
    // Points into the section list, whose storage may move when a section is added. It stays
    // usable because the header line that adds one also resets it.
    Section* current = nullptr;
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(utf8);
    bool ok = !decoder.hasError() && !utf8.contains('\0');
    for (QStringView raw : QStringView(text).split(QLatin1Char('\n'))) {
        // Trimming also takes off the '\r' of CRLF line ends.
        const QStringView line = raw.trimmed();
        if (line.isEmpty() || line.front() == QLatin1Char(';') || line.front() == QLatin1Char('#'))
            continue;
        if (line.front() == QLatin1Char('[') && line.back() == QLatin1Char(']')) {
            // A header seen a second time leads back to the section already there, so its keys are
            // merged.
            current = &doc.sectionFor(unescape(line.mid(1, line.size() - 2).toString()));
            continue;
        }
        if (!current) {
            ok = false;
            continue;   // keys before any section have no home
        }
        // The first '=' splits the line: "a=b=c" is key "a" with value "b=c".
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0) {
            ok = false;
            continue;
        }
        const QString key = unescape(line.left(eq).toString());
        const QString value = unescape(line.mid(eq + 1).toString());
        // A key written twice by hand: the later value wins, the first spelling stays.
        const QString folded = fold(key);
        auto it = current->index.constFind(folded);
        if (it != current->index.constEnd()) {
            current->entries[*it].second = value;
        } else {
            current->index.insert(folded, current->entries.size());
            current->entries.append({key, value});
        }
    }
    if (clean)
        *clean = ok;
    return doc;
}

QByteArray IniDocument::serialize() const
{
    QString out = QStringLiteral(
        "; Vantrel settings, UTF-8. Names compare without regard to case; %XX escapes a byte.\n");
    for (const Section& s : m_sections) {
        // A section without keys is not written, so it is gone after the next read.
        if (s.entries.isEmpty())
            continue;
        out += QStringLiteral("\n[") + escapeName(s.name) + QStringLiteral("]\n");
        for (const auto& kv : s.entries)
            out += escapeName(kv.first) + QLatin1Char('=') + escapeValue(kv.second) + QLatin1Char('\n');
    }
    return out.toUtf8();
}

// Needed after a removal: the entries behind the gap move down by one, and their stored positions
// would be wrong.
void IniDocument::Section::reindex()
{
    index.clear();
    for (qsizetype i = 0; i < entries.size(); ++i)
        index.insert(fold(entries.at(i).first), i);
}

void IniDocument::reindexSections()
{
    m_sectionIndex.clear();
    for (qsizetype i = 0; i < m_sections.size(); ++i)
        m_sectionIndex.insert(fold(m_sections.at(i).name), i);
}

IniDocument::Section* IniDocument::findSection(const QString& name)
{
    auto it = m_sectionIndex.constFind(fold(name));
    return it == m_sectionIndex.constEnd() ? nullptr : &m_sections[*it];
}

const IniDocument::Section* IniDocument::findSection(const QString& name) const
{
    auto it = m_sectionIndex.constFind(fold(name));
    return it == m_sectionIndex.constEnd() ? nullptr : &m_sections.at(*it);
}

// Finds or creates. The reference holds only until the list of sections next grows or shrinks.
IniDocument::Section& IniDocument::sectionFor(const QString& name)
{
    if (Section* s = findSection(name))
        return *s;
    // The size before the append is the position the new section gets.
    m_sectionIndex.insert(fold(name), m_sections.size());
    m_sections.append(Section{name, {}, {}});
    return m_sections.last();
}

// The pointer leads into the document itself, so use or copy the value before the next change.
const QString* IniDocument::find(const QString& section, const QString& key) const
{
    const Section* s = findSection(section);
    if (!s)
        return nullptr;
    auto it = s->index.constFind(fold(key));
    return it == s->index.constEnd() ? nullptr : &s->entries.at(*it).second;
}

void IniDocument::set(const QString& section, const QString& key, const QString& value)
{
    Section& s = sectionFor(section);
    const QString folded = fold(key);
    auto it = s.index.constFind(folded);
    if (it != s.index.constEnd()) {
        s.entries[*it].second = value;
        return;
    }
    s.index.insert(folded, s.entries.size());
    s.entries.append({key, value});
}

void IniDocument::removeKey(const QString& section, const QString& key)
{
    Section* s = findSection(section);
    if (!s)
        return;
    auto it = s->index.constFind(fold(key));
    if (it == s->index.constEnd())
        return;
    s->entries.removeAt(*it);
    // The last key takes its section along. removeSection() destroys what s points to, so s must
    // not be touched after it.
    if (s->entries.isEmpty())
        removeSection(section);
    else
        s->reindex();
}

void IniDocument::removeSection(const QString& section)
{
    auto it = m_sectionIndex.constFind(fold(section));
    if (it == m_sectionIndex.constEnd())
        return;
    m_sections.removeAt(*it);
    reindexSections();
}

QList<QPair<QString, QString>> IniDocument::entries(const QString& section) const
{
    const Section* s = findSection(section);
    return s ? s->entries : QList<QPair<QString, QString>>{};
}

QStringList IniDocument::sectionNames() const
{
    QStringList out;
    for (const Section& s : m_sections)
        if (!s.entries.isEmpty())
            out.append(s.name);
    return out;
}

} // namespace vantrel::settings
