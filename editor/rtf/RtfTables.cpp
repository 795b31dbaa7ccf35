#include "editor/rtf/RtfTables.h"

namespace dayvell::rtf {

const RtfFont* RtfTables::font(int number) const
{
    if (number >= 0) {
        const auto found = m_fonts.constFind(number);
        if (found != m_fonts.constEnd())
            return &found.value();
    }
    const auto fallback = m_fonts.constFind(m_defaultFont);
    return fallback == m_fonts.constEnd() ? nullptr : &fallback.value();
}

const RtfListLevel* RtfTables::listLevel(int override, int level) const
{
    const auto listId = m_listOverrides.constFind(override);
    if (listId == m_listOverrides.constEnd())
        return nullptr;
    const auto list = m_lists.constFind(listId.value());
    if (list == m_lists.constEnd() || level < 0 || level >= list->size())
        return nullptr;
    return &(*list)[level];
}

int RtfTables::addLink(const QString& target)
{
    m_links.append(target);
    return static_cast<int>(m_links.size() - 1);
}

void RtfTables::clearRowDefinition()
{
    m_rowCells.clear();
    m_nextCell = RtfCellDefinition();
    m_rowDefinedAhead = true;
}

void RtfTables::setNextCellMerge(bool vertical, RtfCellMerge merge)
{
    (vertical ? m_nextCell.vertical : m_nextCell.horizontal) = merge;
}

void RtfTables::addCellBoundary(int twips)
{
    m_nextCell.right = twips;
    if (m_rowCells.size() < maxCellsPerRow)
        m_rowCells.append(m_nextCell);
    m_nextCell = RtfCellDefinition();
}

}
