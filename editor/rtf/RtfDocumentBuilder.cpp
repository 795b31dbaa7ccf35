#include "editor/rtf/RtfDocumentBuilder.h"

#include "editor/rtf/RtfFormatProperties.h"
#include "editor/rtf/RtfPictureDecoder.h"
#include "editor/rtf/RtfTextFormats.h"

#include <QCryptographicHash>
#include <QImage>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextImageFormat>
#include <QTextList>
#include <QUrl>

namespace dayvell::rtf {

RtfDocumentBuilder::RtfDocumentBuilder(QTextDocument& document, const RtfTables& tables,
                                       const QList<int>& rowsOfTables)
    : m_document(document), m_tables(tables), m_table(m_cursor, tables, rowsOfTables)
{
    m_document.clear();
    m_cursor = QTextCursor(&m_document);
}

void RtfDocumentBuilder::text(QStringView text, const RtfCharacterState& character,
                              const RtfParagraphState& paragraph)
{
    enterTableMode(paragraph.inTable, paragraph.inNestedTable);
    m_cursor.insertText(text.toString(), charFormat(character));
}

void RtfDocumentBuilder::hiddenText(QStringView text, const RtfCharacterState& character,
                                    const RtfParagraphState& paragraph)
{
    enterTableMode(paragraph.inTable, paragraph.inNestedTable);
    QTextCharFormat format = charFormat(character);
    format.setObjectType(HiddenTextObject);
    // Hidden runs side by side that look the same are one run, as they are written back.
    if (m_cursor.position() > m_cursor.block().position()) {
        QTextCharFormat before = m_cursor.charFormat();
        const QString textBefore = before.stringProperty(HiddenTextProperty);
        before.clearProperty(HiddenTextProperty);
        if (before.objectType() == HiddenTextObject && before == format) {
            format.setProperty(HiddenTextProperty, textBefore + text.toString());
            QTextCursor object = m_cursor;
            object.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
            object.setCharFormat(format);
            return;
        }
    }
    format.setProperty(HiddenTextProperty, text.toString());
    m_cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
}

void RtfDocumentBuilder::note(QStringView mark, QByteArrayView rtf, const RtfCharacterState& character,
                              const RtfParagraphState& paragraph)
{
    enterTableMode(paragraph.inTable, paragraph.inNestedTable);
    QTextCharFormat format = charFormat(character);
    format.setProperty(NoteRtfProperty, rtf.toByteArray());
    format.setProperty(NoteNumberProperty, ++m_notes);
    format.setProperty(NoteMarkProperty, mark.toString());
    if (mark.isEmpty()) {
        format.setObjectType(NoteObject);
        m_cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
    } else {
        m_cursor.insertText(mark.toString(), format);
    }
}

void RtfDocumentBuilder::picture(const RtfPicture& picture, const RtfCharacterState& character,
                                 const RtfParagraphState& paragraph)
{
    const QImage image = RtfPictureDecoder::decode(picture);
    if (image.isNull())
        return;
    enterTableMode(paragraph.inTable, paragraph.inNestedTable);

    const QByteArray digest = QCryptographicHash::hash(picture.data, QCryptographicHash::Sha1).toHex();
    const QUrl name(QStringLiteral("rtf-image:") + QString::fromLatin1(digest));
    m_document.addResource(QTextDocument::ImageResource, name, image);

    QTextImageFormat imageFormat;
    imageFormat.merge(charFormat(character));
    imageFormat.setName(name.toString());
    const double width = picture.goalWidthTwips > 0 ? pixels(picture.goalWidthTwips) : image.width();
    const double height = picture.goalHeightTwips > 0 ? pixels(picture.goalHeightTwips) : image.height();
    imageFormat.setWidth(width * picture.scaleXPercent / 100.0);
    imageFormat.setHeight(height * picture.scaleYPercent / 100.0);
    m_cursor.insertImage(imageFormat);
}

void RtfDocumentBuilder::paragraphEnd(const RtfCharacterState& character, const RtfParagraphState& paragraph)
{
    enterTableMode(paragraph.inTable, paragraph.inNestedTable);
    finishBlock(character, paragraph);
    m_cursor.insertBlock();
}

// A page break at the start of a paragraph breaks before it; inside a paragraph it ends the paragraph
// and breaks before the next.
void RtfDocumentBuilder::pageBreak(const RtfCharacterState& character, const RtfParagraphState& paragraph)
{
    if (paragraph.inTable)
        return;
    enterTableMode(false);
    if (m_cursor.block().length() > 1)
        paragraphEnd(character, paragraph);
    m_pageBreakBeforeBlock = true;
}

void RtfDocumentBuilder::cellEnd(const RtfCharacterState& character, const RtfParagraphState& paragraph)
{
    RtfParagraphState inCell = paragraph;
    inCell.inTable = true;
    enterTableMode(true);
    finishBlock(character, inCell);
    m_table.endCell();
}

void RtfDocumentBuilder::nestedCellEnd(const RtfCharacterState& character, const RtfParagraphState& paragraph)
{
    RtfParagraphState inCell = paragraph;
    inCell.inTable = true;
    inCell.inNestedTable = true;
    enterTableMode(true, true);
    finishBlock(character, inCell);
    m_nested.endCell();
}

void RtfDocumentBuilder::nestedRowEnd()
{
    m_nested.endRow();
}

void RtfDocumentBuilder::rowEnd()
{
    m_table.endRow();
}

void RtfDocumentBuilder::documentEnd(const RtfCharacterState& character, const RtfParagraphState& paragraph)
{
    if (m_nested.isOpen())
        m_nested.close();
    if (!m_keptGroups.isEmpty()) {
        QTextFrameFormat format = m_document.rootFrame()->frameFormat();
        format.setProperty(KeptGroupsProperty, QVariant::fromValue(m_keptGroups));
        m_document.rootFrame()->setFrameFormat(format);
    }
    if (m_table.isOpen() && (!paragraph.inTable || m_table.cellPending()))
        m_table.close();
    else if (m_table.isOpen())
        m_table.complete();
    finishBlock(character, paragraph);
}

// Runs and paragraph ends take turns with a few formats, such as a table's bold cell and its plain ones.
const QTextCharFormat& RtfDocumentBuilder::charFormat(const RtfCharacterState& character)
{
    if (m_tables.fontsAndColoursChanged() != m_charFormatsMadeAt) {
        m_charFormatsKept = 0;
        m_charFormatsMadeAt = m_tables.fontsAndColoursChanged();
    }
    for (std::size_t i = 0; i < m_charFormatsKept; ++i) {
        if (m_charFormats[i].character == character)
            return m_charFormats[i].format;
    }
    CachedCharFormat& cached = m_charFormatsKept < m_charFormats.size() ? m_charFormats[m_charFormatsKept++]
                                                                       : m_charFormats[m_nextCharFormatReplaced++ % m_charFormats.size()];
    cached.character = character;
    cached.format = textCharFormat(character, m_tables);
    return cached.format;
}

// Paragraphs in a row, and the cells of a table above all, mostly share one formatting.
const QTextBlockFormat& RtfDocumentBuilder::blockFormat(const RtfParagraphState& paragraph)
{
    if (!m_hasCachedBlockFormat || paragraph != m_cachedParagraph
        || m_pageBreakBeforeBlock != m_cachedPageBreakBeforeBlock) {
        m_cachedBlockFormat = textBlockFormat(paragraph, m_pageBreakBeforeBlock);
        m_cachedParagraph = paragraph;
        m_cachedPageBreakBeforeBlock = m_pageBreakBeforeBlock;
        m_hasCachedBlockFormat = true;
    }
    return m_cachedBlockFormat;
}

// Setting a format costs a look-up in the document's format collection; most blocks already have it.
void RtfDocumentBuilder::finishBlock(const RtfCharacterState& character, const RtfParagraphState& paragraph)
{
    int list = 0;
    int level = 0;
    const RtfListLevel* listLevel = listLevelOf(paragraph, list, level);
    QTextBlockFormat format = blockFormat(paragraph);
    if (listLevel) {
        // The list's indent takes the place of the indents word processors give list items.
        format.clearProperty(QTextFormat::BlockLeftMargin);
        format.clearProperty(QTextFormat::TextIndent);
    }
    if (m_cursor.blockFormat() != format)
        m_cursor.setBlockFormat(format);
    const QTextCharFormat& charFormatOfBlock = charFormat(character);
    if (m_cursor.blockCharFormat() != charFormatOfBlock)
        m_cursor.setBlockCharFormat(charFormatOfBlock);
    if (listLevel)
        addToList(*listLevel, list, level);
    m_pageBreakBeforeBlock = false;
}

const RtfListLevel* RtfDocumentBuilder::listLevelOf(const RtfParagraphState& paragraph, int& list, int& level) const
{
    const RtfListLevel* listLevel = nullptr;
    if (paragraph.listOverride > 0) {
        list = paragraph.listOverride;
        level = paragraph.listLevel;
        listLevel = m_tables.listLevel(list, level);
    } else {
        list = 0;
        level = paragraph.paragraphListLevel;
        listLevel = &paragraph.paragraphList;
    }
    return listLevel && listLevel->numbering != RtfNumbering::None ? listLevel : nullptr;
}

// Items of one list and level share a QTextList, so that they number on; an item of a higher level ends
// the lists of the levels below it, which number afresh after it.
void RtfDocumentBuilder::addToList(const RtfListLevel& listLevel, int list, int level)
{
    for (auto it = m_lists.upper_bound({list, level}); it != m_lists.end() && it->first.first == list;)
        it = m_lists.erase(it);
    const QTextListFormat format = textListFormat(listLevel, level);
    QTextList*& textList = m_lists[{list, level}];
    if (textList && textList->format() == format)
        textList->add(m_cursor.block());
    else
        textList = m_cursor.createList(format);
}

// A table in a cell ends with its cell: the cursor leaves the cell only from its end.
void RtfDocumentBuilder::enterTableMode(bool inTable, bool nested)
{
    if (m_nested.isOpen() && !(inTable && nested && !m_table.cellPending()))
        m_nested.close();
    if (inTable && !m_table.isOpen()) {
        m_table.open();
        m_pageBreakBeforeBlock = false;
    } else if (inTable) {
        m_table.enterPendingCell();
    } else if (m_table.isOpen()) {
        m_table.close();
    }
    if (inTable && nested)
        m_nested.enter();
}

}
