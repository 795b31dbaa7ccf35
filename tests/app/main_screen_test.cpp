/*
 * Drives the main window through its buttons, menu actions and keys to check paging over days,
 * storing, cancelling and deleting entries, the changed buttons, the 50 MB entry limit, the exit
 * question, About and a diary that could not be opened. MainScreenTest runs each test once over a
 * memory store and once over a table store. Its helpers open and reopen the window, move to a
 * date, type and store entries, and record the messages and the answers given to them. The
 * memo-file test runs only over the table store. The tests without the fixture build a TMainScreen
 * directly over a MemoryEntryStore, and a ScopedMessageResponder answers every message box they
 * raise.
 */
#include "MainScreenFixture.h"

#include "app/AppFolder.h"
#include "app/DateTexts.h"
#include "app/HelpWindow.h"
#include "app/MessageBoxes.h"
#include "app/StoredEntries.h"
#include "app/TMainScreen.h"
#include "app/TSplashform.h"
#include "editor/RichTextEditor.h"
#include "support/WidgetParts.h"
#include "widgets/PictureButton.h"
#include "widgets/TextButton.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCharFormat>
#include <QTimer>

#include <gtest/gtest.h>

using namespace dayvell;
using namespace dayvell::testing;

// The cases cross a year end and test leap days. 2000 is divisible by 400, so 28 February 2000
// steps to the 29th. 2001 is not a leap year, so a step back from 1 March 2001 lands on 28
// February.
TEST_P(MainScreenTest, DayStepsFollowTheCalendar)
{
    const struct {
        QDate from;
        bool forward;
        QDate to;
    } cases[] = {
        {{1999, 12, 31}, true, {2000, 1, 1}},  {{2000, 2, 28}, true, {2000, 2, 29}},
        {{2000, 2, 29}, true, {2000, 3, 1}},   {{2001, 3, 1}, false, {2001, 2, 28}},
        {{2000, 1, 1}, false, {1999, 12, 31}},
    };
    open();
    for (const auto& c : cases) {
        goTo(c.from);
        c.forward ? window->NextButtonClick() : window->PriorButtonClick();
        EXPECT_EQ(window->diaryDate(), c.to) << c.from.toString(Qt::ISODate).toStdString();
        // The date label shows the long date format of the current locale.
        EXPECT_EQ(part<QLabel>(*window, "DateLabel")->text(), QLocale().toString(c.to, QLocale::LongFormat));
    }
}

// Next stores the page it leaves, so the entry is in the store before Prior brings it back.
TEST_P(MainScreenTest, TypingThenNextStoresTheEntryAndPriorShowsIt)
{
    open();
    goTo({2003, 6, 10});
    type("Rain all day");
    EXPECT_TRUE(changedButtonsShown());
    window->NextButtonClick();
    EXPECT_FALSE(changedButtonsShown());
    EXPECT_EQ(window->diaryDate(), QDate(2003, 6, 11));
    EXPECT_EQ(pageText(), "");
    EXPECT_TRUE(stored(QDate(2003, 6, 10)));
    window->PriorButtonClick();
    EXPECT_EQ(pageText(), "Rain all day");
    EXPECT_TRUE(window->entryFound());
}

// Emptying a stored entry and moving away removes the entry, so coming back shows no entry found.
TEST_P(MainScreenTest, DeletingAllTextThenMovingDeletesTheEntry)
{
    open();
    storeEntry({2003, 6, 10}, "Short lived");
    part<editor::RichTextEditor>(*window, "WPRichText1")->selectAll();
    QTest::keyClick(part<editor::RichTextEditor>(*window, "WPRichText1"), Qt::Key_Delete);
    EXPECT_TRUE(changedButtonsShown());
    window->PriorButtonClick();
    EXPECT_FALSE(stored(QDate(2003, 6, 10)));
    window->NextButtonClick();
    EXPECT_EQ(pageText(), "");
    EXPECT_FALSE(window->entryFound());
}

