/*
 * Exercises the RTF reader through its two outputs: plain text from rtfToPlainText, and a
 * QTextDocument filled by readRtf. Most checks are parameterised tables of fixture files or inline
 * RTF bytes, each paired with the exact text expected. Many suites feed the same case to both
 * paths, so the two must agree. Targeted tests then inspect the formats, lists, tables, images,
 * anchors and hidden-text objects that readRtf leaves in the document. The row-count suite builds
 * an RtfDocumentBuilder directly with altered row counts and runs readRtfInto, so it reaches the
 * builder's row-growing and row-trimming steps that a plain readRtf call may not.
 */
#include "editor/rtf/RtfDocumentBuilder.h"
#include "editor/rtf/RtfFormatProperties.h"
#include "editor/rtf/RtfPlainText.h"
#include "editor/rtf/RtfReader.h"
#include "editor/rtf/RtfSource.h"
#include "editor/rtf/RtfTableRowCounter.h"
#include "editor/rtf/RtfWriter.h"
#include "rtf_test_support.h"

#include <QDir>
#include <QImage>
#include <QRandomGenerator>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <gtest/gtest.h>

#include <vector>

using namespace dayvell::rtf;
using namespace dayvell::rtf::testing;

namespace {

// One fixture case: the file name passed to readFixture, and the exact text expected from it. Each
// read paragraph ends in "\n", so inputs that stop mid-paragraph, such as truncated.rtf and
// unbalanced.rtf, have no final newline.
struct TextCase {
    const char* fixture;
    QString text;
};

// Found by gtest through argument-dependent lookup, so failure messages name the fixture instead
// of dumping the struct's bytes.
void PrintTo(const TextCase& textCase, std::ostream* out)
{
    *out << textCase.fixture;
}

// Reads the RTF into a fresh document and returns its plain text without U+FFFC, the object
// replacement character that images and hidden-text objects occupy. An image therefore leaves no
// trace, and the text matches what rtfToPlainText gives.
QString documentText(const QByteArray& rtf)
{
    QTextDocument document;
    readRtf(rtf, document);
    return document.toPlainText().remove(QChar::ObjectReplacementCharacter);
}

// Where a picture stood, the expected text shows only the spaces around it, as in "Png:  and". The
// line separators of a \line come out as "\n", because QTextDocument::toPlainText turns line
// separators into newlines, just as the plain-text path does.
const TextCase textCases[] = {
    TextCase{"wordpad.rtf", QStringLiteral("Dear diary,\nBold, italic, underlined, struck.\nCentred red Times 14\n"
                                           "Right on blue\nJustified and indented\na\tb\tc\nnext line\n"
                                           "caf\u00e9 \u20ac\n")},
    TextCase{"word.rtf", QStringLiteral("Heading\n\u2022\tFirst item\nSee the page, it\u2019s \u2713 ok.\n")},
    TextCase{"libreoffice.rtf",
             QStringLiteral("Plain serif 12\nGreen bold italic\nIndented by a centimetre, 5 mm after\n\n"
                            "\u041f\u0440\u0438\u0432\u0435\u0442  \U0001F600\n")},
    TextCase{"old-writer.rtf", QStringLiteral("Old style list:\n\u2022\tOne\n\u2022\tTwo\nDark red\nThe end\n")},
    TextCase{"table.rtf", QStringLiteral("Before\nA1\tB1\tC1\nA2\tB2\nsecond line\tC2\nAfter\n")},
    TextCase{"table-late-row-definition.rtf", QStringLiteral("one\ttwo\nthree\tfour\nafter\n")},
    TextCase{"hyperlink.rtf", QStringLiteral("Visit the site or here or 7.\n")},
    TextCase{"unicode.rtf",
             QStringLiteral("Greek \u03b1\u03b2, skip two \u20ac, none \u2122, emoji \U0001F700, negative .\n"
                            "Fallback ends at group \u00e9x and escapes \\ { }\u00a0nbsp"
                            "\u2014\u2013\u2022\u2018\u2019\u201c\u201d\n")},
    TextCase{"codepage.rtf", QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442\ncaf\u00e9\n\u03b1\u03b2\n"
                                            "\u3042\u3044\n")},
    TextCase{"lists.rtf", QStringLiteral("Shopping\nBread\nBrown\nWhite\nMilk\nThird\nFourth\nOld form:\n"
                                         "Roman one\nRoman two\nDot\n(z)\tLabel without a list\n")},
    TextCase{"binary.rtf", QStringLiteral("before after\n")},
    TextCase{"page-break.rtf", QStringLiteral("First page\nSecond page\nThird\nFourth\n")},
    TextCase{"hidden.rtf", QStringLiteral("shown text\n")},
    TextCase{"picture.rtf", QStringLiteral("Png:  and jpeg:  and binary png:  and a metafile: .\n")},
    TextCase{"picture-bitmap.rtf", QStringLiteral("Bitmap:  metafile:  broken: .\n")},
    TextCase{"truncated.rtf", QStringLiteral("Bold start\nred and cut off in the midd")},
    TextCase{"unbalanced.rtf", QStringLiteral("one")},
    TextCase{"not-rtf.txt", QStringLiteral("plain words\nsecond line caf\u00e9\n")},
};

// The parameter is a TextCase. RtfFixtureDocumentText derives from this fixture to reuse the same
// parameter type.
class RtfFixtureText : public ::testing::TestWithParam<TextCase> {};

TEST_P(RtfFixtureText, PlainTextExtractionGivesTheText)
{
    // Plain-text path: the raw fixture bytes go straight to rtfToPlainText, with no document
    // involved.
    EXPECT_EQ(rtfToPlainText(readFixture(QString::fromLatin1(GetParam().fixture))), GetParam().text);
}

// No name generator is given, so the generated tests are numbered; PrintTo supplies the fixture
// name in failure output.
INSTANTIATE_TEST_SUITE_P(Fixtures, RtfFixtureText, ::testing::ValuesIn(textCases));

// Both paths share the interpreter; outside tables, whose cells plain text separates by tabs, they must
// agree character for character.
class RtfFixtureDocumentText : public RtfFixtureText {};

TEST_P(RtfFixtureDocumentText, DocumentHoldsTheSameText)
{
    // QTextDocument::toPlainText turns non-breaking spaces into ordinary ones, so the expected
    // text is adjusted the same way before comparing. Without this, the U+00A0 in the unicode.rtf
    // case would fail the document path.
    EXPECT_EQ(documentText(readFixture(QString::fromLatin1(GetParam().fixture))),
              QString(GetParam().text).replace(QChar(0xA0), u' '));
}

// Keeps every case whose fixture name does not begin with "table". Of textCases, that drops
// exactly table.rtf and table-late-row-definition.rtf.
std::vector<TextCase> textCasesWithoutTables()
{
    std::vector<TextCase> cases;
    for (const TextCase& textCase : textCases) {
        if (!QByteArrayView(textCase.fixture).startsWith("table"))
            cases.push_back(textCase);
    }
    return cases;
}

// The filtered vector is built once, when the suite is registered, and its cases are copied in at
// that point.
INSTANTIATE_TEST_SUITE_P(Fixtures, RtfFixtureDocumentText, ::testing::ValuesIn(textCasesWithoutTables()));

// Short documents read alike by the plain-text path and into a document.
struct InlineTextCase {
    // Used verbatim as the generated test name by the lambda of each instantiation, so it must be
    // a valid gtest name: letters, digits and underscores only.
    const char* name;
    QByteArray rtf;
    QString text;
};

class RtfInlineText : public ::testing::TestWithParam<InlineTextCase> {};

