/*
 * Tests that reading RTF tables gives each table exactly its rows and each cell its own text. A
 * parameterised test crosses six table documents with three ways of supplying per-table row
 * counts: the plain `readRtf` path, an empty count list, and counts raised by 100. Each of these
 * goes through `readWithRowCount` to a `QTextDocument`. The test then walks the top-level tables,
 * checking their row counts and last-row text. A second test builds sixty rows of one to three
 * cells, some with extra paragraphs or a nested table, and checks every cell's text.
 */
#include "editor/rtf/RtfDocumentBuilder.h"
#include "editor/rtf/RtfReader.h"
#include "editor/rtf/RtfSource.h"
#include "editor/rtf/RtfTableRowCounter.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <gtest/gtest.h>

#include <tuple>

using namespace dayvell::rtf;

namespace {

// Each table is made with the rows counted before reading; where a count falls short rows are added in
// batches, and rows a count foresaw in excess are removed. Whatever the document holds after a table, and
// whatever the count, the table keeps exactly its own rows and the last row its text.
struct TableRowsCase {
    // Used as the first half of the generated test name.
    const char* name;
    QByteArray rtf;
    // Expected row count of each top-level table, in document order; nested tables are not listed.
    QList<int> rowsPerTable;
};

// Counted reads with `readRtf` alone; Missing hands the builder an empty count list; TooMany hands
// it every count raised by 100.
enum class RowCount { Counted, Missing, TooMany };

// Builds `rows` two-cell rows whose cells read "r<n>" and "last<n>". Only the final row ends with
// `lastCell`, so a case can leave the last row without its `\row`. For example, tableRows(2)
// yields r0/last0 ending in "\cell\row " and then r1/last1 ending in "\cell\row".
QByteArray tableRows(int rows, const char* lastCell = "\\cell\\row")
{
    QByteArray rtf;
    for (int row = 0; row < rows; ++row) {
        rtf += "\\trowd\\cellx1000\\cellx2000\\pard\\intbl r" + QByteArray::number(row) + "\\cell ";
        // The trailing space after "\row" ends the control word before the next "\trowd"; the
        // final row gets `lastCell` verbatim.
        rtf += "last" + QByteArray::number(row) + (row + 1 < rows ? QByteArray("\\cell\\row ") : QByteArray(lastCell));
    }
    return rtf;
}

// Only the two altered modes use `rows`; Counted returns before touching it and leaves any
// counting to `readRtf`.
void readWithRowCount(const QByteArray& rtf, RowCount count, QTextDocument& document)
{
    QList<int> rows = countTableRows(rtf);
    if (count == RowCount::Counted) {
        readRtf(rtf, document);
        return;
    }
    if (count == RowCount::Missing)
        rows.clear();
    // Missing leaves nothing to raise. TooMany turns {700, 900} into {800, 1000}, so the builder
    // must drop the 100 unused rows of each table.
    for (int& tableRows : rows)
        tableRows += 100;
    RtfTables tables;
    RtfDocumentBuilder builder(document, tables, rows);
    readRtfInto(rtf, tables, builder);
}

class RtfTableRows : public ::testing::TestWithParam<std::tuple<TableRowsCase, RowCount>> {};

// Joins the case name and the count mode, e.g. "two_tables_too_many". The `counts` array is
// indexed by the enum's value, so its order must follow `RowCount`.
std::string tableRowsCaseName(const ::testing::TestParamInfo<RtfTableRows::ParamType>& info)
{
    static const char* const counts[] = {"counted", "missing", "too_many"};
    return std::string(std::get<0>(info.param).name) + "_" + counts[int(std::get<1>(info.param))];
}

TEST_P(RtfTableRows, EveryTableKeepsExactlyItsRows)
{
    const auto& [tableCase, rowCount] = GetParam();
    QTextDocument document;
    readWithRowCount(tableCase.rtf, rowCount, document);
    QList<int> rows;
    // Only direct children of the root frame are visited, so any nested table would not be counted
    // here.
    for (auto it = document.rootFrame()->begin(); !it.atEnd(); ++it) {
        if (auto* table = qobject_cast<QTextTable*>(it.currentFrame())) {
            rows.append(table->rows());
            // Column 1 of the last row must read "last<rows-1>", e.g. "last2999" for the 3000-row
            // case. A table with rows appended past the real ones, or with its trailing rows lost,
            // fails this check.
            const int last = table->rows() - 1;
            EXPECT_EQ(table->cellAt(last, 1).firstCursorPosition().block().text(), QStringLiteral("last%1").arg(last));
        }
    }
    EXPECT_EQ(rows, tableCase.rowsPerTable);
    // With real counts, the counter itself must also agree with the expected row list.
    if (rowCount == RowCount::Counted)
        EXPECT_EQ(countTableRows(tableCase.rtf), tableCase.rowsPerTable);
}

// Six documents times three count modes make eighteen tests. "rows_outside_tables" has `\row`
// words after a plain paragraph, and "row_words_in_a_skipped_group" hides 4000 `\row` words in a
// `\*` group; neither may add rows. In "rows_ended_twice", two bare `\row` words follow three rows
// and one more row follows them, so six rows result and the last reads "last5".
INSTANTIATE_TEST_SUITE_P(
    Counts, RtfTableRows,
    ::testing::Combine(
        ::testing::Values(
            TableRowsCase{"long_table", "{\\rtf1 " + tableRows(3000) + "\\pard after\\par}", {3000}},
            TableRowsCase{
                "two_tables", "{\\rtf1 " + tableRows(700) + "\\pard between\\par " + tableRows(900) + "}", {700, 900}},
            TableRowsCase{"rows_outside_tables", "{\\rtf1 " + tableRows(40) + "\\pard x\\row y\\row z\\row}", {40}},
            TableRowsCase{"document_ends_in_a_cell", "{\\rtf1 " + tableRows(50, "\\cell") + "}", {50}},
            TableRowsCase{"row_words_in_a_skipped_group",
                          "{\\rtf1 " + tableRows(30) + "{\\*\\unknown " + QByteArray(4000, 'x').replace("x", "\\row ") +
                              "}}",
                          {30}},
            TableRowsCase{"rows_ended_twice",
                          "{\\rtf1 " + tableRows(3) + "\\row\\row \\pard\\intbl a\\cell last5\\cell\\row\\pard\\par}",
                          {6}}),
        ::testing::Values(RowCount::Counted, RowCount::Missing, RowCount::TooMany)),
    tableRowsCaseName);

// The reader moves from cell to cell by counting them: rows shorter than the table, cells of several
// paragraphs and tables inside cells must not put any text into the wrong cell, in any batch of rows.
TEST(RtfTableRowsOfEveryShape, EveryCellGetsItsOwnTextInRowsOfEveryShape)
{
    // Sixty rows in three columns; every row has a different shape from its neighbours.
    constexpr int rows = 60;
    // Cycles 1, 2, 3: row 0 has one cell, row 1 two, row 2 three, row 3 one again.
    auto cellsOfRow = [](int row) { return row % 3 + 1; };
    auto expectedText = [](int row, int cell) {
        QString text = QStringLiteral("r%1c%2").arg(row).arg(cell);
        // Cell 0 of every fifth row holds a second paragraph, which `textOf` below reports after a
        // '\n'.
        if (cell == 0 && row % 5 == 0)
            text += QStringLiteral("\nsecond");
        return text;
    };
    QByteArray rtf = "{\\rtf1 ";
    for (int row = 0; row < rows; ++row) {
        rtf += "\\trowd\\cellx1000\\cellx2000\\cellx3000 ";
        for (int cell = 0; cell < cellsOfRow(row); ++cell) {
            rtf += "\\pard\\intbl r" + QByteArray::number(row) + "c" + QByteArray::number(cell);
            if (cell == 0 && row % 5 == 0)
                rtf += "\\par second";
            // Cell 1 of rows with row % 7 == 1 gets a one-cell inner table at `\itap2`, then drops
            // back to `\itap1` so the outer cell ends normally.
            if (cell == 1 && row % 7 == 1)
                rtf += "\\par\\pard\\intbl\\itap2 in\\nestcell{\\*\\nesttableprops\\trowd\\cellx500\\nestrow}"
                       "\\pard\\intbl\\itap1 ";
            rtf += "\\cell ";
        }
        rtf += "\\row ";
    }
    rtf += "\\pard after\\par}";

    QTextDocument document;
    readRtf(rtf, document);
    // The outer table is the root frame's first child frame.
    QTextTable* table = qobject_cast<QTextTable*>(document.rootFrame()->childFrames().value(0));
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rows(), rows);
    // Three columns come from the widest rows; shorter rows leave their last cells empty.
    ASSERT_EQ(table->columns(), 3);
    // Selects from the cell's first to last cursor position and turns paragraph separators into
    // '\n', so multi-paragraph cells compare as one string.
    auto textOf = [](const QTextTableCell& cell) {
        QTextCursor cursor = cell.firstCursorPosition();
        cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
        return cursor.selectedText().replace(QChar::ParagraphSeparator, u'\n');
    };
    int nestedTables = 0;
    for (int row = 0; row < rows; ++row) {
        for (int cell = 0; cell < 3; ++cell) {
            const QTextTableCell tableCell = table->cellAt(row, cell);
            // Same condition as generation, plus the row must have a cell 1. Rows 1, 8, 22, 29, 43
            // and 50 qualify, while 15, 36 and 57 have one cell only; hence the six nested tables
            // expected below.
            const bool nested = cell == 1 && row % 7 == 1 && cellsOfRow(row) > 1;
            // Cells past a row's own count must be empty.
            const QString expected = cell < cellsOfRow(row) ? expectedText(row, cell) : QString();
            if (!nested) {
                EXPECT_EQ(textOf(tableCell), expected) << "row " << row << " cell " << cell;
                continue;
            }
            // A nested cell also holds the inner table, so only its first paragraph is compared,
            // e.g. "r1c1".
            EXPECT_EQ(tableCell.firstCursorPosition().block().text(), expected) << "row " << row;
            const auto* inner =
                qobject_cast<QTextTable*>(document.frameAt(tableCell.lastCursorPosition().position() - 2));
            ASSERT_NE(inner, nullptr) << "row " << row;
            EXPECT_EQ(textOf(inner->cellAt(0, 0)), QStringLiteral("in"));
            // The inner table must begin after the outer cell does, i.e. sit inside it rather than
            // before it.
            EXPECT_GT(inner->firstPosition(), tableCell.firstPosition());
            ++nestedTables;
        }
    }
    EXPECT_EQ(nestedTables, 6);
    // The last block is the empty one after "after\par"; the one before it must hold "after", so
    // the text following the table is not swallowed by it.
    EXPECT_EQ(document.lastBlock().previous().text(), QStringLiteral("after"));
}

}  // namespace
