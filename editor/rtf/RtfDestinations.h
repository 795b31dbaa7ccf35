#pragma once

#include "editor/rtf/RtfCodePage.h"
#include "editor/rtf/RtfKeyword.h"
#include "editor/rtf/RtfSink.h"
#include "editor/rtf/RtfTables.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <cstddef>

namespace dayvell::rtf {

// The font table: \fN starts a declaration, \fcharset and \cpg give the font's code page and its text up
// to the ';' its name, decoded in that code page.
class RtfFontTableReader {
public:
    RtfFontTableReader(RtfTables& tables, RtfTextDecoder& decoder) : tables_(tables), decoder_(decoder) {}

    // Called where the table opens and where it closes; a name the table ends without its ';' is whole.
    void start();
    void word(RtfKeyword keyword, int parameter);
    void nameBytes(QByteArrayView bytes);
    void nameCharacter(char16_t character);

private:
    void completeName();

    RtfTables& tables_;
    RtfTextDecoder& decoder_;
    int font_ = -1;
    bool nameComplete_ = true;
};

// The colour table: \redN\greenN\blueN; ends a colour, a ';' alone the automatic colour.
class RtfColourTableReader {
public:
    explicit RtfColourTableReader(RtfTables& tables) : tables_(tables) {}

    void start() { given_ = false; }
    void word(RtfKeyword keyword, int parameter);
    void bytes(QByteArrayView bytes);

private:
    RtfTables& tables_;
    int red_ = 0;
    int green_ = 0;
    int blue_ = 0;
    bool given_ = false;
};

// A picture: its format and size words, then its data in hexadecimal digits or as \bin bytes.
class RtfPictureReader {
public:
    // groupDepth: the number of open groups in the picture's group, which ends the picture when it closes.
    void start(std::size_t groupDepth);
    void word(RtfKeyword keyword, int parameter);
    void hexDigits(QByteArrayView digits);
    void binary(QByteArrayView bytes) { picture_.data.append(bytes); }

    std::size_t groupDepth() const { return groupDepth_; }
    // The picture read since start, or null when its format is unknown or it holds no data.
    const RtfPicture* picture() const;

private:
    RtfPicture picture_;
    std::size_t groupDepth_ = 0;
    int pendingNibble_ = -1;
};

// The list table (\\listtable: lists with their levels) and the list override table (\\listoverridetable:
// the \\ls numbers paragraphs use for them).
class RtfListTableReader {
public:
    explicit RtfListTableReader(RtfTables& tables) : tables_(tables) {}

    void listWord(RtfKeyword keyword, int parameter);
    void overrideWord(RtfKeyword keyword, int parameter);
    // Where the text of a level's \\leveltext goes: a length, the text with the numbers of the levels as
    // characters 0 to 8, and a ';'.
    QString* startLevelText();

private:
    void finishLevel();

    RtfTables& tables_;
    QList<RtfListLevel> levels_;
    RtfListLevel level_;
    QString levelText_;
    bool inLevel_ = false;
    int overrideListId_ = 0;
};

// The older paragraph numbering, {\\pn ...} inside a paragraph's formatting.
class RtfParagraphListReader {
public:
    void start();
    void word(RtfKeyword keyword, int parameter);
    QString* textBefore() { return &list_.prefix; }
    QString* textAfter() { return &list_.suffix; }
    // Gives the paragraph the numbering read.
    void finish(RtfParagraphState& paragraph) const;

private:
    RtfListLevel list_;
    int level_ = 0;
};

// Fields: the instruction text of each field, and the hyperlink it makes of its result.
class RtfFieldReader {
public:
    explicit RtfFieldReader(RtfTables& tables) : tables_(tables) {}

    // Returns the number of the new field.
    int open();
    // Where a field's instruction text goes; null for a number no field has.
    QString* instruction(int field);
    // The link index of a field, -1 when the field is no hyperlink. Parsed once per field.
    int link(int field);

private:
    static constexpr int kUnparsed = -2;

    RtfTables& tables_;
    QList<QString> instructions_;
    QList<int> links_;
};

}  // namespace dayvell::rtf
