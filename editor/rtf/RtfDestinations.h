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
    RtfFontTableReader(RtfTables& tables, RtfTextDecoder& decoder) : m_tables(tables), m_decoder(decoder) {}

    // Called where the table opens and where it closes; a name the table ends without its ';' is whole.
    void start();
    void word(RtfKeyword keyword, int parameter);
    void nameBytes(QByteArrayView bytes);
    void nameCharacter(char16_t character);

private:
    void completeName();

    RtfTables& m_tables;
    RtfTextDecoder& m_decoder;
    int m_font = -1;
    bool m_nameComplete = true;
};

// The colour table: \redN\greenN\blueN; ends a colour, a ';' alone the automatic colour.
class RtfColourTableReader {
public:
    explicit RtfColourTableReader(RtfTables& tables) : m_tables(tables) {}

    void start() { m_given = false; }
    void word(RtfKeyword keyword, int parameter);
    void bytes(QByteArrayView bytes);

private:
    RtfTables& m_tables;
    int m_red = 0;
    int m_green = 0;
    int m_blue = 0;
    bool m_given = false;
};

// A picture: its format and size words, then its data in hexadecimal digits or as \bin bytes.
class RtfPictureReader {
public:
    // groupDepth: the number of open groups in the picture's group, which ends the picture when it closes.
    void start(std::size_t groupDepth);
    void word(RtfKeyword keyword, int parameter);
    void hexDigits(QByteArrayView digits);
    void binary(QByteArrayView bytes) { m_picture.data.append(bytes); }

    std::size_t groupDepth() const { return m_groupDepth; }
    // The picture read since start, or null when its format is unknown or it holds no data.
    const RtfPicture* picture() const;

private:
    RtfPicture m_picture;
    std::size_t m_groupDepth = 0;
    int m_pendingNibble = -1;
};

// The list table (\\listtable: lists with their levels) and the list override table (\\listoverridetable:
// the \\ls numbers paragraphs use for them).
class RtfListTableReader {
public:
    explicit RtfListTableReader(RtfTables& tables) : m_tables(tables) {}

    void listWord(RtfKeyword keyword, int parameter);
    void overrideWord(RtfKeyword keyword, int parameter);
    // Where the text of a level's \\leveltext goes: a length, the text with the numbers of the levels as
    // characters 0 to 8, and a ';'.
    QString* startLevelText();

private:
    void finishLevel();

    RtfTables& m_tables;
    QList<RtfListLevel> m_levels;
    RtfListLevel m_level;
    QString m_levelText;
    bool m_inLevel = false;
    int m_overrideListId = 0;
};

// The older paragraph numbering, {\\pn ...} inside a paragraph's formatting.
class RtfParagraphListReader {
public:
    void start();
    void word(RtfKeyword keyword, int parameter);
    QString* textBefore() { return &m_list.prefix; }
    QString* textAfter() { return &m_list.suffix; }
    // Gives the paragraph the numbering read.
    void finish(RtfParagraphState& paragraph) const;

private:
    RtfListLevel m_list;
    int m_level = 0;
};

// Fields: the instruction text of each field, and the hyperlink it makes of its result.
class RtfFieldReader {
public:
    explicit RtfFieldReader(RtfTables& tables) : m_tables(tables) {}

    // Returns the number of the new field.
    int open();
    // Where a field's instruction text goes; null for a number no field has.
    QString* instruction(int field);
    // The link index of a field, -1 when the field is no hyperlink. Parsed once per field.
    int link(int field);

private:
    static constexpr int unparsed = -2;

    RtfTables& m_tables;
    QList<QString> m_instructions;
    QList<int> m_links;
};

}
