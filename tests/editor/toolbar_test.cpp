/*
 * Drives a FormatToolBar bound to a RichTextEditor in a real, shown window and checks the link
 * both ways: moving the caret must update the buttons and the font, size and colour lists, and
 * clicking or choosing in them must change the document and emit the editor's changed signal. The
 * fixture's text is "plain " at positions 0 to 5, "fancy" at 6 to 10, the paragraph break at 11
 * and "centred" from 12. Each test sets a caret or selection first, attaches any QSignalSpy after
 * that, and reads results back through formatOf and the block format.
 */
#include "editor/FormatToolBar.h"
#include "editor/RichTextEditor.h"
#include "editor_case_name.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using dayvell::editor::FormatToolBar;
using dayvell::editor::RichTextEditor;
using dayvell::editor::ToolBarIcon;

namespace {

// A window with the toolbar above an editor holding "plain " followed by "fancy" in bold, italic,
// underlined 14 pt red Courier New, the second paragraph "centred" centred.
class ToolBarFixture : public ::testing::Test {
protected:
    // An ASSERT inside SetUp stops the fixture at once if the window never gets exposed, so no
    // test runs against a window that is not on screen.
    void SetUp() override
    {
        // The layout is parented to the window, which owns and deletes it.
        auto* column = new QVBoxLayout(&window);
        column->addWidget(&toolbar);
        column->addWidget(&editor);
        window.resize(500, 300);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

        QTextCursor cursor(editor.document());
        cursor.insertText(QStringLiteral("plain "));
        QTextCharFormat fancy;
        fancy.setFontWeight(QFont::Bold);
        fancy.setFontItalic(true);
        fancy.setFontUnderline(true);
        fancy.setFontPointSize(14);
        fancy.setFontFamilies(QStringList{QStringLiteral("Courier New")});
        fancy.setForeground(QColor(Qt::red));
        // Only "fancy" gets the combined format; "plain " before it keeps the editor's default
        // character format.
        cursor.insertText(QStringLiteral("fancy"), fancy);
        QTextBlockFormat centred;
        centred.setAlignment(Qt::AlignHCenter);
        // Position 11 is this paragraph break; "centred" then fills 12 to 18 in a centred block
        // with an empty character format.
        cursor.insertBlock(centred, QTextCharFormat());
        cursor.insertText(QStringLiteral("centred"));
        editor.setFocus();
    }

    // A zero-length selection leaves just the caret at the position.
    void caretAt(int position) { editor.setSelection(position, 0); }
    QToolButton* button(ToolBarIcon which) { return toolbar.button(which); }
    void click(ToolBarIcon which) { QTest::mouseClick(button(which), Qt::LeftButton); }
    QTextCharFormat formatOf(int position)
    {
        QTextCursor cursor(editor.document());
        // QTextCursor::charFormat reports the character before the cursor, so the cursor goes one
        // past position: formatOf(6) sets it to 7 and returns the format of the "f" of "fancy".
        cursor.setPosition(position + 1);
        return cursor.charFormat();
    }