// Cancel brings back the stored text. On a day with no entry it leaves an empty page and stores
// nothing.
TEST_P(MainScreenTest, CancelRestoresTheStoredTextOrAnEmptyPage)
{
    open();
    storeEntry({2003, 6, 10}, "Kept");
    type(" and more");
    window->CancelButtonClick();
    EXPECT_EQ(pageText(), "Kept");
    EXPECT_FALSE(changedButtonsShown());

    goTo({2003, 6, 12});
    type("Never stored");
    window->CancelButtonClick();
    EXPECT_EQ(pageText(), "");
    EXPECT_FALSE(stored(QDate(2003, 6, 12)));
}

// Save and Cancel follow the page's own changed state: undoing every change takes them away.
TEST_P(MainScreenTest, UndoingEveryChangeHidesSaveAndCancel)
{
    open();
    storeEntry({2003, 6, 10}, "Kept");
    type("More ");
    ASSERT_TRUE(changedButtonsShown());
    part<editor::RichTextEditor>(*window, "WPRichText1")->undo();
    EXPECT_EQ(pageText(), "Kept");
    EXPECT_FALSE(changedButtonsShown());
    part<editor::RichTextEditor>(*window, "WPRichText1")->redo();
    EXPECT_TRUE(changedButtonsShown());
}

// Reopening makes the window load the entry from the store again rather than show the editor's
// copy.
TEST_P(MainScreenTest, SaveStoresAndShowsTheStoredText)
{
    open();
    goTo({2003, 6, 10});
    type("Saved words");
    part<TextButton>(*window, "SaveButton")->click();
    EXPECT_FALSE(changedButtonsShown());
    EXPECT_TRUE(window->entryFound());
    EXPECT_EQ(pageText(), "Saved words");
    EXPECT_TRUE(stored(QDate(2003, 6, 10)));
    reopen();
    goTo({2003, 6, 10});
    EXPECT_EQ(pageText(), "Saved words");
}

// With no entries both buttons go to today. With entries on 3 May and 9 July 1997, ShapeButPop1
// goes to 9 July, the latest, and ShapeButPop2 goes to 3 May, the earliest.
TEST_P(MainScreenTest, FirstAndLastGoToTheEdgesOfTheDiaryOrToday)
{
    open();
    goTo({2010, 1, 1});
    window->ShapeButPop1Click();
    EXPECT_EQ(window->diaryDate(), QDate::currentDate());
    goTo({2010, 1, 1});
    window->ShapeButPop2Click();
    EXPECT_EQ(window->diaryDate(), QDate::currentDate());

    storeEntry({1997, 5, 3}, "May");
    storeEntry({1997, 7, 9}, "July");
    goTo({2020, 2, 2});
    window->ShapeButPop1Click();
    EXPECT_EQ(window->diaryDate(), QDate(1997, 7, 9));
    EXPECT_EQ(pageText(), "July");
    window->ShapeButPop2Click();
    EXPECT_EQ(window->diaryDate(), QDate(1997, 5, 3));
    EXPECT_EQ(pageText(), "May");
}

// Only Ctrl alone with PageDown or PageUp moves the date. Adding Shift or Alt, or leaving Ctrl
// out, keeps the date.
TEST_P(MainScreenTest, OnlyCtrlWithPageKeysMovesTheDateAndTheEditorStillGetsTheKey)
{
    open();
    int keysSeenByEditor = 0;
    QObject::connect(part<editor::RichTextEditor>(*window, "WPRichText1"), &editor::RichTextEditor::keyPressed,
                     [&] { ++keysSeenByEditor; });
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int days;
    } cases[] = {
        {Qt::Key_PageDown, Qt::ControlModifier, 1},
        {Qt::Key_PageUp, Qt::ControlModifier, -1},
        {Qt::Key_PageDown, Qt::ControlModifier | Qt::ShiftModifier, 0},
        {Qt::Key_PageDown, Qt::ControlModifier | Qt::AltModifier, 0},
        {Qt::Key_PageDown, Qt::NoModifier, 0},
        {Qt::Key_PageUp, Qt::ShiftModifier, 0},
    };
    for (const auto& c : cases) {
        goTo({2005, 5, 5});
        keysSeenByEditor = 0;
        part<editor::RichTextEditor>(*window, "WPRichText1")->setFocus();
        QTest::keyClick(part<editor::RichTextEditor>(*window, "WPRichText1"), c.key, c.modifiers);
        EXPECT_EQ(window->diaryDate(), QDate(2005, 5, 5).addDays(c.days)) << int(c.modifiers);
        // The editor sees one press for the key and one for each modifier held.
        // Ctrl+Shift+PageDown, for example, counts 1 + 1 + 1 = 3 and leaves the date on 5 May.
        EXPECT_EQ(keysSeenByEditor, 1 + (c.modifiers & Qt::ControlModifier ? 1 : 0) +
                                        (c.modifiers & Qt::ShiftModifier ? 1 : 0) +
                                        (c.modifiers & Qt::AltModifier ? 1 : 0))
            << "the key and its modifier keys reach the editor";
    }
}

