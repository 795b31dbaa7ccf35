#pragma once

class QTextCursor;
class QTextTable;

namespace dayvell::rtf {

class RtfTables;

// Builds a table inside a cell of the table being read, at the document builder's cursor. Its rows and
// columns grow as its cells come; its row definition comes after each row's cells. Tables nested deeper
// share its cells.
class RtfNestedTableBuilder {
public:
    RtfNestedTableBuilder(QTextCursor& cursor, const RtfTables& tables) : m_cursor(cursor), m_tables(tables) {}

    bool isOpen() const { return m_table != nullptr; }
    // Opens the table at the cursor, or moves the cursor to the cell the next content goes to.
    void enter();
    // Ends the cell the cursor is in; past the cells a row can have, the content goes on after a tab.
    void endCell();
    void endRow();
    // Puts the cursor after the table.
    void close();

private:
    void applyColumnWidths();

    QTextCursor& m_cursor;
    const RtfTables& m_tables;
    QTextTable* m_table = nullptr;
    int m_rows = 0;
    int m_columns = 0;
    int m_row = 0;
    int m_column = 0;
    bool m_cellPending = false;
    bool m_joinPending = false;
    bool m_widthsSet = false;
};

}