    // Declaration order matters: editor and toolbar are built after the window they name as parent
    // and destroyed before it, so the window never deletes these members itself; the toolbar takes
    // the editor by reference, so editor must come first.
    QWidget window;
    RichTextEditor editor{&window};
    FormatToolBar toolbar{editor, &window};
};

TEST_F(ToolBarFixture, ButtonsAreHintedByTheirWord)
{
    const std::pair<ToolBarIcon, const char*> hints[] = {
        {ToolBarIcon::Normal, "Normal"}, {ToolBarIcon::Bold, "Bold"}, {ToolBarIcon::Italic, "Italic"},
        {ToolBarIcon::Under, "Under"},   {ToolBarIcon::Left, "Left"}, {ToolBarIcon::Right, "Right"},
        {ToolBarIcon::Center, "Center"}, {ToolBarIcon::Copy, "Copy"}, {ToolBarIcon::Cut, "Cut"},
        {ToolBarIcon::Paste, "Paste"},
    };
    for (const auto& [which, hint] : hints)
        EXPECT_EQ(button(which)->toolTip(), QString::fromLatin1(hint));
}

TEST_F(ToolBarFixture, FitsTheSpaceOfTheMainWindow)
{
    EXPECT_LE(toolbar.sizeHint().width(), 455);
    EXPECT_LE(toolbar.sizeHint().height(), 26);
}

TEST_F(ToolBarFixture, ShowsTheFormatAtTheCaretAsItMoves)
{
    // Position 8 falls inside "fancy", so every part of the fancy format must show, and the first
    // paragraph's unset alignment shows as Left.
    caretAt(8);  // inside "fancy"
    EXPECT_TRUE(button(ToolBarIcon::Bold)->isChecked());
    EXPECT_TRUE(button(ToolBarIcon::Italic)->isChecked());
    EXPECT_TRUE(button(ToolBarIcon::Under)->isChecked());
    EXPECT_EQ(toolbar.fontNames()->currentText(), QStringLiteral("Courier New"));
    EXPECT_EQ(toolbar.sizes()->currentText(), QStringLiteral("14"));
    EXPECT_EQ(toolbar.colours()->currentData().value<QColor>(), QColor(Qt::red));
    EXPECT_TRUE(button(ToolBarIcon::Left)->isChecked());

    // Position 3 is inside "plain", which carries no explicit format, so the lists must fall back
    // to Arial, 10 and black.
    caretAt(3);  // inside "plain"
    EXPECT_FALSE(button(ToolBarIcon::Bold)->isChecked());
    EXPECT_FALSE(button(ToolBarIcon::Italic)->isChecked());
    EXPECT_FALSE(button(ToolBarIcon::Under)->isChecked());
    EXPECT_EQ(toolbar.fontNames()->currentText(), QStringLiteral("Arial"));
    EXPECT_EQ(toolbar.sizes()->currentText(), QStringLiteral("10"));
    EXPECT_EQ(toolbar.colours()->currentData().value<QColor>(), QColor(Qt::black));

    caretAt(15);  // inside "centred"
    EXPECT_TRUE(button(ToolBarIcon::Center)->isChecked());
    EXPECT_FALSE(button(ToolBarIcon::Left)->isChecked());
}

// One toolbar click on a selection and the test it must pass; applied gets the character format at
// selectFrom and the block format of the paragraph holding it.
struct ButtonCase {
    const char* name;
    ToolBarIcon button;
    int selectFrom;
    int selectLength;
    std::function<bool(const QTextCharFormat&, const QTextBlockFormat&)> applied;
};

// Cases with 0,5 select "plain"; 6,5 selects the bold, italic, underlined "fancy", so Bold there
// must remove bolding and Normal must clear all four styles; the alignment cases use a bare caret
// at 0 and so act on the first paragraph.
const ButtonCase kButtonCases[] = {
    {"bold", ToolBarIcon::Bold, 0, 5,
     [](const QTextCharFormat& c, const QTextBlockFormat&) { return c.fontWeight() == QFont::Bold; }},
    {"italic", ToolBarIcon::Italic, 0, 5,
     [](const QTextCharFormat& c, const QTextBlockFormat&) { return c.fontItalic(); }},
    {"under", ToolBarIcon::Under, 0, 5,
     [](const QTextCharFormat& c, const QTextBlockFormat&) { return c.fontUnderline(); }},
    {"bold off", ToolBarIcon::Bold, 6, 5,
     [](const QTextCharFormat& c, const QTextBlockFormat&) { return c.fontWeight() != QFont::Bold; }},
    {"normal", ToolBarIcon::Normal, 6, 5,
     [](const QTextCharFormat& c, const QTextBlockFormat&) {
         return c.fontWeight() != QFont::Bold && !c.fontItalic() && !c.fontUnderline() && !c.fontStrikeOut();
     }},
    {"center", ToolBarIcon::Center, 0, 0,
     [](const QTextCharFormat&, const QTextBlockFormat& b) { return bool(b.alignment() & Qt::AlignHCenter); }},
    {"right", ToolBarIcon::Right, 0, 0,
     [](const QTextCharFormat&, const QTextBlockFormat& b) { return bool(b.alignment() & Qt::AlignRight); }},
};

class ToolBarButtons : public ToolBarFixture, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ToolBarButtons, FormatTheSelectionAndReportAChange)
{
    const ButtonCase& c = GetParam();
    editor.setSelection(c.selectFrom, c.selectLength);
    // The spy starts after the selection is made, so only the click can fill it.
    QSignalSpy changes(&editor, &RichTextEditor::changed);
    click(c.button);
    EXPECT_FALSE(changes.isEmpty());
    EXPECT_TRUE(c.applied(formatOf(c.selectFrom), editor.document()->findBlock(c.selectFrom).blockFormat()));
}

INSTANTIATE_TEST_SUITE_P(Buttons, ToolBarButtons, ::testing::ValuesIn(kButtonCases), caseName<ButtonCase>);