// Past 50 MB an entry would freeze the window on every load, save and move:
// such a paste is refused with a message, and such a stored entry is not
// loaded and never written over.
TEST_P(MainScreenTest, EntriesOverFiftyMegabytesAreRefusedWithAMessage)
{
    open();
    goTo({2005, 5, 5});
    type("Kept");
    // 51 << 20 is 53,477,376 characters, just above the 50 MB limit.
    QApplication::clipboard()->setText(QString(51 << 20, QLatin1Char('a')));
    QTest::keyClick(part<editor::RichTextEditor>(*window, "WPRichText1"), Qt::Key_V, Qt::ControlModifier);
    QApplication::clipboard()->clear();
    EXPECT_EQ(pageText(), "Kept");
    ASSERT_EQ(informations.size(), 1);
    EXPECT_TRUE(informations[0].contains("more than the 50 MB an entry can hold")) << informations[0].toStdString();
    EXPECT_TRUE(informations[0].contains("The text is not pasted."));

    // A small paste right after the refused one still works, so the refusal leaves the page
    // usable.
    QApplication::clipboard()->setText("small");
    QTest::keyClick(part<editor::RichTextEditor>(*window, "WPRichText1"), Qt::Key_V, Qt::ControlModifier);
    QApplication::clipboard()->clear();
    EXPECT_EQ(pageText(), "Keptsmall");

    // Only the memory store lets the test put raw bytes into the entries map. The move throws, but
    // the date has already changed and the page is left empty. A save over that entry throws and
    // leaves the stored bytes as they were.
    if (GetParam() == Storage::Memory) {
        const QByteArray huge(51 << 20, 'x');
        entries[{2005, 5, 6}] = huge;
        EXPECT_THROW(window->NextButtonClick(), std::runtime_error);
        EXPECT_EQ(window->diaryDate(), QDate(2005, 5, 6));
        EXPECT_TRUE(part<editor::RichTextEditor>(*window, "WPRichText1")->isEmpty());
        type("Over it");
        EXPECT_THROW(window->SaveRichText(), std::runtime_error);
        EXPECT_EQ(entries[QDate(2005, 5, 6)], huge);
    }
}

// Each round starts from Cancel with an empty clipboard, so the buttons can come only from the key
// itself: Ctrl+V and Ctrl+Delete show them, the same keys with Shift or Alt added do not.
TEST_P(MainScreenTest, CtrlVAndCtrlDeleteShowTheChangedButtons)
{
    open();
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool shows;
    } cases[] = {
        {Qt::Key_V, Qt::ControlModifier, true},
        {Qt::Key_Delete, Qt::ControlModifier, true},
        {Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier, false},
        {Qt::Key_Delete, Qt::ControlModifier | Qt::AltModifier, false},
    };
    for (const auto& c : cases) {
        window->CancelButtonClick();
        QApplication::clipboard()->clear();
        ASSERT_FALSE(changedButtonsShown());
        QTest::keyClick(part<editor::RichTextEditor>(*window, "WPRichText1"), c.key, c.modifiers);
        EXPECT_EQ(changedButtonsShown(), c.shows) << c.key << " " << int(c.modifiers);
    }
}

// The exit menu item, TransTextButton1 and close() each ask the same question once. With No, the
// window stays open and the unsaved page stays as it is.
TEST_P(MainScreenTest, ClosingAsksAndNoKeepsEverything)
{
    open();
    goTo({2005, 5, 5});
    type("Unsaved");
    exitAnswer = MessageResultNo;
    part<QAction>(*window, "exit1")->trigger();
    part<TextButton>(*window, "TransTextButton1")->click();
    EXPECT_FALSE(window->close());
    EXPECT_EQ(questions, QStringList({"Exit program?", "Exit program?", "Exit program?"}));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(pageText(), "Unsaved");
    EXPECT_TRUE(changedButtonsShown());

    // With Yes the window closes, and reopening shows that the unsaved page was not stored.
    exitAnswer = MessageResultYes;
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isVisible());
    reopen();
    EXPECT_FALSE(stored(QDate(2005, 5, 5))) << "unsaved changes are not stored on exit";
}

