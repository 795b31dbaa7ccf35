/*
 * Tests how RTF table rows become merged cells and how tables survive a write and re-read. Each
 * parameterised case wraps a table body in a fixed header and renders the one resulting table with
 * `layoutOf` as rows of cell texts with spans. It then compares that layout to the expected text,
 * writes the document, re-reads it and compares both documents through `describeDocument`. A
 * separate test reads a 63-cell row and a 65-cell row, checks where the surplus cells go, and
 * compares the paragraphs `anyParagraph` reports with the non-empty document blocks.
 */
#include "editor/rtf/RtfParagraphs.h"
#include "editor/rtf/RtfReader.h"
#include "editor/rtf/RtfWriter.h"
#include "rtf_document_description.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextTable>

#include <gtest/gtest.h>

using namespace dayvell::rtf;
using namespace dayvell::rtf::testing;

namespace {

// Only the frame's direct children are returned; tables nested in cells are not.
QList<QTextTable*> tablesIn(const QTextFrame* frame)
{
    QList<QTextTable*> tables;
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        if (auto* table = qobject_cast<QTextTable*>(it.currentFrame()))
            tables.append(table);
    }
    return tables;
}

// Selects the cell's whole content and writes paragraph breaks as '/', so a multi-paragraph cell
// stays on one line of a layout.
QString cellText(const QTextTableCell& cell)
{
    QTextCursor cursor = cell.firstCursorPosition();
    cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return cursor.selection().toPlainText().replace(u'\n', u'/');
}

// A table as rows of its cells' texts, each with its span when larger than one: "A 1x2 | C".
QString layoutOf(const QTextTable& table)
{
    // `cellAt` on a covered position returns the spanning cell, whose row or column differs, so
    // each merged cell appears once at its top-left. In "V 3x1 | X\nP\nQ", rows 1 and 2 list only
    // column 1 because column 0 belongs to V.
    QStringList rows;
    for (int row = 0; row < table.rows(); ++row) {
        QStringList cells;
        for (int column = 0; column < table.columns(); ++column) {
            const QTextTableCell cell = table.cellAt(row, column);
            if (cell.row() != row || cell.column() != column)
                continue;
            QString text = cellText(cell);
            if (cell.rowSpan() > 1 || cell.columnSpan() > 1)
                text += QStringLiteral(" %1x%2").arg(cell.rowSpan()).arg(cell.columnSpan());
            cells.append(text);
        }
        rows.append(cells.join(QStringLiteral(" | ")));
    }
    return rows.join(u'\n');
}

struct TableCase {
    // Turned into the test name with every non-alphanumeric character replaced by '_'.
    const char* name;
    const char* body;  // between the header and the closing brace
    const char* layout;  // of the one table the document must hold
};

// Lets gtest print a failing case by its name rather than as raw bytes.
void PrintTo(const TableCase& tableCase, std::ostream* out)
{
    *out << tableCase.name;
}

// Columns come from the union of all rows' `\cellx` edges. In "a later row dividing a column",
// edges 1500, 3000 and 6000 make three columns, so A and C, ending at 3000, span two. In the last
// case, edges 2000, 2500 and 4000 make three columns; b and d span 2000–4000 and e spans 0–2500,
// and none of the merge words joins cells across rows. In "text in a merged-away cell", the
// merged-away text follows the first cell's text after a space.
const TableCase tableCases[] = {
    {"cells merged across columns",
     "\\trowd\\clmgf\\cellx2000\\clmrg\\cellx4000\\cellx6000"
     "\\pard\\intbl AB\\cell\\pard\\intbl\\cell\\pard\\intbl C\\cell\\row"
     "\\trowd\\cellx2000\\cellx4000\\cellx6000\\pard\\intbl a\\cell b\\cell c\\cell\\row",
     "AB 1x2 | C\na | b | c"},
    {"cells merged down rows",
     "\\trowd\\clvmgf\\cellx2000\\cellx4000\\pard\\intbl V\\cell X\\cell\\row"
     "\\trowd\\clvmrg\\cellx2000\\cellx4000\\pard\\intbl\\cell P\\cell\\row"
     "\\trowd\\clvmrg\\cellx2000\\cellx4000\\pard\\intbl\\cell Q\\cell\\row",
     "V 3x1 | X\nP\nQ"},
    {"a cell merged across columns and down rows",
     "\\trowd\\clvmgf\\clmgf\\cellx2000\\clvmgf\\clmrg\\cellx4000\\cellx6000"
     "\\pard\\intbl Big\\cell\\cell C\\cell\\row"
     "\\trowd\\clvmrg\\clmgf\\cellx2000\\clvmrg\\clmrg\\cellx4000\\cellx6000"
     "\\pard\\intbl\\cell\\cell D\\cell\\row",
     "Big 2x2 | C\nD"},
    {"a wide cell whose boundaries take in two columns of the row above",
     "\\trowd\\cellx2000\\cellx4000\\cellx6000\\pard\\intbl A\\cell B\\cell C\\cell\\row"
     "\\trowd\\cellx4000\\cellx6000\\pard\\intbl Wide\\cell Z\\cell\\row",
     "A | B | C\nWide 1x2 | Z"},
    {"a later row dividing a column the rows above had whole",
     "\\trowd\\cellx3000\\cellx6000\\pard\\intbl A\\cell B\\cell\\row"
     "\\trowd\\cellx1500\\cellx3000\\cellx6000\\pard\\intbl x\\cell y\\cell z\\cell\\row"
     "\\trowd\\cellx3000\\cellx6000\\pard\\intbl C\\cell D\\cell\\row",
     "A 1x2 | B\nx | y | z\nC 1x2 | D"},
    {"a later row dividing a merged cell keeps the merge",
     "\\trowd\\clvmgf\\cellx3000\\cellx6000\\pard\\intbl V\\cell B\\cell\\row"
     "\\trowd\\clvmrg\\cellx3000\\cellx6000\\pard\\intbl\\cell D\\cell\\row"
     "\\trowd\\cellx1000\\cellx3000\\cellx6000\\pard\\intbl x\\cell y\\cell z\\cell\\row",
     "V 2x2 | B\nD\nx | y | z"},
    {"rows each in a group of their own stay one table",
     "{\\trowd\\cellx2000\\cellx4000\\pard\\intbl a\\cell b\\cell\\row}\n"
     "{\\trowd\\cellx2000\\cellx4000\\pard\\intbl c\\cell d\\cell\\row}\n"
     "{\\trowd\\cellx2000\\cellx4000\\pard\\intbl e\\cell f\\cell\\row}",
     "a | b\nc | d\ne | f"},
    {"text in a merged-away cell is kept in the merged cell",
     "\\trowd\\clmgf\\cellx2000\\clmrg\\cellx4000\\pard\\intbl first\\cell second\\cell\\row", "first second 1x2"},
    {"merge words without a cell to merge with are ignored",
     "\\trowd\\clmrg\\cellx2000\\clvmrg\\cellx4000\\pard\\intbl a\\cell b\\cell\\row"
     "\\trowd\\clvmgf\\cellx2000\\cellx4000\\pard\\intbl c\\cell d\\cell\\row"
     "\\trowd\\clvmrg\\cellx2500\\cellx4000\\pard\\intbl e\\cell f\\cell\\row",
     "a | b 1x2\nc | d 1x2\ne 1x2 | f"},
};