// Each inline case must give identical text on both paths. The code-page, symbol-font, character
// and scanning instantiations all run through this one test.
TEST_P(RtfInlineText, BothPathsReadTheText)
{
    EXPECT_EQ(rtfToPlainText(GetParam().rtf), GetParam().text);
    EXPECT_EQ(documentText(GetParam().rtf), GetParam().text);
}

// A lead byte of a double-byte code page pairs only with a trail byte that follows it directly; anything
// else between them drops the lone lead byte.
INSTANTIATE_TEST_SUITE_P(
    CodePage932, RtfInlineText,
    ::testing::Values(
        InlineTextCase{"pair_in_two_escapes", "{\\rtf1\\ansicpg932 \\'82\\'a0}", QStringLiteral("\u3042")},
        InlineTextCase{"lead_byte_then_letter", "{\\rtf1\\ansicpg932 \\'82a}", QStringLiteral("\uff22")},
        InlineTextCase{"group_end", "{\\rtf1\\ansicpg932 {\\'82}{abc}}", QStringLiteral("abc")},
        InlineTextCase{"paragraph_end", "{\\rtf1\\ansicpg932 \\'82\\par abc}", QStringLiteral("\nabc")},
        InlineTextCase{"font_change", "{\\rtf1\\ansicpg932 \\'82\\f0 abc}", QStringLiteral("abc")},
        InlineTextCase{"other_control_word", "{\\rtf1\\ansicpg932 \\'82\\b abc}", QStringLiteral("abc")},
        InlineTextCase{"unicode_escape", "{\\rtf1\\ansicpg932 \\'82\\u8364?abc}", QStringLiteral("\u20acabc")}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Symbol fonts show their bytes as pictures: Symbol's Greek letters and signs, Wingdings' bullets and
// ticks; the font is known by its name or by \\fcharset2.
const QByteArray symbolFonts = "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}{\\f2\\fnil Wingdings;}"
                               "{\\f3\\fcharset2 Marlett;}}";

INSTANTIATE_TEST_SUITE_P(
    SymbolFonts, RtfInlineText,
    ::testing::Values(InlineTextCase{"greek_letters", symbolFonts + "{\\f1 abgd} ABGD}",
                                     QStringLiteral("\u03b1\u03b2\u03b3\u03b4 ABGD")},
                      InlineTextCase{"bullet_byte", symbolFonts + "{\\f1\\'b7}}", QStringLiteral("\u2022")},
                      InlineTextCase{"private_use_escape", symbolFonts + "{\\f1\\u-3913 ?\\u-3867 ?}}",
                                     QStringLiteral("\u2022\u2211")},
                      InlineTextCase{"wingdings", symbolFonts + "{\\f2\\'fc\\'6c\\'a7}}",
                                     QStringLiteral("\u2714\u25cf\u25aa")},
                      InlineTextCase{"other_symbol_font", symbolFonts + "{\\f3 a}}", QStringLiteral("\uf061")}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Characters that are no text are dropped; a soft hyphen is kept; a UTF-8 byte-order mark may come first.
INSTANTIATE_TEST_SUITE_P(
    Characters, RtfInlineText,
    ::testing::Values(InlineTextCase{"soft_hyphen", "{\\rtf1 soft\\-hyphen}", QStringLiteral("soft\u00adhyphen")},
                      InlineTextCase{"non_characters", "{\\rtf1 a\\u-2?b\\u-1?c\\u-257?d\\u-560?e}",
                                     QStringLiteral("abcde")},
                      InlineTextCase{"byte_order_mark", "\xEF\xBB\xBF{\\rtf1 text}", QStringLiteral("text")}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Text runs are scanned many bytes at a time and skipped groups passed over without tokens: what stops
// a run or ends a group must be found wherever it lies, and nothing inside a skipped group may end it.
INSTANTIATE_TEST_SUITE_P(
    Scanning, RtfInlineText,
    ::testing::Values(
        InlineTextCase{"line_breaks_around_sixteen_bytes", "{\\rtf1 0123456789abcde\nf0123456789abcdef\r\ng}",
                       QStringLiteral("0123456789abcdef0123456789abcdefg")},
        InlineTextCase{"brace_after_sixteen_bytes", "{\\rtf1 0123456789abcdefg{\\b h}0123456789abcdefghi\\par j}",
                       QStringLiteral("0123456789abcdefgh0123456789abcdefghi\nj")},
        InlineTextCase{"escapes_in_skipped_group", "{\\rtf1 a{\\*\\unknown \\} \\{ {inner} \\\\}b}",
                       QStringLiteral("ab")},
        InlineTextCase{"binary_braces_in_skipped_group", "{\\rtf1 a{\\*\\unknown \\bin3 }}}}b}", QStringLiteral("ab")},
        InlineTextCase{"skipped_group_never_closed", "{\\rtf1 a{\\*\\unknown {x} \\", QStringLiteral("a")},
        InlineTextCase{"skipped_stylesheet", "{\\rtf1{\\stylesheet{\\s1 Heading;}{\\s2 Body;}}text}",
                       QStringLiteral("text")},
        InlineTextCase{"code_page_byte_in_long_run", "{\\rtf1\\ansi 0123456789\x80xyz\xe9\xfc}",
                       QStringLiteral("0123456789\u20acxyz\u00e9\u00fc")},
        InlineTextCase{"control_bytes_in_long_run",
                       "{\\rtf1 01234567\x01"
                       "89\tabcdefgh}",
                       QStringLiteral("0123456789\tabcdefgh")}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// A nested table becomes a table inside the outer cell, with its own column widths; its fallback for old
// readers is skipped and its row definition leaves the outer table's alone. Plain text keeps its rows as
// lines of the outer cell.
TEST(RtfReader, NestedTablesBecomeTablesInTheOuterCell)
{
    // The outer row has boundaries at 3000 and 6000 twips, and each nested row has boundaries at
    // 1000 and 2500. The nested rows are closed by \nestrow inside \*\nesttableprops, and each is
    // followed by a \nonesttables fallback group. The final \itap1 returns to the outer table,
    // whose \cell closes cell A after the nested rows.
    const QByteArray rtf = "{\\rtf1 \\trowd\\cellx3000\\cellx6000\\pard\\intbl outer A\\par "
                           "\\pard\\intbl\\itap2 a1\\nestcell b1\\nestcell{\\*\\nesttableprops\\trowd\\cellx1000"
                           "\\cellx2500\\nestrow}{\\nonesttables old\\par}"
                           "\\pard\\intbl\\itap2 a2\\nestcell b2\\nestcell{\\*\\nesttableprops\\trowd\\cellx1000"
                           "\\cellx2500\\nestrow}{\\nonesttables old\\par}"
                           "\\pard\\intbl\\itap1 \\cell outer B\\cell\\row\\pard after}";
    QTextDocument document;
    readRtf(rtf, document);
    QTextTable* table = nullptr;
    // Stops at the first table among the root frame's direct children; the nested table is not a
    // direct child and cannot be picked here.
    for (auto it = document.rootFrame()->begin(); !it.atEnd() && !table; ++it)
        table = qobject_cast<QTextTable*>(it.currentFrame());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rows(), 1);
    ASSERT_EQ(table->columns(), 2);
    const QTextTableCell outer = table->cellAt(0, 0);
    EXPECT_EQ(outer.firstCursorPosition().block().text(), QStringLiteral("outer A"));
    QTextTable* nested = nullptr;
    // The search is repeated inside the outer cell; the nested table must be found there and not
    // at the top level.
    for (auto it = outer.begin(); !it.atEnd() && !nested; ++it)
        nested = qobject_cast<QTextTable*>(it.currentFrame());
    ASSERT_NE(nested, nullptr);
    ASSERT_EQ(nested->rows(), 2);
    ASSERT_EQ(nested->columns(), 2);
    EXPECT_EQ(nested->cellAt(1, 0).firstCursorPosition().block().text(), QStringLiteral("a2"));
    EXPECT_EQ(nested->cellAt(0, 1).firstCursorPosition().block().text(), QStringLiteral("b1"));
    // Widths come from differences between cell boundaries: 2500 − 1000 gives 1500 for the nested
    // table's second column.
    EXPECT_DOUBLE_EQ(twips(nested->format().columnWidthConstraints().value(1).rawValue()), 1500);
    EXPECT_EQ(table->cellAt(0, 1).firstCursorPosition().block().text(), QStringLiteral("outer B"));
    // For the outer table, 6000 − 3000 gives 3000. The nested boundaries do not leak into the
    // outer table's widths.
    EXPECT_DOUBLE_EQ(twips(table->format().columnWidthConstraints().value(1).rawValue()), 3000);
    // In plain text, each nested row becomes a line with tab-separated cells. The outer \cell that
    // follows them writes a tab at the start of a fresh line, hence "\touter B". There is no
    // newline after "after", because no \par ends it.
    EXPECT_EQ(rtfToPlainText(rtf), QStringLiteral("outer A\na1\tb1\na2\tb2\n\touter B\nafter"));
    // The \nonesttables copies ("old") must appear nowhere in the document.
    EXPECT_FALSE(document.toPlainText().contains(QStringLiteral("old")));
}

// Lists of the list table and of the older paragraph form become QTextLists; their labels are the
// list's, not text.
TEST(RtfReader, ListsBecomeQtListsWithTheirStyleLevelAndLabel)
{
    QTextDocument document;
    readRtf(readFixture(QStringLiteral("lists.rtf")), document);

    // One expected list item. sameListAs names another item whose block must belong to the very
    // same QTextList, or is null when no sharing is checked.
    struct Item {
        const char* text;
        QTextListFormat::Style style;
        int indent;
        const char* label;
        const char* sameListAs;
    };
    // Items that share a list must also share its style and indent. Brown and White are one
    // lower-alpha list at indent 2, with labels (a) and (b); Bread and Milk are one disc list at
    // indent 1.
    const Item items[] = {
        {"Bread", QTextListFormat::ListDisc, 1, "\u2022", nullptr},
        {"Brown", QTextListFormat::ListLowerAlpha, 2, "(a)", nullptr},
        {"White", QTextListFormat::ListLowerAlpha, 2, "(b)", "Brown"},
        {"Milk", QTextListFormat::ListDisc, 1, "\u2022", "Bread"},
        {"Third", QTextListFormat::ListDecimal, 1, "1.", nullptr},
        {"Roman one", QTextListFormat::ListUpperRoman, 1, "I.", nullptr},
        {"Roman two", QTextListFormat::ListUpperRoman, 1, "II.", "Roman one"},
        {"Dot", QTextListFormat::ListDisc, 1, "\u2022", nullptr},
    };
    for (const Item& item : items) {
        SCOPED_TRACE(item.text);
        const QTextBlock block = blockWithText(document, QString::fromUtf8(item.text));
        const QTextList* list = block.textList();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->format().style(), item.style);
        EXPECT_EQ(list->format().indent(), item.indent);
        // For disc lists only the style and indent are compared, not the label text.
        if (item.style != QTextListFormat::ListDisc) {
            EXPECT_EQ(list->itemText(block), QString::fromUtf8(item.label));
        }
        if (item.sameListAs) {
            EXPECT_EQ(list, blockWithText(document, QString::fromUtf8(item.sameListAs)).textList());
        }
        EXPECT_EQ(block.blockFormat().leftMargin(), 0) << "the list's indent replaces the paragraph's";
    }
    // Qt numbers from 1; the start number is kept for writing.
    EXPECT_EQ(blockWithText(document, QStringLiteral("Third")).textList()->format().property(ListStartProperty).toInt(),
              3);
    // A paragraph whose "(z)" label is typed text, with no list around it, stays a plain block,
    // and its label stays in the text.
    EXPECT_EQ(blockWithText(document, QStringLiteral("Label without a list")).textList(), nullptr);
    EXPECT_EQ(blockWithText(document, QStringLiteral("Shopping")).textList(), nullptr);
}

// The looks of text that word processors write and Qt's formats hold, or that we keep as properties.
TEST(RtfReader, UnderlineStylesBaselinesCapitalsSpacingAndDirection)
{
    QTextDocument document;
    readRtf(readFixture(QStringLiteral("formats.rtf")), document);

    // Qt has no thick, word-only or double underline, so those three read as a single underline.
    // Thick and double are told apart by the custom properties checked next; "words" carries no
    // property checked here.
    const std::pair<const char*, QTextCharFormat::UnderlineStyle> underlines[] = {
        {"dotted", QTextCharFormat::DotLine},        {"dash", QTextCharFormat::DashUnderline},
        {"dashdot", QTextCharFormat::DashDotLine},   {"dashdotdot", QTextCharFormat::DashDotDotLine},
        {"wave", QTextCharFormat::WaveUnderline},    {"thick", QTextCharFormat::SingleUnderline},
        {"words", QTextCharFormat::SingleUnderline}, {"double", QTextCharFormat::SingleUnderline}};
    for (const auto& [text, style] : underlines)
        EXPECT_EQ(formatOfText(document, QString::fromLatin1(text)).underlineStyle(), style) << text;
    EXPECT_TRUE(formatOfText(document, QStringLiteral("thick")).boolProperty(ThickUnderlineProperty));
    EXPECT_TRUE(formatOfText(document, QStringLiteral("double")).boolProperty(DoubleUnderlineProperty));

    EXPECT_DOUBLE_EQ(formatOfText(document, QStringLiteral("up")).baselineOffset(), 30);  // 3 pt of 10 pt
    // Read the same way as "up", this is a drop of 2 pt at 10 pt.
    EXPECT_DOUBLE_EQ(formatOfText(document, QStringLiteral("down")).baselineOffset(), -20);
    EXPECT_EQ(formatOfText(document, QStringLiteral("caps")).fontCapitalization(), QFont::AllUppercase);
    EXPECT_EQ(formatOfText(document, QStringLiteral("smallcaps")).fontCapitalization(), QFont::SmallCaps);
    // 40 twips is 2 pt of extra spacing between letters.
    EXPECT_DOUBLE_EQ(twips(formatOfText(document, QStringLiteral("wide")).fontLetterSpacing()), 40);
    EXPECT_TRUE(formatOfText(document, QStringLiteral("outline")).boolProperty(OutlineProperty));

    // The paragraph holding "up" uses proportional line spacing, where 150 means one and a half
    // lines.
    const QTextBlockFormat oneAndAHalf = blockWithText(document, QStringLiteral("up")).blockFormat();
    EXPECT_EQ(oneAndAHalf.lineHeightType(), QTextBlockFormat::ProportionalHeight);
    EXPECT_DOUBLE_EQ(oneAndAHalf.lineHeight(), 150);
    const QTextBlock hebrew = blockWithText(document, QStringLiteral("\u05e9\u05dc\u05d5\u05dd"));
    EXPECT_EQ(hebrew.blockFormat().layoutDirection(), Qt::RightToLeft);
    // The Hebrew paragraph's line height is fixed rather than proportional: 300 twips, or 15 pt.
    EXPECT_EQ(hebrew.blockFormat().lineHeightType(), QTextBlockFormat::FixedHeight);
    EXPECT_DOUBLE_EQ(twips(hebrew.blockFormat().lineHeight()), 300);
    // A right-to-left run is bold by \\ab, a left-to-right one by \\b.
    const QTextCharFormat rightToLeft = formatOfText(document, QStringLiteral("\u05e9\u05dc\u05d5\u05dd"));
    EXPECT_TRUE(rightToLeft.boolProperty(RightToLeftRunProperty));
    EXPECT_EQ(rightToLeft.fontWeight(), QFont::Bold);
    EXPECT_EQ(formatOfText(document, QStringLiteral("bold")).fontWeight(), QFont::Bold);
}

// Hidden text stays with the document as invisible objects that neither the document's text, its search
// nor the plain text shows, and is written back as hidden text.
TEST(RtfReader, HiddenTextIsKeptButNeitherShownNorFound)
{
    // \v opens hidden text inside the group, and the \b inside it changes only the hidden run's
    // format. The group's end brings back visible text for " end", so the visible text has a
    // double space where the hidden words were.
    const QByteArray rtf = "{\\rtf1 shown {\\v secret \\b words} end}";
    QTextDocument document;
    readRtf(rtf, document);

    EXPECT_EQ(document.toPlainText().remove(QChar::ObjectReplacementCharacter), QStringLiteral("shown  end"));
    // QTextDocument::find must miss the hidden words; they are held in a property of an object,
    // not in the block's characters.
    EXPECT_TRUE(document.find(QStringLiteral("secret")).isNull());
    EXPECT_EQ(rtfToPlainText(rtf), QStringLiteral("shown  end"));

    // Joins the HiddenTextProperty strings of every hidden-text object in the first block. One
    // block is enough, since the input is a single paragraph.
    const auto hiddenText = [](const QTextDocument& read) {
        QString text;
        for (auto it = read.begin().begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().objectType() == HiddenTextObject)
                text += it.fragment().charFormat().stringProperty(HiddenTextProperty);
        return text;
    };
    EXPECT_EQ(hiddenText(document), QStringLiteral("secret words"));

    // Writing must turn the hidden objects back into \v text, so a second read gives the same
    // hidden words and plain text.
    const QByteArray written = writeRtf(document);
    EXPECT_TRUE(written.contains("\\v secret")) << written.constData();
    QTextDocument reread;
    readRtf(written, reread);
    EXPECT_EQ(hiddenText(reread), QStringLiteral("secret words"));
    EXPECT_EQ(rtfToPlainText(written), QStringLiteral("shown  end"));
}

TEST(RtfReader, CharacterFormatsOfWordPadText)
{
    QTextDocument document;
    readRtf(readFixture(QStringLiteral("wordpad.rtf")), document);

    const QTextCharFormat plain = formatOfText(document, QStringLiteral("Dear diary"));
    EXPECT_EQ(plain.fontFamilies().toStringList(), QStringList{QStringLiteral("Arial")});
    EXPECT_EQ(plain.fontPointSize(), 10);
    EXPECT_EQ(plain.fontWeight(), QFont::Normal);
    // Text in the default colour gets no foreground brush at all, rather than an explicit black
    // one.
    EXPECT_FALSE(plain.hasProperty(QTextFormat::ForegroundBrush));

    EXPECT_EQ(formatOfText(document, QStringLiteral("Bold")).fontWeight(), QFont::Bold);
    EXPECT_TRUE(formatOfText(document, QStringLiteral("italic")).fontItalic());
    EXPECT_TRUE(formatOfText(document, QStringLiteral("underlined")).fontUnderline());
    EXPECT_TRUE(formatOfText(document, QStringLiteral("struck")).fontStrikeOut());
    // The comma and space between the formatted words carry none of their neighbours' formats, so
    // each format ends with its own group or switch.
    EXPECT_FALSE(formatOfText(document, QStringLiteral(", ")).fontItalic());

    const QTextCharFormat red = formatOfText(document, QStringLiteral("Centred red"));
    EXPECT_EQ(red.fontFamilies().toStringList(), QStringList{QStringLiteral("Times New Roman")});
    EXPECT_EQ(red.fontPointSize(), 14);
    EXPECT_EQ(red.foreground().color(), QColor(255, 0, 0));

    EXPECT_EQ(formatOfText(document, QStringLiteral("Right on blue")).background().color(), QColor(0, 0, 255));
}

TEST(RtfReader, ParagraphFormatsOfWordPadText)
{
    QTextDocument document;
    readRtf(readFixture(QStringLiteral("wordpad.rtf")), document);

    // Only the horizontal bits are compared, so any other alignment flags a left-aligned block
    // carries do not matter.
    EXPECT_EQ(blockWithText(document, QStringLiteral("Dear")).blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignLeft);
    EXPECT_EQ(blockWithText(document, QStringLiteral("Centred")).blockFormat().alignment(), Qt::AlignHCenter);
    EXPECT_EQ(blockWithText(document, QStringLiteral("Right on")).blockFormat().alignment(), Qt::AlignRight);

    const QTextBlockFormat justified = blockWithText(document, QStringLiteral("Justified")).blockFormat();
    EXPECT_EQ(justified.alignment(), Qt::AlignJustify);
    // In twips: 720 is half an inch on the left and 360 on the right. A text indent of -360 hangs
    // the first line back by a quarter inch; 120 and 240 are the space before and after.
    EXPECT_DOUBLE_EQ(twips(justified.leftMargin()), 720);
    EXPECT_DOUBLE_EQ(twips(justified.rightMargin()), 360);
    EXPECT_DOUBLE_EQ(twips(justified.textIndent()), -360);
    EXPECT_DOUBLE_EQ(twips(justified.topMargin()), 120);
    EXPECT_DOUBLE_EQ(twips(justified.bottomMargin()), 240);

    // The paragraph declares two tab stops: a left one at 1440 twips (one inch) and a right one at
    // 4320.
    const QList<QTextOption::Tab> tabs = blockWithText(document, QStringLiteral("a\tb")).blockFormat().tabPositions();
    ASSERT_EQ(tabs.size(), 2);
    EXPECT_DOUBLE_EQ(twips(tabs[0].position), 1440);
    EXPECT_EQ(tabs[0].type, QTextOption::LeftTab);
    EXPECT_DOUBLE_EQ(twips(tabs[1].position), 4320);
    EXPECT_EQ(tabs[1].type, QTextOption::RightTab);

    // "next line" follows a \line and stays in the same block as "a\tb", after a U+2028 line
    // separator; toPlainText shows that separator as "\n".
    EXPECT_TRUE(blockWithText(document, QStringLiteral("a\tb")).text().contains(QChar::LineSeparator));
}

TEST(RtfReader, WordDocumentKeepsFontsAndLink)
{
    QTextDocument document;
    readRtf(readFixture(QStringLiteral("word.rtf")), document);

    const QTextCharFormat heading = formatOfText(document, QStringLiteral("Heading"));
    EXPECT_EQ(heading.fontFamilies().toStringList(), QStringList{QStringLiteral("Calibri")});
    EXPECT_EQ(heading.fontPointSize(), 11);
    EXPECT_EQ(heading.fontWeight(), QFont::Bold);

    // The field's result text carries the link: anchor flag, the href with its query kept, and an
    // underline in blue.
    const QTextCharFormat link = formatOfText(document, QStringLiteral("the page"));
    EXPECT_TRUE(link.isAnchor());
    EXPECT_EQ(link.anchorHref(), QStringLiteral("https://example.org/page?a=1"));
    EXPECT_TRUE(link.fontUnderline());
    EXPECT_EQ(link.foreground().color(), QColor(0, 0, 255));
    // The anchor ends with the field's result, so the text right after the link is not part of it.
    EXPECT_FALSE(formatOfText(document, QStringLiteral(", it")).isAnchor());

    // The bullet item's indents are 720 twips on the left with a 360-twip hanging first line.
    const QTextBlockFormat item = blockWithText(document, QStringLiteral("First item")).blockFormat();
    EXPECT_DOUBLE_EQ(twips(item.leftMargin()), 720);
    EXPECT_DOUBLE_EQ(twips(item.textIndent()), -360);
}

TEST(RtfReader, LibreOfficeDocumentKeepsFontsAndColours)
{
    QTextDocument document;
    readRtf(readFixture(QStringLiteral("libreoffice.rtf")), document);

    const QTextCharFormat plain = formatOfText(document, QStringLiteral("Plain serif"));
    EXPECT_EQ(plain.fontFamilies().toStringList(), QStringList{QStringLiteral("Liberation Serif")});
    EXPECT_EQ(plain.fontPointSize(), 12);

    const QTextCharFormat green = formatOfText(document, QStringLiteral("Green"));
    EXPECT_EQ(green.foreground().color(), QColor(0, 128, 0));
    EXPECT_EQ(green.fontWeight(), QFont::Bold);
    EXPECT_TRUE(green.fontItalic());

    const QTextBlockFormat indented = blockWithText(document, QStringLiteral("Indented")).blockFormat();
    // 567 twips is about one centimetre, and 283 about 5 mm, as the fixture's own text says.
    EXPECT_DOUBLE_EQ(twips(indented.leftMargin()), 567);
    EXPECT_DOUBLE_EQ(twips(indented.bottomMargin()), 283);
}

TEST(RtfReader, ColourTableWithoutAutomaticEntryStartsAtIndexZero)
{
    QTextDocument document;
    readRtf(readFixture(QStringLiteral("old-writer.rtf")), document);
    // This fixture's colour table has no leading automatic entry, so its colours are numbered from
    // its first entry; reading it as if the first entry were automatic would shift every colour by
    // one.
    EXPECT_EQ(formatOfText(document, QStringLiteral("Dark red")).foreground().color(), QColor(128, 0, 0));
}

TEST(RtfReader, DefaultFontIsArialTenPointWhenTheRtfNamesNone)
{
    QTextDocument document;
    // With no font table and no \fs, text falls back to Arial at 10 pt.
    readRtf("{\\rtf1 hello}", document);
    const QTextCharFormat format = formatOfText(document, QStringLiteral("hello"));
    EXPECT_EQ(format.fontFamilies().toStringList(), QStringList{QStringLiteral("Arial")});
    EXPECT_EQ(format.fontPointSize(), 10);
}

// A font table met after text changes what the numbers stand for from there on; the runs read after it
// take the fonts it declares, whatever runs came between.
TEST(RtfReader, RunsAfterAFontTableTakeItsFonts)
{
    // Each case gives the RTF, the family expected for "one", read before the later font table,
    // and the family expected for "two", read after it.
    const struct {
        const char* name;
        QByteArray rtf;
        const char* before;
        const char* after;
    } cases[] = {
        {"a second table", "{\\rtf1{\\fonttbl{\\f0 Georgia;}}\\f0 one {\\b bold} {\\fonttbl{\\f0 Courier New;}}two}",
         "Georgia", "Courier New"},
        {"the first table after text", "{\\rtf1 one {\\b bold} {\\fonttbl{\\f0 Courier New;}}two}", "Arial",
         "Courier New"},
        {"the default font of a plain run",
         "{\\rtf1{\\fonttbl{\\f0 Georgia;}}\\plain one {\\i x}{\\fonttbl{\\f0 Courier New;}}"
         "\\plain two}",
         "Georgia", "Courier New"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTextDocument document;
        readRtf(c.rtf, document);
        // Returns the first family of the run's format, or an empty string when the format has
        // none.
        const auto familyOf = [&](const char* text) {
            return formatOfText(document, QString::fromLatin1(text))
                .fontFamilies()
                .toStringList()
                .value(0)
                .toStdString();
        };
        EXPECT_EQ(familyOf("one"), c.before);
        EXPECT_EQ(familyOf("two"), c.after);
    }
}

TEST(RtfReader, TablesBecomeQtTables)
{
    QTextDocument document;
    readRtf(readFixture(QStringLiteral("table.rtf")), document);

    QList<QTextTable*> tables;
    // Only direct children of the root frame are collected, and the fixture must yield exactly one
    // table.
    for (auto it = document.rootFrame()->begin(); !it.atEnd(); ++it) {
        if (auto* table = qobject_cast<QTextTable*>(it.currentFrame()))
            tables.append(table);
    }
    ASSERT_EQ(tables.size(), 1);
    QTextTable* table = tables.first();
    ASSERT_EQ(table->rows(), 2);
    ASSERT_EQ(table->columns(), 3);

    // Selects from the cell's first to its last cursor position. selectedText joins paragraphs
    // with U+2029, which is mapped to "\n" here so multi-paragraph cells compare easily.
    auto cellText = [table](int row, int column) {
        QTextCursor cursor = table->cellAt(row, column).firstCursorPosition();
        cursor.setPosition(table->cellAt(row, column).lastCursorPosition().position(), QTextCursor::KeepAnchor);
        return cursor.selectedText().replace(QChar::ParagraphSeparator, u'\n');
    };
    EXPECT_EQ(cellText(0, 0), QStringLiteral("A1"));
    EXPECT_EQ(cellText(0, 2), QStringLiteral("C1"));
    // B2's cell holds two paragraphs, and the row's short third slot gets C2 in its own cell;
    // plain text shows the same row as "A2\tB2\nsecond line\tC2".
    EXPECT_EQ(cellText(1, 1), QStringLiteral("B2\nsecond line"));
    EXPECT_EQ(cellText(1, 2), QStringLiteral("C2"));
    EXPECT_EQ(formatOfText(document, QStringLiteral("B2")).fontWeight(), QFont::Bold);

    // One width per column, taken from the differences between the row's \cellx boundaries.
    const QList<QTextLength> widths = table->format().columnWidthConstraints();
    ASSERT_EQ(widths.size(), 3);
    EXPECT_DOUBLE_EQ(twips(widths[1].rawValue()), 3000);

    EXPECT_EQ(document.begin().text(), QStringLiteral("Before"));
    // The text ends with a \par, so the document's last block is empty and "After" is the block
    // before it.
    EXPECT_EQ(document.lastBlock().previous().text(), QStringLiteral("After"));
}

TEST(RtfReader, RowDefinitionAfterTheCellsStillGivesOneRowPerRow)
{
    QTextDocument document;
    readRtf(readFixture(QStringLiteral("table-late-row-definition.rtf")), document);
    QTextTable* table = nullptr;
    for (auto it = document.rootFrame()->begin(); !it.atEnd() && !table; ++it)
        table = qobject_cast<QTextTable*>(it.currentFrame());
    ASSERT_NE(table, nullptr);
    // Even with \trowd placed after a row's cells, each \row still adds exactly one row.
    EXPECT_EQ(table->rows(), 2);
    EXPECT_EQ(table->columns(), 2);
    EXPECT_EQ(table->cellAt(1, 1).firstCursorPosition().block().text(), QStringLiteral("four"));
}

// Each table is made with the rows counted before reading; where a count falls short rows are added in
// batches, and rows a count foresaw in excess are removed. Whatever the document holds after a table, and
// whatever the count, the table keeps exactly its own rows and the last row its text.
struct TableRowsCase {
    // rowsPerTable lists the expected row count of each top-level table, in document order.
    const char* name;
    QByteArray rtf;
    QList<int> rowsPerTable;
};

// Counted reads through readRtf. Missing hands the builder an empty list of counts. TooMany gives
// each table 100 more rows than it really has.
enum class RowCount { Counted, Missing, TooMany };

// Builds rows of two cells, "r<n>" and "last<n>". Every row but the last ends with "\cell\row ";
// the last ends with lastCell. For two rows: "\trowd\cellx1000\cellx2000\pard\intbl r0\cell
// last0\cell\row " followed by the same with 1 and the lastCell ending.
QByteArray tableRows(int rows, const char* lastCell = "\\cell\\row")
{
    QByteArray rtf;
    for (int row = 0; row < rows; ++row) {
        rtf += "\\trowd\\cellx1000\\cellx2000\\pard\\intbl r" + QByteArray::number(row) + "\\cell ";
        rtf += "last" + QByteArray::number(row) + (row + 1 < rows ? QByteArray("\\cell\\row ") : QByteArray(lastCell));
    }
    return rtf;
}

// Counted is the normal entry point. The other two counts skip readRtf and wire RtfTables and an
// RtfDocumentBuilder together by hand, so the builder gets the altered counts. For Missing the
// list is emptied first, so the loop that adds 100 does nothing.
void readWithRowCount(const QByteArray& rtf, RowCount count, QTextDocument& document)
{
    QList<int> rows = countTableRows(rtf);
    if (count == RowCount::Counted) {
        readRtf(rtf, document);
        return;
    }
    if (count == RowCount::Missing)
        rows.clear();
    for (int& tableRows : rows)
        tableRows += 100;
    RtfTables tables;
    RtfDocumentBuilder builder(document, tables, rows);
    readRtfInto(rtf, tables, builder);
}

class RtfTableRows : public ::testing::TestWithParam<std::tuple<TableRowsCase, RowCount>> {};

// The counts array is indexed by the enum's value, so its order must match RowCount's.
std::string tableRowsCaseName(const ::testing::TestParamInfo<RtfTableRows::ParamType>& info)
{
    static const char* const counts[] = {"counted", "missing", "too_many"};
    // For example "two_tables_too_many". gtest allows only letters, digits and underscores in
    // these names, so the case names use underscores.
    return std::string(std::get<0>(info.param).name) + "_" + counts[int(std::get<1>(info.param))];
}

TEST_P(RtfTableRows, EveryTableKeepsExactlyItsRows)
{
    const auto& [tableCase, rowCount] = GetParam();
    QTextDocument document;
    readWithRowCount(tableCase.rtf, rowCount, document);
    QList<int> rows;
    // For each top-level table, its last row's second cell must hold "last" followed by that row's
    // index. This catches rows left over at the end as well as text moved into an extra row.
    for (auto it = document.rootFrame()->begin(); !it.atEnd(); ++it) {
        if (auto* table = qobject_cast<QTextTable*>(it.currentFrame())) {
            rows.append(table->rows());
            const int last = table->rows() - 1;
            EXPECT_EQ(table->cellAt(last, 1).firstCursorPosition().block().text(), QStringLiteral("last%1").arg(last));
        }
    }
    EXPECT_EQ(rows, tableCase.rowsPerTable);
    // countTableRows itself is checked against the expected counts only once per case, in the
    // Counted run.
    if (rowCount == RowCount::Counted)
        EXPECT_EQ(countTableRows(tableCase.rtf), tableCase.rowsPerTable);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, RtfTableRows,
    ::testing::Combine(
        ::testing::Values(
            TableRowsCase{"long_table", "{\\rtf1 " + tableRows(3000) + "\\pard after\\par}", {3000}},
            TableRowsCase{
                "two_tables", "{\\rtf1 " + tableRows(700) + "\\pard between\\par " + tableRows(900) + "}", {700, 900}},
            TableRowsCase{"rows_outside_tables", "{\\rtf1 " + tableRows(40) + "\\pard x\\row y\\row z\\row}", {40}},
            TableRowsCase{"document_ends_in_a_cell", "{\\rtf1 " + tableRows(50, "\\cell") + "}", {50}},
            TableRowsCase{"row_words_in_a_skipped_group",
                          "{\\rtf1 " + tableRows(30) + "{\\*\\unknown " + QByteArray(4000, 'x').replace("x", "\\row ") +
                              "}}",
                          {30}},
            TableRowsCase{"rows_ended_twice",
                          "{\\rtf1 " + tableRows(3) + "\\row\\row \\pard\\intbl a\\cell last5\\cell\\row\\pard\\par}",
                          {6}}),
        ::testing::Values(RowCount::Counted, RowCount::Missing, RowCount::TooMany)),
    tableRowsCaseName);

// The reader moves from cell to cell by counting them: rows shorter than the table, cells of several
// paragraphs and tables inside cells must not put any text into the wrong cell, in any batch of rows.
TEST(RtfReader, EveryCellGetsItsOwnTextInRowsOfEveryShape)
{
    // Rows cycle through 1, 2 and 3 cells. Every fifth row's first cell gets a second paragraph,
    // and cell 1 of rows where row % 7 == 1 holds a one-cell nested table.
    constexpr int rows = 60;
    auto cellsOfRow = [](int row) { return row % 3 + 1; };
    auto expectedText = [](int row, int cell) {
        QString text = QStringLiteral("r%1c%2").arg(row).arg(cell);
        if (cell == 0 && row % 5 == 0)
            text += QStringLiteral("\nsecond");
        return text;
    };
    QByteArray rtf = "{\\rtf1 ";
    for (int row = 0; row < rows; ++row) {
        rtf += "\\trowd\\cellx1000\\cellx2000\\cellx3000 ";
        for (int cell = 0; cell < cellsOfRow(row); ++cell) {
            rtf += "\\pard\\intbl r" + QByteArray::number(row) + "c" + QByteArray::number(cell);
            if (cell == 0 && row % 5 == 0)
                rtf += "\\par second";
            // The nested table is followed by "\pard\intbl\itap1 " before the \cell, so the outer
            // cell ends in an empty paragraph after the inner table.
            if (cell == 1 && row % 7 == 1)
                rtf += "\\par\\pard\\intbl\\itap2 in\\nestcell{\\*\\nesttableprops\\trowd\\cellx500\\nestrow}"
                       "\\pard\\intbl\\itap1 ";
            rtf += "\\cell ";
        }
        rtf += "\\row ";
    }
    rtf += "\\pard after\\par}";

    QTextDocument document;
    readRtf(rtf, document);
    // The table is taken as the root frame's first child frame; value(0) gives null if there is
    // none, which the next assertion catches.
    QTextTable* table = qobject_cast<QTextTable*>(document.rootFrame()->childFrames().value(0));
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rows(), rows);
    ASSERT_EQ(table->columns(), 3);
    auto textOf = [](const QTextTableCell& cell) {
        QTextCursor cursor = cell.firstCursorPosition();
        cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
        return cursor.selectedText().replace(QChar::ParagraphSeparator, u'\n');
    };
    int nestedTables = 0;
    for (int row = 0; row < rows; ++row) {
        for (int cell = 0; cell < 3; ++cell) {
            const QTextTableCell tableCell = table->cellAt(row, cell);
            // row % 7 == 1 holds for rows 1, 8, 15, 22, 29, 36, 43, 50 and 57. Rows 15, 36 and 57
            // have a single cell, since row % 3 == 0, so they have no cell 1. That leaves the 6
            // nested tables counted at the end.
            const bool nested = cell == 1 && row % 7 == 1 && cellsOfRow(row) > 1;
            // Cells past the number the row defines exist in the Qt table but must stay empty.
            const QString expected = cell < cellsOfRow(row) ? expectedText(row, cell) : QString();
            if (!nested) {
                EXPECT_EQ(textOf(tableCell), expected) << "row " << row << " cell " << cell;
                continue;
            }
            EXPECT_EQ(tableCell.firstCursorPosition().block().text(), expected) << "row " << row;
            // A position two back from the cell's last cursor position lies inside the inner
            // table, which is followed in the cell only by the empty paragraph.
            const auto* inner =
                qobject_cast<QTextTable*>(document.frameAt(tableCell.lastCursorPosition().position() - 2));
            ASSERT_NE(inner, nullptr) << "row " << row;
            EXPECT_EQ(textOf(inner->cellAt(0, 0)), QStringLiteral("in"));
            // The inner table must start after the start of its outer cell, and so after the
            // cell's first text, not before it.
            EXPECT_GT(inner->firstPosition(), tableCell.firstPosition());
            ++nestedTables;
        }
    }
    EXPECT_EQ(nestedTables, 6);
    EXPECT_EQ(document.lastBlock().previous().text(), QStringLiteral("after"));
}

// A row that ends while a table inside its cell is still open (no \\cell before \\row) ends that table
// too: what follows goes into the next row, never back into the cell before.
TEST(RtfReader, ATableInACellEndsWithItsRow)
{
    // The first row's nested table is never followed by \itap1 or \cell before \row. The second
    // row's nested table is left by \itap1, and "x" follows it in the same outer cell.
    QTextDocument document;
    readRtf(
        "{\\rtf1 \\trowd\\cellx1000\\cellx2000\\pard\\intbl\\itap2 "
        "a\\nestcell{\\*\\nesttableprops\\trowd\\cellx500\\nestrow}\\row "
        "\\trowd\\cellx1000\\cellx2000\\pard\\intbl\\itap2 b\\nestcell{\\*\\nesttableprops\\trowd\\cellx500\\nestrow}"
        "\\pard\\intbl\\itap1 x\\cell y\\cell\\row \\pard after\\par}",
        document);
    QTextTable* table = qobject_cast<QTextTable*>(document.rootFrame()->childFrames().value(0));
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rows(), 2);
    // Returns the child frame of the outer table that lies strictly inside the given row's first
    // cell, or null when there is none.
    auto innerIn = [&](int row) {
        const QTextTableCell cell = table->cellAt(row, 0);
        for (QTextFrame* frame : table->childFrames()) {
            if (frame->firstPosition() > cell.firstPosition() && frame->lastPosition() < cell.lastPosition())
                return qobject_cast<QTextTable*>(frame);
        }
        return static_cast<QTextTable*>(nullptr);
    };
    ASSERT_NE(innerIn(0), nullptr);
    ASSERT_NE(innerIn(1), nullptr);
    EXPECT_EQ(innerIn(0)->rows(), 1);
    EXPECT_EQ(innerIn(1)->cellAt(0, 0).firstCursorPosition().block().text(), QStringLiteral("b"));
    // "x" must be the last block of the second row's first cell, after its inner table, and must
    // not have gone back into the first row.
    EXPECT_EQ(table->cellAt(1, 0).lastCursorPosition().block().text(), QStringLiteral("x"));
    EXPECT_EQ(table->cellAt(1, 1).firstCursorPosition().block().text(), QStringLiteral("y"));
}

TEST(RtfReader, PngAndJpegPicturesBecomeImagesWithTheirSizes)
{
    QTextDocument document;
    readRtf(readFixture(QStringLiteral("picture.rtf")), document);

    // Image fragments are gathered from the first block only; all of the fixture's pictures sit in
    // that paragraph.
    QList<QTextImageFormat> images;
    for (auto it = document.begin().begin(); !it.atEnd(); ++it) {
        if (it.fragment().charFormat().isImageFormat())
            images.append(it.fragment().charFormat().toImageFormat());
    }
    ASSERT_EQ(images.size(), 3) << "the metafile and the non-shape copy are not shown";

    // \picwgoal600 \pichgoal450 scaled to 50% across: 20 by 30 pixels.
    EXPECT_DOUBLE_EQ(images[0].width(), 20);
    EXPECT_DOUBLE_EQ(images[0].height(), 30);
    // The image format holds only a resource name; the decoded image is fetched from the
    // document's resources under that name as a URL.
    const QImage png = document.resource(QTextDocument::ImageResource, QUrl(images[0].name())).value<QImage>();
    // The resource keeps the picture's own 4 × 3 pixels; only the shown width and height are
    // scaled.
    EXPECT_EQ(png.size(), QSize(4, 3));
    EXPECT_EQ(png.pixelColor(0, 0), QColor(255, 0, 0));

    const QImage jpeg = document.resource(QTextDocument::ImageResource, QUrl(images[1].name())).value<QImage>();
    EXPECT_EQ(jpeg.size(), QSize(6, 2));
    // Without goal sizes, the shown width equals the JPEG's pixel width of 6.
    EXPECT_DOUBLE_EQ(images[1].width(), 6);

    // The same picture given as hex and as \bin data shares one resource name instead of adding a
    // second copy.
    EXPECT_EQ(images[2].name(), images[0].name()) << "the same picture given as binary data";
}

// Word processors store pasted pictures as bare bitmaps or as metafiles that draw one.
TEST(RtfReader, BitmapAndMetafilePicturesBecomeImages)
{
    QTextDocument document;
    readRtf(readFixture(QStringLiteral("picture-bitmap.rtf")), document);

    QList<QTextImageFormat> images;
    for (auto it = document.begin().begin(); !it.atEnd(); ++it) {
        if (it.fragment().charFormat().isImageFormat())
            images.append(it.fragment().charFormat().toImageFormat());
    }
    ASSERT_EQ(images.size(), 2) << "the broken pictures are left out";
    for (const QTextImageFormat& format : images) {
        const QImage image = document.resource(QTextDocument::ImageResource, QUrl(format.name())).value<QImage>();
        EXPECT_EQ(image.size(), QSize(3, 2));
        // Both the bare bitmap and the one drawn by the metafile decode to the same 3 × 2 pixels,
        // with the same colour at (2, 1).
        EXPECT_EQ(image.pixelColor(2, 1), QColor(0, 160, 0));
    }
    // The sizes shown are set apart from the pixel size: 6 across for the first image, and 30 by
    // 20 for the second.
    EXPECT_DOUBLE_EQ(images[0].width(), 6);
    EXPECT_DOUBLE_EQ(images[1].width(), 30);
    EXPECT_DOUBLE_EQ(images[1].height(), 20);
}

// A bitmap whose header declares a side longer than a PNG may have (here 3 × 1,048,578 pixels from
// two rows of data) was shown, then lost when written back, since pictures are written as PNG.
TEST(RtfReader, PicturesThatCouldNotBeWrittenBackAreLeftOut)
{
    const QByteArray rtf = "{\\rtf1\\ansi Tall: {\\pict\\dibitmap0\\picw3\\pich2\\picwgoal90\\pichgoal60 "
                           "2800000003000000020010000100180000000000180000000000000000000000"
                           "000000000000000000a00000a00000a00000000000a00000a00000a000000000} end.\\par}";
    QTextDocument document;
    readRtf(rtf, document);
    // The object replacement character is not removed here, so the plain equality proves that no
    // picture object was added between the two spaces.
    EXPECT_EQ(document.toPlainText(), QStringLiteral("Tall:  end.\n"));
    QTextDocument reread;
    // A write and a fresh read must give the same text, with no picture appearing or vanishing
    // along the way.
    readRtf(writeRtf(document), reread);
    EXPECT_EQ(reread.toPlainText(), document.toPlainText());
}

TEST(RtfReader, HyperlinkFieldsBecomeAnchors)
{
    QTextDocument document;
    readRtf(readFixture(QStringLiteral("hyperlink.rtf")), document);
    // The link target keeps its space literally, with no percent-encoding.
    EXPECT_EQ(formatOfText(document, QStringLiteral("the site")).anchorHref(),
              QStringLiteral("http://example.com/a b"));
    // A target inside the document is kept as a "#" reference.
    EXPECT_EQ(formatOfText(document, QStringLiteral("here")).anchorHref(), QStringLiteral("#mark"));
    // The "7" is a field result that must not become a link, and the text before the first link is
    // not an anchor either.
    EXPECT_FALSE(formatOfText(document, QStringLiteral("7")).isAnchor());
    EXPECT_FALSE(formatOfText(document, QStringLiteral("Visit")).isAnchor());
}

TEST(RtfReader, PageBreaksBreakBeforeTheFollowingParagraph)
{
    QTextDocument document;
    readRtf(readFixture(QStringLiteral("page-break.rtf")), document);
    auto breaksBefore = [&document](const QString& text) {
        // Only the PageBreak_AlwaysBefore bit is tested; the break is placed on the paragraph
        // after the one where it appeared.
        return bool(blockWithText(document, text).blockFormat().pageBreakPolicy() &
                    QTextFormat::PageBreak_AlwaysBefore);
    };
    EXPECT_FALSE(breaksBefore(QStringLiteral("First")));
    EXPECT_TRUE(breaksBefore(QStringLiteral("Second")));
    EXPECT_FALSE(breaksBefore(QStringLiteral("Third")));
    EXPECT_TRUE(breaksBefore(QStringLiteral("Fourth")));
}

TEST(RtfReader, ReplacesTheDocumentsContentAndLeavesItUnmodified)
{
    QTextDocument document;
    // Text already in the document must be replaced, not added to.
    QTextCursor(&document).insertText(QStringLiteral("old text"));
    readRtf("{\\rtf1 new}", document);
    EXPECT_EQ(document.toPlainText(), QStringLiteral("new"));
    // Reading is not an edit: the document is left unmodified and with nothing to undo.
    EXPECT_FALSE(document.isModified());
    EXPECT_FALSE(document.isUndoAvailable());
}

TEST(RtfReader, TruncatedInputKeepsWhatWasRead)
{
    QTextDocument document;
    readRtf(readFixture(QStringLiteral("truncated.rtf")), document);
    // Bold and red that were opened before the input breaks off still apply to the last text read.
    const QTextCharFormat cut = formatOfText(document, QStringLiteral("cut off"));
    EXPECT_EQ(cut.fontWeight(), QFont::Bold);
    EXPECT_EQ(cut.foreground().color(), QColor(255, 0, 0));
}

// Same shape as InlineTextCase, but named through PrintTo; the Cases instantiation below passes no
// name generator.
struct MalformedCase {
    const char* name;
    QByteArray rtf;
    QString text;
};

void PrintTo(const MalformedCase& malformedCase, std::ostream* out)
{
    *out << malformedCase.name;
}

// For depth 2 this gives "{\rtf1 a{{\b deep}} end}"; the bold group ends before " end", and the
// text is "adeep end".
QByteArray deeplyNested(int depth)
{
    return "{\\rtf1 a" + QByteArray(depth, '{') + "\\b deep" + QByteArray(depth, '}') + " end}";
}

class RtfMalformedInput : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(RtfMalformedInput, BothPathsReadWhatTheyCan)
{
    EXPECT_EQ(rtfToPlainText(GetParam().rtf), GetParam().text);
    EXPECT_EQ(documentText(GetParam().rtf), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RtfMalformedInput,
    ::testing::Values(MalformedCase{"empty", "", ""}, MalformedCase{"only the opening", "{\\rtf1", ""},
                      MalformedCase{"missing closing braces", "{\\rtf1 {\\b one\\par {two", "one\ntwo"},
                      MalformedCase{"nested a hundred thousand deep", deeplyNested(100000), "adeep end"},
                      MalformedCase{"unclosed nesting", "{\\rtf1 x" + QByteArray(100000, '{') + "y", "xy"},
                      MalformedCase{"huge numbers",
                                    "{\\rtf1\\fs99999999999999999999\\li-99999999999999 a\\u99999999999 b"
                                    "\\uc2147483647 c\\'zz d}",
                                    "aczz d"},
                      MalformedCase{"binary longer than the file", "{\\rtf1 a\\bin2147483647 bcd}", "a"},
                      MalformedCase{"negative binary length", "{\\rtf1 a\\bin-5 b}", "ab"},
                      MalformedCase{"lone backslash at the end", "{\\rtf1 a\\", "a"},
                      MalformedCase{"control word at the end", "{\\rtf1 a\\par", "a\n"},
                      MalformedCase{"picture without data", "{\\rtf1 a{\\pict\\pngblip}b}", "ab"},
                      MalformedCase{"broken png", "{\\rtf1 a{\\pict\\pngblip 89504e470d0a1a0a0000ffff74455874}b}",
                                    "ab"},
                      MalformedCase{"unicode frame markers", "{\\rtf1 a\\u-560?\\u-559?\\u-4?\\u8233?b\\u0?}", "a\nb"},
                      MalformedCase{"cells outside a table", "{\\rtf1 a\\cell b\\row c}", "a\tb\nc"},
                      MalformedCase{"destination words inside a group's text",
                                    "{\\rtf1 a \\info b\\*\\foo c{\\b \\fonttbl d}}", "a bcd"},
                      MalformedCase{"text after the document", "{\\rtf1 a}{\\rtf1 b}", "a"}));

TEST(RtfMalformedInput, RandomBytesNeverStopTheReader)
{
    // A fixed seed makes the 200 rounds the same on every run. The test passes as long as both
    // calls return.
    QRandomGenerator generator(20240611);
    for (int round = 0; round < 200; ++round) {
        QByteArray bytes = "{\\rtf1 ";
        const int length = generator.bounded(4096);
        // Characters that steer the tokenizer: braces, backslash, hex escapes, "u", "c", digits,
        // minus, semicolon, whitespace and two high bytes. One byte in four is drawn from the full
        // range instead.
        static const char alphabet[] = "{}\\'abuc0123456789-; \r\n\x80\xff";
        for (int i = 0; i < length; ++i) {
            // sizeof alphabet − 1 leaves out the string's terminating NUL.
            bytes.append(generator.bounded(4) == 0 ? char(generator.bounded(256))
                                                   : alphabet[generator.bounded(int(sizeof alphabet) - 1)]);
        }
        rtfToPlainText(bytes);
        QTextDocument document;
        readRtf(bytes, document);
    }
}

// Every input the fuzzer found a fault with stays here. Each must read on both paths, and writing the
// document and reading it again must give the same text, as the fuzz target demands.
TEST(RtfFuzzRegressions, FoundInputsReadCleanlyAndSurviveAWriteAndRead)
{
    const QDir folder(fixturePath(QStringLiteral("fuzz")));
    const QStringList files = folder.entryList(QDir::Files);
    // An empty or missing folder must fail the test rather than let it pass with nothing read.
    ASSERT_FALSE(files.isEmpty());
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        const QByteArray rtf = readFixture(QStringLiteral("fuzz/") + file);
        rtfToPlainText(rtf);
        QTextDocument document;
        readRtf(rtf, document);
        QTextDocument reread;
        readRtf(writeRtf(document), reread);
        // Only the plain text is compared after the write and the read; formats may differ.
        EXPECT_EQ(reread.toPlainText(), document.toPlainText());
    }
}

// The picture's PNG declares a text chunk of gigabytes; the decoder would reserve that much before
// finding out. Such a picture is left out.
TEST(RtfFuzzRegressions, PngWhoseChunkRunsPastTheDataIsNotDecoded)
{
    QTextDocument document;
    readRtf(readFixture(QStringLiteral("fuzz/png-chunk-claims-gigabytes.rtf")), document);
    // Only the first block is searched, and it must hold no image fragment at all.
    for (auto it = document.begin().begin(); !it.atEnd(); ++it)
        EXPECT_FALSE(it.fragment().charFormat().isImageFormat());
}

}  // namespace
