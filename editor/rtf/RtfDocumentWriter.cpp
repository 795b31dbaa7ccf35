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
    argument.replace(u'\\', QLatin1String("\\\\"));
    argument.replace(u'"', QLatin1String("\\\""));
    return argument;
}

}

RtfDocumentWriter::RtfDocumentWriter(const QTextDocument& document, RtfWriterTables& tables, RtfOutput& out)
    : m_document(document),
      m_tables(tables),
      m_out(out),
      m_formats(m_out, m_tables, document),
      m_tableWriter(m_out, m_formats,
                    [this](const QTextTableCell& cell, RtfBlockEnd end) { writeCellContent(cell, end); })
{
}

void RtfDocumentWriter::write()
{
    writeFrame(m_document.rootFrame(), m_document.lastBlock(), RtfBlockEnd::None);
}

void RtfDocumentWriter::writeKeptGroups()
{
    const QVariant kept = m_document.rootFrame()->frameFormat().property(KeptGroupsProperty);
    for (const QByteArray& group : kept.value<QByteArrayList>()) {
        m_out.group(group);
        m_out.newLine();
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
        writeBlock(block, block == lastBlock ? lastEnd : RtfBlockEnd::Paragraph);
    }
}

void RtfDocumentWriter::writeChildFrame(const QTextFrame* child, const QTextBlock& lastBlock, RtfBlockEnd lastEnd)
{
    const auto* table = qobject_cast<const QTextTable*>(child);
    if (table && m_tableDepth < 2) {
        ++m_tableDepth;
        m_tableWriter.write(*table, m_tableDepth);
        --m_tableDepth;
    } else {
        writeFrame(child, lastBlock, lastEnd);
    }
}

void RtfDocumentWriter::writeCellContent(const QTextTableCell& cell, RtfBlockEnd end)
{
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
    m_out.newLine();
    m_formats.paragraph(block.blockFormat(), m_tableDepth);
    if (const QTextList* list = block.textList())
        writeListMembership(m_out, listNumber(list), block);
    m_formats.character(block.charFormat());
    writeListMarker(m_out, block);
    for (auto it = block.begin(); !it.atEnd(); ++it)
        writeFragment(it.fragment());
    switchLink(QString());
    if (end == RtfBlockEnd::Paragraph)
        m_out.controlWord("par");
    else if (end == RtfBlockEnd::Cell)
        m_out.controlWord("cell");
    else if (end == RtfBlockEnd::NestedCell)
        m_out.controlWord("nestcell");
}

void RtfDocumentWriter::writeFragment(const QTextFragment& fragment)
{
    const QTextCharFormat format = fragment.charFormat();
    switchLink(format.isAnchor() ? format.anchorHref() : QString());
    m_out.openGroup();
    m_out.controlWord("plain");
    m_formats.character(format);
    if (format.isImageFormat()) {
        for (qsizetype i = 0; i < fragment.length(); ++i)
            writePicture(m_out, m_document, format.toImageFormat());
    } else if (format.hasProperty(NoteRtfProperty)) {
        writeNote(format, fragment.text());
        return;
    } else if (format.objectType() == HiddenTextObject) {
        m_out.controlWord("v");
        for (qsizetype i = 0; i < fragment.length(); ++i)
            m_out.text(format.stringProperty(HiddenTextProperty));
    } else {
        m_out.text(fragment.text());
    }
    m_out.closeGroup();
}

// The mark numbers itself when read; a mark the document gave as text of its own is already written
// before the note. Text typed after the mark took its format and follows it as text.
void RtfDocumentWriter::writeNote(const QTextCharFormat& format, const QString& text)
{
    QString rest = text;
    if (format.objectType() == NoteObject) {
        rest.remove(0, 1);
    } else {
        const QString mark = format.stringProperty(NoteMarkProperty);
        if (rest.startsWith(mark))
            rest.remove(0, mark.size());
        m_out.controlWord("chftn");
    }
    m_out.closeGroup();
    m_out.group(format.property(NoteRtfProperty).toByteArray());
    if (rest.isEmpty())
        return;
    m_out.openGroup();
    m_out.controlWord("plain");
    m_formats.character(format);
    m_out.text(rest);
    m_out.closeGroup();
}

int RtfDocumentWriter::listNumber(const QTextList* list)
{
    auto known = m_listNumbers.find(list);
    if (known == m_listNumbers.end())
        known = m_listNumbers.insert(list, m_tables.addList(list->format()));
    return known.value();
}

// Consecutive fragments with the same link target share one HYPERLINK field.
void RtfDocumentWriter::switchLink(const QString& target)
{
    if (target == m_openLink)
        return;
    if (!m_openLink.isEmpty()) {
        m_out.closeGroup();
        m_out.closeGroup();
        m_out.closeGroup();
    }
    m_openLink = target;
    if (target.isEmpty())
        return;
    m_out.openGroup();
    m_out.controlWord("field");
    m_out.openGroup();
    m_out.controlSymbol('*');
    m_out.controlWord("fldinst");
    m_out.openGroup();
    m_out.text(QStringLiteral("HYPERLINK \"") + fieldArgument(target) + u'"');
    m_out.closeGroup();
    m_out.closeGroup();
    m_out.openGroup();
    m_out.controlWord("fldrslt");
    m_out.openGroup();
}

}
