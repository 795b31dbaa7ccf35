/*
 * Routes text bytes and characters to the group's current destination and batches document text
 * into runs. Bytes are decoded with the current font's code page, or mapped one by one through a
 * symbol font, into the string textTarget picks. Document text collects in text_ under one
 * character format until that format or a table flag changes, and flushText hands the run to the
 * sink. Before any document text or flush, a pending note mark and a pending list label are
 * released, so both land ahead of the text that follows.
 */
#include "editor/rtf/RtfInterpreter.h"

#include "editor/rtf/RtfTextCleanup.h"

namespace dayvell::rtf {

void RtfInterpreter::textBytes(QByteArrayView bytes)
{
    // Only these destinations take decoded text; the font table, colour table and picture have
    // their own readers, and every other destination drops its bytes.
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
        fontTable_.nameBytes(bytes);
        break;
    case RtfDestination::ColourTable:
        colourTable_.bytes(bytes);
        break;
    case RtfDestination::Picture:
        picture_.hexDigits(bytes);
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
    // A symbol font maps each byte to one character by itself, bypassing the code page decoder.
    if (const RtfFont* font = currentFont(); font && font->symbols != RtfSymbolFont::None) {
        for (const char byte : bytes) {
            const char16_t character = symbolFontCharacter(font->symbols, static_cast<unsigned char>(byte));
            target->append(QChar(character));
            if (target == &text_ && needsCleanUp(character))
                textNeedsCleanUp_ = true;
        }
        return;
    }
    // decode returns true when it wrote characters cleanUpText removes; only the document run
    // tracks this flag.
    if (decoder_.decode(bytes, currentCodePage(), *target) && target == &text_)
        textNeedsCleanUp_ = true;
}

void RtfInterpreter::appendCharacter(char16_t character)
{
    // In the font table, characters belong to a font's name, kept by the table reader rather than
    // a text string.
    if (state().destination == RtfDestination::FontTable) {
        fontTable_.nameCharacter(character);
        return;
    }
    if (QString* target = textTarget()) {
        target->append(QChar(character));
        if (target == &text_ && needsCleanUp(character))
            textNeedsCleanUp_ = true;
    }
}

// Where decoded text goes now, or null where it is dropped. Text for the document starts a new run when
// the formatting changed since the last character.
QString* RtfInterpreter::textTarget()
{
    RtfGroupState& current = state();
    switch (current.destination) {
    case RtfDestination::FieldInstruction:
        return fields_.instruction(current.field);
    case RtfDestination::ListText:
        return &listText_;
    case RtfDestination::LevelText:
        return levelText_;
    case RtfDestination::ParagraphListTextBefore:
        return paragraphList_.textBefore();
    case RtfDestination::ParagraphListTextAfter:
        return paragraphList_.textAfter();
    case RtfDestination::Text:
        prepareTextRun();
        return &text_;
    default:
        return nullptr;
    }
}

void RtfInterpreter::prepareTextRun()
{
    if (noteMarkPending_)
        releaseNoteMark();
    releaseListText();
    const RtfGroupState& current = state();
    if (!text_.isEmpty()) {
        // The run goes on only while the character format and both table flags match; other
        // paragraph changes do not split it, and textParagraph_ keeps the values from the run's
        // start.
        if (current.character == textCharacter_ && current.paragraph.inTable == textParagraph_.inTable &&
            current.paragraph.inNestedTable == textParagraph_.inNestedTable)
            return;
        flushText();
    }
    textCharacter_ = current.character;
    textParagraph_ = current.paragraph;
}

void RtfInterpreter::flushText()
{
    if (noteMarkPending_)
        releaseNoteMark();
    releaseListText();
    if (text_.isEmpty())
        return;
    if (textNeedsCleanUp_)
        cleanUpText(text_);
    // cleanUpText can empty the run, so emptiness is checked again; hidden text goes to its own
    // sink call.
    if (!text_.isEmpty() && textCharacter_.hidden)
        sink_.hiddenText(text_, textCharacter_, textParagraph_);
    else if (!text_.isEmpty())
        sink_.text(text_, textCharacter_, textParagraph_);
    text_.resize(0);  // keeps the capacity for the next run
    textNeedsCleanUp_ = false;
}

// A list item's label (\\listtext, \\pntext) is written for readers without lists. It comes before the
// paragraph's formatting; once that is known, the label is dropped for a paragraph of a list, which shows
// its own, and kept as text otherwise.
void RtfInterpreter::releaseListText()
{
    if (!listTextPending_)
        return;
    listTextPending_ = false;
    const RtfParagraphState& paragraph = state().paragraph;
    cleanUpText(listText_);
    // Example: a "1." label before a paragraph whose \ls level numbers its items is dropped;
    // before a plain paragraph it is sent with the label's character format and the current
    // paragraph.
    if (!isListParagraph(paragraph) && !listText_.isEmpty())
        sink_.text(listText_, listTextCharacter_, paragraph);
    listText_.clear();
}

bool RtfInterpreter::isListParagraph(const RtfParagraphState& paragraph) const
{
    // A list override above zero takes precedence over the older \pn form; a level missing from
    // the tables counts as no list.
    if (paragraph.listOverride > 0) {
        const RtfListLevel* level = tables_.listLevel(paragraph.listOverride, paragraph.listLevel);
        return level && level->numbering != RtfNumbering::None;
    }
    return paragraph.paragraphList.numbering != RtfNumbering::None;
}

void RtfInterpreter::binaryData(QByteArrayView bytes)
{
    if (state().destination == RtfDestination::Picture)
        picture_.binary(bytes);
}

void RtfInterpreter::endParagraph()
{
    // Outside document text, such as in a field instruction, a paragraph end is ignored.
    if (state().destination != RtfDestination::Text)
        return;
    flushText();
    sink_.paragraphEnd(state().character, state().paragraph);
}

const RtfFont* RtfInterpreter::currentFont() const
{
    return tables_.font(groups_.back().character.fontNumber);
}

int RtfInterpreter::currentCodePage() const
{
    const RtfFont* font = currentFont();
    // A font code page of 0 means the font sets none, so the document's code page is used, as it
    // is when no font matches.
    return font && font->codePage != 0 ? font->codePage : tables_.codePage();
}

}  // namespace dayvell::rtf
