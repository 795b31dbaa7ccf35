/*
 * Tests RichTextEditor's change notifications, its limit on text coming in from outside, its key
 * handling, loading and clearing, its default look, its rule for emptiness, and saving and loading
 * RTF files. The fixture shows the editor and gives it focus before each test, so simulated keys
 * reach it. Parameterised tables pair an action with the expected outcome, and caseName turns each
 * row's name into a test name.
 */
#include "editor/EditorError.h"
#include "editor/RichTextEditor.h"
#include "editor_case_name.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

using dayvell::editor::EditorError;
using dayvell::editor::RichTextEditor;

namespace {

class EditorChangeFixture : public ::testing::Test {
protected:
    // Waiting for exposure makes sure the window is on screen before key clicks are sent. Focus
    // lets the Tab test check that focus stays put.
    void SetUp() override
    {
        editor.resize(300, 200);
        editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
        editor.setFocus();
    }

    RichTextEditor editor;
};

struct ChangeCase {
    const char* name;
    // Acts on an editor that already holds "Hello world" with the caret at the end.
    std::function<void(RichTextEditor&)> action;
    // True when changed must be emitted at least once, and false when it must not be emitted at
    // all.
    bool raisesChange;
};

void selectAll(RichTextEditor& editor)
{
    // 1000 is more than any text these cases hold, so the selection is meant to span the whole
    // document.
    editor.setSelection(0, 1000);
}

// Edits made through the editor raise changed. Replacing the whole document (clear, load), moving
// the caret, copying, view settings, refused edits in read-only mode and taking over defaults must
// stay silent.
const ChangeCase kChangeCases[] = {
    {"typing", [](RichTextEditor& e) { QTest::keyClicks(&e, "abc"); }, true},
    {"backspace", [](RichTextEditor& e) { QTest::keyClick(&e, Qt::Key_Backspace); }, true},
    {"delete",
     [](RichTextEditor& e) {
         // "Hello world" was typed, so the caret sits at the end. Moving to the start gives Delete
         // a character to remove.
         e.cursorToStart();
         QTest::keyClick(&e, Qt::Key_Delete);
     },
     true},
    {"ctrl+delete",
     [](RichTextEditor& e) {
         e.cursorToStart();
         QTest::keyClick(&e, Qt::Key_Delete, Qt::ControlModifier);
     },
     true},
    {"enter", [](RichTextEditor& e) { QTest::keyClick(&e, Qt::Key_Return); }, true},
    {"bold on a selection",
     [](RichTextEditor& e) {
         selectAll(e);
         QTextCharFormat bold;
         bold.setFontWeight(QFont::Bold);
         e.applyCharFormat(bold);
     },
     true},
    {"bold at the caret for the next typing",
     [](RichTextEditor& e) {
         // With no selection the format applies only to the next typing, yet it still counts as a
         // change.
         QTextCharFormat bold;
         bold.setFontWeight(QFont::Bold);
         e.applyCharFormat(bold);
     },
     true},
    {"alignment", [](RichTextEditor& e) { e.applyAlignment(Qt::AlignHCenter); }, true},
    {"paste",
     [](RichTextEditor& e) {
         QApplication::clipboard()->setText(QStringLiteral("pasted"));
         e.paste();
     },
     true},
    {"undo", [](RichTextEditor& e) { e.undo(); }, true},
    {"insert text", [](RichTextEditor& e) { e.insertText(QStringLiteral("07/05/2026 ")); }, true},
    {"change on request", [](RichTextEditor& e) { e.notifyChanged(); }, true},
    {"clear", [](RichTextEditor& e) { e.clear(); }, false},
    {"load", [](RichTextEditor& e) { e.loadRtf("{\\rtf1\\ansi other text\\par}"); }, false},
    {"caret keys",
     [](RichTextEditor& e) {
         QTest::keyClick(&e, Qt::Key_Home);
         QTest::keyClick(&e, Qt::Key_Right, Qt::ShiftModifier);
         QTest::keyClick(&e, Qt::Key_End);
     },
     false},
    {"copy",
     [](RichTextEditor& e) {
         selectAll(e);
         e.copy();
     },
     false},
    {"view changes",
     [](RichTextEditor& e) {
         e.setWordWrap(false);
         e.cursorToStart();
         e.invalidate();
         e.reformat();
     },
     false},
    {"read-only insert",
     [](RichTextEditor& e) {
         e.setReadOnly(true);
         // A read-only editor ignores the insert, so nothing changes and no signal is raised.
         e.insertText(QStringLiteral("x"));
     },
     false},
    {"read-only formatting",
     [](RichTextEditor& e) {
         e.setReadOnly(true);
         selectAll(e);
         QTextCharFormat italic;
         italic.setFontItalic(true);
         e.applyCharFormat(italic);
     },
     false},
    {"taking over another editor's defaults",
     [](RichTextEditor& e) {
         // The other editor is destroyed when the lambda ends; only its defaults were taken over.
         RichTextEditor other;
         QFont font(QStringLiteral("Times New Roman"));
         font.setPointSize(14);
         other.document()->setDefaultFont(font);
         e.takeOver(other);
     },
     false},
};

class EditorChangeNotification : public EditorChangeFixture, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(EditorChangeNotification, IsRaisedByEditsOnly)
{
    // The spy is created after this typing, so only signals raised by the action are counted.
    QTest::keyClicks(&editor, "Hello world");
    QSignalSpy changes(&editor, &RichTextEditor::changed);
    GetParam().action(editor);
    EXPECT_EQ(!changes.isEmpty(), GetParam().raisesChange);
}

INSTANTIATE_TEST_SUITE_P(Actions, EditorChangeNotification, ::testing::ValuesIn(kChangeCases), caseName<ChangeCase>);

// Every way text can come in from outside: each must be refused whole, with a report, when it would
// take the document past the limit, and let in otherwise.
struct InsertWay {
    const char* name;
    // The insert function gets a heap QMimeData. Setting it on the clipboard hands it to the
    // clipboard, and the drop way deletes it itself because events do not take it.
    std::function<void(RichTextEditor&, QMimeData*)> insert;
};

void offerOnClipboard(QMimeData* offered)
{
    QApplication::clipboard()->setMimeData(offered);
}

const InsertWay kInsertWays[] = {
    {"paste",
     [](RichTextEditor& e, QMimeData* offered) {
         offerOnClipboard(offered);
         e.paste();
     }},
    {"context menu paste",
     [](RichTextEditor& e, QMimeData* offered) {
         offerOnClipboard(offered);
         // The caller owns the menu that createStandardContextMenu returns, so unique_ptr deletes
         // it. The paste action is found by its "edit-paste" object name, and an ASSERT failure
         // there leaves only this lambda.
         std::unique_ptr<QMenu> menu(e.createStandardContextMenu());
         const QList<QAction*> actions = menu->actions();
         const auto paste = std::find_if(actions.begin(), actions.end(), [](QAction* action) {
             return action->objectName() == QLatin1String("edit-paste");
         });
         ASSERT_NE(paste, actions.end());
         (*paste)->trigger();
     }},
    {"drop",
     [](RichTextEditor& e, QMimeData* offered) {
         const QPointF at(5, 5);
         // A drag enter is sent before the drop, in the order a real drag arrives on the viewport.
         QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, offered, Qt::LeftButton, Qt::NoModifier);
         QApplication::sendEvent(e.viewport(), &enter);
         QDropEvent drop(at, Qt::CopyAction, offered, Qt::LeftButton, Qt::NoModifier);
         QApplication::sendEvent(e.viewport(), &drop);
         delete offered;
     }},
};

