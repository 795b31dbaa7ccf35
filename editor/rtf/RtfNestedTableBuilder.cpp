/*
 * Builds a table nested inside an outer table cell one cell at a time, moving the cursor it shares
 * with the document builder. enter() opens a 1x1 table on its first call, and on later calls grows
 * the table and moves into the cell that endCell() or endRow() marked as pending. Column widths
 * are applied once, from the first row whose column count matches the row definition's boundaries.
 */
#include "editor/rtf/RtfNestedTableBuilder.h"

#include "editor/rtf/RtfTables.h"
#include "editor/rtf/RtfTextTable.h"

#include <QTextCursor>
#include <QTextTable>

namespace dayvell::rtf {

void RtfNestedTableBuilder::enter()
{
    // Opening resets every position and flag, so a builder reused after close() starts again at
    // cell 0,0.
    if (!table_) {
        table_ = insertTextTable(cursor_, 1, 1);
        rows_ = 1;
        columns_ = 1;
        row_ = 0;
        column_ = 0;
        cellPending_ = false;
        joinPending_ = false;
        widthsSet_ = false;
        return;
    }
    // The tab left by a row's last cell is written only now that content follows, so a trailing
    // overflow cell adds nothing.
    if (joinPending_) {
        cursor_.insertText(QStringLiteral("\t"));
        joinPending_ = false;
    }
    if (!cellPending_)
        return;
    // Growth is lazy: with 2 columns and column_ at 3, appendColumns(2) makes 4.
    if (row_ >= rows_) {
        table_->appendRows(row_ + 1 - rows_);
        rows_ = row_ + 1;
    }
    if (column_ >= columns_) {
        table_->appendColumns(column_ + 1 - columns_);
        columns_ = column_ + 1;
    }
    // The cursor goes to the cell's end, so new content follows whatever the cell already holds.
    cursor_ = table_->cellAt(row_, column_).lastCursorPosition();
    cellPending_ = false;
}

void RtfNestedTableBuilder::endCell()
{
    if (column_ + 1 < RtfTables::kMaxCellsPerRow) {
        ++column_;
        cellPending_ = true;
    } else {
        joinPending_ = true;  // as in a table's rows: the tab only once something follows
    }
}

void RtfNestedTableBuilder::endRow()
{
    if (!table_)
        return;
    applyColumnWidths();
    ++row_;
    column_ = 0;
    cellPending_ = true;
    joinPending_ = false;
}

void RtfNestedTableBuilder::close()
{
    applyColumnWidths();
    // close() needs an open table, since it dereferences table_; NextBlock leaves the table's last
    // cell for the block after it.
    cursor_ = table_->lastCursorPosition();
    cursor_.movePosition(QTextCursor::NextBlock);
    table_ = nullptr;
    cellPending_ = false;
}

void RtfNestedTableBuilder::applyColumnWidths()
{
    const QList<int>& boundaries = tables_.nestedRowBoundaries();
    // With 3 boundaries and only 2 columns so far, nothing is set, and a later endRow() or close()
    // tries again.
    if (widthsSet_ || boundaries.size() != columns_)
        return;
    setColumnWidths(*table_, boundaries);
    widthsSet_ = true;
}

}  // namespace dayvell::rtf
