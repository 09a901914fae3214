#pragma once
// The text file behind the scripted Remote Access backend (format in docs/ras.md):
// sections "[entry]" and "[active]" of "key = value" lines. Kept line by line so
// that writing a value back leaves comments and the person's layout alone.
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vantrel::ras {

class RasScriptFile {
public:
    struct Section {
        QString kind;   // lower-case section name: "entry", "active", …
        int header = 0; // line index of "[kind]"
        int end = 0;    // one past the section's last line
    };

    static RasScriptFile parse(const QString& text);
    QString toText() const;

    const QList<Section>& sections() const { return m_sections; }
    QList<int> sectionsOfKind(const QString& kind) const;

    // Value of a key (case-insensitive) in a section; nullopt when absent.
    std::optional<QString> value(int section, const QString& key) const;
    QString valueOr(int section, const QString& key, const QString& fallback = {}) const;

    // Replaces the key's line, or adds one at the end of the section.
    void setValue(int section, const QString& key, const QString& value);
    // Adds a section at the end of the file; returns its index.
    int appendSection(const QString& kind);
    // Takes a section's lines out of the file.
    void removeSection(int section);

    // Quotes a value when reading it back would change it (blanks at its ends,
    // a leading quote, line breaks).
    static QString encodeValue(const QString& value);

private:
    struct Entry {
        QString key; // as written
        QString value;
        int line = 0;
    };
    static std::optional<Entry> parseLine(const QString& line, int index);
    void reindex();

    QStringList m_lines;
    QList<Section> m_sections;
    QList<QList<Entry>> m_entries; // per section
};

} // namespace vantrel::ras
