/*
 * Tests the spell-check dialog against a real rich text editor and a temporary spelling folder.
 * The fixture shows the editor, collects the dialog's information and error messages in two lists
 * instead of showing them, and spies on the editor's changed signal. start builds a dialog on a
 * folder, points it at the editor and shows it. The check runs on the first activation, so start
 * waits for FirstActivation to clear before a test reads the first questioned word. setText clears
 * the spy after filling the editor, so only the check's own edits count.
 */
#include "support/SpellingFolder.h"

#include "aids/TSpellCheckDialog.h"
#include "editor/RichTextEditor.h"
#include "support/WidgetParts.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace dayvell;
using dayvell::editor::RichTextEditor;
using dayvell::testing::part;
using dayvell::testing::SpellingFolder;

namespace {

class SpellCheckDialogTest : public ::testing::Test {
protected:
    QStringList informations;
    QStringList errors;
    SpellingFolder folder;
    RichTextEditor editor;
    QSignalSpy editorChanges{&editor, &RichTextEditor::changed};
    // A new dialog is built on each start, so each check begins fresh on the folder it is given.
    std::unique_ptr<TSpellCheckDialog> dialog;

    void SetUp() override
    {
        editor.resize(400, 300);
        editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    }

    void setText(const QString& text)
    {
        editor.clear();
        editor.insertText(text);
        editorChanges.clear();
    }

    // Shows the dialog over the editor; its first activation starts the check.
    void start(const QString& programFolder)
    {
        dialog = std::make_unique<TSpellCheckDialog>(programFolder, programFolder, messages());
        dialog->Editor = &editor;
        dialog->show();
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !dialog->FirstActivation; }));
    }
    void start() { start(folder.path()); }

    DialogMessages messages()
    {
        return {[this](const QString& text) { informations << text; }, [this](const QString& text) { errors << text; }};
    }

    // The check ended: the dialog hid, said so once and closed itself by its message.
    void expectComplete()
    {
        EXPECT_EQ(informations, QStringList{"Spell check complete"});
        // Events are processed first, since the dialog's hiding may wait on the event loop.
        QCoreApplication::processEvents();
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_FALSE(editor.textCursor().hasSelection());
    }

    QString selected() const { return editor.textCursor().selectedText(); }
    QStringList suggestions() const
    {
        QStringList words;
        for (int row = 0; row < part<QListWidget>(*dialog, "WordList")->count(); ++row)
            words << part<QListWidget>(*dialog, "WordList")->item(row)->text();
        return words;
    }
};

}  // namespace

TEST_F(SpellCheckDialogTest, HoldsItsComponentsWithTheirCaptions)
{
    dialog = std::make_unique<TSpellCheckDialog>(folder.path(), folder.path(), messages());
    EXPECT_EQ(dialog->windowTitle(), "Spell Check");
    EXPECT_EQ(dialog->frameGeometry().size(), QSize(389, 208));
    EXPECT_NE(dialog->minimumSize(), dialog->maximumSize()) << "resizable";
    EXPECT_EQ(dialog->font().family(), "Arial");
    EXPECT_EQ(dialog->font().pointSize(), 8);
    EXPECT_EQ(part<QLabel>(*dialog, "Label1")->text(), "Possible spelling error");
    EXPECT_EQ(part<QLabel>(*dialog, "Label2")->text(), "Replace with");
    EXPECT_EQ(part<QLabel>(*dialog, "Label3")->text(), "Possible replacements");
    const QList<QPushButton*> row{part<QPushButton>(*dialog, "GetNextWordButton"),
                                  part<QPushButton>(*dialog, "Replace"), part<QPushButton>(*dialog, "Addbutton"),
                                  part<QPushButton>(*dialog, "Cancel")};
    const QStringList captions{"&Skip Word", "&Replace", "Add", "&Cancel"};
    // Shown and processed so the layout has placed the buttons before their positions are
    // compared.
    dialog->show();
    QCoreApplication::processEvents();
    for (int i = 0; i < row.size(); ++i) {
        EXPECT_EQ(row[i]->text(), captions[i]);
        EXPECT_EQ(row[i]->y(), row[0]->y());
        EXPECT_GT(row[i]->y(), part<QListWidget>(*dialog, "WordList")->geometry().bottom());
        if (i > 0) {
            EXPECT_GT(row[i]->x(), row[i - 1]->geometry().right());
        }
    }
    dialog->close();
}

TEST_F(SpellCheckDialogTest, AnEntryWithoutUnknownWordsIsCompleteAtOnceAndUnchanged)
{
    // Covers the empty entry, both kinds of apostrophe, digits, accented words and words in
    // quotes, none of which may be questioned.
    const QString entries[] = {QString(), QStringLiteral("The cat sat on a mat."),
                               QString::fromUtf8("I don’t write 12 days' diary; café naïve 'hello'")};
    for (const QString& text : entries) {
        informations.clear();
        setText(text);
        start();
        expectComplete();
        EXPECT_EQ(editor.toPlainText(), text);
        // A check that replaces nothing must leave the editor without a changed signal.
        EXPECT_EQ(editorChanges.count(), 0) << text.toStdString();
    }
}

