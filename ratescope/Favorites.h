#pragma once
#include <QString>
#include <QStringList>

#include <optional>

namespace vantrel::ratescope {

// The favourites value `TarifinfoFavorites`: keys and separators ("-"), each
// followed by "*#+". Text after the last "*#+" is no item.
namespace Favorites {

inline constexpr int kMaximum = 30;
inline const QString kSeparatorItem = QStringLiteral("-");

QStringList split(const QString& value);
QString join(const QStringList& items);

// The value with `key` appended, or nullopt when the key is already an item.
// Whole items are compared: a key that is only the tail of a longer stored
// key is not present. An unterminated tail is dropped.
std::optional<QString> withAdded(const QString& value, const QString& key);

} // namespace Favorites

// The favourites dialog's list: entries in order, one selected row (-1: none)
// and the enabled state of its buttons.
class FavoritesEditor {
public:
    explicit FavoritesEditor(const QString& storedValue);

    const QStringList& entries() const { return m_entries; }
    int selected() const { return m_selected; }
    void select(int row) { m_selected = (row >= 0 && row < m_entries.size()) ? row : -1; }

    void moveUp();
    void moveDown();
    // False when the list is full (the caller shows the message); other
    // refusals (top row, next to a separator, no selection) do nothing.
    bool insertSeparator();
    void remove();

    QString value() const { return Favorites::join(m_entries); }

    bool upDownSeparatorEnabled() const { return m_upDownSeparator; }
    bool removeEnabled() const { return m_remove; }

private:
    QStringList m_entries;
    int m_selected = -1;
    bool m_upDownSeparator = true;
    bool m_remove = true;
};

} // namespace vantrel::ratescope
