/*
 * Builds the tables the reader fills: a solid border of width 1, no cell spacing, three pixels of
 * padding, and fixed column widths taken from a row's cell boundaries.
 */
#include "editor/rtf/RtfTextTable.h"

#include "editor/rtf/RtfTextFormats.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

namespace dayvell::rtf {

namespace {

QTextTableFormat tableFormat()
{
    QTextTableFormat format;
    format.setBorder(1);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setCellSpacing(0);
    format.setCellPadding(3);
    return format;
}

}  // namespace

QTextTable* insertTextTable(QTextCursor& cursor, int rows, int columns)
{
    const int position = cursor.position();
    // A block of length 1 holds only its separator, so it is empty. When the character before it
    // is a paragraph separator, that separator is deleted so the table takes the place of the
    // break.
    if (cursor.block().length() == 1 && position > 0 &&
        cursor.document()->characterAt(position - 1) == QChar(QChar::ParagraphSeparator))
        cursor.deletePreviousChar();
    return cursor.insertTable(rows, columns, tableFormat());
}

void setColumnWidths(QTextTable& table, const QList<int>& boundaries)
{
    QList<QTextLength> widths;
    int left = 0;
    for (const int boundary : boundaries) {
        // Each width runs from the previous boundary to this one. Boundaries 1440 and 4320 give
        // 1440 and 2880 twips, and a boundary not past the previous one gives 0.
        widths.append(QTextLength(QTextLength::FixedLength, pixels(qMax(boundary - left, 0))));
        left = boundary;
    }
    QTextTableFormat format = table.format();
    format.setColumnWidthConstraints(widths);
    table.setFormat(format);
}

}  // namespace dayvell::rtf