class RtfTableLayout : public ::testing::TestWithParam<TableCase> {};

TEST_P(RtfTableLayout, ReadsAsMergedCellsAndWritesBackTheSame)
{
    // A paragraph after the table ends the document with text outside it.
    const QByteArray rtf =
        QByteArray("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}") + GetParam().body + "\\pard after\\par}";
    QTextDocument document;
    readRtf(rtf, document);
    const QList<QTextTable*> tables = tablesIn(document.rootFrame());
    ASSERT_EQ(tables.size(), 1);
    EXPECT_EQ(layoutOf(*tables.first()).toStdString(), GetParam().layout);

    // On mismatch the written RTF is printed so the failing markup can be seen.
    const QByteArray written = writeRtf(document);
    QTextDocument reread;
    readRtf(written, reread);
    EXPECT_EQ(describeDocument(reread).toStdString(), describeDocument(document).toStdString()) << written.constData();
}

// gtest test names may hold only letters, digits and '_'. The cast to unsigned char keeps
// `std::isalnum` defined for bytes above 0x7f.
INSTANTIATE_TEST_SUITE_P(Tables, RtfTableLayout, ::testing::ValuesIn(tableCases), [](const auto& tableCase) {
    std::string name = tableCase.param.name;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name;
});

}  // namespace

namespace {

// A row of `cells` cells whose texts are c1, c2, …; RTF rows hold at most 63 cells.
QByteArray rowOf(int cells)
{
    // Cell edges lie 100 twips apart, so 65 cells end at 6500.
    QByteArray row = "\\trowd";
    for (int cell = 1; cell <= cells; ++cell)
        row += "\\cellx" + QByteArray::number(cell * 100);
    row += "\\pard\\intbl ";
    for (int cell = 1; cell <= cells; ++cell)
        row += "c" + QByteArray::number(cell) + "\\cell ";
    return row + "\\row\n";
}

// Every block of the document in order, including empty ones and those inside table cells.
QStringList documentParagraphs(const QTextDocument& document)
{
    QStringList paragraphs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        paragraphs.append(block.text());
    return paragraphs;
}

// The callback returns false for every paragraph and collects each one `anyParagraph` hands it.
QStringList searchedParagraphs(const QByteArray& rtf)
{
    QStringList paragraphs;
    anyParagraph(rtf, [&](QStringView paragraph) {
        paragraphs.append(paragraph.toString());
        return false;
    });
    return paragraphs;
}

// Cells past the 63rd join the last one after tabs; a row of exactly 63 cells keeps its last cell as
// written, also after writing it back (it gained a tab with every round trip before).
TEST(RtfTableRowWidth, CellsPastTheMostARowHoldsJoinItsLastCellAndAFullRowStaysAsWritten)
{
    // The 63-cell row comes first, so the table is 63 columns wide before the 65-cell row is read.
    const QByteArray rtf =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}" + rowOf(63) + rowOf(65) + "\\pard after\\par}";
    QTextDocument document;
    readRtf(rtf, document);
    const QList<QTextTable*> tables = tablesIn(document.rootFrame());
    ASSERT_EQ(tables.size(), 1);
    ASSERT_EQ(tables.first()->columns(), 63);
    EXPECT_EQ(cellText(tables.first()->cellAt(0, 62)).toStdString(), "c63");
    // The surplus c64 and c65 follow c63 in column 62, each after a tab.
    EXPECT_EQ(cellText(tables.first()->cellAt(1, 62)).toStdString(), "c63\tc64\tc65");
    // The regular expression "." drops empty blocks, so only paragraphs with text are compared
    // with those the search finds.
    EXPECT_EQ(searchedParagraphs(rtf).join(u'|').toStdString(),
              documentParagraphs(document).filter(QRegularExpression(".")).join(u'|').toStdString());

    QTextDocument reread;
    readRtf(writeRtf(document), reread);
    EXPECT_EQ(describeDocument(reread).toStdString(), describeDocument(document).toStdString());
}

}  // namespace
