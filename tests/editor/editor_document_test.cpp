/*
 * Tests how RichTextEditor builds documents. It covers its font table and numbering,
 * appendParagraph with a font number, style bits and size, and fastAppend of one editor's document
 * into another, including formats, lists and pictures of the same name. Further tests cover
 * setPageLayout, where -1000 keeps a value, and takeOver, which copies the font table, page layout
 * and default font. formatAt and paragraphs read results back through plain QTextDocument calls.
 */
#include "editor/EditorError.h"
#include "editor/PageLayout.h"
#include "editor/RichTextEditor.h"
#include "editor_case_name.h"

#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QUrl>

#include <gtest/gtest.h>

using dayvell::editor::EditorError;
using dayvell::editor::PageLayout;
using dayvell::editor::RichTextEditor;

namespace {

// QTextCursor::charFormat gives the format of the character before the cursor, so position 0 puts
// the cursor at 1 to read the first character.
QTextCharFormat formatAt(const RichTextEditor& editor, int position)
{
    QTextCursor cursor(editor.document());
    cursor.setPosition(position + 1);  // the format of the character before the cursor
    return cursor.charFormat();
}

QStringList paragraphs(const RichTextEditor& editor)
{
    // toPlainText joins paragraphs with '\n', so splitting gives one entry per paragraph.
    return editor.toPlainText().split(QLatin1Char('\n'));
}

TEST(EditorDocumentFontTable, NumbersNamesIgnoringCaseAndAddsMissingOnes)
{
    RichTextEditor editor;
    // A fresh table holds Arial as 0. Lookups ignore case, and a name not yet listed is added at
    // the next number.
    EXPECT_EQ(editor.fontNumber(QStringLiteral("Arial")), 0);
    EXPECT_EQ(editor.fontNumber(QStringLiteral("arial")), 0);
    EXPECT_EQ(editor.fontNumber(QStringLiteral("Times New Roman")), 1);
    EXPECT_EQ(editor.fontNumber(QStringLiteral("TIMES NEW ROMAN")), 1);
    EXPECT_EQ(editor.fontTable().size(), 2);
}

TEST(EditorDocumentFontTable, HoldsAtMost99Names)
{
    RichTextEditor editor;
    // Names 1 to 98 join Arial and fill the table to 99, so the next new name throws. Looking up a
    // name already listed still works when the table is full.
    for (int i = 1; i < 99; ++i)
        EXPECT_EQ(editor.fontNumber(QStringLiteral("Font %1").arg(i)), i);
    EXPECT_THROW(editor.fontNumber(QStringLiteral("One too many")), EditorError);
    EXPECT_EQ(editor.fontNumber(QStringLiteral("font 98")), 98);
    EXPECT_EQ(editor.fontTable().size(), 99);
}

TEST(EditorDocumentFontTable, NamesHaveOneTo31Characters)
{
    RichTextEditor editor;
    EXPECT_EQ(editor.fontNumber(QString(31, QLatin1Char('F'))), 1);
    EXPECT_THROW(editor.fontNumber(QString(32, QLatin1Char('G'))), EditorError);
    EXPECT_THROW(editor.fontNumber(QString()), EditorError);
    // The size of 2 shows that refused names were never added.
    EXPECT_EQ(editor.fontTable().size(), 2);
}

TEST(EditorDocumentFontTable, LoadingListsTheDocumentsFontsAndForgetsOldOnes)
{
    RichTextEditor editor;
    editor.fontNumber(QStringLiteral("Old Font"));
    // The loaded document's font table replaces the old one, so "Old Font" is gone.
    editor.loadRtf("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}\\f1 typed\\par}");
    EXPECT_EQ(editor.fontTable().names(), (QStringList{QStringLiteral("Arial"), QStringLiteral("Courier New")}));
}

struct StyleCase {
    const char* name;
    int bits;
    bool bold, italic, underline, strikeOut;
};

// Bits 1, 2, 4 and 8 stand for bold, italic, underline and strike-out, and they combine by adding
// up (3 is bold and italic, 15 is all four).
const StyleCase kStyleCases[] = {
    {"none", 0, false, false, false, false},      {"bold", 1, true, false, false, false},
    {"italic", 2, false, true, false, false},     {"underline", 4, false, false, true, false},
    {"strike out", 8, false, false, false, true}, {"bold italic", 3, true, true, false, false},
    {"all", 15, true, true, true, true},
};

class EditorDocumentAppendParagraph : public ::testing::TestWithParam<StyleCase> {};

TEST_P(EditorDocumentAppendParagraph, CarriesFontSizeAndStyleBits)
{
    const StyleCase& c = GetParam();
    RichTextEditor editor;
    const int times = editor.fontNumber(QStringLiteral("Times New Roman"));
    editor.appendParagraph(QStringLiteral("Heading"), times, c.bits, 14);
    const QTextCharFormat format = formatAt(editor, 0);
    EXPECT_EQ(format.fontFamilies().toStringList(), QStringList{QStringLiteral("Times New Roman")});
    EXPECT_EQ(format.fontPointSize(), 14);
    EXPECT_EQ(format.fontWeight() == QFont::Bold, c.bold);
    EXPECT_EQ(format.fontItalic(), c.italic);
    EXPECT_EQ(format.fontUnderline(), c.underline);
    EXPECT_EQ(format.fontStrikeOut(), c.strikeOut);
}

INSTANTIATE_TEST_SUITE_P(StyleBits, EditorDocumentAppendParagraph, ::testing::ValuesIn(kStyleCases),
                         caseName<StyleCase>);

TEST(EditorDocumentAppendParagraph, FillsAnEmptyDocumentThenAddsParagraphs)
{
    RichTextEditor editor;
    // The first append fills the empty paragraph a fresh document has, so no blank paragraph
    // leads. formatAt at 2 reads the first letter of the second paragraph, after " " and the
    // newline.
    editor.appendParagraph(QStringLiteral(" "), 0, 0, 10);
    editor.appendParagraph(QStringLiteral("Friday, 11 December 2026"), 0, 3, 10);
    editor.appendParagraph(QStringLiteral(" "), 0, 0, 10);
    EXPECT_EQ(paragraphs(editor),
              (QStringList{QStringLiteral(" "), QStringLiteral("Friday, 11 December 2026"), QStringLiteral(" ")}));
    EXPECT_EQ(formatAt(editor, 2).fontWeight(), QFont::Bold);
    EXPECT_NE(formatAt(editor, 0).fontWeight(), QFont::Bold);
}

TEST(EditorDocumentAppendParagraph, DoesNotInheritThePreviousParagraphsLook)
{
    RichTextEditor editor;
    editor.insertText(QStringLiteral("centred and big"));
    editor.setSelection(0, 100);
    QTextCharFormat big;
    big.setFontPointSize(30);
    editor.applyCharFormat(big);
    editor.applyAlignment(Qt::AlignHCenter);
    // The new paragraph must take only the format it is given, not the 30-point centring of the
    // one before it.
    editor.appendParagraph(QStringLiteral("plain"), 0, 0, 10);
    const QTextBlock last = editor.document()->lastBlock();
    EXPECT_FALSE(last.blockFormat().alignment() & Qt::AlignHCenter);
    EXPECT_EQ(formatAt(editor, last.position()).fontPointSize(), 10);
}

struct BadAppendCase {
    const char* name;
    int fontNumber;
    int bits;
    int size;
};

// Only Arial (0) is in a fresh table, so 7 and -1 are unknown. 16 lies outside bits 1 to 8, and a
// size of 0 is refused.
const BadAppendCase kBadAppendCases[] = {
    {"font not in the table", 7, 0, 10},
    {"negative font number", -1, 0, 10},
    {"unknown style bit", 0, 16, 10},
    {"zero size", 0, 0, 0},
};

class EditorDocumentAppendParagraphRefuses : public ::testing::TestWithParam<BadAppendCase> {};

TEST_P(EditorDocumentAppendParagraphRefuses, BadFormatsAndKeepsTheDocument)
{
    RichTextEditor editor;
    editor.insertText(QStringLiteral("before"));
    const BadAppendCase& c = GetParam();
    EXPECT_THROW(editor.appendParagraph(QStringLiteral("x"), c.fontNumber, c.bits, c.size), EditorError);
    // The refusal comes before any change, so the document stays "before".
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("before"));
}

