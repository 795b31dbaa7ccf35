/*
 * Checks the find and replace dialog of RichTextEditor against a shown editor. Only one non-modal
 * dialog is open at a time. Find Next searches forward from the caret and then round from the top.
 * Replace first selects a match and replaces only one that is already selected. Replace All
 * changes every match in one undo step. Table-driven cases for case folding, whole words,
 * paragraphs, accented letters and sharp s run through parameterised fixtures, and each test
 * drives the dialog's methods directly, then checks the editor's text and selection and the
 * dialog's status line.
 */
#include "editor/FindReplaceDialog.h"
#include "editor/RichTextEditor.h"
#include "editor/TextPattern.h"
#include "editor_case_name.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using dayvell::editor::FindReplaceDialog;
using dayvell::editor::foldCase;
using dayvell::editor::RichTextEditor;

namespace {

class FindDialogFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        editor.resize(300, 200);
        editor.show();
        // Asserting here stops the test if the window never appears, so the geometry and key tests
        // never run against an unmapped editor.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    }

    void setText(const QString& text)
    {
        // Clearing first makes the text exactly the argument, instead of adding it to what an
        // earlier step left.
        editor.clear();
        editor.insertText(text);
    }

    // Returns whatever dialog the editor reports as open after the show call, with its search text
    // set; options such as match case are left as the dialog has them.
    FindReplaceDialog* openFind(const QString& what)
    {
        editor.showFindDialog();
        editor.openDialog()->findText()->setText(what);
        return editor.openDialog();
    }

    // Same as openFind, but in Replace mode and with the replacement text filled in too.
    FindReplaceDialog* openReplace(const QString& what, const QString& with)
    {
        editor.showReplaceDialog();
        editor.openDialog()->findText()->setText(what);
        editor.openDialog()->replaceText()->setText(with);
        return editor.openDialog();
    }

    // Counts the visible FindReplaceDialog children of the editor, so a dialog hidden when the
    // other mode opens is not counted; each bool adds as 0 or 1.
    int visibleDialogs() const
    {
        int visible = 0;
        for (const auto* dialog : editor.findChildren<FindReplaceDialog*>())
            visible += dialog->isVisible();
        return visible;
    }

    RichTextEditor editor;
};

TEST_F(FindDialogFixture, OpeningOneClosesTheOther)
{
    editor.showFindDialog();
    FindReplaceDialog* find = editor.openDialog();
    ASSERT_NE(find, nullptr);
    EXPECT_FALSE(find->isModal());
    EXPECT_EQ(find->mode(), FindReplaceDialog::Mode::Find);

    editor.showReplaceDialog();
    EXPECT_EQ(editor.openDialog()->mode(), FindReplaceDialog::Mode::Replace);
    // Switching from Find to Replace must leave exactly one visible dialog, whether the first was
    // hidden or reused.
    EXPECT_EQ(visibleDialogs(), 1);

    editor.showFindDialog();
    EXPECT_EQ(editor.openDialog()->mode(), FindReplaceDialog::Mode::Find);
    EXPECT_EQ(visibleDialogs(), 1);
}

TEST_F(FindDialogFixture, ShowingTheOpenDialogAgainKeepsIt)
{
    editor.showFindDialog();
    FindReplaceDialog* first = editor.openDialog();
    first->findText()->setText(QStringLiteral("kept"));
    editor.showFindDialog();
    // A second show in the same mode gives back the same object, and the text already typed into
    // it survives.
    EXPECT_EQ(editor.openDialog(), first);
    EXPECT_EQ(first->findText()->text(), QStringLiteral("kept"));
}

TEST_F(FindDialogFixture, EditorStaysUsableWhileTheDialogIsOpen)
{
    setText(QStringLiteral("abc"));
    editor.showFindDialog();
    // The dialog is modeless, so focus can go back to the editor and typing still reaches it:
    // "abc" plus "d" gives "abcd".
    editor.setFocus();
    QTest::keyClicks(&editor, "d");
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("abcd"));
}

