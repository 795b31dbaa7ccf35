/*
 * Turns the interpreter's sink calls into a QTextDocument through one cursor shared with the two
 * table builders. Every content call first runs enterTableMode, which opens, enters or closes the
 * outer and the nested table so that the content lands in or out of a cell. paragraphEnd, cellEnd
 * and documentEnd then give the current block its paragraph and character formats and its list
 * through finishBlock. Character formats are cached in four slots that are dropped whenever the
 * tables' fonts or colours change, and the block format in one slot. Hidden text and notes become
 * characters whose properties carry their text or RTF for the writer to give back.
 */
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

RtfDocumentBuilder::RtfDocumentBuilder(QTextDocument& document, const RtfTables& tables, const QList<int>& rowsOfTables)
    : document_(document), tables_(tables), table_(cursor_, tables, rowsOfTables)
{
    document_.clear();
    // Made after clear so that it points into the emptied document; table_ and nested_ were given
    // this member, so they move the same cursor.
    cursor_ = QTextCursor(&document_);
}

void RtfDocumentBuilder::text(QStringView text, const RtfCharacterState& character, const RtfParagraphState& paragraph)
{
    enterTableMode(paragraph.inTable, paragraph.inNestedTable);
    cursor_.insertText(text.toString(), charFormat(character));
}

void RtfDocumentBuilder::hiddenText(QStringView text, const RtfCharacterState& character,
                                    const RtfParagraphState& paragraph)
{
    enterTableMode(paragraph.inTable, paragraph.inNestedTable);
    QTextCharFormat format = charFormat(character);
    // One object replacement character stands for the whole hidden run, its text held in
    // HiddenTextProperty.
    format.setObjectType(HiddenTextObject);
    // Hidden runs side by side that look the same are one run, as they are written back.
    if (cursor_.position() > cursor_.block().position()) {
        QTextCharFormat before = cursor_.charFormat();
        const QString textBefore = before.stringProperty(HiddenTextProperty);
        // The text property differs from run to run, so it is taken out before the formats are
        // compared.
        before.clearProperty(HiddenTextProperty);
        if (before.objectType() == HiddenTextObject && before == format) {
            format.setProperty(HiddenTextProperty, textBefore + text.toString());
            QTextCursor object = cursor_;
            // Selects the object character just before the cursor and gives it the joined text:
            // hidden "ab" then hidden "cd" of the same look leave one character holding "abcd".
            object.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
            object.setCharFormat(format);
            return;
        }
    }
    format.setProperty(HiddenTextProperty, text.toString());
    cursor_.insertText(QString(QChar::ObjectReplacementCharacter), format);
}

void RtfDocumentBuilder::note(QStringView mark, QByteArrayView rtf, const RtfCharacterState& character,
                              const RtfParagraphState& paragraph)
{
    enterTableMode(paragraph.inTable, paragraph.inNestedTable);
    QTextCharFormat format = charFormat(character);
    format.setProperty(NoteRtfProperty, rtf.toByteArray());
    // Notes are numbered from 1 in the order they are read.
    format.setProperty(NoteNumberProperty, ++notes_);
    format.setProperty(NoteMarkProperty, mark.toString());
    // With no mark, an object character of its own type holds the note; otherwise the mark's text
    // carries the note's properties.
    if (mark.isEmpty()) {
        format.setObjectType(NoteObject);
        cursor_.insertText(QString(QChar::ObjectReplacementCharacter), format);
    } else {
        cursor_.insertText(mark.toString(), format);
    }
}

void RtfDocumentBuilder::picture(const RtfPicture& picture, const RtfCharacterState& character,
                                 const RtfParagraphState& paragraph)
{
    // Decoded before table mode is entered, so a picture that cannot be decoded leaves nothing
    // behind, not even a table.
    const QImage image = RtfPictureDecoder::decode(picture);
    if (image.isNull())
        return;
    enterTableMode(paragraph.inTable, paragraph.inNestedTable);

    // Naming the resource by the hash of its data lets pictures with the same bytes share one
    // resource.
    const QByteArray digest = QCryptographicHash::hash(picture.data, QCryptographicHash::Sha1).toHex();
    const QUrl name(QStringLiteral("rtf-image:") + QString::fromLatin1(digest));
    document_.addResource(QTextDocument::ImageResource, name, image);

    QTextImageFormat imageFormat;
    imageFormat.merge(charFormat(character));
    imageFormat.setName(name.toString());
    // The goal size in twips wins over the image's own pixel size; goal width 1440 at scale 50
    // gives half of pixels(1440).
    const double width = picture.goalWidthTwips > 0 ? pixels(picture.goalWidthTwips) : image.width();
    const double height = picture.goalHeightTwips > 0 ? pixels(picture.goalHeightTwips) : image.height();
    imageFormat.setWidth(width * picture.scaleXPercent / 100.0);
    imageFormat.setHeight(height * picture.scaleYPercent / 100.0);
    cursor_.insertImage(imageFormat);
}

