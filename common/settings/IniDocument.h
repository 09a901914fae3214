#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace vantrel::settings {

// The INI text of the settings file, read and written by our own small parser:
// names compare case-insensitively (full Unicode case folding) and keep their
// first spelling, and every character may appear in a name or value (escaped as
// %XX of its UTF-8 bytes where it would break the line structure).
class IniDocument {
public:
    // Lenient: what cannot be read is passed over. `clean` (when given) tells whether
    // everything could be read (valid UTF-8, no NUL, only sections, keys, comments).
    static IniDocument parse(const QByteArray& utf8, bool* clean = nullptr);
    QByteArray serialize() const;

    const QString* find(const QString& section, const QString& key) const;
    void set(const QString& section, const QString& key, const QString& value);
    void removeKey(const QString& section, const QString& key);
    void removeSection(const QString& section);
    QList<QPair<QString, QString>> entries(const QString& section) const;
    QStringList sectionNames() const;

    static QString escapeName(const QString& name);
    static QString escapeValue(const QString& value);
    static QString unescape(const QString& text);
    static QString fold(const QString& name) { return name.toCaseFolded(); }

private:
    struct Section {
        QString name;
        QList<QPair<QString, QString>> entries;   // key, value in file order
        QHash<QString, qsizetype> index;           // folded key -> position
        void reindex();
    };
    Section* findSection(const QString& name);
    const Section* findSection(const QString& name) const;
    Section& sectionFor(const QString& name);
    void reindexSections();

    QList<Section> m_sections;
    QHash<QString, qsizetype> m_sectionIndex;   // folded name -> position
};

} // namespace vantrel::settings
