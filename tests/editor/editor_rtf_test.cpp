/*
 * Tests that text formats, alignment and lists survive the editor's RTF writing and reading, that
 * loaded text is painted and that RTF pasted from the clipboard is taken in. A table of format
 * cases applies one format to the word "styled" in one editor, saves it with rtf(), loads that
 * into a second editor and checks the character and block format in the middle of the word.
 * Further tests merge entries, load RTF into a shown editor and paste clipboard RTF.
 */
#include "editor/RichTextEditor.h"
#include "editor_case_name.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

#include <gtest/gtest.h>

#include <functional>

using dayvell::editor::RichTextEditor;

namespace {

// Every format the toolbar and the document-building operations set must come back after the
// entry has been stored as RTF and loaded again.
struct FormatCase {
    // Label used by caseName to name each parameterised test instance.
    const char* name;
    std::function<void(RichTextEditor&)> format;  // applied to the word "styled"
    // Predicate over the reloaded character and block formats; true when the format came back.
    std::function<bool(const QTextCharFormat&, const QTextBlockFormat&)> kept;
};

// Builds a character format from a setter lambda so each case can name its one property inline.
QTextCharFormat with(std::function<void(QTextCharFormat&)> set)
{
    QTextCharFormat format;
    set(format);
    return format;
}

const FormatCase kFormatCases[] = {
    {"bold", [](RichTextEditor& e) { e.applyCharFormat(with([](auto& f) { f.setFontWeight(QFont::Bold); })); },
     [](const QTextCharFormat& c, const QTextBlockFormat&) { return c.fontWeight() == QFont::Bold; }},
    {"italic", [](RichTextEditor& e) { e.applyCharFormat(with([](auto& f) { f.setFontItalic(true); })); },
     [](const QTextCharFormat& c, const QTextBlockFormat&) { return c.fontItalic(); }},
    {"underline", [](RichTextEditor& e) { e.applyCharFormat(with([](auto& f) { f.setFontUnderline(true); })); },
     [](const QTextCharFormat& c, const QTextBlockFormat&) { return c.fontUnderline(); }},
    {"size", [](RichTextEditor& e) { e.applyCharFormat(with([](auto& f) { f.setFontPointSize(18); })); },
     [](const QTextCharFormat& c, const QTextBlockFormat&) { return c.fontPointSize() == 18; }},
    {"colour",
     [](RichTextEditor& e) { e.applyCharFormat(with([](auto& f) { f.setForeground(QColor(0x80, 0x00, 0x80)); })); },
     [](const QTextCharFormat& c, const QTextBlockFormat&) {
         // The exact RGB value must come back; a nearby colour fails.
         return c.foreground().color() == QColor(0x80, 0x00, 0x80);
     }},
    {"font",
     [](RichTextEditor& e) {
         e.applyCharFormat(with([](auto& f) { f.setFontFamilies(QStringList{QStringLiteral("Courier New")}); }));
     },
     [](const QTextCharFormat& c, const QTextBlockFormat&) {
         return c.fontFamilies().toStringList().value(0) == QStringLiteral("Courier New");
     }},
    {"centred", [](RichTextEditor& e) { e.applyAlignment(Qt::AlignHCenter); },
     [](const QTextCharFormat&, const QTextBlockFormat& b) { return bool(b.alignment() & Qt::AlignHCenter); }},
    {"right", [](RichTextEditor& e) { e.applyAlignment(Qt::AlignRight); },
     [](const QTextCharFormat&, const QTextBlockFormat& b) { return bool(b.alignment() & Qt::AlignRight); }},
    {"strike out by append",
     [](RichTextEditor& e) {
         // Replaces the selected word with a paragraph built through appendParagraph, so this case
         // covers the document-building path rather than the toolbar one.
         e.clear();
         e.appendParagraph(QStringLiteral("styled"), e.fontNumber(QStringLiteral("Times New Roman")), 8, 12);
     },
     [](const QTextCharFormat& c, const QTextBlockFormat&) {
         // Font, size and strike-out must all return together from the single appendParagraph
         // call.
         return c.fontStrikeOut() && c.fontPointSize() == 12 &&
                c.fontFamilies().toStringList().value(0) == QStringLiteral("Times New Roman");
     }},
};

class EditorRtfFormatsSurvive : public ::testing::TestWithParam<FormatCase> {};

TEST_P(EditorRtfFormatsSurvive, AfterSavingAndLoading)
{
    RichTextEditor writer;
    writer.insertText(QStringLiteral("styled"));
    // Selects all six letters so character formats cover the whole word.
    writer.setSelection(0, 6);
    GetParam().format(writer);

    RichTextEditor reader;
    reader.loadRtf(writer.rtf());
    ASSERT_EQ(reader.toPlainText(), QStringLiteral("styled"));
    QTextCursor inside(reader.document());
    // A cursor's character format is that of the character before it, so position 3 reads the "y"
    // inside the word, away from either edge.
    inside.setPosition(3);
    // On failure the written RTF is printed to show what was stored.
    EXPECT_TRUE(GetParam().kept(inside.charFormat(), inside.blockFormat())) << writer.rtf().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Formats, EditorRtfFormatsSurvive, ::testing::ValuesIn(kFormatCases), caseName<FormatCase>);

TEST(EditorRtfFormatsSurvive, MergedDocumentKeepsEachEntrysLook)
{
    RichTextEditor entry;
    entry.insertText(QStringLiteral("centred entry"));
    // An empty selection at the start still applies the alignment to the paragraph.
    entry.setSelection(0, 0);
    entry.applyAlignment(Qt::AlignHCenter);

    RichTextEditor merged;
    // The family is given in lower case; the check only needs the heading's weight and slant, not
    // the family name.
    merged.appendParagraph(QStringLiteral("Friday, 11 December 2026"), merged.fontNumber(QStringLiteral("arial")), 3,
                           10);
    // Appending the entry must keep its paragraph alignment separate from the heading's.
    merged.fastAppend(entry);

    RichTextEditor reader;
    reader.loadRtf(merged.rtf());
    ASSERT_EQ(reader.toPlainText(), QStringLiteral("Friday, 11 December 2026\ncentred entry"));
    const QTextBlock heading = reader.document()->firstBlock();
    // The heading must not take on the centring of the paragraph appended after it.
    EXPECT_FALSE(heading.blockFormat().alignment() & Qt::AlignHCenter);
    EXPECT_TRUE(heading.next().blockFormat().alignment() & Qt::AlignHCenter);
    QTextCursor inHeading(heading);
    inHeading.setPosition(2);
    EXPECT_EQ(inHeading.charFormat().fontWeight(), QFont::Bold);
    EXPECT_TRUE(inHeading.charFormat().fontItalic());
}

}  // namespace

