#include "editor/rtf/RtfTableWriter.h"

#include "editor/rtf/RtfFormatWriter.h"
#include "editor/rtf/RtfOutput.h"
#include "editor/rtf/RtfUnits.h"

#include <QTextTable>

namespace dayvell::rtf {

namespace {

constexpr int kTableWidthTwips = 9360;  // 6.5 inches, a letter page inside one-inch margins

// A column's width in twips, or 0 when the table leaves it to the layout.
int givenWidth(const QTextLength& length)
{
    if (length.type() == QTextLength::FixedLength)
        return twips(length.rawValue());
    if (length.type() == QTextLength::PercentageLength)
        return static_cast<int>(kTableWidthTwips * length.rawValue() / 100);
    return 0;
}

}  // namespace

RtfTableWriter::RtfTableWriter(RtfOutput& out, RtfFormatWriter& formats, CellContentWriter writeCellContent)
    : out_(out), formats_(formats), writeCellContent_(std::move(writeCellContent))
{}

// A nested table's cells end with \\nestcell, and each of its rows with its definition and \\nestrow in
// \\nesttableprops, followed by a plain paragraph for readers without nested tables.
void RtfTableWriter::write(const QTextTable& table, int depth)
{
    const bool nested = depth > 1;
    for (int row = 0; row < table.rows(); ++row) {
        if (!nested)
            writeRowDefinition(table, row);
        for (int column = 0; column < table.columns(); ++column) {
            const QTextTableCell cell = table.cellAt(row, column);
            if (cell.row() != row || cell.column() != column) {
                formats_.paragraph(QTextBlockFormat(), depth);
                out_.controlWord(nested ? "nestcell" : "cell");
                continue;
            }
            writeCellContent_(cell, nested ? RtfBlockEnd::NestedCell : RtfBlockEnd::Cell);
        }
        if (nested) {
            out_.openGroup();
            out_.controlSymbol('*');
            out_.controlWord("nesttableprops");
            writeRowDefinition(table, row);
            out_.controlWord("nestrow");
            out_.closeGroup();
            out_.openGroup();
            out_.controlWord("nonesttables");
            out_.controlWord("par");
            out_.closeGroup();
        } else {
            out_.controlWord("row");
        }
        out_.newLine();
    }
}

// Merged cells are written as word processors read them: each column keeps its \\cellx, the first cell of
// a merge is marked \\clmgf (\\clvmgf in its top row) and the cells it covers \\clmrg (\\clvmrg below it).
// Columns of no given width share what the given ones leave of the page.
void RtfTableWriter::writeRowDefinition(const QTextTable& table, int row)
{
    out_.controlWord("trowd");
    out_.controlWord("trgaph", 108);
    const QList<QTextLength> constraints = table.format().columnWidthConstraints();
    const int columns = table.columns();
    int fixedTotal = 0;
    int variableColumns = 0;
    for (int column = 0; column < columns; ++column) {
        const QTextLength length = constraints.value(column);
        if (length.type() == QTextLength::VariableLength)
            ++variableColumns;
        else
            fixedTotal += givenWidth(length);
    }
    const int variableWidth =
        variableColumns > 0 ? qMax(kTableWidthTwips - fixedTotal, 720 * variableColumns) / variableColumns : 0;
    int boundary = 0;
    for (int column = 0; column < columns; ++column) {
        const QTextLength length = constraints.value(column);
        boundary += length.type() == QTextLength::VariableLength ? variableWidth : givenWidth(length);
        const QTextTableCell cell = table.cellAt(row, column);
        if (cell.rowSpan() > 1)
            out_.controlWord(cell.row() == row ? "clvmgf" : "clvmrg");
        if (cell.columnSpan() > 1)
            out_.controlWord(cell.column() == column ? "clmgf" : "clmrg");
        out_.controlWord("cellx", boundary);
    }
}

}  // namespace dayvell::rtf
