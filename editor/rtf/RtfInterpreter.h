#pragma once

#include "editor/rtf/RtfCodePage.h"
#include "editor/rtf/RtfDestinations.h"
#include "editor/rtf/RtfKeyword.h"
#include "editor/rtf/RtfSink.h"
#include "editor/rtf/RtfState.h"
#include "editor/rtf/RtfTables.h"
#include "editor/rtf/RtfTokenizer.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <vector>

namespace dayvell::rtf {

// Reads RTF tokens, keeps the group and destination states, fills the tables and hands the document's
// content to a sink. RtfInterpreter.cpp holds the core (dispatch, groups, destinations, Unicode
// fallback), RtfInterpreterText.cpp the text runs, RtfInterpreterTables.cpp the words of table rows and
// cells, RtfInterpreterNotes.cpp the notes and groups kept as written; formatting words are in
// RtfFormattingWords, the font, colour and list tables, pictures and fields in RtfDestinations.
// Malformed input never stops it: it reads in one pass, keeps at most maxGroupDepth group states
// (deeper groups share the deepest state) and ends at the end of the input.
class RtfInterpreter {
public:
    static constexpr std::size_t maxGroupDepth = 512;

    RtfInterpreter(RtfTables& tables, RtfSink& sink);

    void run(QByteArrayView rtf);

private:
    void dispatch(const RtfToken& token);
    bool consumeUnicodeFallback(const RtfToken& token);

    void openGroup();
    void closeGroup();
    void enterSkippedDestination();
    void keepGroup(RtfKeyword keyword);
    void finishKeptGroup();
    void releaseNoteMark();
    void finishDocument(const RtfGroupState& root);

    void controlWord(RtfKeyword keyword, bool hasParameter, int parameter);
    bool destinationWord(RtfKeyword keyword);
    bool documentWord(RtfKeyword keyword, bool hasParameter, int parameter);
    void textWord(RtfKeyword keyword, bool hasParameter, int parameter);
    bool tableWord(RtfKeyword keyword, int parameter);
    void controlSymbol(unsigned char symbol);

    void textBytes(QByteArrayView bytes);
    void appendCharacter(char16_t character);
    void appendDecoded(QByteArrayView bytes);
    void binaryData(QByteArrayView bytes);

    QString* textTarget();
    void prepareTextRun();
    void flushText();
    void releaseListText();
    bool isListParagraph(const RtfParagraphState& paragraph) const;
    void endParagraph();
    void emitPicture(const RtfGroupState& pictureGroup);
    const RtfFont* currentFont() const;
    int currentCodePage() const;

    RtfGroupState& state() { return m_groups.back(); }

    RtfTables& m_tables;
    RtfSink& m_sink;
    QByteArrayView m_rtf;
    qsizetype m_tokenEnd = 0;          // offset past the token being handled
    qsizetype m_groupStart = 0;        // offset of the last '{'
    RtfTextDecoder m_decoder;

    std::vector<RtfGroupState> m_groups;
    int m_untrackedDepth = 0;
    bool m_skippingGroup = false;   // the rest of the current group is passed over
    int m_unicodeFallbackLeft = 0;
    bool m_nextDestinationIgnorable = false;
    bool m_groupJustOpened = false;   // no token but \* since the last '{'
    bool m_wordStartsGroup = false;   // the control word being handled came first in its group
    bool m_finished = false;

    QString m_text;
    bool m_textNeedsCleanUp = false;   // m_text may hold characters cleanUpText removes
    RtfCharacterState m_textCharacter;
    RtfParagraphState m_textParagraph;

    RtfFontTableReader m_fontTable;
    RtfColourTableReader m_colourTable;
    RtfPictureReader m_picture;
    RtfListTableReader m_lists;
    RtfParagraphListReader m_paragraphList;
    QString* m_levelText = nullptr;
    QString m_listText;
    RtfCharacterState m_listTextCharacter;
    bool m_listTextPending = false;
    RtfFieldReader m_fields;

    // A group kept as written (notes, headers, footers): read past like a skipped one, then handed on.
    RtfKeyword m_keptGroup = RtfKeyword::Unknown;
    qsizetype m_keptGroupStart = 0;
    // A note's mark (\\chftn) waits for its note; anything else coming first shows it as text.
    bool m_noteMarkPending = false;
    RtfCharacterState m_noteMarkCharacter;
    RtfParagraphState m_noteMarkParagraph;
    int m_footnotes = 0;
    int m_endnotes = 0;
};

}
