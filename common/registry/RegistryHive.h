#pragma once
#include <optional>
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace vantrel::registry {

// One stored value: its registry type and its content. Text types (1, 2, 7)
// keep their text with the terminating NUL(s), as the system stored them; the
// other types keep raw bytes.
struct RegValue {
    quint32 type = 1;
    QString text;
    QByteArray bytes;

    static bool isTextType(quint32 type) { return type == 1 || type == 2 || type == 7; }
    bool operator==(const RegValue&) const = default;
};

// A registry root kept in one INI-like file: one group per key path
// ("[Software\Vantrel\Tarife]"), one line per value
// ("name=<type>:<payload>", "@" for the key's default value). Text payloads are
// written with backslash escapes (\\, \0, \n, \r, \t), other types as hex
// bytes; "%", "=", "[", "]" and control characters in names and paths are
// written as %XX. Key paths and value names compare without regard to case.
class RegistryHive {
public:
    // Parses the file's text; malformed lines are skipped.
    static RegistryHive fromText(const QString& text);
    QString toText() const;

    bool keyExists(const QString& path) const;
    // Creates the key and every missing parent. The empty path is the root.
    void createKey(const QString& path);
    // Removes a key without sub-keys (as the system did); false when it has some
    // or when it does not exist.
    bool deleteKey(const QString& path);
    bool hasSubKeys(const QString& path) const;

    std::optional<RegValue> value(const QString& path, const QString& name) const;
    // Creates the key when needed.
    void setValue(const QString& path, const QString& name, const RegValue& value);
    bool deleteValue(const QString& path, const QString& name);

    // Names in the order they were first stored.
    QStringList valueNames(const QString& path) const;
    QStringList subKeys(const QString& path) const;

    // "\a\\b\" -> "a\b": leading, trailing and doubled separators dropped.
    static QString normalizePath(const QString& path);

private:
    struct Key {
        QString path;                          // as first written
        QList<QPair<QString, RegValue>> values;
    };
    Key* find(const QString& path);
    const Key* find(const QString& path) const;

    QMap<QString, Key> m_keys;                 // by lower-case path; "" is the root
    QStringList m_order;                       // lower-case paths in creation order
};

} // namespace vantrel::registry