TEST_F(SpellCheckDialogTest, SkipQuestionsEveryUnknownWordInTurnWithoutChangingTheEntry)
{
    setText(QStringLiteral("Teh cat sat on teh zzqxjv."));
    editor.setSelection(8, 0);  // the check starts at the start whatever the caret
    start();
    EXPECT_EQ(part<QLineEdit>(*dialog, "Word")->text(), "Teh");
    EXPECT_EQ(selected(), "Teh");
    ASSERT_FALSE(suggestions().isEmpty());
    // For "Teh", "The" is offered first and also fills Replace with.
    EXPECT_EQ(suggestions().first(), "The");
    EXPECT_EQ(part<QLineEdit>(*dialog, "ReplaceAs")->text(), "The");

    part<QPushButton>(*dialog, "GetNextWordButton")->click();
    EXPECT_EQ(part<QLineEdit>(*dialog, "Word")->text(), "teh") << "a skipped word is questioned again";
    // 15 is where the second "teh" starts, since "Teh cat sat on " is fifteen characters long.
    EXPECT_EQ(editor.textCursor().selectionStart(), 15);

    part<QPushButton>(*dialog, "GetNextWordButton")->click();
    EXPECT_EQ(part<QLineEdit>(*dialog, "Word")->text(), "zzqxjv");
    EXPECT_TRUE(suggestions().isEmpty());
    EXPECT_EQ(part<QLineEdit>(*dialog, "ReplaceAs")->text(), "zzqxjv") << "without suggestions the word itself";

    // Skipping the last unknown word ends the check with the entry untouched.
    part<QPushButton>(*dialog, "GetNextWordButton")->click();
    expectComplete();
    EXPECT_EQ(editor.toPlainText(), "Teh cat sat on teh zzqxjv.");
    EXPECT_EQ(editorChanges.count(), 0);
}

TEST_F(SpellCheckDialogTest, ReplaceWritesTheReplacementAndGoesOnAfterIt)
{
    setText(QStringLiteral("teh dgo sat"));
    start();
    part<QLineEdit>(*dialog, "ReplaceAs")
        ->setText(QStringLiteral("the teh"));  // the walk does not question the replacement
    part<QPushButton>(*dialog, "Replace")->click();
    // The replacement goes in as typed, and the walk resumes after it at "dgo".
    EXPECT_EQ(editor.toPlainText(), "the teh dgo sat");
    EXPECT_EQ(part<QLineEdit>(*dialog, "Word")->text(), "dgo");
    EXPECT_GT(editorChanges.count(), 0);

    part<QLineEdit>(*dialog, "Word")->setText(QStringLiteral("dog"));  // no longer the selected text
    editorChanges.clear();
    // With Word no longer matching the selection, no text is replaced, yet the editor still emits
    // changed. The check then ends.
    part<QPushButton>(*dialog, "Replace")->click();
    EXPECT_EQ(editor.toPlainText(), "the teh dgo sat") << "nothing replaced";
    EXPECT_GT(editorChanges.count(), 0) << "the entry counts as changed all the same";
    expectComplete();
}

