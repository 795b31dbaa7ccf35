#include "editor/rtf/RtfParagraphSink.h"

#include "editor/rtf/RtfPictureDecoder.h"
#include "editor/rtf/RtfTables.h"

namespace dayvell::rtf {

void RtfParagraphSink::text(QStringView text, const RtfCharacterState&, const RtfParagraphState& paragraph)
{
    if (m_accepted)
        return;
    enterTableMode(paragraph.inTable, paragraph.inNestedTable);
    m_paragraph.append(text);
}

// Hidden text is not shown, and the editor's find passes over it: a word with hidden text inside is
// one word.
void RtfParagraphSink::hiddenText(QStringView, const RtfCharacterState&, const RtfParagraphState& paragraph)
{
    if (m_accepted)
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
    if (m_accepted || RtfPictureDecoder::decode(picture).isNull())
        return;
    enterTableMode(paragraph.inTable, paragraph.inNestedTable);
    m_paragraph.append(QChar(QChar::ObjectReplacementCharacter));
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
    if (m_column + 1 < RtfTables::maxCellsPerRow) {
        ++m_column;
        m_cellPending = true;
    } else {
        m_joinPending = true;  // as the document builder does: the tab only once something follows
    }
}

void RtfParagraphSink::rowEnd()
{
    if (!m_inTable)
        return;
    m_column = 0;
    m_cellPending = true;
    m_joinPending = false;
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
    if (nested != m_inNestedTable) {
        endParagraph();
        m_inNestedTable = nested;
    }
    if (inTable && !m_inTable) {
        endParagraph();
        m_inTable = true;
        m_column = 0;
        m_cellPending = false;
    } else if (inTable && m_cellPending) {
        endParagraph();
        m_cellPending = false;
    } else if (!inTable && m_inTable) {
        endParagraph();
        m_inTable = false;
        m_cellPending = false;
    }
    if (m_joinPending) {
        if (inTable)
            m_paragraph.append(u'\t');
        m_joinPending = false;
    }
}

void RtfParagraphSink::endParagraph()
{
    if (!m_accepted && !m_paragraph.isEmpty())
        m_accepted = m_accept(m_paragraph);
    m_paragraph.resize(0);  // keeps the capacity for the next paragraph
}

}
