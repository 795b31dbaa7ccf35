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
    RtfNestedTableBuilder(QTextCursor& cursor, const RtfTables& tables) : cursor_(cursor), tables_(tables) {}

    bool isOpen() const { return table_ != nullptr; }
    // Opens the table at the cursor, or moves the cursor to the cell the next content goes to.
    void enter();
    // Ends the cell the cursor is in; past the cells a row can have, the content goes on after a tab.
    void endCell();
    void endRow();
    // Puts the cursor after the table.
    void close();

private:
    void applyColumnWidths();

    QTextCursor& cursor_;
    const RtfTables& tables_;
    QTextTable* table_ = nullptr;
    int rows_ = 0;
    int columns_ = 0;
    int row_ = 0;
    int column_ = 0;
    bool cellPending_ = false;
    bool joinPending_ = false;
    bool widthsSet_ = false;
};

}  // namespace dayvell::rtf