INSTANTIATE_TEST_SUITE_P(Formats, EditorDocumentAppendParagraphRefuses, ::testing::ValuesIn(kBadAppendCases),
                         caseName<BadAppendCase>);

class EditorDocumentFastAppend : public ::testing::Test {
protected:
    void SetUp() override
    {
        // "Alpha" bold and centred, "Beta" italic.
        QTextCursor cursor(source.document());
        QTextBlockFormat centred;
        centred.setAlignment(Qt::AlignHCenter);
        cursor.setBlockFormat(centred);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        cursor.insertText(QStringLiteral("Alpha"), bold);
        QTextCharFormat italic;
        italic.setFontItalic(true);
        // The new block gets a default block format, so "Beta" is not centred, while its character
        // format is italic.
        cursor.insertBlock(QTextBlockFormat(), italic);
        cursor.insertText(QStringLiteral("Beta"), italic);
    }

    RichTextEditor source;
    RichTextEditor target;
};

TEST_F(EditorDocumentFastAppend, AddsTheParagraphsWithTheirFormats)
{
    target.insertText(QStringLiteral("Start"));
    // The source keeps its text, and the target's first paragraph keeps its own uncentred format.
    target.fastAppend(source);
    ASSERT_EQ(paragraphs(target),
              (QStringList{QStringLiteral("Start"), QStringLiteral("Alpha"), QStringLiteral("Beta")}));
    const QTextBlock alpha = target.document()->findBlockByNumber(1);
    EXPECT_TRUE(alpha.blockFormat().alignment() & Qt::AlignHCenter);
    EXPECT_EQ(formatAt(target, alpha.position()).fontWeight(), QFont::Bold);
    const QTextBlock beta = alpha.next();
    EXPECT_FALSE(beta.blockFormat().alignment() & Qt::AlignHCenter);
    EXPECT_TRUE(formatAt(target, beta.position()).fontItalic());
    EXPECT_FALSE(target.document()->firstBlock().blockFormat().alignment() & Qt::AlignHCenter);
    EXPECT_EQ(source.toPlainText(), QStringLiteral("Alpha\nBeta"));
}

