#include "editor/rtf/RtfTableGrid.h"

#include <algorithm>

namespace dayvell::rtf {

namespace {

bool boundariesIncrease(const QList<RtfCellDefinition>& definition)
{
    for (qsizetype i = 1; i < definition.size(); ++i) {
        if (definition[i].right <= definition[i - 1].right)
            return false;
    }
    return !definition.isEmpty();
}

}

int RtfTableGrid::start(const QList<RtfCellDefinition>& definition)
{
    m_boundaries.clear();
    m_rows.clear();
    m_rowColumns.clear();
    m_rowSpans.clear();
    if (boundariesIncrease(definition)) {
        for (const RtfCellDefinition& cell : definition)
            m_boundaries.append(cell.right);
    }
    m_columns = qMax(1, static_cast<int>(definition.size()));
    return m_columns;
}

void RtfTableGrid::ensureColumns(int columns)
{
    if (columns <= m_columns)
        return;
    m_columns = columns;
    m_boundaries.clear();   // the new columns have no boundaries
}

void RtfTableGrid::startRow(const QList<RtfCellDefinition>& definition, bool definedAhead, const ColumnSplit& split)
{
    m_rowColumns.clear();
    m_rowSpans.clear();
    if (!definedAhead || m_boundaries.size() != m_columns || !boundariesIncrease(definition))
        return;
    int next = 0;
    for (const RtfCellDefinition& cell : definition) {
        if (next >= m_columns && m_columns >= RtfTables::maxCellsPerRow)
            break;
        const int end = qMax(next, columnEndingAt(cell.right, split));
        m_rowColumns.append(next);
        m_rowSpans.append(end - next + 1);
        next = end + 1;
    }
}

// The column whose right boundary is `boundary`, added when the table has none there and may grow;
// otherwise the nearest column ending after it.
int RtfTableGrid::columnEndingAt(int boundary, const ColumnSplit& split)
{
    const auto found = std::lower_bound(m_boundaries.begin(), m_boundaries.end(), boundary);
    const int column = static_cast<int>(found - m_boundaries.begin());
    if (found != m_boundaries.end() && *found == boundary)
        return column;
    if (m_columns >= RtfTables::maxCellsPerRow)
        return qMin(column, m_columns - 1);
    m_boundaries.insert(column, boundary);
    ++m_columns;
    if (column == m_columns - 1) {
        split(column);   // a column after all others
        return column;
    }
    // The boundary divides a column: the cells of the rows read so far that covered it now cover the
    // new column after it too.
    split(column + 1);
    for (std::vector<PlacedCell>& row : m_rows) {
        for (PlacedCell& cell : row) {
            if (cell.column > column)
                ++cell.column;
            else if (cell.column + cell.span > column)
                ++cell.span;
        }
    }
    return column;
}

int RtfTableGrid::columnOfCell(int cell) const
{
    int column = cell;
    if (cell < m_rowColumns.size())
        column = m_rowColumns[cell];
    else if (!m_rowColumns.isEmpty())
        column = m_rowColumns.back() + m_rowSpans.back() + (cell - static_cast<int>(m_rowColumns.size()));
    return qMin(column, RtfTables::maxCellsPerRow - 1);
}

void RtfTableGrid::finishRow(int cells, const QList<RtfCellDefinition>& definition)
{
    std::vector<PlacedCell> row;
    for (int i = 0; i < cells; ++i) {
        const int column = columnOfCell(i);
        if (!row.empty() && column < row.back().column + row.back().span)
            continue;   // cells past the last column share it
        const int span = i < m_rowSpans.size() ? m_rowSpans[i] : 1;
        const RtfCellDefinition merge = i < definition.size() ? definition[i] : RtfCellDefinition();
        if (merge.horizontal == RtfCellMerge::Continued && !row.empty())
            row.back().span = column + span - row.back().column;
        else
            row.push_back({column, span, merge.vertical, false});
    }
    m_rows.push_back(std::move(row));
    m_rowColumns.clear();
    m_rowSpans.clear();
}

QList<RtfTableGrid::Merge> RtfTableGrid::merges(int rows) const
{
    QList<Merge> merges;
    std::vector<std::vector<PlacedCell>> cells(m_rows.begin(), m_rows.begin() + qMin<std::size_t>(qMax(rows, 0), m_rows.size()));
    for (std::size_t row = 0; row < cells.size(); ++row) {
        for (const PlacedCell& cell : cells[row]) {
            if (cell.mergedAbove)
                continue;
            int rowsDown = 1;
            // A chain of cells merged into the one above, of the same columns.
            if (cell.vertical == RtfCellMerge::First) {
                for (std::size_t below = row + 1; below < cells.size(); ++below) {
                    const auto continued = std::find_if(cells[below].begin(), cells[below].end(), [&](const PlacedCell& other) {
                        return other.column == cell.column && other.span == cell.span
                            && other.vertical == RtfCellMerge::Continued && !other.mergedAbove;
                    });
                    if (continued == cells[below].end())
                        break;
                    continued->mergedAbove = true;
                    ++rowsDown;
                }
            }
            const int span = qMin(cell.span, m_columns - cell.column);
            if (rowsDown > 1 || span > 1)
                merges.append({static_cast<int>(row), cell.column, rowsDown, span});
        }
    }
    return merges;
}

}
