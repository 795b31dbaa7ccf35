/*
 * Places a table's RTF cells in columns. start sets the first columns from the row definition, and
 * startRow places each row's cells by their right boundaries, adding or splitting columns through
 * the ColumnSplit callback. columnOfCell answers the builder while content arrives, finishRow
 * records the row's placed cells with their merge words, and merges turns the recorded rows into
 * rectangles. boundaries_ stays sorted, and rows are placed by it only while it has one boundary
 * per column; ensureColumns clears it.
 */
#include "editor/rtf/RtfTableGrid.h"

#include <algorithm>

namespace dayvell::rtf {

namespace {

// An empty definition, or equal or falling boundaries such as 1000 then 1000, cannot place cells
// by boundary.
bool boundariesIncrease(const QList<RtfCellDefinition>& definition)
{
    for (qsizetype i = 1; i < definition.size(); ++i) {
        if (definition[i].right <= definition[i - 1].right)
            return false;
    }
    return !definition.isEmpty();
}

}  // namespace

int RtfTableGrid::start(const QList<RtfCellDefinition>& definition)
{
    boundaries_.clear();
    rows_.clear();
    rowColumns_.clear();
    rowSpans_.clear();
    if (boundariesIncrease(definition)) {
        for (const RtfCellDefinition& cell : definition)
            boundaries_.append(cell.right);
    }
    // The definition's cell count sets the columns even when its boundaries are unusable, and an
    // empty definition still gives one column.
    columns_ = qMax(1, static_cast<int>(definition.size()));
    return columns_;
}

void RtfTableGrid::ensureColumns(int columns)
{
    if (columns <= columns_)
        return;
    columns_ = columns;
    boundaries_.clear();  // the new columns have no boundaries
}

void RtfTableGrid::startRow(const QList<RtfCellDefinition>& definition, bool definedAhead, const ColumnSplit& split)
{
    rowColumns_.clear();
    rowSpans_.clear();
    // When this returns early, rowColumns_ stays empty and columnOfCell puts each cell in the
    // column of its own index.
    if (!definedAhead || boundaries_.size() != columns_ || !boundariesIncrease(definition))
        return;
    int next = 0;
    for (const RtfCellDefinition& cell : definition) {
        // At the column limit, once earlier cells have used every column, the remaining cells stay
        // unplaced and columnOfCell puts them after the last placed cell.
        if (next >= columns_ && columns_ >= RtfTables::kMaxCellsPerRow)
            break;
        // qMax keeps each cell at least one column wide when its boundary falls at or before a
        // column already used.
        const int end = qMax(next, columnEndingAt(cell.right, split));
        rowColumns_.append(next);
        rowSpans_.append(end - next + 1);
        next = end + 1;
    }
}

// The column whose right boundary is `boundary`, added when the table has none there and may grow;
// otherwise the nearest column ending after it.
int RtfTableGrid::columnEndingAt(int boundary, const ColumnSplit& split)
{
    const auto found = std::lower_bound(boundaries_.begin(), boundaries_.end(), boundary);
    const int column = static_cast<int>(found - boundaries_.begin());
    if (found != boundaries_.end() && *found == boundary)
        return column;
    // At the limit no column is added: the cell ends at the column whose boundary follows, or at
    // the last column when the boundary is past all of them.
    if (columns_ >= RtfTables::kMaxCellsPerRow)
        return qMin(column, columns_ - 1);
    boundaries_.insert(column, boundary);
    ++columns_;
    if (column == columns_ - 1) {
        split(column);  // a column after all others
        return column;
    }
    // The boundary divides a column: the cells of the rows read so far that covered it now cover the
    // new column after it too.
    split(column + 1);
    // Example: with boundaries 2000 and 4000, a boundary of 3000 is inserted at index 1. An
    // earlier cell at column 1 with span 1 gets span 2, and a cell at column 2 moves to 3.
    for (std::vector<PlacedCell>& row : rows_) {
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
    if (cell < rowColumns_.size())
        column = rowColumns_[cell];
    else if (!rowColumns_.isEmpty())
        column = rowColumns_.back() + rowSpans_.back() + (cell - static_cast<int>(rowColumns_.size()));
    return qMin(column, RtfTables::kMaxCellsPerRow - 1);
}

void RtfTableGrid::finishRow(int cells, const QList<RtfCellDefinition>& definition)
{
    std::vector<PlacedCell> row;
    for (int i = 0; i < cells; ++i) {
        const int column = columnOfCell(i);
        if (!row.empty() && column < row.back().column + row.back().span)
            continue;  // cells past the last column share it
        const int span = i < rowSpans_.size() ? rowSpans_[i] : 1;
        const RtfCellDefinition merge = i < definition.size() ? definition[i] : RtfCellDefinition();
        // A continued cell widens the previous cell to its own end instead of adding one: column 0
        // span 1, then column 1 span 1, gives span 2.
        if (merge.horizontal == RtfCellMerge::Continued && !row.empty())
            row.back().span = column + span - row.back().column;
        else
            row.push_back({column, span, merge.vertical, false});
    }
    rows_.push_back(std::move(row));
    rowColumns_.clear();
    rowSpans_.clear();
}

QList<RtfTableGrid::Merge> RtfTableGrid::merges(int rows) const
{
    QList<Merge> merges;
    // The rows are copied so that mergedAbove can be marked in a const method; the count is
    // clamped to between 0 and the rows recorded.
    std::vector<std::vector<PlacedCell>> cells(rows_.begin(),
                                               rows_.begin() + qMin<std::size_t>(qMax(rows, 0), rows_.size()));
    for (std::size_t row = 0; row < cells.size(); ++row) {
        for (const PlacedCell& cell : cells[row]) {
            if (cell.mergedAbove)
                continue;
            int rowsDown = 1;
            // A chain of cells merged into the one above, of the same columns.
            if (cell.vertical == RtfCellMerge::First) {
                for (std::size_t below = row + 1; below < cells.size(); ++below) {
                    const auto continued =
                        std::find_if(cells[below].begin(), cells[below].end(), [&](const PlacedCell& other) {
                            return other.column == cell.column && other.span == cell.span &&
                                   other.vertical == RtfCellMerge::Continued && !other.mergedAbove;
                        });
                    // The chain stops at the first row below with no continued cell of exactly the
                    // same column and span.
                    if (continued == cells[below].end())
                        break;
                    continued->mergedAbove = true;
                    ++rowsDown;
                }
            }
            // The span is clamped so that the rectangle stays within columns_.
            const int span = qMin(cell.span, columns_ - cell.column);
            // A cell of one row and one column needs no merge.
            if (rowsDown > 1 || span > 1)
                merges.append({static_cast<int>(row), cell.column, rowsDown, span});
        }
    }
    return merges;
}

}  // namespace dayvell::rtf