TEST_P(MainScreenTest, CtrlSIsNotASave)
{
    open();
    goTo({2005, 5, 5});
    type("Typed");
    QTest::keyClick(part<editor::RichTextEditor>(*window, "WPRichText1"), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(changedButtonsShown());
    EXPECT_FALSE(stored(QDate(2005, 5, 5)));
}

TEST_P(MainScreenTest, HideOnlyMinimizes)
{
    open();
    goTo({2005, 5, 5});
    type("Typed");
    part<TextButton>(*window, "HideButton")->click();
    EXPECT_TRUE(window->isMinimized());
    EXPECT_EQ(pageText(), "Typed");
    EXPECT_TRUE(changedButtonsShown());
}

// The check mark starts on, so the first trigger turns word wrap off and the second turns it back
// on.
TEST_P(MainScreenTest, WordWrapToggleFollowsItsCheckMark)
{
    open();
    part<QAction>(*window, "mnuWrapTexttofitScreen")->trigger();
    EXPECT_FALSE(part<QAction>(*window, "mnuWrapTexttofitScreen")->isChecked());
    EXPECT_FALSE(part<editor::RichTextEditor>(*window, "WPRichText1")->wordWrap());
    part<QAction>(*window, "mnuWrapTexttofitScreen")->trigger();
    EXPECT_TRUE(part<QAction>(*window, "mnuWrapTexttofitScreen")->isChecked());
    EXPECT_TRUE(part<editor::RichTextEditor>(*window, "WPRichText1")->wordWrap());
}

// About is the splash with its OK button, which Enter presses, and it says where the automatic
// copies go: the diary's own Backups folder, or a subfolder for this diary in the folder DV.INI sets.
TEST_P(MainScreenTest, AboutShowsTheSplashAndTheBackupFolderAndLeavesTheDiaryAlone)
{
    // The first case leaves DV.INI unwritten, so the copies go to Backups in the diary folder. The
    // second writes a [Backup] Folder entry pointing at the temporary folder.
    QTemporaryDir shared;
    struct Case {
        const char* name;
        QString setting;
        QString shownFolder;
    };
    const Case cases[] = {
        {"the diary's own folder", QString(), QDir(programFolder.path()).filePath("Backups")},
        {"a folder set in DV.INI", shared.path(), shared.path() + "/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.setting.isEmpty()) {
            QFile ini(programFolder.filePath("DV.INI"));
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
            ini.write(QStringLiteral("[Backup]\r\nFolder=%1\r\n").arg(c.setting).toUtf8());
        }
        open();
        goTo({2005, 5, 5});
        type("Typed");
        bool okShown = false;
        QString said;
        // The zero-delay timer runs once the modal About's event loop has started. Zero-width
        // spaces are removed from the label before the folder is looked for. Return presses OK.
        QTimer::singleShot(0, [&] {
            auto* about = qobject_cast<TSplashform*>(QApplication::activeModalWidget());
            ASSERT_NE(about, nullptr);
            EXPECT_EQ(about->parentWidget(), window.get());
            okShown = part<PictureButton>(*about, "OKbutton")->isVisible();
            said = part<QLabel>(*about, "BackupFolderLabel")->text().remove(QChar(0x200B));
            QTest::keyClick(about, Qt::Key_Return);
        });
        part<QAction>(*window, "About1")->trigger();
        EXPECT_TRUE(okShown);
        EXPECT_TRUE(said.contains(c.shownFolder)) << said.toStdString();
        EXPECT_EQ(pageText(), "Typed");
        EXPECT_TRUE(changedButtonsShown());
        EXPECT_FALSE(stored(QDate(2005, 5, 5)));
        // Yes answers any exit question asked while the window is destroyed. No is then restored
        // for the next round.
        exitAnswer = MessageResultYes;
        window.reset();
        exitAnswer = MessageResultNo;
    }
}

// open(false) leaves the diary unopened. The reason is shown above the exit question, and
// answering No keeps a window with no store on today's date.
TEST_P(MainScreenTest, UnopenedDiarySaysWhyAboveTheExitQuestionAndOnNoStaysUsable)
{
    exitAnswer = MessageResultNo;
    open(false);
    QApplication::processEvents();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].endsWith("\n\nExit program?")) << questions[0].toStdString();
    // chopped takes the length of the exit question off the end, leaving just the reason.
    const QString shownReason = questions[0].chopped(QStringLiteral("\n\nExit program?").size());
    EXPECT_TRUE(shownReason.contains("DAYVELL.")) << shownReason.toStdString();
    EXPECT_TRUE(informations.isEmpty()) << "the reason was shown with the question already";
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->Store(), nullptr);
    EXPECT_EQ(window->diaryDate(), QDate::currentDate());
    // A move without a diary throws an error whose text holds the reason shown at start.
    try {
        window->NextButtonClick();
        FAIL() << "moving without a diary must fail";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find(shownReason.toStdString()), std::string::npos);
    }

    // A later exit asks the plain question.
    window->close();
    ASSERT_EQ(questions.size(), 2);
    EXPECT_EQ(questions[1], "Exit program?");
}

