/*
 * Round-trip tests for the RTF writer and reader: a document is built in a QTextDocument, written
 * with writeRtf, read back with readRtf into a fresh document, and the two are compared through
 * the text that describeDocument gives for each. A parameterized suite runs every entry of
 * documentCases through two checks: the reread document must match the original, and a second
 * write-and-read must match the first. A second suite reads fixture files through readFixture,
 * writes and rereads them, and compares in the same way. A standalone test checks that a picture
 * the writer cannot store leaves the same plain text after a round trip.
 */
#include "editor/rtf/RtfFormatProperties.h"
#include "editor/rtf/RtfReader.h"
#include "editor/rtf/RtfWriter.h"
#include "rtf_document_description.h"
#include "rtf_test_support.h"

#include <QImage>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace dayvell::rtf;
using namespace dayvell::rtf::testing;

namespace {

// Both originals and rereads come from here, so every compared pair starts from the same Arial 10
// default font and a difference can only come from what the RTF carried.
std::unique_ptr<QTextDocument> newDocument()
{
    auto document = std::make_unique<QTextDocument>();
    document->setDefaultFont(QFont(QStringLiteral("Arial"), 10));
    return document;
}

// Any result readRtf returns is discarded, so a failed read shows up only as a mismatch in the
// later comparison.
std::unique_ptr<QTextDocument> readBack(const QByteArray& rtf)
{
    auto document = newDocument();
    readRtf(rtf, *document);
    return document;
}

// Only the properties the lambda sets are present in the result; every other property stays unset
// rather than explicitly holding its default value.
QTextCharFormat charFormat(const std::function<void(QTextCharFormat&)>& setUp)
{
    QTextCharFormat format;
    setUp(format);
    return format;
}

QTextBlockFormat blockFormat(const std::function<void(QTextBlockFormat&)>& setUp)
{
    QTextBlockFormat format;
    setUp(format);
    return format;
}

// Documents as the editor can hold them; each must come back from writing and reading unchanged.
struct DocumentCase {
    // Printed by PrintTo, so failures and test output name the case rather than dumping the
    // struct's bytes.
    const char* name;
    // Receives the document, for resources such as images, and a cursor at its start; everything
    // the case needs is built through these two.
    std::function<void(QTextDocument&, QTextCursor&)> build;
};

// Lives in the same namespace as DocumentCase, so googletest finds it by argument-dependent lookup
// when printing a parameter.
void PrintTo(const DocumentCase& documentCase, std::ostream* out)
{
    *out << documentCase.name;
}

const DocumentCase documentCases[] = {
    {"empty document", [](QTextDocument&, QTextCursor&) {}},
    {"character formats",
     [](QTextDocument&, QTextCursor& cursor) {
         // Each insertText with a different format starts a new fragment; the unformatted "plain "
         // run is the baseline the formatted runs are compared against.
         cursor.insertText(QStringLiteral("plain "));
         cursor.insertText(QStringLiteral("bold "), charFormat([](auto& f) { f.setFontWeight(QFont::Bold); }));
         cursor.insertText(QStringLiteral("italic "), charFormat([](auto& f) { f.setFontItalic(true); }));
         cursor.insertText(QStringLiteral("under "), charFormat([](auto& f) { f.setFontUnderline(true); }));
         cursor.insertText(QStringLiteral("struck "), charFormat([](auto& f) { f.setFontStrikeOut(true); }));
         // Sets all four flags on one run, so the writer must emit them together and the reader
         // must keep all of them on the same fragment.
         cursor.insertText(QStringLiteral("all "), charFormat([](auto& f) {
                               f.setFontWeight(QFont::Bold);
                               f.setFontItalic(true);
                               f.setFontUnderline(true);
                               f.setFontStrikeOut(true);
                           }));
         cursor.insertText(QStringLiteral("super"),
                           charFormat([](auto& f) { f.setVerticalAlignment(QTextCharFormat::AlignSuperScript); }));
         cursor.insertText(QStringLiteral("sub"),
                           charFormat([](auto& f) { f.setVerticalAlignment(QTextCharFormat::AlignSubScript); }));
     }},
    {"underlines, baselines, capitals, spacing, outline and right-to-left runs",
     [](QTextDocument&, QTextCursor& cursor) {
         // Each Qt underline style gets its own run, so a style mapped to the wrong RTF control
         // word shows up as a mismatch on that run alone.
         for (const auto style :
              {QTextCharFormat::SingleUnderline, QTextCharFormat::DotLine, QTextCharFormat::DashUnderline,
               QTextCharFormat::DashDotLine, QTextCharFormat::DashDotDotLine, QTextCharFormat::WaveUnderline})
             cursor.insertText(QStringLiteral("under "), charFormat([style](auto& f) { f.setUnderlineStyle(style); }));
         // Qt's underline style enum has no thick or double value, so these kinds ride on
         // SingleUnderline plus a boolean property from RtfFormatProperties.h.
         for (const int own : {ThickUnderlineProperty, DoubleUnderlineProperty})
             cursor.insertText(QStringLiteral("own line "), charFormat([own](auto& f) {
                                   f.setUnderlineStyle(QTextCharFormat::SingleUnderline);
                                   f.setProperty(own, true);
                               }));
         // Positive and negative offsets are both covered, so the sign must survive the trip.
         cursor.insertText(QStringLiteral("raised "), charFormat([](auto& f) { f.setBaselineOffset(30); }));
         cursor.insertText(QStringLiteral("lowered "), charFormat([](auto& f) { f.setBaselineOffset(-20); }));
         cursor.insertText(QStringLiteral("caps "),
                           charFormat([](auto& f) { f.setFontCapitalization(QFont::AllUppercase); }));
         cursor.insertText(QStringLiteral("small caps "),
                           charFormat([](auto& f) { f.setFontCapitalization(QFont::SmallCaps); }));
         // The spacing type is set along with the amount; both are part of the run's format.
         cursor.insertText(QStringLiteral("spaced "), charFormat([](auto& f) {
                               f.setFontLetterSpacingType(QFont::AbsoluteSpacing);
                               f.setFontLetterSpacing(2);
                           }));
         cursor.insertText(QStringLiteral("outlined "),
                           charFormat([](auto& f) { f.setProperty(OutlineProperty, true); }));
         // The right-to-left flag is combined with bold, so the run flag must not replace or drop
         // the other character format.
         cursor.insertText(QStringLiteral("\u05e9\u05dc\u05d5\u05dd"), charFormat([](auto& f) {
                               f.setProperty(RightToLeftRunProperty, true);
                               f.setFontWeight(QFont::Bold);
                           }));
     }},
    {"line spacing and right-to-left paragraphs",
     [](QTextDocument&, QTextCursor& cursor) {
         // The cursor starts inside the document's existing first block, so that block's format is
         // set directly; insertBlock here would add an extra empty paragraph.
         cursor.setBlockFormat(
             blockFormat([](auto& f) { f.setLineHeight(150, QTextBlockFormat::ProportionalHeight); }));
         cursor.insertText(QStringLiteral("one and a half"));
         // Each line-height type uses a different value (150 proportional, 20 minimum, 16 fixed),
         // so swapping the type or the number on read would be caught.
         cursor.insertBlock(blockFormat([](auto& f) { f.setLineHeight(20, QTextBlockFormat::MinimumHeight); }));
         cursor.insertText(QStringLiteral("at least"));
         cursor.insertBlock(blockFormat([](auto& f) { f.setLineHeight(16, QTextBlockFormat::FixedHeight); }));
         cursor.insertText(QStringLiteral("exactly"));
         cursor.insertBlock(blockFormat([](auto& f) { f.setLayoutDirection(Qt::RightToLeft); }));
         cursor.insertText(QStringLiteral("\u05e9\u05dc\u05d5\u05dd"));
     }},
    {"fonts, sizes and colours",
     [](QTextDocument&, QTextCursor& cursor) {
         cursor.insertText(QStringLiteral("Times 14 "), charFormat([](auto& f) {
                               f.setFontFamilies({QStringLiteral("Times New Roman")});
                               f.setFontPointSize(14);
                           }));
         // RTF font sizes are counted in half-points, so 10.5 is the smallest fractional size that
         // the format can carry exactly (21 half-points).
         cursor.insertText(QStringLiteral("half size "), charFormat([](auto& f) { f.setFontPointSize(10.5); }));
         cursor.insertText(QStringLiteral("red on yellow "), charFormat([](auto& f) {
                               f.setForeground(QColor(200, 10, 20));
                               f.setBackground(QColor(255, 255, 0));
                           }));
         cursor.insertText(QStringLiteral("Courier green"), charFormat([](auto& f) {
                               f.setFontFamilies({QStringLiteral("Courier New")});
                               f.setForeground(QColor(0, 128, 0));
                               f.setFontPointSize(8);
                           }));
         // The foreground is set explicitly to black here, unlike the earlier runs that leave it
         // unset, so the two states have to stay apart after reading.
         cursor.insertText(QStringLiteral(" explicit black"),
                           charFormat([](auto& f) { f.setForeground(QColor(0, 0, 0)); }));
     }},
    {"paragraph formats",
     [](QTextDocument&, QTextCursor& cursor) {
         cursor.setBlockFormat(blockFormat([](auto& f) { f.setAlignment(Qt::AlignHCenter); }));
         cursor.insertText(QStringLiteral("centred"));
         cursor.insertBlock(blockFormat([](auto& f) { f.setAlignment(Qt::AlignRight); }));
         cursor.insertText(QStringLiteral("right"));
         cursor.insertBlock(blockFormat([](auto& f) {
             f.setAlignment(Qt::AlignJustify);
             f.setLeftMargin(48);
             f.setRightMargin(24);
             // A negative first-line indent with a 48 left margin gives a hanging paragraph whose
             // first line starts at 24.
             f.setTextIndent(-24);
             f.setTopMargin(8);
             f.setBottomMargin(16);
         }));
         cursor.insertText(QStringLiteral("justified and indented"));
         cursor.insertBlock(blockFormat([](auto& f) {
             // One tab of each kind, 96 apart, so each position and kind must come back paired
             // correctly.
             f.setTabPositions(
                 {QTextOption::Tab(96, QTextOption::LeftTab), QTextOption::Tab(192, QTextOption::CenterTab),
                  QTextOption::Tab(288, QTextOption::RightTab), QTextOption::Tab(384, QTextOption::DelimiterTab)});
         }));
         // Four tab characters, one for each stop defined above.
         cursor.insertText(QStringLiteral("a\tb\tc\td\te"));
         // The break policy belongs to the block, so it must come back on the paragraph that
         // follows the break, not the one before it.
         cursor.insertBlock(blockFormat([](auto& f) { f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore); }));
         cursor.insertText(QStringLiteral("on a new page"));
     }},
    {"empty paragraphs keep their size",
     [](QTextDocument&, QTextCursor& cursor) {
         cursor.insertText(QStringLiteral("before"));
         // The new block gets no text, so the 24-point size lives only in that block's character
         // format and must be carried by the paragraph mark alone.
         cursor.insertBlock(QTextBlockFormat(), charFormat([](auto& f) { f.setFontPointSize(24); }));
         cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
         cursor.insertText(QStringLiteral("after"));
         // Ends the document with an empty block, which must come back as a paragraph rather than
         // be dropped as trailing noise.
         cursor.insertBlock();
     }},
    {"special characters",
     [](QTextDocument&, QTextCursor& cursor) {
         // Backslash and braces are RTF syntax, so they must be escaped; the tab, line separator
         // (U+2028) and no-break space each need their own treatment rather than plain text.
         cursor.insertText(QStringLiteral("back\\slash {braces} tab\there line\u2028break no\u00a0break"));
         cursor.insertBlock();
         // Mixes non-ASCII letters from several scripts, a character outside the Basic
         // Multilingual Plane (held in QString as a surrogate pair), a private-use code point,
         // U+FFFD and a soft hyphen.
         cursor.insertText(QStringLiteral(
             "caf\u00e9 \u20ac \u0416\u0443\u043a \u4e2d\u6587 \U0001F600 \uf000 \ufffd soft\u00adhyphen"));
     }},
    {"image",
     [](QTextDocument& document, QTextCursor& cursor) {
         // Filled with one colour except pixel (1,2); in a 5×4 image a vertical flip would move it
         // to (1,1) and a horizontal one to (3,2), so either would change the image.
         QImage image(5, 4, QImage::Format_ARGB32);
         image.fill(QColor(10, 200, 30));
         image.setPixelColor(1, 2, QColor(255, 0, 255));
         // Images in the document refer to the resource by name, so both inserts below share this
         // one picture.
         document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("picture")), image);
         cursor.insertText(QStringLiteral("see "));
         QTextImageFormat natural;
         natural.setName(QStringLiteral("picture"));
         cursor.insertImage(natural);
         QTextImageFormat scaled;
         scaled.setName(QStringLiteral("picture"));
         // 50×40 is ten times the 5×4 pixel size, so the second insert differs from the first only
         // in its explicit display size.
         scaled.setWidth(50);
         scaled.setHeight(40);
         cursor.insertImage(scaled);
         cursor.insertText(QStringLiteral(" here"));
     }},
    {"links",
     [](QTextDocument&, QTextCursor& cursor) {
         cursor.insertText(QStringLiteral("go to "));
         // Two adjacent runs share the same href but differ in format, so the link must stay split
         // by format yet keep one target.
         cursor.insertText(QStringLiteral("the site"), charFormat([](auto& f) {
                               f.setAnchor(true);
                               // The href holds an ampersand and double quotes, which must be
                               // escaped inside the link's field instruction and unescaped on
                               // read.
                               f.setAnchorHref(QStringLiteral("https://example.org/a?b=1&c=\"q\""));
                               f.setFontUnderline(true);
                           }));
         cursor.insertText(QStringLiteral(" bold part"), charFormat([](auto& f) {
                               f.setAnchor(true);
                               f.setAnchorHref(QStringLiteral("https://example.org/a?b=1&c=\"q\""));
                               f.setFontWeight(QFont::Bold);
                           }));
         cursor.insertText(QStringLiteral(" then "));
         cursor.insertText(QStringLiteral("a file"), charFormat([](auto& f) {
                               f.setAnchor(true);
                               // A backslash in the URL must not be taken as an RTF control word
                               // on read.
                               f.setAnchorHref(QStringLiteral("file:///C:/dir\\name.txt"));
                           }));
     }},
    {"table",
     [](QTextDocument&, QTextCursor& cursor) {
         cursor.insertText(QStringLiteral("before"));
         // insertTable leaves the cursor in the table's first cell, so text after the table needs
         // the move to End below.
         QTextTable* table = cursor.insertTable(2, 3);
         table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("A1"));
         table->cellAt(0, 2).firstCursorPosition().insertText(
             QStringLiteral("C1"), charFormat([](auto& f) { f.setFontWeight(QFont::Bold); }));
         QTextCursor cell = table->cellAt(1, 1).firstCursorPosition();
         cell.insertText(QStringLiteral("B2"));
         // Adds a second, right-aligned paragraph inside cell (1,1), so a cell must hold several
         // blocks with their own formats.
         cell.insertBlock(blockFormat([](auto& f) { f.setAlignment(Qt::AlignRight); }));
         cell.insertText(QStringLiteral("second line"));
         // End lies in the block after the table, so "after" lands outside it rather than in cell
         // (0,0).
         cursor.movePosition(QTextCursor::End);
         cursor.insertText(QStringLiteral("after"));
     }},
    {"lists",
     [](QTextDocument&, QTextCursor& cursor) {
         QTextListFormat numbered;
         numbered.setStyle(QTextListFormat::ListDecimal);
         numbered.setNumberPrefix(QStringLiteral("("));
         numbered.setNumberSuffix(QStringLiteral(")"));
         // Indent 1 makes this the outer level; the lettered list below uses indent 2 to nest
         // under it.
         numbered.setIndent(1);
         QTextList* outer = cursor.createList(numbered);
         cursor.insertText(QStringLiteral("one"));
         cursor.insertBlock();
         cursor.insertText(QStringLiteral("two"));
         QTextListFormat lettered;
         lettered.setStyle(QTextListFormat::ListLowerAlpha);
         lettered.setIndent(2);
         cursor.insertBlock();
         cursor.createList(lettered);
         cursor.insertText(QStringLiteral("two a"));
         cursor.insertBlock();
         cursor.insertText(QStringLiteral("two b"));
         cursor.insertBlock();
         // Moves the new block back into the outer numbered list after the nested items, so
         // "three" continues the outer numbering.
         outer->add(cursor.block());
         cursor.insertText(QStringLiteral("three"));
         // A plain block format carries no list, so "between" stands outside every list.
         cursor.insertBlock(QTextBlockFormat());
         cursor.insertText(QStringLiteral("between"));
         for (const auto style : {QTextListFormat::ListDisc, QTextListFormat::ListCircle, QTextListFormat::ListSquare,
                                  QTextListFormat::ListUpperRoman, QTextListFormat::ListUpperAlpha}) {
             // Each style gets a fresh block with no list before createList, so each one becomes a
             // separate list instead of joining the previous one.
             cursor.insertBlock(QTextBlockFormat());
             cursor.createList(style);
             cursor.insertText(QStringLiteral("item"));
         }
         cursor.insertBlock(QTextBlockFormat());
         QTextListFormat fromFive;
         fromFive.setStyle(QTextListFormat::ListDecimal);
         // Stores 5 in a user property on the list format; the round trip requires the writer and
         // reader to carry that value across.
         fromFive.setProperty(QTextFormat::UserProperty + 0x5200, 5);
         cursor.createList(fromFive);
         cursor.insertText(QStringLiteral("five"));
     }},
    {"table in a table's cell",
     [](QTextDocument&, QTextCursor& cursor) {
         QTextTable* table = cursor.insertTable(2, 2);
         QTextCursor outer = table->cellAt(0, 0).firstCursorPosition();
         outer.insertText(QStringLiteral("outer"));
         // The nested table follows a paragraph of text within the outer cell, not the cell's
         // start.
         outer.insertBlock();
         QTextTable* nested = outer.insertTable(2, 2);
         nested->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("n1"));
         nested->cellAt(1, 1).firstCursorPosition().insertText(QStringLiteral("n4"),
                                                               charFormat([](auto& f) { f.setFontItalic(true); }));
         table->cellAt(1, 1).firstCursorPosition().insertText(QStringLiteral("last"));
     }},
    {"merged cells",
     [](QTextDocument&, QTextCursor& cursor) {
         QTextTable* table = cursor.insertTable(3, 3);
         // Merges rows 0–1 and columns 0–1 into one cell, then row 2's columns 1–2; cellAt with
         // any covered position names the merged cell.
         table->mergeCells(0, 0, 2, 2);
         table->mergeCells(2, 1, 1, 2);
         table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("big"));
         table->cellAt(2, 1).firstCursorPosition().insertText(QStringLiteral("wide"));
         table->cellAt(1, 2).firstCursorPosition().insertText(QStringLiteral("side"));
     }},
    {"table first in the document",
     [](QTextDocument&, QTextCursor& cursor) {
         // The table is the first thing in the document, so no paragraph precedes it in the
         // written RTF.
         QTextTable* table = cursor.insertTable(1, 2);
         table->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("right cell"));
     }},
};

