#include "Favorites.h"

namespace vantrel::ratescope {

namespace {
const QString kEnd = QStringLiteral("*#+");
}

QStringList Favorites::split(const QString& value)
{
    QStringList items;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = value.indexOf(kEnd, from);
        if (at < 0)
            break;
        items << value.mid(from, at - from);
        from = at + kEnd.size();
    }
    return items;
}

QString Favorites::join(const QStringList& items)
{
    QString value;
    for (const QString& item : items)
        value += item + kEnd;
    return value;
}

std::optional<QString> Favorites::withAdded(const QString& value, const QString& key)
{
    // Mended: the old test looked for key & "*#+" anywhere in the text, so the
    // tail of a longer stored key counted as present.
    const QStringList items = split(value);
    if (items.contains(key))
        return std::nullopt;
    // An unterminated tail is no item: it would run into the new key.
    return join(items) + key + kEnd;
}

FavoritesEditor::FavoritesEditor(const QString& storedValue)
    : m_entries(Favorites::split(storedValue).mid(0, Favorites::kMaximum))
{
    if (m_entries.size() < 2)
        m_upDownSeparator = false;
}

void FavoritesEditor::moveUp()
{
    if (m_selected <= 0)
        return;
    m_entries.swapItemsAt(m_selected - 1, m_selected);
    --m_selected;
}

void FavoritesEditor::moveDown()
{
    if (m_selected < 0 || m_selected >= m_entries.size() - 1)
        return;
    m_entries.swapItemsAt(m_selected, m_selected + 1);
    ++m_selected;
}

bool FavoritesEditor::insertSeparator()
{
    if (m_entries.size() >= Favorites::kMaximum)
        return false;
    const int s = m_selected;
    if (s <= 0 || m_entries.at(s) == Favorites::kSeparatorItem || m_entries.at(s - 1) == Favorites::kSeparatorItem)
        return true;
    m_entries.insert(s, Favorites::kSeparatorItem);   // the new separator row stays selected
    return true;
}

void FavoritesEditor::remove()
{
    const int s = m_selected;
    if (s < 0)
        return;
    const int n = int(m_entries.size());
    m_entries.removeAt(s);
    if (n == 1)
        m_remove = false;
    if (n < 3)
        m_upDownSeparator = false;
    m_selected = s < n - 1 ? s : n - 2;
}

} // namespace vantrel::ratescope
