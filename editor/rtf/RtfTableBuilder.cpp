#include "editor/rtf/RtfTableBuilder.h"

#include "editor/rtf/RtfTables.h"
#include "editor/rtf/RtfTextTable.h"

#include <QTextCursor>
#include <QTextTable>

namespace dayvell::rtf {

void RtfTableBuilder::open()
{
    const int columns = m_grid.start(m_tables.rowCells());
    const int rows = m_tablesOpened < m_rowsOfTables.size() ? qMax(1, m_rowsOfTables[m_tablesOpened]) : 1;
    ++m_tablesOpened;
    m_table = insertTextTable(m_cursor, rows, columns);
    m_allocatedRows = rows;
    m_usedRows = 1;
    m_row = 0;
    m_column = 0;
    m_rowStarted = false;
    m_rowCells = 0;
    m_columnWidthsSet = false;
    m_cellPending = false;
    m_joinPending = false;
    m_cursorCell = 0;
}

void RtfTableBuilder::enterPendingCell()
{
    if (m_cellPending)
        moveToCurrentCell();
    if (m_joinPending) {
        m_cursor.insertText(QStringLiteral("\t"));
        m_joinPending = false;
    }
}

// Cells past the most a row may have join its last cell, each after a tab; the tab goes in only once
// something follows, so that a row of exactly the most cells reads as it was written.
void RtfTableBuilder::endCell()
{
    if (m_column + 1 < RtfTables::maxCellsPerRow) {
        ++m_column;
        m_cellPending = true;
    } else {
        m_joinPending = true;
    }
}

void RtfTableBuilder::endRow()
{
    if (!m_table)
        return;
    m_grid.finishRow(m_rowCells, m_tables.rowCells());
    applyColumnWidths();
    ++m_row;
    m_column = 0;
    m_joinPending = false;
    m_rowStarted = false;
    m_rowCells = 0;
    m_cellPending = true;
}

// Every change to a table's rows or columns makes the table rebuild its whole grid of cells at the next
// look-up, so the sizes are counted here instead of being asked of the table, and the cursor goes from
// cell to cell by its own count. Rows the count before reading did not foresee are added in batches of
// an eighth of the table, within maxBatchRows: the rows of a batch are inserted one by one before those
// of the same batch, in time that grows with the square of their number, and the rows not used are
// removed when the table closes, in time that grows with the product of their number and the table's.
void RtfTableBuilder::moveToCurrentCell()
{
    if (!m_rowStarted)
        startRow();
    const int endOfCell = m_cursor.position();
    if (m_row >= m_allocatedRows) {
        const int rows = m_row + qBound(16, m_allocatedRows / 8, maxBatchRows);
        m_table->appendRows(rows - m_allocatedRows);
        m_allocatedRows = rows;
    }
    const int column = m_grid.columnOfCell(m_column);
    if (column >= m_grid.columns()) {
        m_table->appendColumns(column + 1 - m_grid.columns());
        m_grid.ensureColumns(column + 1);
        m_cursorCell = -1;
    }
    m_usedRows = qMax(m_usedRows, m_row + 1);
    m_rowCells = qMax(m_rowCells, m_column + 1);
    // Until the table closes no cell spans others, and the cells not reached yet are empty, one position
    // each: the cell a number of cells on starts as many positions after the end of the cursor's cell.
    const int cell = m_row * m_grid.columns() + column;
    if (m_cursorCell >= 0 && cell > m_cursorCell)
        m_cursor.setPosition(endOfCell + cell - m_cursorCell);
    else
        m_cursor = m_table->cellAt(m_row, column).lastCursorPosition();
    m_cursorCell = cell;
    m_cellPending = false;
}

// A row's cells go to the columns its definition gives them, once that is known before the cells.
void RtfTableBuilder::startRow()
{
    m_rowStarted = true;
    m_grid.startRow(m_tables.rowCells(), m_tables.rowDefinedAhead(), [this](int column) {
        m_table->insertColumns(column, 1);
        m_columnWidthsSet = false;
        m_cursorCell = -1;
    });
}

void RtfTableBuilder::removeUnusedRows()
{
    if (m_usedRows < m_allocatedRows)
        m_table->removeRows(m_usedRows, m_allocatedRows - m_usedRows);
    m_allocatedRows = m_usedRows;
}

void RtfTableBuilder::mergeCells()
{
    for (const RtfTableGrid::Merge& merge : m_grid.merges(m_usedRows))
        m_table->mergeCells(merge.row, merge.column, merge.rows, merge.columns);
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
    m_cursor = m_table->lastCursorPosition();
    m_cursor.movePosition(QTextCursor::NextBlock);
    m_table = nullptr;
    m_cellPending = false;
}

// Widths come from the columns' boundaries, or else from the first row definition whose cell count
// matches the table's columns.
void RtfTableBuilder::applyColumnWidths()
{
    if (m_columnWidthsSet)
        return;
    QList<int> boundaries = m_grid.boundaries();
    if (boundaries.size() != m_grid.columns()) {
        boundaries.clear();
        for (const RtfCellDefinition& cell : m_tables.rowCells())
            boundaries.append(cell.right);
    }
    if (boundaries.size() != m_grid.columns())
        return;
    setColumnWidths(*m_table, boundaries);
    m_columnWidthsSet = true;
}

}