// An entry loaded into an editor that is already on screen must be painted, not only held:
// moving between dates loads into the visible editor, and a page that looks empty invites
// the user to type over an entry that is still there.
TEST(EditorRtfDisplay, TextLoadedIntoAVisibleEditorIsPainted)
{
    RichTextEditor editor;
    editor.resize(400, 200);
    editor.show();
    // Lets the widget map and paint before loading, so the load goes into an editor already on
    // screen.
    QCoreApplication::processEvents();

    // Counts pixels darker than grey level 100 in the viewport; over 100 of them means glyphs were
    // painted rather than a blank page.
    const auto darkPixels = [&editor] {
        const QImage image = editor.viewport()->grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += qGray(image.pixel(x, y)) < 100;
        return count;
    };

    // As this program writes an entry: an empty colour table, the text in a group of its own.
    const QByteArray entry =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1 \r\n{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}\r\n"
        "{\\colortbl;}\r\n\r\n\\pard\\plain\\f0\\fs20{\\plain\\f0\\fs20 Dear diary, a visible line.}}\r\n";
    // Loads twice, clearing in between, so a load into an editor that already held and showed text
    // is checked too.
    for (int load = 1; load <= 2; ++load) {
        editor.clear();
        editor.loadRtf(entry);
        // Painting happens on the event loop, so it is run before grabbing.
        QCoreApplication::processEvents();
        EXPECT_GT(darkPixels(), 100) << "load " << load;
    }
}

// Text copied from a word processor comes as RTF; a pasted list stays a list at the caret, and the
// change is reported like any other paste.
TEST(EditorRtfPaste, PastedRtfKeepsItsListsAndIsReported)
{
    RichTextEditor editor;
    editor.insertText(QStringLiteral("Before "));
    int changes = 0;
    QObject::connect(&editor, &RichTextEditor::changed, [&changes] { ++changes; });

    // setMimeData hands the data object to the clipboard, so it is not deleted here.
    auto* mime = new QMimeData;
    mime->setData(QStringLiteral("text/rtf"),
                  "{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc23{\\leveltext\\'01\\u8226 ?;}}\\listid1}}"
                  "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}"
                  "{\\listtext \\'95\\tab}\\pard\\ls1 milk\\par{\\listtext \\'95\\tab}\\pard\\ls1 bread\\par}");
    // A plain-text form is offered too; the list assertions pass only if the RTF form was used.
    mime->setText(QStringLiteral("milk\nbread"));
    QGuiApplication::clipboard()->setMimeData(mime);
    editor.paste();

    const QTextDocument& document = *editor.document();
    // A list item begins a paragraph of its own.
    EXPECT_EQ(document.toPlainText(), QStringLiteral("Before \nmilk\nbread\n"));
    // Block 0 is "Before ", block 1 "milk" and block 2 "bread".
    const QTextBlock bread = document.findBlockByNumber(2);
    ASSERT_NE(bread.textList(), nullptr);
    EXPECT_EQ(bread.textList()->format().style(), QTextListFormat::ListDisc);
    // The count is only checked for being positive, since one paste may emit changed more than
    // once.
    EXPECT_GT(changes, 0);
}