class EditorChangeInsertLimit : public EditorChangeFixture, public ::testing::WithParamInterface<InsertWay> {};

TEST_P(EditorChangeInsertLimit, RefusesWhatWouldPassItAndLetsTheRestIn)
{
    QTest::keyClicks(&editor, "Kept");
    // The document holds 4 characters and the limit is 64. 100 plain characters would make 104 and
    // are refused; the RTF with 100 letters is refused as well; "small" makes 9 and gets in.
    editor.setInsertLimit(64);
    QSignalSpy refusals(&editor, &RichTextEditor::insertRefused);

    const struct {
        const char* format;
        QByteArray data;
        bool refused;
    } offers[] = {
        {"text/plain", QByteArray(100, 'a'), true},
        {"text/rtf", "{\\rtf1\\ansi " + QByteArray(100, 'r') + "}", true},
        {"text/plain", "small", false},
    };
    for (const auto& offer : offers) {
        const QString before = editor.toPlainText();
        auto* offered = new QMimeData;
        offered->setData(QString::fromLatin1(offer.format), offer.data);
        // Counting from the previous total checks each offer on its own, since the spy accumulates
        // across offers.
        const int refusedBefore = refusals.count();
        GetParam().insert(editor, offered);
        EXPECT_EQ(refusals.count() - refusedBefore, offer.refused ? 1 : 0) << offer.format;
        if (offer.refused) {
            EXPECT_EQ(editor.toPlainText(), before);
            // The refusal signal's first argument must exceed the limit.
            EXPECT_GT(refusals.last().at(0).toLongLong(), 64);
        } else {
            EXPECT_TRUE(editor.toPlainText().contains(QStringLiteral("small"))) << editor.toPlainText().toStdString();
        }
    }
    // Clears the clipboard so later tests do not paste what this one left there.
    QApplication::clipboard()->clear();
}

