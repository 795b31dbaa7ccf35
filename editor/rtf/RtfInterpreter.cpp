/*
 * Reads RTF tokens and turns them into calls on an RtfSink. It keeps a stack of RtfGroupState that
 * each '{' copies and each '}' pops, so formatting set inside a group ends with that group. The
 * first control word of a group can set its destination, which decides where later words go: the
 * text path, or the font, colour, picture, list or paragraph-list readers, which all share
 * RtfTables. A base state sits under the document's own group, so closing that outer group, at
 * stack size 2, finishes the document.
 */
#include "editor/rtf/RtfInterpreter.h"

#include "editor/rtf/RtfFormattingWords.h"

#include <utility>

namespace dayvell::rtf {

namespace {

constexpr int kMaxUnicodeSkip = 16;
constexpr char16_t kLineSeparator = 0x2028;

// Words that change where a group's text goes.
bool isDestinationKeyword(RtfKeyword keyword)
{
    switch (keyword) {
    case RtfKeyword::SkippedDestination:
    case RtfKeyword::FontTable:
    case RtfKeyword::ColourTable:
    case RtfKeyword::Picture:
    case RtfKeyword::FieldInstruction:
    case RtfKeyword::UnicodePair:
    case RtfKeyword::ListText:
    case RtfKeyword::ListTable:
    case RtfKeyword::ListOverrideTable:
    case RtfKeyword::LevelText:
    case RtfKeyword::ParagraphList:
    case RtfKeyword::ParagraphListTextBefore:
    case RtfKeyword::ParagraphListTextAfter:
    case RtfKeyword::Footnote:
    case RtfKeyword::HeaderOrFooter:
        return true;
    default:
        return false;
    }
}

// These destinations are read even after \*. An ignorable group opened by any other word is
// skipped whole.
bool readableAfterIgnorableMark(RtfKeyword keyword)
{
    switch (keyword) {
    case RtfKeyword::FieldInstruction:
    case RtfKeyword::FieldResult:
    case RtfKeyword::ShapePicture:
    case RtfKeyword::UnicodeAlternative:
    case RtfKeyword::Picture:
    case RtfKeyword::ListText:
    case RtfKeyword::ListTable:
    case RtfKeyword::ListOverrideTable:
    case RtfKeyword::ParagraphList:
    case RtfKeyword::NestedTableProperties:
    case RtfKeyword::Footnote:
    case RtfKeyword::HeaderOrFooter:
        return true;
    default:
        return false;
    }
}

}  // namespace

RtfInterpreter::RtfInterpreter(RtfTables& tables, RtfSink& sink)
    : tables_(tables), sink_(sink), fontTable_(tables, decoder_), colourTable_(tables), lists_(tables), fields_(tables)
{
    groups_.reserve(64);
    // This is the base state beneath the document's '{', and it is never popped.
    groups_.emplace_back();
}

void RtfInterpreter::run(QByteArrayView rtf)
{
    rtf_ = rtf;
    RtfTokenizer tokenizer(rtf);
    while (!finished_) {
        // A skipped destination is passed over in one step; skipGroup failing means the input
        // ended inside it. After it, finishKeptGroup and closeGroup run as a '}' would have made
        // them.
        if (skippingGroup_) {
            if (!tokenizer.skipGroup())
                break;
            skippingGroup_ = false;
            tokenEnd_ = tokenizer.position();
            finishKeptGroup();
            closeGroup();
            continue;
        }
        const RtfToken token = tokenizer.next();
        if (token.type == RtfTokenType::End)
            break;
        tokenEnd_ = tokenizer.position();
        // tokenEnd_ is past the '{', so the brace itself is one byte before it.
        if (token.type == RtfTokenType::GroupStart)
            groupStart_ = tokenEnd_ - 1;
        // While fallback characters remain, consumeUnicodeFallback swallows them. It returns false
        // only for a group boundary, which is then dispatched normally.
        if (unicodeFallbackLeft_ == 0 || !consumeUnicodeFallback(token))
            dispatch(token);
    }
    // Input that ends before the outer group closes still reaches documentEnd, with the innermost
    // state.
    if (!finished_)
        finishDocument(state());
}

// A destination is named by the first control word of its group (after \* for the ignorable ones);
// the same words elsewhere are ignored, so that a stray one cannot swallow the rest of a document.
void RtfInterpreter::dispatch(const RtfToken& token)
{
    // Both flags apply only to the token right after them, so they are read and cleared first.
    const bool ignorable = nextDestinationIgnorable_;
    const bool groupJustOpened = groupJustOpened_;
    nextDestinationIgnorable_ = false;
    groupJustOpened_ = token.type == RtfTokenType::GroupStart;
    // Only consecutive Text and HexByte tokens share the decoder's state; any other token resets
    // it.
    if (token.type != RtfTokenType::Text && token.type != RtfTokenType::HexByte)
        decoder_.reset();
    switch (token.type) {
    case RtfTokenType::GroupStart:
        openGroup();
        break;
    case RtfTokenType::GroupEnd:
        closeGroup();
        break;
    case RtfTokenType::ControlWord: {
        const RtfKeyword keyword = lookUpKeyword(token.bytes);
        wordStartsGroup_ = groupJustOpened;
        if (ignorable && !readableAfterIgnorableMark(keyword))
            enterSkippedDestination();
        else
            controlWord(keyword, token.hasParameter, token.parameter);
        break;
    }
    case RtfTokenType::ControlSymbol:
        if (token.symbol == '*') {
            // \* counts only straight after '{'. groupJustOpened_ is kept so that the next word
            // still counts as the group's first: in {\*\fldinst ...}, \fldinst names the
            // destination.
            nextDestinationIgnorable_ = groupJustOpened;
            groupJustOpened_ = groupJustOpened;
        } else {
            controlSymbol(token.symbol);
        }
        break;
    case RtfTokenType::HexByte: {
        // A \'hh escape is one raw byte, decoded together with the text around it.
        const char byte = static_cast<char>(token.symbol);
        textBytes(QByteArrayView(&byte, 1));
        break;
    }
    case RtfTokenType::Text:
        textBytes(token.bytes);
        break;
    case RtfTokenType::Binary:
        binaryData(token.bytes);
        break;
    case RtfTokenType::End:
        break;
    }
}

// After \uN the next \ucN characters are the fallback for readers without Unicode: a byte of text,
// an escape or a control word each count as one; a group boundary ends the fallback.
bool RtfInterpreter::consumeUnicodeFallback(const RtfToken& token)
{
    switch (token.type) {
    case RtfTokenType::GroupStart:
    case RtfTokenType::GroupEnd:
        unicodeFallbackLeft_ = 0;
        return false;
    case RtfTokenType::Text: {
        // Text is consumed byte by byte. With 2 left and the text "xyz", "xy" is dropped and "z"
        // is dispatched.
        const qsizetype skipped = qMin<qsizetype>(unicodeFallbackLeft_, token.bytes.size());
        unicodeFallbackLeft_ -= static_cast<int>(skipped);
        if (skipped < token.bytes.size()) {
            RtfToken rest = token;
            rest.bytes = token.bytes.sliced(skipped);
            dispatch(rest);
        }
        return true;
    }
    default:
        // Any other token, such as a control word, a symbol or an escaped byte, counts as one
        // fallback character.
        --unicodeFallbackLeft_;
        return true;
    }
}

void RtfInterpreter::enterSkippedDestination()
{
    skippingGroup_ = true;
    unicodeFallbackLeft_ = 0;
}

void RtfInterpreter::openGroup()
{
    // Beyond kMaxGroupDepth, groups are only counted. Their words change the innermost tracked
    // state, and their '}' only lowers the count.
    if (groups_.size() >= kMaxGroupDepth) {
        ++untrackedDepth_;
        return;
    }
    // The new group starts as a copy of its parent's state, destination included.
    RtfGroupState inner = state();
    groups_.push_back(std::move(inner));
}

void RtfInterpreter::closeGroup()
{
    if (untrackedDepth_ > 0) {
        --untrackedDepth_;
        return;
    }
    // Closing the document's own group ends the document. A '}' with only the base state left is
    // ignored.
    if (groups_.size() == 2) {
        finishDocument(state());
        return;
    }
    if (groups_.size() == 1)
        return;
    const RtfGroupState closing = std::move(groups_.back());
    groups_.pop_back();
    // The picture is emitted when the group that started it closes. picture_.start received the
    // stack size with that group on it, one more than after the pop. The destination test keeps
    // picture groups nested inside from emitting.
    if (closing.destination == RtfDestination::Picture && groups_.size() + 1 == picture_.groupDepth() &&
        state().destination != RtfDestination::Picture)
        emitPicture(closing);
    if (closing.destination == RtfDestination::FontTable && state().destination != RtfDestination::FontTable)
        fontTable_.start();
    if (closing.destination == RtfDestination::ParagraphList && state().destination != RtfDestination::ParagraphList)
        paragraphList_.finish(state().paragraph);
    // The list text's character format is kept, and listTextPending_ is set, once the whole
    // \listtext group has closed.
    if (closing.destination == RtfDestination::ListText && state().destination != RtfDestination::ListText) {
        listTextCharacter_ = closing.character;
        listTextPending_ = true;
    }
}

void RtfInterpreter::finishDocument(const RtfGroupState& root)
{
    flushText();
    sink_.documentEnd(root.character, root.paragraph);
    finished_ = true;
}

void RtfInterpreter::controlWord(RtfKeyword keyword, bool hasParameter, int parameter)
{
    RtfGroupState& current = state();
    if (current.destination == RtfDestination::UnicodePair) {
        if (keyword == RtfKeyword::UnicodeAlternative)
            current.destination = current.destinationAroundUnicodePair;
        return;
    }
    // Destination and document words are handled the same way in every destination.
    if (destinationWord(keyword) || documentWord(keyword, hasParameter, parameter))
        return;
    switch (current.destination) {
    case RtfDestination::Text:
    case RtfDestination::ListText:
        textWord(keyword, hasParameter, parameter);
        break;
    case RtfDestination::FontTable:
        fontTable_.word(keyword, parameter);
        break;
    case RtfDestination::ColourTable:
        colourTable_.word(keyword, parameter);
        break;
    case RtfDestination::Picture:
        picture_.word(keyword, parameter);
        break;
    case RtfDestination::ListTable:
        lists_.listWord(keyword, parameter);
        break;
    case RtfDestination::ListOverrideTable:
        lists_.overrideWord(keyword, parameter);
        break;
    case RtfDestination::ParagraphList:
        paragraphList_.word(keyword, parameter);
        break;
    default:
        break;
    }
}

bool RtfInterpreter::destinationWord(RtfKeyword keyword)
{
    if (!wordStartsGroup_)
        return isDestinationKeyword(keyword);
    RtfGroupState& current = state();
    switch (keyword) {
    case RtfKeyword::SkippedDestination:
        enterSkippedDestination();
        return true;
    case RtfKeyword::FontTable:
        current.destination = RtfDestination::FontTable;
        fontTable_.start();
        return true;
    case RtfKeyword::ColourTable:
        current.destination = RtfDestination::ColourTable;
        colourTable_.start();
        return true;
    case RtfKeyword::Picture:
        current.destination = RtfDestination::Picture;
        // The stack size is kept so closeGroup can tell when this group ends.
        picture_.start(groups_.size());
        return true;
    case RtfKeyword::Field:
        current.field = fields_.open();
        return true;
    case RtfKeyword::FieldInstruction:
        // An instruction outside a \field group has no field to attach to, so it is skipped.
        if (current.field < 0)
            enterSkippedDestination();
        else
            current.destination = RtfDestination::FieldInstruction;
        return true;
    case RtfKeyword::FieldResult:
        current.destination = RtfDestination::Text;
        if (current.field >= 0) {
            const int link = fields_.link(current.field);
            if (link >= 0)
                current.character.link = link;
        }
        return true;
    case RtfKeyword::UnicodePair:
        current.destinationAroundUnicodePair = current.destination;
        current.destination = RtfDestination::UnicodePair;
        return true;
    case RtfKeyword::ListText:
        current.destination = RtfDestination::ListText;
        listText_.clear();
        listTextPending_ = false;
        return true;
    case RtfKeyword::ListTable:
        current.destination = RtfDestination::ListTable;
        return true;
    case RtfKeyword::ListOverrideTable:
        current.destination = RtfDestination::ListOverrideTable;
        return true;
    case RtfKeyword::LevelText:
        // \leveltext outside the list table is skipped, but startLevelText() is called on both
        // paths.
        if (current.destination == RtfDestination::ListTable)
            current.destination = RtfDestination::LevelText;
        else
            enterSkippedDestination();
        levelText_ = lists_.startLevelText();
        return true;
    case RtfKeyword::ParagraphList:
        current.destination = RtfDestination::ParagraphList;
        paragraphList_.start();
        return true;
    // A nested table's cells are in the outer cell, each ended by \\nestcell; its rows are ended by
    // \\nestrow in this group, whose row definition is the nested table's, not the outer one's.
    case RtfKeyword::NestedTableProperties:
        current.nestedTableProperties = true;
        return true;
    case RtfKeyword::ParagraphListTextBefore:
    case RtfKeyword::ParagraphListTextAfter:
        if (current.destination != RtfDestination::ParagraphList)
            enterSkippedDestination();
        else if (keyword == RtfKeyword::ParagraphListTextBefore)
            current.destination = RtfDestination::ParagraphListTextBefore;
        else
            current.destination = RtfDestination::ParagraphListTextAfter;
        return true;
    case RtfKeyword::Footnote:
    case RtfKeyword::HeaderOrFooter:
        keepGroup(keyword);
        return true;
    case RtfKeyword::ShapePicture:
    case RtfKeyword::UnicodeAlternative:
    case RtfKeyword::Rtf:
        return true;
    default:
        return false;
    }
}

bool RtfInterpreter::documentWord(RtfKeyword keyword, bool hasParameter, int parameter)
{
    switch (keyword) {
    case RtfKeyword::Ansi:
        // Character-set words choose the code page used for later text bytes. \ansicpg changes it
        // only when given a positive number.
        tables_.setCodePage(1252);
        return true;
    case RtfKeyword::Mac:
        tables_.setCodePage(10000);
        return true;
    case RtfKeyword::Pc:
        tables_.setCodePage(437);
        return true;
    case RtfKeyword::Pca:
        tables_.setCodePage(850);
        return true;
    case RtfKeyword::AnsiCodePage:
        if (hasParameter && parameter > 0)
            tables_.setCodePage(parameter);
        return true;
    case RtfKeyword::DefaultFont:
        tables_.setDefaultFont(parameter);
        return true;
    case RtfKeyword::UnicodeSkip:
        state().unicodeSkip = qBound(0, parameter, kMaxUnicodeSkip);
        return true;
    case RtfKeyword::Unicode:
        // N is a signed 16-bit number; larger ones name no character but still have a fallback.
        if (parameter >= -32768 && parameter <= 65535) {
            char16_t character = static_cast<char16_t>(parameter < 0 ? parameter + 65536 : parameter);
            if (const RtfFont* font = currentFont();
                font && font->symbols != RtfSymbolFont::None && isSymbolFontPrivateUse(character))
                character = symbolFontCharacter(font->symbols, static_cast<unsigned char>(character & 0xFF));
            appendCharacter(character);
        }
        unicodeFallbackLeft_ = state().unicodeSkip;
        return true;
    default:
        return false;
    }
}

void RtfInterpreter::textWord(RtfKeyword keyword, bool hasParameter, int parameter)
{
    // Table words come first. Words that are not special characters go to applyFormattingWord, and
    // its false result for other words is ignored.
    if (tableWord(keyword, parameter))
        return;
    switch (keyword) {
    case RtfKeyword::Paragraph:
        endParagraph();
        break;
    case RtfKeyword::Line:
        appendCharacter(kLineSeparator);
        break;
    case RtfKeyword::Tab:
        appendCharacter(u'\t');
        break;
    case RtfKeyword::Page:
        // Pending text is flushed first so the sink receives it before the break.
        flushText();
        sink_.pageBreak(state().character, state().paragraph);
        break;
    case RtfKeyword::NoteMark:
        // Note marks count only in body text, not inside \listtext.
        if (state().destination != RtfDestination::Text)
            break;
        flushText();
        noteMarkPending_ = true;
        // The mark's character and paragraph formats are kept for when the pending mark is
        // handled.
        noteMarkCharacter_ = state().character;
        noteMarkParagraph_ = state().paragraph;
        break;
    case RtfKeyword::EmDash:
        appendCharacter(0x2014);
        break;
    case RtfKeyword::EnDash:
        appendCharacter(0x2013);
        break;
    case RtfKeyword::EmSpace:
        appendCharacter(0x2003);
        break;
    case RtfKeyword::EnSpace:
        appendCharacter(0x2002);
        break;
    case RtfKeyword::QuarterEmSpace:
        appendCharacter(0x2005);
        break;
    case RtfKeyword::Bullet:
        appendCharacter(0x2022);
        break;
    case RtfKeyword::LeftQuote:
        appendCharacter(0x2018);
        break;
    case RtfKeyword::RightQuote:
        appendCharacter(0x2019);
        break;
    case RtfKeyword::LeftDoubleQuote:
        appendCharacter(0x201C);
        break;
    case RtfKeyword::RightDoubleQuote:
        appendCharacter(0x201D);
        break;
    case RtfKeyword::ZeroWidthJoiner:
        appendCharacter(0x200D);
        break;
    case RtfKeyword::ZeroWidthNonJoiner:
        appendCharacter(0x200C);
        break;
    case RtfKeyword::LeftToRightMark:
        appendCharacter(0x200E);
        break;
    case RtfKeyword::RightToLeftMark:
        appendCharacter(0x200F);
        break;
    default:
        applyFormattingWord(keyword, hasParameter, parameter, state());
        break;
    }
}

void RtfInterpreter::controlSymbol(unsigned char symbol)
{
    switch (symbol) {
    case '\\':
    case '{':
    case '}': {
        // Escaped braces and backslash go through textBytes like any other text byte.
        const char byte = static_cast<char>(symbol);
        textBytes(QByteArrayView(&byte, 1));
        break;
    }
    case '~':
        appendCharacter(0x00A0);
        break;
    case '-':
        appendCharacter(0x00AD);  // a soft hyphen
        break;
    case '_':
        // \_ becomes a non-breaking hyphen.
        appendCharacter(0x2011);
        break;
    case '\t':
        appendCharacter(u'\t');
        break;
    default:
        break;
    }
}

void RtfInterpreter::emitPicture(const RtfGroupState& pictureGroup)
{
    const RtfPicture* picture = picture_.picture();
    // Nothing is emitted when picture_ holds no picture or when the picture group's text is
    // hidden.
    if (!picture || pictureGroup.character.hidden)
        return;
    // Text before the picture reaches the sink ahead of it.
    flushText();
    sink_.picture(*picture, pictureGroup.character, pictureGroup.paragraph);
}

}  // namespace dayvell::rtf