INSTANTIATE_TEST_SUITE_P(Stores, MainScreenTest, ::testing::Values(Storage::Memory, Storage::Table), storageName);

// Every move saves the page. The editor writes an entry it loaded as the RTF
// that was stored, so paging over unchanged entries leaves the memo file alone.
class MainScreenTableTest : public MainScreenTest {};

TEST_P(MainScreenTableTest, PagingOverUnchangedEntriesLeavesTheMemoFileAlone)
{
    open();
    const QDate first(2003, 6, 10);
    storeEntry(first, "Plain words");
    storeEntry(first.addDays(2), "Bold ");
    part<editor::RichTextEditor>(*window, "WPRichText1")->selectAll();
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    part<editor::RichTextEditor>(*window, "WPRichText1")->mergeCurrentCharFormat(bold);
    window->SaveButtonClick();
    storeEntry(first.addDays(3), "Last one");
    QFile memo(programFolder.filePath("DAYVELL.FPT"));
    ASSERT_TRUE(memo.open(QIODevice::ReadOnly));
    const QByteArray before = memo.readAll();

    goTo(first.addDays(-2));
    for (int round = 0; round < 2; ++round) {
        for (int step = 0; step < 7; ++step)
            window->NextButtonClick();
        for (int step = 0; step < 7; ++step)
            window->PriorButtonClick();
    }
    // The open file is read again from the start and compared byte for byte.
    memo.seek(0);
    EXPECT_TRUE(memo.readAll() == before) << "the memo file changed";
}

INSTANTIATE_TEST_SUITE_P(Stores, MainScreenTableTest, ::testing::Values(Storage::Table), storageName);

// The store marks today's entry unreadable. Building the window shows one message, with caption
// and text joined by "|", opens an empty page dated today and leaves the map with its single
// entry.
TEST(MainScreenStartTest, ADamagedEntryOfTodayIsReportedAndThePageOpensEmpty)
{
    std::map<QDate, QByteArray> entries{{QDate::currentDate(), "{\\rtf1 lost?}"}};
    auto store = std::make_unique<MemoryEntryStore>(entries);
    store->unreadable = QDate::currentDate();
    QStringList shown;
    ScopedMessageResponder responder([&](const QString& text, const QString& caption, int) {
        shown << caption + "|" + text;
        return int(MessageResultYes);
    });
    TMainScreen window(std::move(store));
    EXPECT_EQ(shown, QStringList{"Dayvell|The memo of record 1 in /x/DAYVELL.FPT lies beyond the end of the file"});
    EXPECT_EQ(part<editor::RichTextEditor>(window, "WPRichText1")->toPlainText(), "");
    EXPECT_EQ(part<QLabel>(window, "DateLabel")->text(), LongDateText(QDate::currentDate()));
    EXPECT_EQ(entries.size(), 1u) << "nothing is written over the damaged entry";
}

