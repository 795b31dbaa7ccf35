#pragma once

#include <functional>

class QTextTable;
class QTextTableCell;

namespace dayvell::rtf {

class RtfFormatWriter;
class RtfOutput;

// How a paragraph ends: \\par, the end of a cell, of a nested table's cell, or nothing (the last
// paragraph of the document).
enum class RtfBlockEnd { None, Paragraph, Cell, NestedCell };

// Writes a table row by row: each row's definition with the cells' boundaries and merges, then its cells.
// A table inside a cell is written as a nested table.
class RtfTableWriter {
public:
    // Writes the paragraphs and tables of a cell, its last paragraph ended by `end`.
    using CellContentWriter = std::function<void(const QTextTableCell& cell, RtfBlockEnd end)>;

    RtfTableWriter(RtfOutput& out, RtfFormatWriter& formats, CellContentWriter writeCellContent);

    // `depth` is 1 for a table in the document's text, 2 for one inside a cell.
    void write(const QTextTable& table, int depth);

private:
    void writeRowDefinition(const QTextTable& table, int row);

    RtfOutput& out_;
    RtfFormatWriter& formats_;
    CellContentWriter writeCellContent_;
};

}  // namespace dayvell::rtf
