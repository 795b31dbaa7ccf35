/*
 * Tests the editor's text search, its word-by-word walk with marking and replacement, and how
 * selections are read and clamped. findFromStart searches from the top of the document whatever
 * the caret position, ignoring case across Unicode case folding, and treats "*" as a wildcard
 * confined to one paragraph. The word walk must be restarted, then nextWord returns words in order
 * and markLastWord selects the last one so replaceSelection can swap it; limits of 256 search and
 * 255 replacement or read characters throw EditorError or truncate.
 */
#include "editor/EditorError.h"
#include "editor/RichTextEditor.h"
#include "editor_case_name.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <limits>

using dayvell::editor::EditorError;
using dayvell::editor::RichTextEditor;

namespace {

struct FindCase {
    const char* name;
    const char* text;
    const char* pattern;
    // A null value means the search is expected to fail and return false.
    const char* selected;  // nullptr: not found
};

const FindCase kFindCases[] = {
    {"plain", "Hello World", "World", "World"},
    {"case ignored", "Hello World", "wORLD", "World"},
    {"accented capitals", "Un café noir", "CAFÉ", "café"},
    {"star inside", "Hello World", "lo*or", "lo Wor"},
    {"star spans a paragraph only", "Hello World", "h*d", "Hello World"},
    {"star does not cross paragraphs", "first line\nsecond line", "line*second", nullptr},
    {"leading star reaches back to the paragraph start", "Hello", "*ll", "Hell"},
    {"trailing star reaches to the paragraph end", "Hello", "e*", "ello"},
    {"star alone selects the first paragraph with text", "\n\nsome text\nmore", "*", "some text"},
    {"star alone in an empty document", "", "*", nullptr},
    {"stars alone in blank paragraphs", "\n\n", "**", nullptr},
    {"empty pattern", "Hello", "", nullptr},
    {"missing", "Hello World", "Worlds", nullptr},
    {"pieces in the wrong order", "alpha beta", "beta*alpha", nullptr},
    {"first match in document order", "no\none two\none", "one", "one"},
    {"later paragraph", "first\nsecond line", "SECOND", "second"},
    {"capital sharp s folds to ss", "Die Straße", "STRASSE", "Straße"},
    {"capitals find a sharp s", "Er ist groß", "GROSS", "groß"},
    {"sharp s finds capitals", "GROSSE Freude", "große", "GROSSE"},
    {"a match ending inside a sharp s takes it whole", "Maße", "mas", "Maß"},
    {"final sigma equals sigma and capital sigma", "ΟΔΟΣ και λόγος", "οδοσ", "ΟΔΟΣ"},
    {"capital sigma finds final sigma", "ο λόγος", "ΛΌΓΟΣ", "λόγος"},
    {"ligature folds to its letters", "the \uFB01rst", "FIRST", "\uFB01rst"},
    {"letters beyond the basic plane", "x \U00010428 y", "\U00010400", "\U00010428"},
};

class EditorSearchFindFromStart : public ::testing::TestWithParam<FindCase> {};

TEST_P(EditorSearchFindFromStart, SelectsTheFirstMatch)
{
    const FindCase& c = GetParam();
    RichTextEditor editor;
    // The caret ends after the text, so each case also shows that the search ignores the caret
    // position.
    editor.insertText(QString::fromUtf8(c.text));  // leaves the caret at the end
    const bool found = editor.findFromStart(QString::fromUtf8(c.pattern));
    EXPECT_EQ(found, c.selected != nullptr);
    if (c.selected) {
        EXPECT_EQ(editor.selectedText(), QString::fromUtf8(c.selected));
    }
}

INSTANTIATE_TEST_SUITE_P(Patterns, EditorSearchFindFromStart, ::testing::ValuesIn(kFindCases), caseName<FindCase>);

TEST(EditorSearchFindFromStart, FindsTheFirstOfRepeatedWordsWhereverTheCaretIs)
{
    RichTextEditor editor;
    editor.insertText(QStringLiteral("one two one"));
    // Puts the caret just before the second "one", yet the search still selects the first one.
    editor.setSelection(9, 0);
    ASSERT_TRUE(editor.findFromStart(QStringLiteral("one")));
    EXPECT_EQ(editor.textCursor().selectionStart(), 0);
}

TEST(EditorSearchFindFromStart, SearchTextIsLimitedTo256Characters)
{
    RichTextEditor editor;
    editor.insertText(QString(300, QLatin1Char('a')));
    // 256 characters are the largest accepted search; one more throws instead of being cut short.
    EXPECT_TRUE(editor.findFromStart(QString(256, QLatin1Char('a'))));
    EXPECT_THROW(editor.findFromStart(QString(257, QLatin1Char('a'))), EditorError);
}

struct WalkCase {
    const char* name;
    const char* text;
    // Expected words in order; an empty list means the walk yields nothing.
    std::vector<const char*> words;
};

const WalkCase kWalkCases[] = {
    {"punctuation", "Hello, world! (yes)", {"Hello", "world", "yes"}},
    {"apostrophe inside", "don't stop", {"don't", "stop"}},
    {"apostrophes never start a word", "'tis the 'season'", {"tis", "the", "season'"}},
    {"several apostrophes", "rock'n'roll", {"rock'n'roll"}},
    {"typographic apostrophe", "it\u2019s", {"it\u2019s"}},
    {"accented Latin-1 letters", "café naïve Ærø straße", {"café", "naïve", "Ærø", "straße"}},
    {"digits split words", "abc123def 4x4 2026", {"abc", "def", "x"}},
    {"times and divide are no letters", "x×y ÷z", {"x", "y", "z"}},
    {"letters outside Latin-1 split words", "Łódź", {"ód"}},
    {"paragraphs and tabs", "first\nsecond\tthird", {"first", "second", "third"}},
    {"empty document", "", {}},
    {"no letters", "... 42 !! ''", {}},
};

class EditorSearchWordWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(EditorSearchWordWalk, ReturnsEveryWordThenEmpty)
{
    RichTextEditor editor;
    editor.insertText(QString::fromUtf8(GetParam().text));
    editor.restartWordWalk();
    for (const char* word : GetParam().words)
        EXPECT_EQ(editor.nextWord(), QString::fromUtf8(word));
    // Once exhausted the walk keeps returning an empty string on every later call.
    EXPECT_EQ(editor.nextWord(), QString());
    EXPECT_EQ(editor.nextWord(), QString());
}

INSTANTIATE_TEST_SUITE_P(Texts, EditorSearchWordWalk, ::testing::ValuesIn(kWalkCases), caseName<WalkCase>);

class EditorSearchWordWalkEditing : public ::testing::Test {
protected:
    void SetUp() override
    {
        editor.insertText(QStringLiteral("one two three"));
        // The walk must be restarted after inserting text before nextWord is used.
        editor.restartWordWalk();
    }
    RichTextEditor editor;
};

TEST_F(EditorSearchWordWalkEditing, MarkSelectsTheWordWithTheCaretAfterIt)
{
    editor.nextWord();
    ASSERT_EQ(editor.nextWord(), QStringLiteral("two"));
    editor.markLastWord();
    EXPECT_EQ(editor.selectedText(), QStringLiteral("two"));
    // "two" runs from 4 to 7, and the caret is left at its end.
    EXPECT_EQ(editor.textCursor().selectionStart(), 4);
    EXPECT_EQ(editor.textCursor().position(), 7);
}

TEST_F(EditorSearchWordWalkEditing, ReplacingTheMarkedWordContinuesAfterTheReplacement)
{
    editor.nextWord();
    editor.nextWord();
    editor.markLastWord();
    QSignalSpy changes(&editor, &RichTextEditor::changed);
    editor.replaceSelection(QStringLiteral("twenty-two"));
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("one twenty-two three"));
    EXPECT_FALSE(changes.isEmpty());
    // The walk resumes after the replacement text rather than inside it.
    EXPECT_EQ(editor.nextWord(), QStringLiteral("three"));
}