TEST(MainScreenCommandsTest, HelpContentsOpensTheHelpFileOfTheProgramFolder)
{
    QTemporaryDir folder;
    // AppFolderOverride makes the temporary folder the program folder. With no help file there the
    // command throws, and after DAYVELL.HLP is copied in, the action opens a HelpWindow.
    AppFolderOverride programFolder(folder.path());
    std::map<QDate, QByteArray> entries;
    ScopedMessageResponder yes([](const QString&, const QString&, int) { return int(MessageResultYes); });
    TMainScreen window(std::make_unique<MemoryEntryStore>(entries));
    EXPECT_THROW(window.Contents1Click(), std::runtime_error) << "no help file yet";

    ASSERT_TRUE(
        QFile::copy(QStringLiteral(DAYVELL_SOURCE_DIR "/resources/DAYVELL.HLP"), folder.filePath("DAYVELL.HLP")));
    part<QAction>(window, "Contents1")->trigger();
    // The help window may not be the active one, so the visible top-level widgets are searched as
    // well.
    auto* help = qobject_cast<HelpWindow*>(QApplication::activeWindow());
    if (!help)
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* candidate = qobject_cast<HelpWindow*>(widget); candidate && candidate->isVisible())
                help = candidate;
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->currentContext(), 1009);
    help->close();
}

TEST(MainScreenCommandsTest, PrintSetupKeepsOnePrinterForTheRun)
{
    std::map<QDate, QByteArray> entries;
    ScopedMessageResponder yes([](const QString&, const QString&, int) { return int(MessageResultYes); });
    TMainScreen window(std::make_unique<MemoryEntryStore>(entries));
    // The printer's address is taken before Print Setup opens. The dialog is cancelled from a
    // zero-delay timer, and the window must still hold the same printer object afterwards.
    QPrinter* before = &window.Printer();
    QString title;
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            title = dialog->windowTitle();
            dialog->reject();
        }
    });
    part<QAction>(window, "PrintSetup1")->trigger();
    EXPECT_EQ(title, "Print Setup");
    EXPECT_EQ(&window.Printer(), before);
}

// The day before the damaged entry is loaded by hand: set the date, find its record, load its
// text.
TEST(MainScreenStartTest, AnUnreadableEntryIsNeverWrittenOver)
{
    const QDate damaged(2004, 4, 4);
    std::map<QDate, QByteArray> entries{{damaged, "{\\rtf1 damaged}"}, {damaged.addDays(-1), "{\\rtf1 Before}"}};
    auto memory = std::make_unique<MemoryEntryStore>(entries);
    memory->unreadable = damaged;
    ScopedMessageResponder yes([](const QString&, const QString&, int) { return int(MessageResultYes); });
    TMainScreen window(std::move(memory));
    window.setDiaryDate(damaged.addDays(-1));
    window.FindDateRecord();
    window.LoadRichText();
    QTest::keyClicks(part<editor::RichTextEditor>(window, "WPRichText1"), "Typed ");

    // Moving onto the damaged entry stores the page left and shows an empty
    // page, not the text of the day before.
    EXPECT_THROW(window.NextButtonClick(), std::runtime_error);
    EXPECT_EQ(window.diaryDate(), damaged);
    EXPECT_EQ(part<editor::RichTextEditor>(window, "WPRichText1")->toPlainText(), "");
    EXPECT_TRUE(entries.at(damaged.addDays(-1)).contains("Typed"));

    // Typing there and moving on is refused with the reason; the entry stays.
    QTest::keyClicks(part<editor::RichTextEditor>(window, "WPRichText1"), "New words");
    try {
        window.NextButtonClick();
        FAIL() << "an unreadable entry must not be written over";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("could not be read"), std::string::npos) << error.what();
    }
    EXPECT_EQ(window.diaryDate(), damaged);
    EXPECT_EQ(part<editor::RichTextEditor>(window, "WPRichText1")->toPlainText(), "New words");
    EXPECT_EQ(entries.at(damaged), "{\\rtf1 damaged}");

    // With the page left empty the move goes on and the entry is untouched.
    part<editor::RichTextEditor>(window, "WPRichText1")->clear();
    window.NextButtonClick();
    EXPECT_EQ(window.diaryDate(), damaged.addDays(1));
    EXPECT_EQ(entries.at(damaged), "{\\rtf1 damaged}");
    EXPECT_TRUE(entries.at(damaged.addDays(-1)).contains("Typed"));
}
