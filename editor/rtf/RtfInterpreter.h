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
// Malformed input never stops it: it reads in one pass, keeps at most kMaxGroupDepth group states
// (deeper groups share the deepest state) and ends at the end of the input.
class RtfInterpreter {
public:
    static constexpr std::size_t kMaxGroupDepth = 512;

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

    RtfGroupState& state() { return groups_.back(); }

    RtfTables& tables_;
    RtfSink& sink_;
    QByteArrayView rtf_;
    qsizetype tokenEnd_ = 0;  // offset past the token being handled
    qsizetype groupStart_ = 0;  // offset of the last '{'
    RtfTextDecoder decoder_;

    std::vector<RtfGroupState> groups_;
    int untrackedDepth_ = 0;
    bool skippingGroup_ = false;  // the rest of the current group is passed over
    int unicodeFallbackLeft_ = 0;
    bool nextDestinationIgnorable_ = false;
    bool groupJustOpened_ = false;  // no token but \* since the last '{'
    bool wordStartsGroup_ = false;  // the control word being handled came first in its group
    bool finished_ = false;

    QString text_;
    bool textNeedsCleanUp_ = false;  // text_ may hold characters cleanUpText removes
    RtfCharacterState textCharacter_;
    RtfParagraphState textParagraph_;

    RtfFontTableReader fontTable_;
    RtfColourTableReader colourTable_;
    RtfPictureReader picture_;
    RtfListTableReader lists_;
    RtfParagraphListReader paragraphList_;
    QString* levelText_ = nullptr;
    QString listText_;
    RtfCharacterState listTextCharacter_;
    bool listTextPending_ = false;
    RtfFieldReader fields_;

    // A group kept as written (notes, headers, footers): read past like a skipped one, then handed on.
    RtfKeyword keptGroup_ = RtfKeyword::Unknown;
    qsizetype keptGroupStart_ = 0;
    // A note's mark (\\chftn) waits for its note; anything else coming first shows it as text.
    bool noteMarkPending_ = false;
    RtfCharacterState noteMarkCharacter_;
    RtfParagraphState noteMarkParagraph_;
    int footnotes_ = 0;
    int endnotes_ = 0;
};

}  // namespace dayvell::rtf
