#include "AreaHistory.h"

namespace vantrel::app {

void AreaHistory::add(const QString& area)
{
    if (m_position >= 0 && m_entries.at(m_position) == area)
        return;
    m_entries.erase(m_entries.begin() + (m_position + 1), m_entries.end());
    m_entries.append(area);
    m_position = m_entries.size() - 1;
}

std::optional<QString> AreaHistory::back()
{
    if (!canGoBack())
        return std::nullopt;
    return m_entries.at(--m_position);
}

std::optional<QString> AreaHistory::forward()
{
    if (!canGoForward())
        return std::nullopt;
    return m_entries.at(++m_position);
}

} // namespace vantrel::app