TEST_F(FindDialogFixture, StartsWithTheSelectedWord)
{
    setText(QStringLiteral("find this word"));
    // Selecting 4 characters from position 5 of "find this word" picks "this", which the dialog
    // takes as its first search text.
    editor.setSelection(5, 4);
    editor.showFindDialog();
    EXPECT_EQ(editor.openDialog()->findText()->text(), QStringLiteral("this"));
}

// One Find Next case: the caret is placed at caret with nothing selected, and foundAt is the
// expected start of the selected match.
struct FindNextCase {
    const char* name;
    const char* text;
    int caret;
    const char* what;
    bool matchCase;
    bool wholeWord;
    int foundAt;  // -1: not found
    bool wrapped;  // found only by going round from the top
};

// In "from the caret on" the caret at 1 sits inside the first "cat", so the search finds "Cat" at
// 4; with match case it skips that one and stops at 8. In "round to the match the caret is in"
// nothing follows the caret at 5, so the search wraps and finds the "cat" at 4 that the caret is
// in. In "next paragraph" the newline counts as one position, which puts the second "one" at 8.
const FindNextCase kFindNextCases[] = {
    {"from the caret on", "cat Cat cat", 1, "cat", false, false, 4, false},
    {"match case", "cat Cat cat", 1, "cat", true, false, 8, false},
    {"whole word", "concat cat", 0, "cat", false, true, 7, false},
    {"part of a word", "concat cat", 0, "cat", false, false, 3, false},
    {"round from the top", "cat dog", 2, "cat", false, false, 0, true},
    {"round to the match the caret is in", "dog cat", 5, "cat", false, false, 4, true},
    {"nowhere", "cat dog", 2, "cow", false, false, -1, false},
    {"next paragraph", "one\ntwo one", 1, "ONE", false, false, 8, false},
    {"accented letters", "Crème brûlée", 0, "BRÛLÉE", false, false, 6, false},
    {"a star is a character", "axb a*b", 0, "A*B", false, false, 4, false},
    {"whole word ending inside a sharp s", "Straße Straß", 0, "STRASS", false, true, 7, false},
};

// Parameterised form of the fixture, one test for each entry of kFindNextCases.
class FindDialogNext : public FindDialogFixture, public ::testing::WithParamInterface<FindNextCase> {};

TEST_P(FindDialogNext, SearchesForwardFromTheCaretThenFromTheTop)
{
    const FindNextCase& c = GetParam();
    setText(QString::fromUtf8(c.text));
    editor.setSelection(c.caret, 0);
    FindReplaceDialog* dialog = openFind(QString::fromUtf8(c.what));
    dialog->matchCase()->setChecked(c.matchCase);
    dialog->wholeWord()->setChecked(c.wholeWord);
    const bool found = dialog->findNext();
    EXPECT_EQ(found, c.foundAt >= 0);
    if (found) {
        EXPECT_EQ(editor.textCursor().selectionStart(), c.foundAt);
        // Compared after case folding, because with match case off the selection can differ in
        // case from the search text, as "Cat" does for "cat".
        EXPECT_EQ(foldCase(editor.textCursor().selectedText()), foldCase(QString::fromUtf8(c.what)));
        // The status stays empty on a plain find and carries the wrap notice only when the match
        // lay before the caret.
        EXPECT_EQ(dialog->status(), c.wrapped ? "Passed the end, continued from the top" : "");
    } else {
        // A miss quotes the searched text in the status.
        EXPECT_EQ(dialog->status(), QStringLiteral("Cannot find \"%1\"").arg(QString::fromUtf8(c.what)));
    }
}

// caseName<FindNextCase> is given as the name generator, so each instantiated test is named after
// its entry.
INSTANTIATE_TEST_SUITE_P(Cases, FindDialogNext, ::testing::ValuesIn(kFindNextCases), caseName<FindNextCase>);

