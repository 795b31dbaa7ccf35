#pragma once

#include "editor/rtf/RtfTableGrid.h"

#include <QList>

class QTextCursor;
class QTextTable;

namespace dayvell::rtf {

class RtfTables;

// Builds a QTextTable from the cells and rows the reader hands on, at the document builder's cursor:
// the cells go to the columns the row definitions give them, and merged cells are merged once the table
// is whole.
class RtfTableBuilder {
public:
    // The rows of each table of the document as counted before reading, in order, let each table be made
    // whole at once; without them, or where they fall short, rows are added in batches.
    RtfTableBuilder(QTextCursor& cursor, const RtfTables& tables, const QList<int>& rowsOfTables)
        : m_cursor(cursor), m_tables(tables), m_rowsOfTables(rowsOfTables)
    {
    }

    bool isOpen() const { return m_table != nullptr; }
    // True when the next content starts a cell not reached yet.
    bool cellPending() const { return m_cellPending; }
    // Opens a table at the cursor, which moves into its first cell.
    void open();
    // Moves the cursor to the cell the next content goes to, when a cell or row ended since. The cursor
    // is at the end of the cell it is in: content is only ever added at its end.
    void enterPendingCell();
    // Ends the cell the cursor is in; past the cells a row can have, the content goes on after a tab.
    void endCell();
    void endRow();
    // Completes the table and puts the cursor after it.
    void close();
    // Completes the table with the cursor left in its last cell, for a document that ends there.
    void complete();

private:
    static constexpr int maxBatchRows = 1024;

    void moveToCurrentCell();
    void startRow();
    void removeUnusedRows();
    void mergeCells();
    void applyColumnWidths();

    QTextCursor& m_cursor;
    const RtfTables& m_tables;
    const QList<int> m_rowsOfTables;
    qsizetype m_tablesOpened = 0;
    QTextTable* m_table = nullptr;
    int m_allocatedRows = 0;   // rows of m_table, used or not yet
    int m_usedRows = 0;
    RtfTableGrid m_grid;
    int m_row = 0;
    int m_column = 0;         // the cell of the row, counted as the RTF gives them
    bool m_rowStarted = false;
    int m_rowCells = 0;       // cells of the current row that received content or ended
    // The next content goes to the cell at m_row, m_column, which may not exist yet.
    bool m_cellPending = false;
    bool m_joinPending = false;  // a tab before what follows in a row's last cell
    bool m_columnWidthsSet = false;
    // The cell the cursor is at the end of, counted row by row, or -1 after the columns changed.
    int m_cursorCell = -1;
};

}
