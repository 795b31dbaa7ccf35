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
        : cursor_(cursor), tables_(tables), rowsOfTables_(rowsOfTables)
    {}

    bool isOpen() const { return table_ != nullptr; }
    // True when the next content starts a cell not reached yet.
    bool cellPending() const { return cellPending_; }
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
    static constexpr int kMaxBatchRows = 1024;

    void moveToCurrentCell();
    void startRow();
    void removeUnusedRows();
    void mergeCells();
    void applyColumnWidths();

    QTextCursor& cursor_;
    const RtfTables& tables_;
    const QList<int> rowsOfTables_;
    qsizetype tablesOpened_ = 0;
    QTextTable* table_ = nullptr;
    int allocatedRows_ = 0;  // rows of table_, used or not yet
    int usedRows_ = 0;
    RtfTableGrid grid_;
    int row_ = 0;
    int column_ = 0;  // the cell of the row, counted as the RTF gives them
    bool rowStarted_ = false;
    int rowCells_ = 0;  // cells of the current row that received content or ended
    // The next content goes to the cell at row_, column_, which may not exist yet.
    bool cellPending_ = false;
    bool joinPending_ = false;  // a tab before what follows in a row's last cell
    bool columnWidthsSet_ = false;
    // The cell the cursor is at the end of, counted row by row, or -1 after the columns changed.
    int cursorCell_ = -1;
};

}  // namespace dayvell::rtf
