#pragma once
#include <QString>
#include <QStringList>

#include <optional>

namespace vantrel::app {

// The history of shown areas behind the back and forward tools.
class AreaHistory {
public:
    // FavoritHinzufuegen: a newly shown area drops the entries ahead of the
    // current one; the same area twice in a row is kept once.
    void add(const QString& area);
    // FavoritZurueckgehen / FavoritVorwaertsgehen: the area to show, nullopt at an end.
    std::optional<QString> back();
    std::optional<QString> forward();
    bool canGoBack() const { return m_position > 0; }
    bool canGoForward() const { return m_position + 1 < m_entries.size(); }
    const QStringList& entries() const { return m_entries; }

private:
    QStringList m_entries;
    qsizetype m_position = -1;
};

} // namespace vantrel::app
