/*
 * Writes a QTextDocument's frames in order: each block as its paragraph format, its list
 * membership, then each fragment in a group of its own, ended by \par, \cell, \nestcell or nothing
 * as its caller chooses. Tables go to the table writer, which calls writeCellContent back for each
 * cell; tableDepth_ counts how deep, and tables a third level down are written as plain
 * paragraphs. switchLink keeps one HYPERLINK field open over consecutive fragments and is closed
 * at each block end. Each QTextList is added to the tables once and known by its number.
 */
#include "editor/rtf/RtfDocumentWriter.h"

#include "editor/rtf/RtfFormatProperties.h"
#include "editor/rtf/RtfListWriter.h"
#include "editor/rtf/RtfPictureWriter.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

namespace dayvell::rtf {

namespace {

QString fieldArgument(const QString& target)
{
    QString argument = target;
    // Backslashes are doubled before quotes are escaped, so the backslashes added for quotes are
    // not doubled again: a"b becomes a\"b.
    argument.replace(u'\\', QLatin1String("\\\\"));
    argument.replace(u'"', QLatin1String("\\\""));
    return argument;
}

}  // namespace

RtfDocumentWriter::RtfDocumentWriter(const QTextDocument& document, RtfWriterTables& tables, RtfOutput& out)
    : document_(document), tables_(tables), out_(out), formats_(out_, tables_, document),
      tableWriter_(out_, formats_, [this](const QTextTableCell& cell, RtfBlockEnd end) { writeCellContent(cell, end); })
{}

void RtfDocumentWriter::write()
{
    // The document's last block ends with nothing, left open.
    writeFrame(document_.rootFrame(), document_.lastBlock(), RtfBlockEnd::None);
}

void RtfDocumentWriter::writeKeptGroups()
{
    const QVariant kept = document_.rootFrame()->frameFormat().property(KeptGroupsProperty);
    for (const QByteArray& group : kept.value<QByteArrayList>()) {
        out_.group(group);
        out_.newLine();
    }
}

// Paragraphs end with \\par except the last one of the document or of a table cell. A table in a cell
// is written as a nested table; one nested deeper as the paragraphs of its cells.
void RtfDocumentWriter::writeFrame(const QTextFrame* frame, const QTextBlock& lastBlock, RtfBlockEnd lastEnd)
{
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        if (const QTextFrame* child = it.currentFrame()) {
            writeChildFrame(child, lastBlock, lastEnd);
            continue;
        }
        const QTextBlock block = it.currentBlock();
        // Only the frame's last block takes the ending it was given; every other block ends with
        // \par.
        writeBlock(block, block == lastBlock ? lastEnd : RtfBlockEnd::Paragraph);
    }
}

void RtfDocumentWriter::writeChildFrame(const QTextFrame* child, const QTextBlock& lastBlock, RtfBlockEnd lastEnd)
{
    const auto* table = qobject_cast<const QTextTable*>(child);
    // Depth 0 writes an outer table at depth 1, depth 1 a nested one at depth 2; at depth 2 the
    // table's blocks are written as plain frames.
    if (table && tableDepth_ < 2) {
        ++tableDepth_;
        tableWriter_.write(*table, tableDepth_);
        --tableDepth_;
    } else {
        writeFrame(child, lastBlock, lastEnd);
    }
}

void RtfDocumentWriter::writeCellContent(const QTextTableCell& cell, RtfBlockEnd end)
{
    // The cell's last block takes the cell's ending.
    const QTextBlock lastBlock = cell.lastCursorPosition().block();
    for (auto it = cell.begin(); !it.atEnd(); ++it) {
        if (const QTextFrame* child = it.currentFrame()) {
            writeChildFrame(child, lastBlock, end);
            continue;
        }
        const QTextBlock block = it.currentBlock();
        writeBlock(block, block == lastBlock ? end : RtfBlockEnd::Paragraph);
    }
}