class RtfRoundTrip : public ::testing::TestWithParam<DocumentCase> {};

TEST_P(RtfRoundTrip, ReadingWhatWasWrittenGivesTheSameDocument)
{
    auto original = newDocument();
    QTextCursor cursor(original.get());
    // build fills the original in place through the cursor before it is written.
    GetParam().build(*original, cursor);

    const QByteArray rtf = writeRtf(*original);
    auto reread = readBack(rtf);
    // Compared as std::string so googletest prints both descriptions, with the written RTF
    // appended on failure.
    EXPECT_EQ(describeDocument(*reread).toStdString(), describeDocument(*original).toStdString()) << rtf.constData();
}

// A second write of the reread document must not drift either (no paragraph or format added each time).
TEST_P(RtfRoundTrip, WritingTwiceIsStable)
{
    auto original = newDocument();
    QTextCursor cursor(original.get());
    GetParam().build(*original, cursor);

    // Compares the documents read from each write rather than the two byte strings, so output that
    // differs in bytes but reads the same still passes.
    const QByteArray first = writeRtf(*original);
    const QByteArray second = writeRtf(*readBack(first));
    EXPECT_EQ(describeDocument(*readBack(second)).toStdString(), describeDocument(*readBack(first)).toStdString());
}

INSTANTIATE_TEST_SUITE_P(Documents, RtfRoundTrip, ::testing::ValuesIn(documentCases));

