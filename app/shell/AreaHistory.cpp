/*
 * Keeps the visited areas in a list with a 1-based position, so the area shown is the entry at
 * m_position - 1, and reports how each step changes the two tools.
 */
#include "AreaHistory.h"

namespace vantrel::app {

AreaHistory::ToolChange AreaHistory::add(const QString& area)
{
    ToolChange change;
    if (m_position < m_entries.size()) {
        // With A, B, C and one step back to B, adding D drops C and leaves A, B, D at position 3.
        m_entries.erase(m_entries.begin() + m_position, m_entries.end());
        change.vorwaerts = false;
    }
    if (m_entries.size() == kMaximum)
        m_entries.last() = area;
    else {
        m_entries.append(area);
        m_position = int(m_entries.size());
    }
    if (m_entries.size() == 2)
        change.zurueck = true;
    return change;
}

std::optional<QString> AreaHistory::back(ToolChange* change)
{
    if (m_position <= 1)
        return std::nullopt;
    --m_position;
    if (change) {
        change->vorwaerts = true;
        if (m_position == 1)
            change->zurueck = false;
    }
    return m_entries.at(m_position - 1);
}

std::optional<QString> AreaHistory::forward(ToolChange* change)
{
    if (m_position >= m_entries.size())
        return std::nullopt;
    ++m_position;
    if (change) {
        change->zurueck = true;
        if (m_position == m_entries.size())
            change->vorwaerts = false;
    }
    return m_entries.at(m_position - 1);
}

} // namespace vantrel::app
