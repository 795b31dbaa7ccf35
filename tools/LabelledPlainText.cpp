/*
 * Turns an entry's RTF into plain text with list labels. Two cheap filters come first: a byte
 * search for the RTF list control words, then a parse that looks for any block belonging to a
 * list. If either finds none, the shared rtfToPlainText result is returned as it is. Otherwise the
 * document is walked frame by frame. appendFrame sends tables to appendTable, nested frames back
 * to itself, and blocks to lineOf, which adds the label. cellText runs appendFrame again for
 * frames inside a cell.
 */
#include "tools/LabelledPlainText.h"

#include "editor/ShownText.h"
#include "editor/rtf/RtfListWriter.h"
#include "editor/rtf/RtfPlainText.h"
#include "editor/rtf/RtfReader.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

namespace dayvell::tools {
namespace {

constexpr int kSpacesPerLevel = 4;

// Whether the RTF may hold list paragraphs; a false alarm only costs a document.
bool mayHoldLists(QByteArrayView rtf)
{
    return rtf.contains(QByteArrayView("\\ls")) || rtf.contains(QByteArrayView("\\pn"));
}

bool hasLists(const QTextDocument& document)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.textList())
            return true;
    }
    return false;
}

// A paragraph as the plain text has it: line breaks as '\n', pictures leaving nothing.
QString lineOf(const QTextBlock& block)
{
    QString text = editor::ShownText(block).text();
    // U+2028 is the separator Qt uses for a line break inside one paragraph.
    text.replace(QChar(0x2028), u'\n');
    text.remove(QChar::ObjectReplacementCharacter);
    if (block.textList()) {
        // The list format's indent less one, never below zero, gives the level. Indent 1 gives no
        // spaces; indent 3 gives 2 × 4 = 8 spaces before the label.
        const int level = qMax(0, block.textList()->format().indent() - 1);
        text.prepend(QString(level * kSpacesPerLevel, u' ') + rtf::listItemLabel(block) + u' ');
    }
    return text;
}

// Declared ahead because cellText and appendFrame call each other.
void appendFrame(const QTextFrame& frame, QStringList& lines);

// A cell's paragraphs one to a line, as the plain text has them.
QString cellText(const QTextTableCell& cell)
{
    QStringList lines;
    for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
        if (it.currentFrame())
            appendFrame(*it.currentFrame(), lines);
        else
            lines.append(lineOf(it.currentBlock()));
    }
    // A cell with several paragraphs keeps them as '\n'-separated lines inside its tab-separated
    // column.
    return lines.join(u'\n');
}

void appendTable(const QTextTable& table, QStringList& lines)
{
    for (int row = 0; row < table.rows(); ++row) {
        QStringList cells;
        for (int column = 0; column < table.columns(); ++column) {
            const QTextTableCell cell = table.cellAt(row, column);
            // cellAt returns a merged cell at every position it spans. Only its top-left position
            // adds it, so a spanned cell is written once, in its first row.
            if (cell.row() == row && cell.column() == column)
                cells.append(cellText(cell));
        }
        lines.append(cells.join(u'\t'));
    }
}

void appendFrame(const QTextFrame& frame, QStringList& lines)
{
    for (QTextFrame::iterator it = frame.begin(); !it.atEnd(); ++it) {
        if (const QTextFrame* child = it.currentFrame()) {
            if (const auto* table = qobject_cast<const QTextTable*>(child))
                appendTable(*table, lines);
            else
                appendFrame(*child, lines);
        } else {
            lines.append(lineOf(it.currentBlock()));
        }
    }
}

}  // namespace

QString labelledPlainText(QByteArrayView rtf)
{
    if (!mayHoldLists(rtf))
        return rtf::rtfToPlainText(rtf);
    QTextDocument document;
    rtf::readRtf(rtf, document);
    if (!hasLists(document))
        return rtf::rtfToPlainText(rtf);
    QStringList lines;
    appendFrame(*document.rootFrame(), lines);
    return lines.join(u'\n');
}

}  // namespace dayvell::tools
