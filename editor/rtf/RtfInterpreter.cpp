#include "editor/rtf/RtfInterpreter.h"

#include "editor/rtf/RtfFormattingWords.h"
#include "editor/rtf/RtfTextCleanup.h"

#include <cctype>
#include <utility>
#include <string_view>

namespace dayvell::rtf {

namespace {

constexpr int maxUnicodeSkip = 16;
constexpr char16_t lineSeparator = 0x2028;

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

// Endnotes are numbered i, ii, iii apart from footnotes, as word processors number them by default.
QString lowerRoman(int number)
{
    static const std::pair<int, const char*> numerals[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"},
                                                          {100, "c"},  {90, "xc"},  {50, "l"},  {40, "xl"},
                                                          {10, "x"},   {9, "ix"},   {5, "v"},   {4, "iv"}, {1, "i"}};
    QString text;
    for (const auto& [value, numeral] : numerals) {
        for (; number >= value; number -= value)
            text += QLatin1String(numeral);
    }
    return text;
}

bool isEndnote(QByteArrayView note)
{
    for (qsizetype at = note.indexOf("\\ftnalt"); at >= 0; at = note.indexOf("\\ftnalt", at + 1)) {
        const qsizetype next = at + 7;
        if (next == note.size() || !std::isalpha(static_cast<unsigned char>(note[next])))
            return true;
    }
    return false;
}

int countRowWords(QByteArrayView rtf)
{
    const std::string_view text(rtf.data(), static_cast<std::size_t>(rtf.size()));
    int rows = 0;
    for (std::size_t at = text.find("\\row"); at != std::string_view::npos; at = text.find("\\row", at + 4)) {
        const std::size_t next = at + 4;
        if (next == text.size() || !std::isalpha(static_cast<unsigned char>(text[next])))
            ++rows;
    }
    return rows;
}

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

}

RtfInterpreter::RtfInterpreter(RtfTables& tables, RtfSink& sink)
    : m_tables(tables), m_sink(sink), m_fontTable(tables, m_decoder), m_colourTable(tables), m_lists(tables),
      m_fields(tables)
{
    m_groups.reserve(64);
    m_groups.emplace_back();
}

void RtfInterpreter::run(QByteArrayView rtf)
{
    m_tables.setRowsAhead(countRowWords(rtf));
    m_rtf = rtf;
    RtfTokenizer tokenizer(rtf);
    while (!m_finished) {
        if (m_skippingGroup) {
            if (!tokenizer.skipGroup())
                break;
            m_skippingGroup = false;
            m_tokenEnd = tokenizer.position();
            finishKeptGroup();
            closeGroup();
            continue;
        }
        const RtfToken token = tokenizer.next();
        if (token.type == RtfTokenType::End)
            break;
        m_tokenEnd = tokenizer.position();
        if (token.type == RtfTokenType::GroupStart)
            m_groupStart = m_tokenEnd - 1;
        if (m_unicodeFallbackLeft == 0 || !consumeUnicodeFallback(token))
            dispatch(token);
    }
    if (!m_finished)
        finishDocument(state());
}

// A destination is named by the first control word of its group (after \* for the ignorable ones);
// the same words elsewhere are ignored, so that a stray one cannot swallow the rest of a document.
void RtfInterpreter::dispatch(const RtfToken& token)
{
    const bool ignorable = m_nextDestinationIgnorable;
    const bool groupJustOpened = m_groupJustOpened;
    m_nextDestinationIgnorable = false;
    m_groupJustOpened = token.type == RtfTokenType::GroupStart;
    if (token.type != RtfTokenType::Text && token.type != RtfTokenType::HexByte)
        m_decoder.reset();
    switch (token.type) {
    case RtfTokenType::GroupStart:
        openGroup();
        break;
    case RtfTokenType::GroupEnd:
        closeGroup();
        break;
    case RtfTokenType::ControlWord: {
        const RtfKeyword keyword = lookUpKeyword(token.bytes);
        m_wordStartsGroup = groupJustOpened;
        if (ignorable && !readableAfterIgnorableMark(keyword))
            enterSkippedDestination();
        else
            controlWord(keyword, token.hasParameter, token.parameter);
        break;
    }
    case RtfTokenType::ControlSymbol:
        if (token.symbol == '*') {
            m_nextDestinationIgnorable = groupJustOpened;
            m_groupJustOpened = groupJustOpened;
        } else {
            controlSymbol(token.symbol);
        }
        break;
    case RtfTokenType::HexByte: {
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
        m_unicodeFallbackLeft = 0;
        return false;
    case RtfTokenType::Text: {
        const qsizetype skipped = qMin<qsizetype>(m_unicodeFallbackLeft, token.bytes.size());
        m_unicodeFallbackLeft -= static_cast<int>(skipped);
        if (skipped < token.bytes.size()) {
            RtfToken rest = token;
            rest.bytes = token.bytes.sliced(skipped);
            dispatch(rest);
        }
        return true;
    }
    default:
        --m_unicodeFallbackLeft;
        return true;
    }
}

void RtfInterpreter::keepGroup(RtfKeyword keyword)
{
    m_keptGroup = keyword;
    m_keptGroupStart = m_groupStart;
    enterSkippedDestination();
}

void RtfInterpreter::finishKeptGroup()
{
    const RtfKeyword kept = std::exchange(m_keptGroup, RtfKeyword::Unknown);
    if (kept == RtfKeyword::Unknown)
        return;
    const QByteArrayView rtf = m_rtf.sliced(m_keptGroupStart, m_tokenEnd - m_keptGroupStart);
    if (kept == RtfKeyword::HeaderOrFooter) {
        m_sink.keptGroup(rtf);
        return;
    }
    const bool marked = std::exchange(m_noteMarkPending, false);
    flushText();
    // A note with a mark of its own takes no number.
    QString mark;
    if (marked && isEndnote(rtf))
        mark = lowerRoman(++m_endnotes);
    else if (marked)
        mark = QString::number(++m_footnotes);
    m_sink.note(mark, rtf, marked ? m_noteMarkCharacter : state().character,
                marked ? m_noteMarkParagraph : state().paragraph);
}

// A mark no note follows shows the number the next footnote would have.
void RtfInterpreter::releaseNoteMark()
{
    m_noteMarkPending = false;
    m_sink.text(QString::number(m_footnotes + 1), m_noteMarkCharacter, m_noteMarkParagraph);
}

void RtfInterpreter::enterSkippedDestination()
{
    m_skippingGroup = true;
    m_unicodeFallbackLeft = 0;
}

void RtfInterpreter::openGroup()
{
    if (m_groups.size() >= maxGroupDepth) {
        ++m_untrackedDepth;
        return;
    }
    RtfGroupState inner = state();
    m_groups.push_back(std::move(inner));
}

void RtfInterpreter::closeGroup()
{
    if (m_untrackedDepth > 0) {
        --m_untrackedDepth;
        return;
    }
    if (m_groups.size() == 2) {
        finishDocument(state());
        return;
    }
    if (m_groups.size() == 1)
        return;
    const RtfGroupState closing = std::move(m_groups.back());
    m_groups.pop_back();
    if (closing.destination == RtfDestination::Picture && m_groups.size() + 1 == m_picture.groupDepth()
        && state().destination != RtfDestination::Picture)
        emitPicture(closing);
    if (closing.destination == RtfDestination::FontTable && state().destination != RtfDestination::FontTable)
        m_fontTable.start();
    if (closing.destination == RtfDestination::ParagraphList && state().destination != RtfDestination::ParagraphList)
        m_paragraphList.finish(state().paragraph);
    if (closing.destination == RtfDestination::ListText && state().destination != RtfDestination::ListText) {
        m_listTextCharacter = closing.character;
        m_listTextPending = true;
    }
}

void RtfInterpreter::finishDocument(const RtfGroupState& root)
{
    flushText();
    m_sink.documentEnd(root.character, root.paragraph);
    m_finished = true;
}

void RtfInterpreter::controlWord(RtfKeyword keyword, bool hasParameter, int parameter)
{
    RtfGroupState& current = state();
    if (current.destination == RtfDestination::UnicodePair) {
        if (keyword == RtfKeyword::UnicodeAlternative)
            current.destination = current.destinationAroundUnicodePair;
        return;
    }
    if (destinationWord(keyword) || documentWord(keyword, hasParameter, parameter))
        return;
    switch (current.destination) {
    case RtfDestination::Text:
    case RtfDestination::ListText:
        textWord(keyword, hasParameter, parameter);
        break;
    case RtfDestination::FontTable:
        m_fontTable.word(keyword, parameter);
        break;
    case RtfDestination::ColourTable:
        m_colourTable.word(keyword, parameter);
        break;
    case RtfDestination::Picture:
        m_picture.word(keyword, parameter);
        break;
    case RtfDestination::ListTable:
        m_lists.listWord(keyword, parameter);
        break;
    case RtfDestination::ListOverrideTable:
        m_lists.overrideWord(keyword, parameter);
        break;
    case RtfDestination::ParagraphList:
        m_paragraphList.word(keyword, parameter);
        break;
    default:
        break;
    }
}

bool RtfInterpreter::destinationWord(RtfKeyword keyword)
{
    if (!m_wordStartsGroup)
        return isDestinationKeyword(keyword);
    RtfGroupState& current = state();
    switch (keyword) {
    case RtfKeyword::SkippedDestination:
        enterSkippedDestination();
        return true;
    case RtfKeyword::FontTable:
        current.destination = RtfDestination::FontTable;
        m_fontTable.start();
        return true;
    case RtfKeyword::ColourTable:
        current.destination = RtfDestination::ColourTable;
        m_colourTable.start();
        return true;
    case RtfKeyword::Picture:
        current.destination = RtfDestination::Picture;
        m_picture.start(m_groups.size());
        return true;
    case RtfKeyword::Field:
        current.field = m_fields.open();
        return true;
    case RtfKeyword::FieldInstruction:
        if (current.field < 0)
            enterSkippedDestination();
        else
            current.destination = RtfDestination::FieldInstruction;
        return true;
    case RtfKeyword::FieldResult:
        current.destination = RtfDestination::Text;
        if (current.field >= 0) {
            const int link = m_fields.link(current.field);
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
        m_listText.clear();
        m_listTextPending = false;
        return true;
    case RtfKeyword::ListTable:
        current.destination = RtfDestination::ListTable;
        return true;
    case RtfKeyword::ListOverrideTable:
        current.destination = RtfDestination::ListOverrideTable;
        return true;
    case RtfKeyword::LevelText:
        if (current.destination == RtfDestination::ListTable)
            current.destination = RtfDestination::LevelText;
        else
            enterSkippedDestination();
        m_levelText = m_lists.startLevelText();
        return true;
    case RtfKeyword::ParagraphList:
        current.destination = RtfDestination::ParagraphList;
        m_paragraphList.start();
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
        m_tables.setCodePage(1252);
        return true;
    case RtfKeyword::Mac:
        m_tables.setCodePage(10000);
        return true;
    case RtfKeyword::Pc:
        m_tables.setCodePage(437);
        return true;
    case RtfKeyword::Pca:
        m_tables.setCodePage(850);
        return true;
    case RtfKeyword::AnsiCodePage:
        if (hasParameter && parameter > 0)
            m_tables.setCodePage(parameter);
        return true;
    case RtfKeyword::DefaultFont:
        m_tables.setDefaultFont(parameter);
        return true;
    case RtfKeyword::UnicodeSkip:
        state().unicodeSkip = qBound(0, parameter, maxUnicodeSkip);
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
        m_unicodeFallbackLeft = state().unicodeSkip;
        return true;
    default:
        return false;
    }
}

void RtfInterpreter::textWord(RtfKeyword keyword, bool hasParameter, int parameter)
{
    switch (keyword) {
    case RtfKeyword::Paragraph:
        endParagraph();
        break;
    case RtfKeyword::Line:
        appendCharacter(lineSeparator);
        break;
    case RtfKeyword::Tab:
        appendCharacter(u'\t');
        break;
    case RtfKeyword::Page:
        flushText();
        m_sink.pageBreak(state().character, state().paragraph);
        break;
    case RtfKeyword::Cell:
        if (!state().paragraph.inTable) {
            appendCharacter(u'\t');
            break;
        }
        flushText();
        m_sink.cellEnd(state().character, state().paragraph);
        break;
    case RtfKeyword::NestedCell:
        if (!state().paragraph.inNestedTable) {
            appendCharacter(u'\t');
            break;
        }
        flushText();
        m_sink.nestedCellEnd(state().character, state().paragraph);
        break;
    case RtfKeyword::NestedRow:
        flushText();
        m_sink.nestedRowEnd();
        break;
    case RtfKeyword::Row:
        m_tables.rowRead();
        if (!state().paragraph.inTable) {
            endParagraph();
            break;
        }
        flushText();
        m_sink.rowEnd();
        break;
    case RtfKeyword::RowDefaults:
        if (state().nestedTableProperties)
            m_tables.clearNestedRowDefinition();
        else
            m_tables.clearRowDefinition();
        break;
    case RtfKeyword::CellBoundary:
        if (state().nestedTableProperties)
            m_tables.addNestedCellBoundary(qBound(-maxLengthTwips, parameter, maxLengthTwips));
        else
            m_tables.addCellBoundary(qBound(-maxLengthTwips, parameter, maxLengthTwips));
        break;
    case RtfKeyword::CellMergeFirst:
    case RtfKeyword::CellMergeContinued:
    case RtfKeyword::CellVerticalMergeFirst:
    case RtfKeyword::CellVerticalMergeContinued:
        if (!state().nestedTableProperties)
            m_tables.setNextCellMerge(keyword == RtfKeyword::CellVerticalMergeFirst
                                          || keyword == RtfKeyword::CellVerticalMergeContinued,
                                      keyword == RtfKeyword::CellMergeFirst || keyword == RtfKeyword::CellVerticalMergeFirst
                                          ? RtfCellMerge::First
                                          : RtfCellMerge::Continued);
        break;
    case RtfKeyword::NoteMark:
        if (state().destination != RtfDestination::Text)
            break;
        flushText();
        m_noteMarkPending = true;
        m_noteMarkCharacter = state().character;
        m_noteMarkParagraph = state().paragraph;
        break;
    case RtfKeyword::EmDash: appendCharacter(0x2014); break;
    case RtfKeyword::EnDash: appendCharacter(0x2013); break;
    case RtfKeyword::EmSpace: appendCharacter(0x2003); break;
    case RtfKeyword::EnSpace: appendCharacter(0x2002); break;
    case RtfKeyword::QuarterEmSpace: appendCharacter(0x2005); break;
    case RtfKeyword::Bullet: appendCharacter(0x2022); break;
    case RtfKeyword::LeftQuote: appendCharacter(0x2018); break;
    case RtfKeyword::RightQuote: appendCharacter(0x2019); break;
    case RtfKeyword::LeftDoubleQuote: appendCharacter(0x201C); break;
    case RtfKeyword::RightDoubleQuote: appendCharacter(0x201D); break;
    case RtfKeyword::ZeroWidthJoiner: appendCharacter(0x200D); break;
    case RtfKeyword::ZeroWidthNonJoiner: appendCharacter(0x200C); break;
    case RtfKeyword::LeftToRightMark: appendCharacter(0x200E); break;
    case RtfKeyword::RightToLeftMark: appendCharacter(0x200F); break;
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
        const char byte = static_cast<char>(symbol);
        textBytes(QByteArrayView(&byte, 1));
        break;
    }
    case '~':
        appendCharacter(0x00A0);
        break;
    case '-':
        appendCharacter(0x00AD);   // a soft hyphen
        break;
    case '_':
        appendCharacter(0x2011);
        break;
    case '\t':
        appendCharacter(u'\t');
        break;
    default:
        break;
    }
}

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

void RtfInterpreter::emitPicture(const RtfGroupState& pictureGroup)
{
    const RtfPicture* picture = m_picture.picture();
    if (!picture || pictureGroup.character.hidden)
        return;
    flushText();
    m_sink.picture(*picture, pictureGroup.character, pictureGroup.paragraph);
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