INSTANTIATE_TEST_SUITE_P(Ways, EditorChangeInsertLimit, ::testing::ValuesIn(kInsertWays), caseName<InsertWay>);

// A paste takes the place of the selection: replacing most of a document near the limit with as much
// again stays within it.
TEST_F(EditorChangeFixture, InsertLimitCountsTheSelectionAPasteReplaces)
{
    // Worked example: 60 x's, with 50 of them selected, replaced by 50 y's gives 60 - 50 + 50 =
    // 60, within 64. Counting the paste without removing the selection would give 110 and a
    // refusal.
    editor.insertText(QString(60, u'x'));
    editor.setInsertLimit(64);
    QSignalSpy refusals(&editor, &RichTextEditor::insertRefused);
    editor.setSelection(0, 50);
    QApplication::clipboard()->setText(QString(50, u'y'));
    editor.paste();
    EXPECT_TRUE(refusals.isEmpty());
    EXPECT_EQ(editor.toPlainText(), QString(50, u'y') + QString(10, u'x'));
    QApplication::clipboard()->clear();
}

TEST_F(EditorChangeFixture, InsertTextReportsOneChangeAndLandsAtTheCaret)
{
    QTest::keyClicks(&editor, "ab");
    // Puts the caret between "a" and "b", so the insert has to land there, not at the end.
    QTest::keyClick(&editor, Qt::Key_Left);
    QSignalSpy changes(&editor, &RichTextEditor::changed);
    editor.insertText(QStringLiteral("X"));
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("aXb"));
}

TEST_F(EditorChangeFixture, ReadOnlyEditorKeepsItsText)
{
    QTest::keyClicks(&editor, "ab");
    editor.setReadOnly(true);
    editor.insertText(QStringLiteral("X"));
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("ab"));
}