void RtfDocumentBuilder::paragraphEnd(const RtfCharacterState& character, const RtfParagraphState& paragraph)
{
    enterTableMode(paragraph.inTable, paragraph.inNestedTable);
    // The ending block gets its formats before insertBlock starts the next one.
    finishBlock(character, paragraph);
    cursor_.insertBlock();
}

// A page break at the start of a paragraph breaks before it; inside a paragraph it ends the paragraph
// and breaks before the next.
void RtfDocumentBuilder::pageBreak(const RtfCharacterState& character, const RtfParagraphState& paragraph)
{
    if (paragraph.inTable)
        return;
    // Closes a table that is still open before the break is taken.
    enterTableMode(false);
    // A block's length counts its separator, so more than 1 means the paragraph has text and must
    // end first.
    if (cursor_.block().length() > 1)
        paragraphEnd(character, paragraph);
    // Read by the next finishBlock through blockFormat, which also clears it, so the break goes
    // before that one paragraph only.
    pageBreakBeforeBlock_ = true;
}

void RtfDocumentBuilder::cellEnd(const RtfCharacterState& character, const RtfParagraphState& paragraph)
{
    // The copy makes the block format a cell's whatever the paragraph state says.
    RtfParagraphState inCell = paragraph;
    inCell.inTable = true;
    enterTableMode(true);
    finishBlock(character, inCell);
    table_.endCell();
}

void RtfDocumentBuilder::nestedCellEnd(const RtfCharacterState& character, const RtfParagraphState& paragraph)
{
    RtfParagraphState inCell = paragraph;
    inCell.inTable = true;
    inCell.inNestedTable = true;
    enterTableMode(true, true);
    finishBlock(character, inCell);
    nested_.endCell();
}

void RtfDocumentBuilder::nestedRowEnd()
{
    nested_.endRow();
}

void RtfDocumentBuilder::rowEnd()
{
    table_.endRow();
}

void RtfDocumentBuilder::documentEnd(const RtfCharacterState& character, const RtfParagraphState& paragraph)
{
    // The nested table is closed before the outer one around it.
    if (nested_.isOpen())
        nested_.close();
    // The kept groups ride on the root frame's format, where writeKeptGroups reads them.
    if (!keptGroups_.isEmpty()) {
        QTextFrameFormat format = document_.rootFrame()->frameFormat();
        format.setProperty(KeptGroupsProperty, QVariant::fromValue(keptGroups_));
        document_.rootFrame()->setFrameFormat(format);
    }
    // A table still open is closed when the last paragraph lies outside it or a cell is pending;
    // otherwise it is completed.
    if (table_.isOpen() && (!paragraph.inTable || table_.cellPending()))
        table_.close();
    else if (table_.isOpen())
        table_.complete();
    // The last block gets its formats without insertBlock, so no empty paragraph follows it.
    finishBlock(character, paragraph);
}

// Runs and paragraph ends take turns with a few formats, such as a table's bold cell and its plain ones.
const QTextCharFormat& RtfDocumentBuilder::charFormat(const RtfCharacterState& character)
{
    // A format depends on the font and colour tables, so any change to them drops every cached
    // format.
    if (tables_.fontsAndColoursChanged() != charFormatsMadeAt_) {
        charFormatsKept_ = 0;
        charFormatsMadeAt_ = tables_.fontsAndColoursChanged();
    }
    for (std::size_t i = 0; i < charFormatsKept_; ++i) {
        if (charFormats_[i].character == character)
            return charFormats_[i].format;
    }
    // Empty slots fill first, then they are replaced in turn: after four states a fifth replaces
    // slot 0, a sixth slot 1. A returned reference holds only until a later call refills its slot.
    CachedCharFormat& cached = charFormatsKept_ < charFormats_.size()
                                   ? charFormats_[charFormatsKept_++]
                                   : charFormats_[nextCharFormatReplaced_++ % charFormats_.size()];
    cached.character = character;
    cached.format = textCharFormat(character, tables_);
    return cached.format;
}

