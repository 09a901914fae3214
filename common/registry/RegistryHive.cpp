#include "registry/RegistryHive.h"

namespace vantrel::registry {

namespace {

QString lower(const QString& s)
{
    return s.toCaseFolded();
}

QString percentEncode(const QString& s, const QString& special)
{
    QString out;
    for (QChar c : s) {
        if (c == u'%' || c.unicode() < 0x20 || c.unicode() == 0x7f || special.contains(c))
            out += u'%' + QString::number(c.unicode(), 16).rightJustified(2, u'0').toUpper();
        else
            out += c;
    }
    return out;
}

QString percentDecode(const QString& s)
{
    QString out;
    for (int i = 0; i < s.size(); ++i) {
        if (s[i] == u'%' && i + 2 < s.size()) {
            bool ok = false;
            const int code = s.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                out += QChar(code);
                i += 2;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

QString encodeName(const QString& name)
{
    if (name.isEmpty())
        return QStringLiteral("@");
    QString out = percentEncode(name, QStringLiteral("=[]@;#"));
    // Blanks at either end would be lost when the line is read back.
    if (out.startsWith(u' '))
        out.replace(0, 1, QStringLiteral("%20"));
    if (out.endsWith(u' '))
        out.replace(out.size() - 1, 1, QStringLiteral("%20"));
    return out;
}

QString decodeName(const QString& text)
{
    return text == u"@" ? QString() : percentDecode(text);
}

QString escapeText(const QString& s)
{
    QString out;
    for (QChar c : s) {
        switch (c.unicode()) {
        case '\\': out += QStringLiteral("\\\\"); break;
        case 0: out += QStringLiteral("\\0"); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        default: out += c;
        }
    }
    return out;
}

QString unescapeText(const QString& s)
{
    QString out;
    for (int i = 0; i < s.size(); ++i) {
        if (s[i] == u'\\' && i + 1 < s.size()) {
            const QChar n = s[++i];
            switch (n.unicode()) {
            case '0': out += QChar(0); break;
            case 'n': out += u'\n'; break;
            case 'r': out += u'\r'; break;
            case 't': out += u'\t'; break;
            default: out += n;
            }
        } else {
            out += s[i];
        }
    }
    return out;
}

QString parentOf(const QString& path)
{
    const int cut = path.lastIndexOf(u'\\');
    return cut < 0 ? QString() : path.left(cut);
}

} // namespace

QString RegistryHive::normalizePath(const QString& path)
{
    const QStringList parts = path.split(u'\\', Qt::SkipEmptyParts);
    return parts.join(u'\\');
}

RegistryHive::Key* RegistryHive::find(const QString& path)
{
    auto it = m_keys.find(lower(normalizePath(path)));
    return it == m_keys.end() ? nullptr : &it.value();
}

const RegistryHive::Key* RegistryHive::find(const QString& path) const
{
    auto it = m_keys.constFind(lower(normalizePath(path)));
    return it == m_keys.cend() ? nullptr : &it.value();
}

bool RegistryHive::keyExists(const QString& path) const
{
    return normalizePath(path).isEmpty() || find(path) != nullptr;
}

void RegistryHive::createKey(const QString& path)
{
    const QString norm = normalizePath(path);
    if (norm.isEmpty())
        return;
    const QStringList parts = norm.split(u'\\');
    QString current;
    for (const QString& part : parts) {
        current = current.isEmpty() ? part : current + u'\\' + part;
        const QString key = lower(current);
        if (!m_keys.contains(key)) {
            m_keys.insert(key, Key{current, {}});
            m_order << key;
        }
    }
}

bool RegistryHive::hasSubKeys(const QString& path) const
{
    return !subKeys(path).isEmpty();
}

bool RegistryHive::deleteKey(const QString& path)
{
    const QString key = lower(normalizePath(path));
    if (key.isEmpty() || !m_keys.contains(key) || hasSubKeys(path))
        return false;
    m_keys.remove(key);
    m_order.removeAll(key);
    return true;
}

std::optional<RegValue> RegistryHive::value(const QString& path, const QString& name) const
{
    const Key* k = find(path);
    if (!k)
        return std::nullopt;
    const QString wanted = lower(name);
    for (const auto& v : k->values)
        if (lower(v.first) == wanted)
            return v.second;
    return std::nullopt;
}

void RegistryHive::setValue(const QString& path, const QString& name, const RegValue& value)
{
    createKey(path);
    Key* k = find(path);
    if (!k) {   // the root holds values too
        m_keys.insert(QString(), Key{QString(), {}});
        m_order.prepend(QString());
        k = find(path);
    }
    const QString wanted = lower(name);
    for (auto& v : k->values) {
        if (lower(v.first) == wanted) {
            v.second = value;
            return;
        }
    }
    k->values.append({name, value});
}

bool RegistryHive::deleteValue(const QString& path, const QString& name)
{
    Key* k = find(path);
    if (!k)
        return false;
    const QString wanted = lower(name);
    for (int i = 0; i < k->values.size(); ++i) {
        if (lower(k->values[i].first) == wanted) {
            k->values.removeAt(i);
            return true;
        }
    }
    return false;
}

QStringList RegistryHive::valueNames(const QString& path) const
{
    QStringList names;
    if (const Key* k = find(path))
        for (const auto& v : k->values)
            names << v.first;
    return names;
}

QStringList RegistryHive::subKeys(const QString& path) const
{
    const QString parent = lower(normalizePath(path));
    QStringList names;
    for (const QString& key : m_order) {
        if (key.isEmpty() || lower(parentOf(key)) != parent)
            continue;
        const QString& original = m_keys.value(key).path;
        names << original.mid(original.lastIndexOf(u'\\') + 1);
    }
    return names;
}

QString RegistryHive::toText() const
{
    QString out;
    for (const QString& key : m_order) {
        const Key& k = m_keys[key];
        out += u'[' + percentEncode(k.path, QStringLiteral("[]")) + QStringLiteral("]\n");
        for (const auto& [name, v] : k.values) {
            out += encodeName(name) + u'=' + QString::number(v.type) + u':';
            out += RegValue::isTextType(v.type) ? escapeText(v.text) : QString::fromLatin1(v.bytes.toHex());
            out += u'\n';
        }
        out += u'\n';
    }
    return out;
}

RegistryHive RegistryHive::fromText(const QString& text)
{
    RegistryHive hive;
    QString current;
    bool inKey = false;
    for (const QString& raw : text.split(u'\n')) {
        const QString line = raw.endsWith(u'\r') ? raw.chopped(1) : raw;
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            current = normalizePath(percentDecode(line.mid(1, line.size() - 2)));
            if (current.isEmpty()) {
                if (!hive.m_keys.contains(QString())) {
                    hive.m_keys.insert(QString(), Key{QString(), {}});
                    hive.m_order.prepend(QString());
                }
            } else {
                hive.createKey(current);
            }
            inKey = true;
            continue;
        }
        if (!inKey)
            continue;
        const int eq = line.indexOf(u'=');
        const int colon = eq < 0 ? -1 : line.indexOf(u':', eq + 1);
        if (eq <= 0 || colon < 0)
            continue;
        bool ok = false;
        const quint32 type = line.mid(eq + 1, colon - eq - 1).toUInt(&ok);
        if (!ok)
            continue;
        RegValue v;
        v.type = type;
        const QString payload = line.mid(colon + 1);
        if (RegValue::isTextType(type))
            v.text = unescapeText(payload);
        else
            v.bytes = QByteArray::fromHex(payload.toLatin1());
        hive.setValue(current, decodeName(line.left(eq)), v);
    }
    return hive;
}

} // namespace vantrel::registry