TEST_F(ToolBarFixture, BoldWithoutSelectionAppliesToWhatIsTypedNext)
{
    // Position 5 lies between "plain" and its space; with nothing selected, Bold can only set the
    // format for the next input, and the checked button must show it.
    caretAt(5);
    QSignalSpy changes(&editor, &RichTextEditor::changed);
    click(ToolBarIcon::Bold);
    EXPECT_FALSE(changes.isEmpty());
    EXPECT_TRUE(button(ToolBarIcon::Bold)->isChecked());
    QTest::keyClicks(&editor, "X");
    // The typed X lands at 5 and is bold, while the "n" at 4 before it keeps its weight.
    EXPECT_EQ(formatOf(5).fontWeight(), QFont::Bold);
    EXPECT_NE(formatOf(4).fontWeight(), QFont::Bold);
}

TEST_F(ToolBarFixture, ListsSetFontSizeAndColour)
{
    editor.setSelection(0, 5);
    QSignalSpy changes(&editor, &RichTextEditor::changed);

    // selectAll makes the typed digits replace the shown size instead of adding to it; Return
    // commits the entry.
    toolbar.sizes()->lineEdit()->selectAll();
    QTest::keyClicks(toolbar.sizes()->lineEdit(), "20");
    QTest::keyClick(toolbar.sizes()->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(formatOf(0).fontPointSize(), 20);

    const int blue = toolbar.colours()->findData(QColor(Qt::blue));
    ASSERT_GE(blue, 0);
    // activated and textActivated are signals, so calling them emits them directly, as choosing
    // the item in the list would.
    toolbar.colours()->activated(blue);
    EXPECT_EQ(formatOf(0).foreground().color(), QColor(Qt::blue));

    const int times = toolbar.fontNames()->findText(QStringLiteral("Times New Roman"));
    ASSERT_GE(times, 0);  // listed from the font table even where only a substitute is installed
    toolbar.fontNames()->textActivated(toolbar.fontNames()->itemText(times));
    EXPECT_EQ(formatOf(0).fontFamilies().toStringList(), QStringList{QStringLiteral("Times New Roman")});

    // Each of the three lists must report at least one change.
    EXPECT_GE(changes.count(), 3);
}

TEST_F(ToolBarFixture, SizesBelowEightAreRefused)
{
    editor.setSelection(0, 5);
    QSignalSpy changes(&editor, &RichTextEditor::changed);
    toolbar.sizes()->lineEdit()->selectAll();
    QTest::keyClicks(toolbar.sizes()->lineEdit(), "6");
    QTest::keyClick(toolbar.sizes()->lineEdit(), Qt::Key_Return);
    // The size 6 is refused: the text keeps its size, no change is reported and the list goes back
    // to 10, the size of the selected text.
    EXPECT_NE(formatOf(0).fontPointSize(), 6);
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_EQ(toolbar.sizes()->currentText(), QStringLiteral("10"));
}

TEST_F(ToolBarFixture, CutAndPasteMoveTextAndReportChanges)
{
    // The selection 0,6 takes "plain " with its space, so after Cut the document starts with
    // "fancy".
    editor.setSelection(0, 6);
    EXPECT_TRUE(button(ToolBarIcon::Copy)->isEnabled());
    QSignalSpy changes(&editor, &RichTextEditor::changed);
    click(ToolBarIcon::Cut);
    EXPECT_TRUE(editor.toPlainText().startsWith(QStringLiteral("fancy")));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("plain "));
    EXPECT_FALSE(changes.isEmpty());
    EXPECT_FALSE(button(ToolBarIcon::Copy)->isEnabled());  // nothing selected any more

    changes.clear();
    // Position 5 is now the end of "fancy", so pasting there gives "fancyplain ".
    caretAt(5);
    click(ToolBarIcon::Paste);
    EXPECT_TRUE(editor.toPlainText().startsWith(QStringLiteral("fancyplain ")));
    EXPECT_FALSE(changes.isEmpty());

    changes.clear();
    editor.setSelection(0, 5);
    // Copy leaves the document as it is, so no change may be reported.
    click(ToolBarIcon::Copy);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("fancy"));
    EXPECT_TRUE(changes.isEmpty());
}

TEST_F(ToolBarFixture, ReadOnlyEditorIsNotChanged)
{
    // In a read-only editor Bold must not format the selection, and Cut stays disabled even though
    // text is selected.
    editor.setReadOnly(true);
    editor.setSelection(0, 5);
    QSignalSpy changes(&editor, &RichTextEditor::changed);
    click(ToolBarIcon::Bold);
    EXPECT_NE(formatOf(0).fontWeight(), QFont::Bold);
    EXPECT_FALSE(button(ToolBarIcon::Cut)->isEnabled());
    EXPECT_TRUE(changes.isEmpty());
}

}  // namespace