TEST_F(FindDialogFixture, RepeatedFindNextWalksThroughTheMatches)
{
    setText(QStringLiteral("a x b x c x"));
    editor.setSelection(0, 0);
    FindReplaceDialog* dialog = openFind(QStringLiteral("x"));
    std::vector<int> starts;
    std::vector<bool> saidWrapped;
    // The matches lie at 2, 6 and 10. Five calls go through them, wrap to 2 and carry on to 6, and
    // the wrap notice appears only on the fourth call.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(dialog->findNext());
        starts.push_back(editor.textCursor().selectionStart());
        saidWrapped.push_back(!dialog->status().isEmpty());
    }
    EXPECT_EQ(starts, (std::vector<int>{2, 6, 10, 2, 6}));
    EXPECT_EQ(saidWrapped, (std::vector<bool>{false, false, false, true, false})) << "said once, when going round";
}

// Where Find Next stops from the start until it goes round.
std::vector<std::pair<int, int>> matchesUpToTheEnd(RichTextEditor& editor, FindReplaceDialog& dialog)
{
    // Stops at ten matches, at the first failed find, or at the first find that reports wrapping,
    // so the caller sees each match once, in order.
    std::vector<std::pair<int, int>> matches;
    editor.setSelection(0, 0);
    while (matches.size() < 10 && dialog.findNext() && dialog.status().isEmpty())
        matches.emplace_back(editor.textCursor().selectionStart(), editor.textCursor().selectionEnd());
    return matches;
}

// Hidden text inside a word is part of neither the word nor the walk: each Find Next starts after the
// match before, the hidden object included, and whole words are judged by the shown letters.
TEST_F(FindDialogFixture, RepeatedFindNextPassesOverHiddenText)
{
    // Each hidden run takes one position in the expected numbers: "in", the hidden run and
    // "visible" span 0 to 10, and the last "visible" starts at 28. As a whole word only that last
    // one counts for VISIBLE, because the other two are joined to "in" through hidden text.
    editor.loadRtf("{\\rtf1\\ansi in{\\v side}visible, in{\\v x}visible{\\v y} and visible\\par}");
    FindReplaceDialog* dialog = openFind(QStringLiteral("VISIBLE"));
    dialog->wholeWord()->setChecked(true);
    EXPECT_EQ(matchesUpToTheEnd(editor, *dialog), (std::vector<std::pair<int, int>>{{28, 35}}));

    // INVISIBLE matches across the hidden run in both joined words, and the walk ends before going
    // round.
    dialog->findText()->setText(QStringLiteral("invisible"));
    EXPECT_EQ(matchesUpToTheEnd(editor, *dialog), (std::vector<std::pair<int, int>>{{0, 10}, {12, 22}}));
}

TEST_F(FindDialogFixture, ReplaceReplacesTheFoundMatchThenFindsTheNext)
{
    setText(QStringLiteral("a cat and a cat"));
    editor.setSelection(0, 0);
    FindReplaceDialog* dialog = openReplace(QStringLiteral("cat"), QStringLiteral("dog"));
    // The spy shows whether the first call touched the document at all.
    QSignalSpy changes(&editor, &RichTextEditor::changed);

    EXPECT_TRUE(dialog->replace());  // nothing selected yet: finds the first
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("a cat and a cat"));
    EXPECT_TRUE(changes.isEmpty());

    // With the first match now selected, the call replaces it and selects the next one, which
    // starts at 12.
    EXPECT_TRUE(dialog->replace());
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("a dog and a cat"));
    EXPECT_EQ(editor.textCursor().selectionStart(), 12);
    EXPECT_FALSE(changes.isEmpty());

    // The text is still changed, but the call returns false because no further match is left to
    // select.
    EXPECT_FALSE(dialog->replace());
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("a dog and a dog"));
}

TEST_F(FindDialogFixture, ReplaceLeavesASelectionThatIsNoMatch)
{
    setText(QStringLiteral("cat Cat"));
    // The selected "Cat" is no match with match case on, so Replace keeps it and moves to the next
    // match, which lies before it at 0.
    editor.setSelection(4, 3);
    FindReplaceDialog* dialog = openReplace(QStringLiteral("cat"), QStringLiteral("dog"));
    dialog->matchCase()->setChecked(true);
    EXPECT_TRUE(dialog->replace()) << "finds the next match, round from the top";
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("cat Cat"));
    EXPECT_EQ(editor.textCursor().selectionStart(), 0);
}