TEST_F(EditorChangeFixture, KeyDownIsSeenBeforeTheEditorHandlesTheKey)
{
    QString textWhenSeen;
    int keySeen = 0;
    Qt::KeyboardModifiers modifiersSeen;
    // keyPressed fires before the editor acts. The text seen there lacks the key's character, and
    // Ctrl+V arrives as key V with the Control modifier before the paste happens.
    QObject::connect(&editor, &RichTextEditor::keyPressed, [&](QKeyEvent* event) {
        textWhenSeen = editor.toPlainText();
        keySeen = event->key();
        modifiersSeen = event->modifiers();
    });
    QTest::keyClicks(&editor, "ab");
    QTest::keyClick(&editor, Qt::Key_X);
    EXPECT_EQ(textWhenSeen, QStringLiteral("ab"));
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("abx"));

    QApplication::clipboard()->setText(QStringLiteral("!"));
    QTest::keyClick(&editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(keySeen, Qt::Key_V);
    EXPECT_EQ(modifiersSeen, Qt::ControlModifier);
    EXPECT_EQ(textWhenSeen, QStringLiteral("abx"));
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("abx!"));
}

TEST_F(EditorChangeFixture, TabIsTypedIntoTheText)
{
    QTest::keyClicks(&editor, "a");
    // Tab is typed as a character and keeps focus in the editor rather than moving on to the next
    // widget.
    QTest::keyClick(&editor, Qt::Key_Tab);
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("a\t"));
    EXPECT_TRUE(editor.hasFocus());
}

TEST_F(EditorChangeFixture, LoadingForgetsTheUndoHistoryOfThePreviousEntry)
{
    QTest::keyClicks(&editor, "yesterday's entry");
    // After loading, undo must not bring back the typing that came before the load.
    editor.loadRtf("{\\rtf1\\ansi today\\par}");
    const QString loaded = editor.toPlainText();
    editor.undo();
    EXPECT_EQ(editor.toPlainText(), loaded);
    EXPECT_FALSE(editor.document()->isUndoAvailable());
}

TEST_F(EditorChangeFixture, ClearingLeavesOneEmptyParagraphInTheDefaultFormat)
{
    QTest::keyClicks(&editor, "first");
    QTest::keyClick(&editor, Qt::Key_Return);
    QTextCharFormat big;
    big.setFontPointSize(30);
    // A 30-point format is applied to the empty second paragraph; clear must drop it, so new
    // typing comes out at the 10-point default.
    editor.applyCharFormat(big);
    editor.clear();
    EXPECT_TRUE(editor.isEmpty());
    QTest::keyClicks(&editor, "x");
    EXPECT_EQ(editor.currentCharFormat().font().pointSize(), 10);
}

