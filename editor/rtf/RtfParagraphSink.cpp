#include "editor/rtf/RtfParagraphSink.h"

#include "editor/rtf/RtfPictureDecoder.h"
#include "editor/rtf/RtfTables.h"

namespace dayvell::rtf {

void RtfParagraphSink::text(QStringView text, const RtfCharacterState&, const RtfParagraphState& paragraph)
{
    if (accepted_)
        return;
    enterTableMode(paragraph.inTable, paragraph.inNestedTable);
    paragraph_.append(text);
}

// Hidden text is not shown, and the editor's find passes over it: a word with hidden text inside is
// one word.
void RtfParagraphSink::hiddenText(QStringView, const RtfCharacterState&, const RtfParagraphState& paragraph)
{
    if (accepted_)
        return;
    enterTableMode(paragraph.inTable, paragraph.inNestedTable);
}

// A note shows its mark; one with a mark of its own is unseen, like hidden text.
void RtfParagraphSink::note(QStringView mark, QByteArrayView, const RtfCharacterState& character,
                            const RtfParagraphState& paragraph)
{
    if (mark.isEmpty())
        hiddenText(mark, character, paragraph);
    else
        text(mark, character, paragraph);
}

// The builder shows only pictures it can decode; each one it shows is one character of its paragraph.
void RtfParagraphSink::picture(const RtfPicture& picture, const RtfCharacterState&, const RtfParagraphState& paragraph)
{
    if (accepted_ || RtfPictureDecoder::decode(picture).isNull())
        return;
    enterTableMode(paragraph.inTable, paragraph.inNestedTable);
    paragraph_.append(QChar(QChar::ObjectReplacementCharacter));
}

void RtfParagraphSink::paragraphEnd(const RtfCharacterState&, const RtfParagraphState& paragraph)
{
    enterTableMode(paragraph.inTable, paragraph.inNestedTable);
    endParagraph();
}

void RtfParagraphSink::pageBreak(const RtfCharacterState&, const RtfParagraphState& paragraph)
{
    if (paragraph.inTable)
        return;
    enterTableMode(false);
    endParagraph();
}

void RtfParagraphSink::cellEnd(const RtfCharacterState&, const RtfParagraphState&)
{
    enterTableMode(true);
    if (column_ + 1 < RtfTables::kMaxCellsPerRow) {
        ++column_;
        cellPending_ = true;
    } else {
        joinPending_ = true;  // as the document builder does: the tab only once something follows
    }
}

void RtfParagraphSink::rowEnd()
{
    if (!inTable_)
        return;
    column_ = 0;
    cellPending_ = true;
    joinPending_ = false;
}

void RtfParagraphSink::documentEnd(const RtfCharacterState&, const RtfParagraphState&)
{
    endParagraph();
}

void RtfParagraphSink::nestedCellEnd(const RtfCharacterState&, const RtfParagraphState&)
{
    enterTableMode(true, true);
    endParagraph();
}

// Each cell of a nested table is a paragraph of its own, as are the outer cell's paragraphs around it.
void RtfParagraphSink::enterTableMode(bool inTable, bool nested)
{
    if (nested != inNestedTable_) {
        endParagraph();
        inNestedTable_ = nested;
    }
    if (inTable && !inTable_) {
        endParagraph();
        inTable_ = true;
        column_ = 0;
        cellPending_ = false;
    } else if (inTable && cellPending_) {
        endParagraph();
        cellPending_ = false;
    } else if (!inTable && inTable_) {
        endParagraph();
        inTable_ = false;
        cellPending_ = false;
    }
    if (joinPending_) {
        if (inTable)
            paragraph_.append(u'\t');
        joinPending_ = false;
    }
}

void RtfParagraphSink::endParagraph()
{
    if (!accepted_ && !paragraph_.isEmpty())
        accepted_ = accept_(paragraph_);
    paragraph_.resize(0);  // keeps the capacity for the next paragraph
}

}  // namespace dayvell::rtf
