#pragma once
#include <QString>
#include <QStringList>

#include <optional>

namespace vantrel::app {

// The history of shown areas behind the back and forward tools (FavoritBereiche):
// at most 200 entries; positions count from 1, 0 before the first area.
class AreaHistory {
public:
    static constexpr int kMaximum = 200;

    // What a step changes on tlZurueck and tlVorwaerts (unset: left as it is).
    struct ToolChange {
        std::optional<bool> zurueck;
        std::optional<bool> vorwaerts;
    };

    // FavoritHinzufuegen: going on after a step back drops the entries ahead; at 200
    // entries the new area replaces the newest one. The same area twice in a row
    // makes two entries.
    ToolChange add(const QString& area);
    // FavoritZurueckgehen / FavoritVorwaertsgehen: the area to show, nullopt at an end.
    std::optional<QString> back(ToolChange* change = nullptr);
    std::optional<QString> forward(ToolChange* change = nullptr);

    int iFavoritenPosition() const { return m_position; }
    int iFavoritenAnzahl() const { return int(m_entries.size()); }
    bool canGoBack() const { return m_position > 1; }
    bool canGoForward() const { return m_position < m_entries.size(); }
    const QStringList& entries() const { return m_entries; }   // the valid entries, oldest first

private:
    QStringList m_entries;
    int m_position = 0;
};

} // namespace vantrel::app