TEST(EditorChangeDefaults, WhiteBorderlessArialTenPointWithWordWrap)
{
    RichTextEditor editor;
    EXPECT_EQ(editor.document()->defaultFont().family(), QStringLiteral("Arial"));
    EXPECT_EQ(editor.document()->defaultFont().pointSize(), 10);
    EXPECT_EQ(editor.palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(editor.palette().color(QPalette::Text), QColor(Qt::black));
    EXPECT_EQ(editor.frameShape(), QFrame::NoFrame);
    // Word wrap is on by default, and setting it off reads back off.
    EXPECT_TRUE(editor.wordWrap());
    EXPECT_FALSE(editor.tabChangesFocus());
    editor.setWordWrap(false);
    EXPECT_FALSE(editor.wordWrap());
}

struct EmptyCase {
    const char* name;
    std::function<void(RichTextEditor&)> fill;
    // The expected result of isEmpty after fill has run on a fresh editor.
    bool empty;
};

// A document is empty only as one paragraph with no characters. A lone newline makes two empty
// paragraphs, so it is not empty. A bold format with no character typed is still empty.
const EmptyCase kEmptyCases[] = {
    {"fresh", [](RichTextEditor&) {}, true},
    {"one space", [](RichTextEditor& e) { e.insertText(QStringLiteral(" ")); }, false},
    {"two empty paragraphs", [](RichTextEditor& e) { e.insertText(QStringLiteral("\n")); }, false},
    {"a tab", [](RichTextEditor& e) { e.insertText(QStringLiteral("\t")); }, false},
    {"text", [](RichTextEditor& e) { e.insertText(QStringLiteral("Dear diary")); }, false},
    {"text cleared",
     [](RichTextEditor& e) {
         e.insertText(QStringLiteral("Dear diary"));
         e.clear();
     },
     true},
    {"typed then deleted",
     [](RichTextEditor& e) {
         QTest::keyClicks(&e, "ab");
         QTest::keyClick(&e, Qt::Key_Backspace);
         QTest::keyClick(&e, Qt::Key_Backspace);
     },
     true},
    {"bold but no character",
     [](RichTextEditor& e) {
         QTextCharFormat bold;
         bold.setFontWeight(QFont::Bold);
         e.applyCharFormat(bold);
     },
     true},
};

class EditorChangeIsEmpty : public ::testing::TestWithParam<EmptyCase> {};

TEST_P(EditorChangeIsEmpty, OnlyOneParagraphWithoutCharactersIsEmpty)
{
    RichTextEditor editor;
    GetParam().fill(editor);
    EXPECT_EQ(editor.isEmpty(), GetParam().empty);
}

INSTANTIATE_TEST_SUITE_P(Documents, EditorChangeIsEmpty, ::testing::ValuesIn(kEmptyCases), caseName<EmptyCase>);

// The writer saves plain text followed by bold text with a non-ASCII letter, and the reader must
// rebuild both.
TEST(EditorChangeFiles, SavedEntryLoadsBackWithItsTextAndFormat)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("entry.rtf"));
    RichTextEditor writer;
    writer.insertText(QStringLiteral("Plain and "));
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    writer.applyCharFormat(bold);
    writer.insertText(QStringLiteral("bold café"));
    writer.saveToFile(path);

    RichTextEditor reader;
    QSignalSpy changes(&reader, &RichTextEditor::changed);
    reader.loadFromFile(path);
    // Loading a file must not raise changed, and it puts the caret at the start.
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_EQ(reader.toPlainText(), QStringLiteral("Plain and bold café"));
    QTextCursor inBold(reader.document());
    // charFormat reads the character before the cursor. "Plain and " fills 0 to 9 and bold starts
    // at 10, so position 15 reads index 14, the space inside the bold run.
    inBold.setPosition(15);
    EXPECT_EQ(inBold.charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(reader.textCursor().position(), 0);
}

TEST(EditorChangeFiles, InMemoryRoundTripKeepsTheText)
{
    RichTextEditor writer;
    // Braces and the backslash are special in RTF, so they must be escaped on the way out and read
    // back as plain text.
    writer.insertText(QStringLiteral("line one\nline two {braces} \\ backslash"));
    RichTextEditor reader;
    reader.loadRtf(writer.rtf());
    EXPECT_EQ(reader.toPlainText(), writer.toPlainText());
}

TEST(EditorChangeFiles, FileErrorsNameTheFileAndKeepTheDocument)
{
    QTemporaryDir folder;
    RichTextEditor editor;
    editor.insertText(QStringLiteral("keep me"));
    const QString missing = folder.filePath(QStringLiteral("missing.rtf"));
    // Both failures throw EditorError with the path in the message. A failed load leaves the
    // current text in place.
    try {
        editor.loadFromFile(missing);
        FAIL() << "loading a missing file succeeded";
    } catch (const EditorError& error) {
        EXPECT_NE(std::string(error.what()).find(missing.toStdString()), std::string::npos) << error.what();
    }
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("keep me"));

    const QString unwritable = folder.filePath(QStringLiteral("no/such/folder/entry.rtf"));
    try {
        editor.saveToFile(unwritable);
        FAIL() << "saving into a missing folder succeeded";
    } catch (const EditorError& error) {
        EXPECT_NE(std::string(error.what()).find(unwritable.toStdString()), std::string::npos) << error.what();
    }
}

}  // namespace