void RtfDocumentWriter::writeBlock(const QTextBlock& block, RtfBlockEnd end)
{
    out_.newLine();
    formats_.paragraph(block.blockFormat(), tableDepth_);
    if (const QTextList* list = block.textList())
        writeListMembership(out_, listNumber(list), block);
    formats_.character(block.charFormat());
    writeListMarker(out_, block);
    for (auto it = block.begin(); !it.atEnd(); ++it)
        writeFragment(it.fragment());
    // A link is closed before the paragraph ends, so no field spans a \par.
    switchLink(QString());
    if (end == RtfBlockEnd::Paragraph)
        out_.controlWord("par");
    else if (end == RtfBlockEnd::Cell)
        out_.controlWord("cell");
    else if (end == RtfBlockEnd::NestedCell)
        out_.controlWord("nestcell");
}

void RtfDocumentWriter::writeFragment(const QTextFragment& fragment)
{
    const QTextCharFormat format = fragment.charFormat();
    switchLink(format.isAnchor() ? format.anchorHref() : QString());
    out_.openGroup();
    out_.controlWord("plain");
    formats_.character(format);
    if (format.isImageFormat()) {
        // Each character of an image fragment is one picture; hidden runs likewise repeat their
        // text per object character.
        for (qsizetype i = 0; i < fragment.length(); ++i)
            writePicture(out_, document_, format.toImageFormat());
    } else if (format.hasProperty(NoteRtfProperty)) {
        writeNote(format, fragment.text());
        // writeNote closes the fragment's group itself.
        return;
    } else if (format.objectType() == HiddenTextObject) {
        out_.controlWord("v");
        for (qsizetype i = 0; i < fragment.length(); ++i)
            out_.text(format.stringProperty(HiddenTextProperty));
    } else {
        out_.text(fragment.text());
    }
    out_.closeGroup();
}

// The mark numbers itself when read; a mark the document gave as text of its own is already written
// before the note. Text typed after the mark took its format and follows it as text.
void RtfDocumentWriter::writeNote(const QTextCharFormat& format, const QString& text)
{
    QString rest = text;
    if (format.objectType() == NoteObject) {
        // Drops the object character that stood for the note.
        rest.remove(0, 1);
    } else {
        const QString mark = format.stringProperty(NoteMarkProperty);
        if (rest.startsWith(mark))
            rest.remove(0, mark.size());
        out_.controlWord("chftn");
    }
    // Closes the group writeFragment opened, so the note's RTF stands on its own after it.
    out_.closeGroup();
    out_.group(format.property(NoteRtfProperty).toByteArray());
    if (rest.isEmpty())
        return;
    out_.openGroup();
    out_.controlWord("plain");
    formats_.character(format);
    out_.text(rest);
    out_.closeGroup();
}

int RtfDocumentWriter::listNumber(const QTextList* list)
{
    auto known = listNumbers_.find(list);
    // Known by pointer, so each QTextList is added to the tables once.
    if (known == listNumbers_.end())
        known = listNumbers_.insert(list, tables_.addList(list->format()));
    return known.value();
}

// Consecutive fragments with the same link target share one HYPERLINK field.
void RtfDocumentWriter::switchLink(const QString& target)
{
    if (target == openLink_)
        return;
    if (!openLink_.isEmpty()) {
        // The three closes match the groups left open: the field, \fldrslt and the result's inner
        // group.
        out_.closeGroup();
        out_.closeGroup();
        out_.closeGroup();
    }
    openLink_ = target;
    if (target.isEmpty())
        return;
    out_.openGroup();
    out_.controlWord("field");
    out_.openGroup();
    out_.controlSymbol('*');
    out_.controlWord("fldinst");
    out_.openGroup();
    out_.text(QStringLiteral("HYPERLINK \"") + fieldArgument(target) + u'"');
    out_.closeGroup();
    out_.closeGroup();
    out_.openGroup();
    out_.controlWord("fldrslt");
    out_.openGroup();
}

}  // namespace dayvell::rtf