TEST_F(EditorDocumentFastAppend, IntoAnEmptyDocumentAddsNoBlankParagraph)
{
    // Into an empty target, "Alpha" takes the existing first paragraph together with its centring.
    target.fastAppend(source);
    EXPECT_EQ(paragraphs(target), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")}));
    EXPECT_TRUE(target.document()->firstBlock().blockFormat().alignment() & Qt::AlignHCenter);
}

// A document that starts with a list item: the item comes at once, in its own list with its style and
// its own paragraph format, and the paragraph before it stays out of the list.
TEST(EditorDocumentFastAppendList, AListItemFirstFollowsAtOnce)
{
    RichTextEditor list;
    // Two lower-letter list items, the first centred, then \pard ends the list before "after".
    list.loadRtf("{\\rtf1\\ansi{\\pntext a.\\tab}{\\*\\pn\\pnlvlbody\\pnlcltr}\\qc one\\par{\\pntext b.\\tab}two\\par"
                 "\\pard after}");
    for (const bool emptyTarget : {true, false}) {
        SCOPED_TRACE(emptyTarget ? "into an empty document" : "after a paragraph");
        RichTextEditor target;
        QStringList expected{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("after")};
        if (!emptyTarget) {
            target.insertText(QStringLiteral("Start"));
            expected.prepend(QStringLiteral("Start"));
        }
        target.fastAppend(list);
        ASSERT_EQ(paragraphs(target), expected);
        // "one" is the first paragraph, or the second when "Start" precedes it.
        const QTextBlock one = target.document()->findBlockByNumber(emptyTarget ? 0 : 1);
        ASSERT_NE(one.textList(), nullptr);
        EXPECT_EQ(one.textList()->format().style(), QTextListFormat::ListLowerAlpha);
        // Both items share one QTextList, and the paragraph after them stays out of it.
        EXPECT_EQ(one.next().textList(), one.textList());
        EXPECT_EQ(one.next().next().textList(), nullptr);
        EXPECT_TRUE(one.blockFormat().alignment() & Qt::AlignHCenter);
        if (!emptyTarget)
            EXPECT_EQ(one.previous().textList(), nullptr);
    }
}

TEST_F(EditorDocumentFastAppend, OfItselfFails)
{
    try {
        source.fastAppend(source);
        FAIL() << "appending an editor to itself succeeded";
    } catch (const EditorError& error) {
        // Appending an editor to itself throws this exact message and leaves the text unchanged.
        EXPECT_STREQ(error.what(), "Cannot perform FastAppendText(self)");
    }
    EXPECT_EQ(source.toPlainText(), QStringLiteral("Alpha\nBeta"));
}

QImage filled(QColor colour)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

void insertPicture(RichTextEditor& editor, const QString& name, QColor colour)
{
    // The picture is stored as an image resource under its name, and the inserted image refers to
    // it only by that name.
    editor.document()->addResource(QTextDocument::ImageResource, QUrl(name), filled(colour));
    QTextCursor cursor(editor.document());
    cursor.movePosition(QTextCursor::End);
    QTextImageFormat picture;
    picture.setName(name);
    cursor.insertImage(picture);
}

// Walks every fragment of every paragraph, looks up each image resource by name and samples its
// top-left pixel.
QList<QColor> pictureColours(const RichTextEditor& editor)
{
    QList<QColor> colours;
    for (QTextBlock block = editor.document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) {
                const QString name = it.fragment().charFormat().toImageFormat().name();
                const auto image =
                    editor.document()->resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>();
                colours.append(image.pixelColor(0, 0));
            }
    return colours;
}

TEST(EditorDocumentFastAppendPictures, PicturesOfTheSameNameStayApart)
{
    RichTextEditor first;
    insertPicture(first, QStringLiteral("picture1"), Qt::red);
    RichTextEditor second;
    insertPicture(second, QStringLiteral("picture1"), Qt::blue);
    RichTextEditor merged;
    merged.fastAppend(first);
    merged.fastAppend(second);
    // Both sources name their picture "picture1". The merged document must keep red then blue,
    // rather than one picture standing for both.
    EXPECT_EQ(pictureColours(merged), (QList<QColor>{QColor(Qt::red), QColor(Qt::blue)}));
}

struct LayoutCase {
    const char* name;
    int values[6];  // left, right, top, bottom, width, height
    // -1000 in any slot keeps the current value. "left only" shows that the defaults are 1440 for
    // each margin and 12240 by 15840 for the page.
    PageLayout expected;
};

const LayoutCase kLayoutCases[] = {
    {"all kept", {-1000, -1000, -1000, -1000, -1000, -1000}, PageLayout{}},
    {"left only", {720, -1000, -1000, -1000, -1000, -1000}, PageLayout{720, 1440, 1440, 1440, 12240, 15840}},
    {"A4 page", {-1000, -1000, -1000, -1000, 11906, 16838}, PageLayout{1440, 1440, 1440, 1440, 11906, 16838}},
    {"all set", {1, 2, 3, 4, 5000, 6000}, PageLayout{1, 2, 3, 4, 5000, 6000}},
    {"zero margins", {0, 0, 0, 0, -1000, -1000}, PageLayout{0, 0, 0, 0, 12240, 15840}},
};

class EditorDocumentPageLayoutSetting : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(EditorDocumentPageLayoutSetting, MinusThousandKeepsAValue)
{
    RichTextEditor editor;
    const auto& v = GetParam().values;
    editor.setPageLayout(v[0], v[1], v[2], v[3], v[4], v[5]);
    EXPECT_EQ(editor.pageLayout(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Values, EditorDocumentPageLayoutSetting, ::testing::ValuesIn(kLayoutCases),
                         caseName<LayoutCase>);

// The margins must leave room on the page. 6000 + 6240 equals the width of 12240, which is
// refused, and 8000 + 8000 exceeds the height of 15840. Two INT_MAX margins sum past the int range
// and must still be refused.
const LayoutCase kBadLayoutCases[] = {
    {"negative margin", {-1, -1000, -1000, -1000, -1000, -1000}, {}},
    {"negative page", {-1000, -1000, -1000, -1000, -1000, -5}, {}},
    {"margins wider than the page", {6000, 6240, -1000, -1000, -1000, -1000}, {}},
    {"margins taller than the page", {-1000, -1000, 8000, 8000, -1000, -1000}, {}},
    {"margins beyond any paper", {2147483647, 2147483647, -1000, -1000, -1000, -1000}, {}},
};

class EditorDocumentPageLayoutRefusal : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(EditorDocumentPageLayoutRefusal, LeavesTheLayoutAsItWas)
{
    RichTextEditor editor;
    // Starting from a layout that is not the default catches a refusal that would reset to the
    // defaults.
    editor.setPageLayout(720, -1000, -1000, -1000, -1000, -1000);
    const PageLayout before = editor.pageLayout();
    const auto& v = GetParam().values;
    EXPECT_THROW(editor.setPageLayout(v[0], v[1], v[2], v[3], v[4], v[5]), EditorError);
    EXPECT_EQ(editor.pageLayout(), before);
}

INSTANTIATE_TEST_SUITE_P(Values, EditorDocumentPageLayoutRefusal, ::testing::ValuesIn(kBadLayoutCases),
                         caseName<LayoutCase>);

TEST(EditorDocumentTakeOver, CopiesFontTableLayoutAndDefaults)
{
    RichTextEditor visible;
    visible.fontNumber(QStringLiteral("Courier New"));
    visible.setPageLayout(500, 600, 700, 800, 11906, 16838);
    QFont serif(QStringLiteral("Times New Roman"));
    serif.setPointSize(12);
    visible.document()->setDefaultFont(serif);

    RichTextEditor hidden;
    hidden.takeOver(visible);
    // Courier New keeps number 1 in the copy, still found regardless of case.
    EXPECT_EQ(hidden.fontNumber(QStringLiteral("courier new")), 1);
    EXPECT_EQ(hidden.fontTable().size(), 2);
    EXPECT_EQ(hidden.pageLayout(), visible.pageLayout());
    EXPECT_EQ(hidden.document()->defaultFont(), serif);
}

TEST(EditorDocumentTakeOver, KeepsFontNumbersGivenOutBefore)
{
    RichTextEditor visible;
    visible.loadRtf("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}{\\f1 Verdana;}}\\f1 entry\\par}");
    RichTextEditor merged;
    // "arial" is number 0 before the takeover. After taking over a table with Times New Roman at
    // 0, that number must still mean Arial, and the other two fonts must get numbers of 1 or more.
    const int heading = merged.fontNumber(QStringLiteral("arial"));
    merged.takeOver(visible);
    merged.appendParagraph(QStringLiteral("Heading"), heading, 3, 10);
    EXPECT_EQ(formatAt(merged, 0).fontFamilies().toStringList(), QStringList{QStringLiteral("Arial")});
    EXPECT_GE(merged.fontNumber(QStringLiteral("verdana")), 1);
    EXPECT_GE(merged.fontNumber(QStringLiteral("times new roman")), 1);
    EXPECT_EQ(merged.fontTable().size(), 3);
}

}  // namespace
