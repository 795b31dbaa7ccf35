#include "editor/rtf/RtfNestedTableBuilder.h"

#include "editor/rtf/RtfTables.h"
#include "editor/rtf/RtfTextTable.h"

#include <QTextCursor>
#include <QTextTable>

namespace dayvell::rtf {

void RtfNestedTableBuilder::enter()
{
    if (!m_table) {
        m_table = insertTextTable(m_cursor, 1, 1);
        m_rows = 1;
        m_columns = 1;
        m_row = 0;
        m_column = 0;
        m_cellPending = false;
        m_joinPending = false;
        m_widthsSet = false;
        return;
    }
    if (m_joinPending) {
        m_cursor.insertText(QStringLiteral("\t"));
        m_joinPending = false;
    }
    if (!m_cellPending)
        return;
    if (m_row >= m_rows) {
        m_table->appendRows(m_row + 1 - m_rows);
        m_rows = m_row + 1;
    }
    if (m_column >= m_columns) {
        m_table->appendColumns(m_column + 1 - m_columns);
        m_columns = m_column + 1;
    }
    m_cursor = m_table->cellAt(m_row, m_column).lastCursorPosition();
    m_cellPending = false;
}

void RtfNestedTableBuilder::endCell()
{
    if (m_column + 1 < RtfTables::maxCellsPerRow) {
        ++m_column;
        m_cellPending = true;
    } else {
        m_joinPending = true;  // as in a table's rows: the tab only once something follows
    }
}

void RtfNestedTableBuilder::endRow()
{
    if (!m_table)
        return;
    applyColumnWidths();
    ++m_row;
    m_column = 0;
    m_cellPending = true;
    m_joinPending = false;
}

void RtfNestedTableBuilder::close()
{
    applyColumnWidths();
    m_cursor = m_table->lastCursorPosition();
    m_cursor.movePosition(QTextCursor::NextBlock);
    m_table = nullptr;
    m_cellPending = false;
}

void RtfNestedTableBuilder::applyColumnWidths()
{
    const QList<int>& boundaries = m_tables.nestedRowBoundaries();
    if (m_widthsSet || boundaries.size() != m_columns)
        return;
    setColumnWidths(*m_table, boundaries);
    m_widthsSet = true;
}

}
