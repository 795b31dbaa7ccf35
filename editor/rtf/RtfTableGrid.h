#pragma once

#include "editor/rtf/RtfTables.h"

#include <QList>

#include <functional>
#include <vector>

namespace dayvell::rtf {

// The columns of a table being read and where each row's cells sit in them. The columns are the cell
// boundaries of all rows together: a cell whose boundaries take in several columns spans them, as word
// processors write a wide cell. Cells merged by \\clmgf/\\clmrg span the columns of the cells merged into
// them, and \\clvmgf/\\clvmrg cells the rows below. The spans are collected while rows are read and
// merged when the table is whole, as each merge makes the table rebuild its grid of cells.
class RtfTableGrid {
public:
    struct Merge {
        int row = 0;
        int column = 0;
        int rows = 1;
        int columns = 1;

        bool operator==(const Merge&) const = default;
    };

    // Called with the column a row's boundary splits; the table must put a new column after it.
    using ColumnSplit = std::function<void(int column)>;

    // Starts a table with the row definition in force; returns the number of columns it starts with.
    int start(const QList<RtfCellDefinition>& definition);
    int columns() const { return columns_; }
    // The table has grown to at least this many columns for cells past every definition.
    void ensureColumns(int columns);
    // The right boundary of every column in twips, or an empty list when they are not known.
    const QList<int>& boundaries() const { return boundaries_; }

    // Places the cells of the row about to be read by its definition; `definedAhead` says whether that
    // definition is the row's own (otherwise the cells go one to a column). Boundaries the columns do
    // not have yet add columns, splitting one when they fall inside it.
    void startRow(const QList<RtfCellDefinition>& definition, bool definedAhead, const ColumnSplit& split);
    // The column of the row's cell with the given index; past the row's definition, the columns after it.
    int columnOfCell(int cell) const;
    // Ends the row after `cells` cells; the merge words come from the definition in force at its end.
    void finishRow(int cells, const QList<RtfCellDefinition>& definition);

    // The cells to merge in the first `rows` rows, each a rectangle of whole cells.
    QList<Merge> merges(int rows) const;

private:
    struct PlacedCell {
        int column = 0;
        int span = 1;
        RtfCellMerge vertical = RtfCellMerge::None;
        bool mergedAbove = false;  // taken into the merge of a cell above it
    };

    int columnEndingAt(int boundary, const ColumnSplit& split);

    int columns_ = 0;
    QList<int> boundaries_;
    QList<int> rowColumns_;  // the current row: first column of each defined cell
    QList<int> rowSpans_;
    std::vector<std::vector<PlacedCell>> rows_;
};

}  // namespace dayvell::rtf
