#include "editor/rtf/RtfTableBuilder.h"

#include "editor/rtf/RtfTables.h"
#include "editor/rtf/RtfTextTable.h"

#include <QTextCursor>
#include <QTextTable>

namespace dayvell::rtf {

void RtfTableBuilder::open()
{
    const int columns = grid_.start(tables_.rowCells());
    const int rows = tablesOpened_ < rowsOfTables_.size() ? qMax(1, rowsOfTables_[tablesOpened_]) : 1;
    ++tablesOpened_;
    table_ = insertTextTable(cursor_, rows, columns);
    allocatedRows_ = rows;
    usedRows_ = 1;
    row_ = 0;
    column_ = 0;
    rowStarted_ = false;
    rowCells_ = 0;
    columnWidthsSet_ = false;
    cellPending_ = false;
    joinPending_ = false;
    cursorCell_ = 0;
}

void RtfTableBuilder::enterPendingCell()
{
    if (cellPending_)
        moveToCurrentCell();
    if (joinPending_) {
        cursor_.insertText(QStringLiteral("\t"));
        joinPending_ = false;
    }
}

// Cells past the most a row may have join its last cell, each after a tab; the tab goes in only once
// something follows, so that a row of exactly the most cells reads as it was written.
void RtfTableBuilder::endCell()
{
    if (column_ + 1 < RtfTables::kMaxCellsPerRow) {
        ++column_;
        cellPending_ = true;
    } else {
        joinPending_ = true;
    }
}

void RtfTableBuilder::endRow()
{
    if (!table_)
        return;
    grid_.finishRow(rowCells_, tables_.rowCells());
    applyColumnWidths();
    ++row_;
    column_ = 0;
    joinPending_ = false;
    rowStarted_ = false;
    rowCells_ = 0;
    cellPending_ = true;
}

// Every change to a table's rows or columns makes the table rebuild its whole grid of cells at the next
// look-up, so the sizes are counted here instead of being asked of the table, and the cursor goes from
// cell to cell by its own count. Rows the count before reading did not foresee are added in batches of
// an eighth of the table, within kMaxBatchRows: the rows of a batch are inserted one by one before those
// of the same batch, in time that grows with the square of their number, and the rows not used are
// removed when the table closes, in time that grows with the product of their number and the table's.
void RtfTableBuilder::moveToCurrentCell()
{
    if (!rowStarted_)
        startRow();
    const int endOfCell = cursor_.position();
    if (row_ >= allocatedRows_) {
        const int rows = row_ + qBound(16, allocatedRows_ / 8, kMaxBatchRows);
        table_->appendRows(rows - allocatedRows_);
        allocatedRows_ = rows;
    }
    const int column = grid_.columnOfCell(column_);
    if (column >= grid_.columns()) {
        table_->appendColumns(column + 1 - grid_.columns());
        grid_.ensureColumns(column + 1);
        cursorCell_ = -1;
    }
    usedRows_ = qMax(usedRows_, row_ + 1);
    rowCells_ = qMax(rowCells_, column_ + 1);
    // Until the table closes no cell spans others, and the cells not reached yet are empty, one position
    // each: the cell a number of cells on starts as many positions after the end of the cursor's cell.
    const int cell = row_ * grid_.columns() + column;
    if (cursorCell_ >= 0 && cell > cursorCell_)
        cursor_.setPosition(endOfCell + cell - cursorCell_);
    else
        cursor_ = table_->cellAt(row_, column).lastCursorPosition();
    cursorCell_ = cell;
    cellPending_ = false;
}

// A row's cells go to the columns its definition gives them, once that is known before the cells.
void RtfTableBuilder::startRow()
{
    rowStarted_ = true;
    grid_.startRow(tables_.rowCells(), tables_.rowDefinedAhead(), [this](int column) {
        table_->insertColumns(column, 1);
        columnWidthsSet_ = false;
        cursorCell_ = -1;
    });
}

void RtfTableBuilder::removeUnusedRows()
{
    if (usedRows_ < allocatedRows_)
        table_->removeRows(usedRows_, allocatedRows_ - usedRows_);
    allocatedRows_ = usedRows_;
}

void RtfTableBuilder::mergeCells()
{
    for (const RtfTableGrid::Merge& merge : grid_.merges(usedRows_))
        table_->mergeCells(merge.row, merge.column, merge.rows, merge.columns);
}

void RtfTableBuilder::complete()
{
    removeUnusedRows();
    mergeCells();
}

void RtfTableBuilder::close()
{
    removeUnusedRows();
    mergeCells();
    applyColumnWidths();
    cursor_ = table_->lastCursorPosition();
    cursor_.movePosition(QTextCursor::NextBlock);
    table_ = nullptr;
    cellPending_ = false;
}

// Widths come from the columns' boundaries, or else from the first row definition whose cell count
// matches the table's columns.
void RtfTableBuilder::applyColumnWidths()
{
    if (columnWidthsSet_)
        return;
    QList<int> boundaries = grid_.boundaries();
    if (boundaries.size() != grid_.columns()) {
        boundaries.clear();
        for (const RtfCellDefinition& cell : tables_.rowCells())
            boundaries.append(cell.right);
    }
    if (boundaries.size() != grid_.columns())
        return;
    setColumnWidths(*table_, boundaries);
    columnWidthsSet_ = true;
}

}  // namespace dayvell::rtf
