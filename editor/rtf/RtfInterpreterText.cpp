#include "editor/rtf/RtfInterpreter.h"

#include "editor/rtf/RtfTextCleanup.h"

namespace dayvell::rtf {

void RtfInterpreter::textBytes(QByteArrayView bytes)
{
    switch (state().destination) {
    case RtfDestination::Text:
    case RtfDestination::FieldInstruction:
    case RtfDestination::ListText:
    case RtfDestination::LevelText:
    case RtfDestination::ParagraphListTextBefore:
    case RtfDestination::ParagraphListTextAfter:
        appendDecoded(bytes);
        break;
    case RtfDestination::FontTable:
        m_fontTable.nameBytes(bytes);
        break;
    case RtfDestination::ColourTable:
        m_colourTable.bytes(bytes);
        break;
    case RtfDestination::Picture:
        m_picture.hexDigits(bytes);
        break;
    default:
        break;
    }
}

void RtfInterpreter::appendDecoded(QByteArrayView bytes)
{
    QString* target = textTarget();
    if (!target)
        return;
    if (const RtfFont* font = currentFont(); font && font->symbols != RtfSymbolFont::None) {
        for (const char byte : bytes) {
            const char16_t character = symbolFontCharacter(font->symbols, static_cast<unsigned char>(byte));
            target->append(QChar(character));
            if (target == &m_text && needsCleanUp(character))
                m_textNeedsCleanUp = true;
        }
        return;
    }
    if (m_decoder.decode(bytes, currentCodePage(), *target) && target == &m_text)
        m_textNeedsCleanUp = true;
}

void RtfInterpreter::appendCharacter(char16_t character)
{
    if (state().destination == RtfDestination::FontTable) {
        m_fontTable.nameCharacter(character);
        return;
    }
    if (QString* target = textTarget()) {
        target->append(QChar(character));
        if (target == &m_text && needsCleanUp(character))
            m_textNeedsCleanUp = true;
    }
}

// Where decoded text goes now, or null where it is dropped. Text for the document starts a new run when
// the formatting changed since the last character.
QString* RtfInterpreter::textTarget()
{
    RtfGroupState& current = state();
    switch (current.destination) {
    case RtfDestination::FieldInstruction:
        return m_fields.instruction(current.field);
    case RtfDestination::ListText:
        return &m_listText;
    case RtfDestination::LevelText:
        return m_levelText;
    case RtfDestination::ParagraphListTextBefore:
        return m_paragraphList.textBefore();
    case RtfDestination::ParagraphListTextAfter:
        return m_paragraphList.textAfter();
    case RtfDestination::Text:
        prepareTextRun();
        return &m_text;
    default:
        return nullptr;
    }
}

void RtfInterpreter::prepareTextRun()
{
    if (m_noteMarkPending)
        releaseNoteMark();
    releaseListText();
    const RtfGroupState& current = state();
    if (!m_text.isEmpty()) {
        if (current.character == m_textCharacter && current.paragraph.inTable == m_textParagraph.inTable
            && current.paragraph.inNestedTable == m_textParagraph.inNestedTable)
            return;
        flushText();
    }
    m_textCharacter = current.character;
    m_textParagraph = current.paragraph;
}

void RtfInterpreter::flushText()
{
    if (m_noteMarkPending)
        releaseNoteMark();
    releaseListText();
    if (m_text.isEmpty())
        return;
    if (m_textNeedsCleanUp)
        cleanUpText(m_text);
    if (!m_text.isEmpty() && m_textCharacter.hidden)
        m_sink.hiddenText(m_text, m_textCharacter, m_textParagraph);
    else if (!m_text.isEmpty())
        m_sink.text(m_text, m_textCharacter, m_textParagraph);
    m_text.resize(0);   // keeps the capacity for the next run
    m_textNeedsCleanUp = false;
}

// A list item's label (\\listtext, \\pntext) is written for readers without lists. It comes before the
// paragraph's formatting; once that is known, the label is dropped for a paragraph of a list, which shows
// its own, and kept as text otherwise.
void RtfInterpreter::releaseListText()
{
    if (!m_listTextPending)
        return;
    m_listTextPending = false;
    const RtfParagraphState& paragraph = state().paragraph;
    cleanUpText(m_listText);
    if (!isListParagraph(paragraph) && !m_listText.isEmpty())
        m_sink.text(m_listText, m_listTextCharacter, paragraph);
    m_listText.clear();
}

bool RtfInterpreter::isListParagraph(const RtfParagraphState& paragraph) const
{
    if (paragraph.listOverride > 0) {
        const RtfListLevel* level = m_tables.listLevel(paragraph.listOverride, paragraph.listLevel);
        return level && level->numbering != RtfNumbering::None;
    }
    return paragraph.paragraphList.numbering != RtfNumbering::None;
}

void RtfInterpreter::binaryData(QByteArrayView bytes)
{
    if (state().destination == RtfDestination::Picture)
        m_picture.binary(bytes);
}

void RtfInterpreter::endParagraph()
{
    if (state().destination != RtfDestination::Text)
        return;
    flushText();
    m_sink.paragraphEnd(state().character, state().paragraph);
}

const RtfFont* RtfInterpreter::currentFont() const
{
    return m_tables.font(m_groups.back().character.fontNumber);
}

int RtfInterpreter::currentCodePage() const
{
    const RtfFont* font = currentFont();
    return font && font->codePage != 0 ? font->codePage : m_tables.codePage();
}

}