class RtfRoundTripFixtures : public ::testing::TestWithParam<const char*> {};

// What the reader takes from other word processors survives our writer: text and every kept format.
TEST_P(RtfRoundTripFixtures, WritingWhatWasReadKeepsEverything)
{
    // Includes truncated and non-RTF inputs; whatever the reader makes of them must still survive
    // a write and a reread unchanged.
    auto read = readBack(readFixture(QString::fromLatin1(GetParam())));
    const QByteArray rtf = writeRtf(*read);
    EXPECT_EQ(describeDocument(*readBack(rtf)).toStdString(), describeDocument(*read).toStdString()) << rtf.constData();
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RtfRoundTripFixtures,
                         ::testing::Values("wordpad.rtf", "word.rtf", "libreoffice.rtf", "old-writer.rtf", "table.rtf",
                                           "table-late-row-definition.rtf", "hyperlink.rtf", "lists.rtf", "formats.rtf",
                                           "hidden.rtf", "notes.rtf", "unicode.rtf", "codepage.rtf", "picture.rtf",
                                           "picture-bitmap.rtf", "page-break.rtf", "truncated.rtf", "not-rtf.txt"),
                         [](const auto& fixture) {
                             // googletest accepts only letters, digits and underscores in
                             // parameter names, so "not-rtf.txt" becomes "not_rtf_txt"; the cast
                             // avoids undefined behaviour from std::isalnum on a negative char.
                             std::string name = fixture.param;
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             }
                             return name;
                         });

// A bitmap whose header declares a side longer than a PNG may have (here 3 × 1,048,578 pixels from
// two rows of data) was shown, then lost when written back, since pictures are written as PNG.
TEST(RtfRoundTrip, PicturesThatCouldNotBeWrittenBackAreLeftOut)
{
    const QByteArray rtf = "{\\rtf1\\ansi Tall: {\\pict\\dibitmap0\\picw3\\pich2\\picwgoal90\\pichgoal60 "
                           "2800000003000000020010000100180000000000180000000000000000000000"
                           "000000000000000000a00000a00000a00000000000a00000a00000a000000000} end.\\par}";
    // A plain QTextDocument is enough here, since only plain text is compared.
    QTextDocument document;
    readRtf(rtf, document);
    // The two spaces come from before and after the picture group, with nothing between them.
    EXPECT_EQ(document.toPlainText(), QStringLiteral("Tall:  end.\n"));
    QTextDocument reread;
    readRtf(writeRtf(document), reread);
    // The reread text must equal the first read's, so dropping the picture on write neither adds
    // nor loses characters.
    EXPECT_EQ(reread.toPlainText(), document.toPlainText());
}

}  // namespace