TEST_F(EditorSearchWordWalkEditing, AfterAMarkTheWalkGoesOnFromTheCaret)
{
    editor.nextWord();
    editor.markLastWord();
    editor.setSelection(10, 0);  // the user clicks into "three"
    // The walk starts again at the caret: position 10 lies after "th" in "three", so only "ree" is
    // returned.
    EXPECT_EQ(editor.nextWord(), QStringLiteral("ree"));
}

TEST_F(EditorSearchWordWalkEditing, RestartBeginsAgainAtTheFirstWord)
{
    editor.nextWord();
    editor.nextWord();
    editor.markLastWord();
    editor.restartWordWalk();
    EXPECT_EQ(editor.nextWord(), QStringLiteral("one"));
}

TEST_F(EditorSearchWordWalkEditing, ReplacementIsLimitedTo255Characters)
{
    editor.nextWord();
    editor.markLastWord();
    EXPECT_THROW(editor.replaceSelection(QString(256, QLatin1Char('x'))), EditorError);
    // A rejected replacement leaves the document untouched.
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("one two three"));
    editor.replaceSelection(QString(255, QLatin1Char('x')));
    // Replacing "one" (3 characters) in the 13-character text with 255 gives 13 - 3 + 255 = 265.
    EXPECT_EQ(editor.toPlainText().size(), 255 + 10);
}

TEST_F(EditorSearchWordWalkEditing, ReadOnlyEditorRefusesReplacement)
{
    editor.nextWord();
    editor.markLastWord();
    editor.setReadOnly(true);
    // No exception is expected; the read-only editor just leaves the text unchanged.
    editor.replaceSelection(QStringLiteral("1"));
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("one two three"));
}

TEST(EditorSearchSelection, ReadingIsLimitedTo255Characters)
{
    RichTextEditor editor;
    editor.insertText(QString(300, QLatin1Char('a')));
    editor.setSelection(0, 300);
    // Reading a longer selection yields only its first 255 characters.
    EXPECT_EQ(editor.selectedText().size(), 255);
}

struct SelectionCase {
    const char* name;
    int start;
    int length;
    const char* selected;
};

const SelectionCase kSelectionCases[] = {
    {"inside", 4, 3, "two"},
    {"negative start", -5, 3, "one"},
    {"past the end", 10, 100, "ree\nfour"},
    {"start after the end", 100, 5, ""},
    {"negative length", 4, -2, ""},
    {"largest length", 4, std::numeric_limits<int>::max(), "two three\nfour"},
    {"over a paragraph break", 8, 7, "three\nf"},
};

class EditorSearchSetSelection : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(EditorSearchSetSelection, SelectsWithinTheDocument)
{
    RichTextEditor editor;
    editor.insertText(QStringLiteral("one two three\nfour"));
    editor.setSelection(GetParam().start, GetParam().length);
    EXPECT_EQ(editor.selectedText(), QString::fromUtf8(GetParam().selected));
}

INSTANTIATE_TEST_SUITE_P(Ranges, EditorSearchSetSelection, ::testing::ValuesIn(kSelectionCases),
                         caseName<SelectionCase>);

}  // namespace