TEST_F(SpellCheckDialogTest, DoubleClickingASuggestionOnlyFillsReplaceWith)
{
    setText(QStringLiteral("teh"));
    start();
    ASSERT_GE(part<QListWidget>(*dialog, "WordList")->count(), 1);
    const int row = part<QListWidget>(*dialog, "WordList")->count() - 1;
    part<QLineEdit>(*dialog, "ReplaceAs")->setText(QStringLiteral("typed"));
    QListWidgetItem* item = part<QListWidget>(*dialog, "WordList")->item(row);
    const QPoint centre = part<QListWidget>(*dialog, "WordList")->visualItemRect(item).center();
    // A single click selects the row, and the double click then copies it into Replace with.
    QTest::mouseClick(part<QListWidget>(*dialog, "WordList")->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(part<QListWidget>(*dialog, "WordList")->viewport(), Qt::LeftButton, {}, centre);
    EXPECT_EQ(part<QLineEdit>(*dialog, "ReplaceAs")->text(), item->text());
    EXPECT_EQ(editor.toPlainText(), "teh");
    EXPECT_EQ(editorChanges.count(), 0);

    part<QListWidget>(*dialog, "WordList")->clearSelection();
    part<QLineEdit>(*dialog, "ReplaceAs")->setText(QStringLiteral("typed"));
    // Called directly with nothing selected, it leaves what was typed in Replace with.
    dialog->WordListDblClick();
    EXPECT_EQ(part<QLineEdit>(*dialog, "ReplaceAs")->text(), "typed") << "no suggestion selected";
}

TEST_F(SpellCheckDialogTest, AddedWordsAreAcceptedInThisCheckAndTheNext)
{
    setText(QStringLiteral("blorf cat blorf zzqxjv"));
    start();
    EXPECT_TRUE(part<QPushButton>(*dialog, "Addbutton")->isEnabled());
    EXPECT_EQ(part<QLineEdit>(*dialog, "Word")->text(), "blorf");
    part<QPushButton>(*dialog, "Addbutton")->click();
    EXPECT_EQ(part<QLineEdit>(*dialog, "Word")->text(), "zzqxjv") << "the later blorf is known now";
    EXPECT_EQ(editorChanges.count(), 0);
    part<QLineEdit>(*dialog, "Word")->setText(QStringLiteral("zzqxjvv"));  // an edited word is added as edited
    part<QPushButton>(*dialog, "Addbutton")->click();
    expectComplete();
    // Words are stored one per line in the order added, the edited form included.
    EXPECT_EQ(folder.read("dayvellu.dct"), "blorf\nzzqxjvv\n");

    informations.clear();
    // A new dialog on the same folder reads the stored words, so only zzqxjv is questioned.
    setText(QStringLiteral("blorf zzqxjv"));
    start();
    EXPECT_EQ(part<QLineEdit>(*dialog, "Word")->text(), "zzqxjv");
    part<QPushButton>(*dialog, "Cancel")->click();
}

TEST_F(SpellCheckDialogTest, AWordThatCannotBeStoredIsReportedAndStaysInQuestion)
{
    setText(QStringLiteral("blorf"));
    start();
    // Removing the temporary folder makes the next write of the user dictionary fail.
    ASSERT_TRUE(folder.folder.remove());
    part<QPushButton>(*dialog, "Addbutton")->click();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().contains("dayvellu.dct")) << errors.first().toStdString();
    // A word that could not be stored stays in question, and the dialog stays open.
    EXPECT_EQ(part<QLineEdit>(*dialog, "Word")->text(), "blorf");
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(SpellCheckDialogTest, CancelLeavesNoWordSelected)
{
    setText(QStringLiteral("cat teh"));
    start();
    EXPECT_EQ(selected(), "teh");
    part<QPushButton>(*dialog, "Cancel")->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(editor.textCursor().hasSelection());
    EXPECT_EQ(editorChanges.count(), 0);
    EXPECT_TRUE(informations.isEmpty());
}

TEST_F(SpellCheckDialogTest, WithoutAUserDictionaryAddIsDisabledAndTheCheckStillWorks)
{
    // A folder standing in the user dictionary's place makes that dictionary unusable. Add is
    // disabled, but checking and replacing still work.
    ASSERT_TRUE(QDir(folder.path()).mkdir("dayvellu.dct"));
    setText(QStringLiteral("teh"));
    start();
    EXPECT_FALSE(part<QPushButton>(*dialog, "Addbutton")->isEnabled());
    EXPECT_EQ(part<QLineEdit>(*dialog, "Word")->text(), "teh");
    part<QPushButton>(*dialog, "Replace")->click();
    // Replace is pressed with the first suggestion, so "teh" becomes "the".
    EXPECT_EQ(editor.toPlainText(), "the");
    expectComplete();
}

TEST_F(SpellCheckDialogTest, AFolderWithoutDictionariesQuestionsNothing)
{
    QTemporaryDir empty;
    setText(QStringLiteral("teh zzqxjv"));
    // A folder that does not exist has no main dictionary, so no word is questioned and the check
    // completes at once.
    start(empty.filePath("missing"));
    EXPECT_FALSE(part<QPushButton>(*dialog, "Addbutton")->isEnabled()) << "the user dictionary could not be created";
    expectComplete();
}

TEST_F(SpellCheckDialogTest, AMissingUserDictionaryIsCreatedEmpty)
{
    setText(QStringLiteral("cat"));
    start();
    expectComplete();
    // Starting a check creates the missing user dictionary as an empty file.
    EXPECT_EQ(folder.read("dayvellu.dct"), "");
}

TEST_F(SpellCheckDialogTest, ReplacePressedAtOnceTakesTheLikeliestWord)
{
    // Uses the word and affix files the build names in DAYVELL_ENGLISH_WORDS and
    // DAYVELL_ENGLISH_AFFIXES, so the first suggestion is a real English word.
    const SpellingFolder english{QStringLiteral(DAYVELL_ENGLISH_WORDS), QStringLiteral(DAYVELL_ENGLISH_AFFIXES)};
    setText(QStringLiteral("Thsi tset says helo"));
    start(english.path());
    for (const char* intended : {"This", "test", "hello"}) {
        // Replace with holds the first suggestion before any typing, so pressing Replace at once
        // takes it.
        EXPECT_EQ(part<QLineEdit>(*dialog, "ReplaceAs")->text(), intended);
        part<QPushButton>(*dialog, "Replace")->click();
    }
    expectComplete();
    EXPECT_EQ(editor.toPlainText(), "This test says hello");
}