TEST_F(FindDialogFixture, MovesOffTheMatchItSelectsOnlyWhenItCoversIt)
{
    // The editor is moved so that the dialog, placed at the editor's top-left corner, starts out
    // over the text.
    editor.move(100, 100);
    setText(QStringLiteral("first line\nsecond line with the target\nthird line"));
    editor.setSelection(0, 0);
    FindReplaceDialog* dialog = openFind(QStringLiteral("target"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    dialog->move(editor.mapToGlobal(QPoint(0, 0)));
    QApplication::processEvents();

    ASSERT_TRUE(dialog->findNext());
    QTextCursor start = editor.textCursor();
    start.setPosition(start.selectionStart());
    // The match's place comes from a cursor at its start, mapped from viewport coordinates to the
    // screen so it can be compared with the dialog's frame.
    const QRect caret = editor.cursorRect(start);
    const QRect match(editor.viewport()->mapToGlobal(caret.topLeft()), caret.size());
    EXPECT_FALSE(dialog->frameGeometry().intersects(match));

    // When the match is found again from the top it is no longer covered, so the dialog stays
    // where the first find put it.
    const QPoint away = dialog->pos();
    editor.setSelection(0, 0);
    ASSERT_TRUE(dialog->findNext());
    EXPECT_EQ(dialog->pos(), away);
}

struct ReplaceAllCase {
    const char* name;
    const char* text;
    const char* what;
    const char* with;
    int count;
    const char* result;
};

// Case is ignored here, so "Cat" is replaced too. STRASSE matches all of "Straße", because ß and
// ss fold alike, which makes three replacements in the sharp s case.
const ReplaceAllCase kReplaceAllCases[] = {
    {"every match", "a cat and a Cat", "cat", "dog", 2, "a dog and a dog"},
    {"replacement holds the text", "cat cat", "cat", "cats", 2, "cats cats"},
    {"removal", "a-b-c", "-", "", 2, "abc"},
    {"nothing found", "a cat", "dog", "cat", 0, "a cat"},
    {"over paragraphs", "cat\ncat", "cat", "dog", 2, "dog\ndog"},
    {"sharp s and double s, each whole", "Straße, STRASSE and strasse", "STRASSE", "road", 3, "road, road and road"},
    {"double s finds the whole sharp s", "Maß", "mass", "measure", 1, "measure"},
};

class FindDialogReplaceAll : public FindDialogFixture, public ::testing::WithParamInterface<ReplaceAllCase> {};

TEST_P(FindDialogReplaceAll, ReplacesFromTheStartInOneUndoStep)
{
    const ReplaceAllCase& c = GetParam();
    setText(QString::fromUtf8(c.text));
    editor.setSelection(1000, 0);  // the caret at the end does not matter
    FindReplaceDialog* dialog = openReplace(QString::fromUtf8(c.what), QString::fromUtf8(c.with));
    // The count of replacements is returned; a single undo gives back the original text only if
    // all of them formed one step.
    EXPECT_EQ(dialog->replaceAll(), c.count);
    EXPECT_EQ(editor.toPlainText(), QString::fromUtf8(c.result));
    if (c.count > 0) {
        editor.undo();
        EXPECT_EQ(editor.toPlainText(), QString::fromUtf8(c.text));
    } else {
        // With nothing replaced there is no undo step to check, so the failure message is checked
        // instead.
        EXPECT_TRUE(dialog->status().startsWith(QStringLiteral("Cannot find")));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FindDialogReplaceAll, ::testing::ValuesIn(kReplaceAllCases), caseName<ReplaceAllCase>);

TEST_F(FindDialogFixture, ReadOnlyEditorIsSearchedButNotChanged)
{
    setText(QStringLiteral("cat"));
    editor.setReadOnly(true);
    FindReplaceDialog* dialog = openReplace(QStringLiteral("cat"), QStringLiteral("dog"));
    // A read-only editor reports no replacements, yet Find Next still selects the match; Replace
    // then returns false and the text stays as it was.
    EXPECT_EQ(dialog->replaceAll(), 0);
    editor.setSelection(0, 0);
    EXPECT_TRUE(dialog->findNext());
    EXPECT_FALSE(dialog->replace());
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("cat"));
}

}  // namespace