// Paragraphs in a row, and the cells of a table above all, mostly share one formatting.
const QTextBlockFormat& RtfDocumentBuilder::blockFormat(const RtfParagraphState& paragraph)
{
    // Rebuilt only when the paragraph state or the page-break flag differs from the cached ones.
    if (!hasCachedBlockFormat_ || paragraph != cachedParagraph_ ||
        pageBreakBeforeBlock_ != cachedPageBreakBeforeBlock_) {
        cachedBlockFormat_ = textBlockFormat(paragraph, pageBreakBeforeBlock_);
        cachedParagraph_ = paragraph;
        cachedPageBreakBeforeBlock_ = pageBreakBeforeBlock_;
        hasCachedBlockFormat_ = true;
    }
    return cachedBlockFormat_;
}

// Setting a format costs a look-up in the document's format collection; most blocks already have it.
void RtfDocumentBuilder::finishBlock(const RtfCharacterState& character, const RtfParagraphState& paragraph)
{
    int list = 0;
    int level = 0;
    const RtfListLevel* listLevel = listLevelOf(paragraph, list, level);
    // A copy, since list indents may be cleared from it.
    QTextBlockFormat format = blockFormat(paragraph);
    if (listLevel) {
        // The list's indent takes the place of the indents word processors give list items.
        format.clearProperty(QTextFormat::BlockLeftMargin);
        format.clearProperty(QTextFormat::TextIndent);
    }
    if (cursor_.blockFormat() != format)
        cursor_.setBlockFormat(format);
    const QTextCharFormat& charFormatOfBlock = charFormat(character);
    if (cursor_.blockCharFormat() != charFormatOfBlock)
        cursor_.setBlockCharFormat(charFormatOfBlock);
    if (listLevel)
        addToList(*listLevel, list, level);
    // The page break belongs to this block only.
    pageBreakBeforeBlock_ = false;
}

const RtfListLevel* RtfDocumentBuilder::listLevelOf(const RtfParagraphState& paragraph, int& list, int& level) const
{
    const RtfListLevel* listLevel = nullptr;
    // An \ls number wins; otherwise the \pn numbering the paragraph holds is used, as list 0.
    if (paragraph.listOverride > 0) {
        list = paragraph.listOverride;
        level = paragraph.listLevel;
        listLevel = tables_.listLevel(list, level);
    } else {
        list = 0;
        level = paragraph.paragraphListLevel;
        listLevel = &paragraph.paragraphList;
    }
    // No level in the tables, or a level without numbering, means the block is in no list.
    return listLevel && listLevel->numbering != RtfNumbering::None ? listLevel : nullptr;
}

// Items of one list and level share a QTextList, so that they number on; an item of a higher level ends
// the lists of the levels below it, which number afresh after it.
void RtfDocumentBuilder::addToList(const RtfListLevel& listLevel, int list, int level)
{
    // Drops the lists of deeper levels of the same list: items at levels 0, 1, 0, 1 make the last
    // level-1 item start a fresh QTextList.
    for (auto it = lists_.upper_bound({list, level}); it != lists_.end() && it->first.first == list;)
        it = lists_.erase(it);
    const QTextListFormat format = textListFormat(listLevel, level);
    QTextList*& textList = lists_[{list, level}];
    // A list is reused only while its format is unchanged; otherwise the block starts a new one.
    if (textList && textList->format() == format)
        textList->add(cursor_.block());
    else
        textList = cursor_.createList(format);
}

// A table in a cell ends with its cell: the cursor leaves the cell only from its end.
void RtfDocumentBuilder::enterTableMode(bool inTable, bool nested)
{
    // The nested table stays open only for nested content while the outer cell is not pending.
    if (nested_.isOpen() && !(inTable && nested && !table_.cellPending()))
        nested_.close();
    if (inTable && !table_.isOpen()) {
        table_.open();
        // A break pending before the table is dropped.
        pageBreakBeforeBlock_ = false;
    } else if (inTable) {
        table_.enterPendingCell();
    } else if (table_.isOpen()) {
        table_.close();
    }
    if (inTable && nested)
        nested_.enter();
}

}  // namespace dayvell::rtf
