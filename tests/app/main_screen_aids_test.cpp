/*
 * Checks the main window's aids: the date selector, find and replace, inserting the date, and the
 * spell check. Each case runs twice, over MemoryEntryStore and over StoredEntries, both in a
 * folder that holds the test dictionary. The helpers drive the window the way a user would: goTo
 * sets the date, finds its record and loads the page; storeEntry types text and saves; stored asks
 * the store directly. withModal queues an action before the modal dialog opens, because opening it
 * blocks until the dialog closes. RecordedMessages collects the information messages shown.
 */
#include "MemoryEntryStore.h"
#include "RecordedMessages.h"
#include "StorageKinds.h"
#include "support/SpellingFolder.h"

#include "aids/TDateSelector.h"
#include "aids/TSpellCheckDialog.h"
#include "app/DateTexts.h"
#include "app/StoredEntries.h"
#include "app/TMainScreen.h"
#include "editor/FindReplaceDialog.h"
#include "editor/RichTextEditor.h"
#include "support/WidgetParts.h"
#include "widgets/PictureButton.h"
#include "widgets/TextButton.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace dayvell;
using dayvell::testing::part;
using dayvell::testing::SpellingFolder;
using dayvell::testing::Storage;
using dayvell::testing::storageName;

namespace {

// The main window over entries in memory or in the diary table, in a program
// folder that holds the small test dictionary.
class MainScreenAidsTest : public ::testing::TestWithParam<Storage>, protected dayvell::testing::RecordedMessages {
protected:
    // The program folder gives the window its dictionaries. In the table case, it also holds the
    // diary.
    SpellingFolder programFolder;
    // Backs the memory store. The table case leaves it empty.
    std::map<QDate, QByteArray> entries;
    std::unique_ptr<TMainScreen> window;

    void SetUp() override
    {
        std::unique_ptr<EntryStore> store;
        if (GetParam() == Storage::Memory)
            store = std::make_unique<MemoryEntryStore>(entries);
        else
            store = std::make_unique<StoredEntries>(programFolder.path());
        // The window takes ownership of the store, so the fixture reaches the store only through
        // window->Store().
        window = std::make_unique<TMainScreen>(std::move(store), programFolder.path());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    void TearDown() override
    {
        // exitAnswer is set to MessageResultYes before the window is destroyed, because cases may
        // leave typed text unsaved.
        exitAnswer = MessageResultYes;
        window.reset();
    }

    void goTo(const QDate& date)
    {
        // The date, the record lookup and the page load must come in this order, or the page shows
        // the previous date's record.
        window->setDiaryDate(date);
        window->FindDateRecord();
        window->LoadRichText();
    }

    void storeEntry(const QDate& date, const QString& text)
    {
        goTo(date);
        type(text);
        window->SaveButtonClick();
    }

    void type(const QString& text)
    {
        // Focus goes to the editor first, so the key clicks land in the page.
        part<editor::RichTextEditor>(*window, "WPRichText1")->setFocus();
        QTest::keyClicks(part<editor::RichTextEditor>(*window, "WPRichText1"), text);
    }

    bool stored(const QDate& date)
    {
        // The store is asked directly. The window's own lookup runs afterwards, so the window's
        // record again matches diaryDate.
        const bool found = window->Store()->FindDateRecord(date);
        window->FindDateRecord();
        return found;
    }

    QString pageText() const { return part<editor::RichTextEditor>(*window, "WPRichText1")->toPlainText(); }
    // Save and Cancel show only while the page has unsaved changes, so both being visible means
    // the page is marked changed.
    bool changedButtonsShown() const
    {
        return part<TextButton>(*window, "SaveButton")->isVisible() &&
               part<TextButton>(*window, "CancelButton")->isVisible();
    }

    // Runs `act` on the modal dialog `open` shows, once that dialog is up.
    template <typename Dialog>
    void withModal(const std::function<void()>& open, const std::function<void(Dialog&)>& act)
    {
        // The zero-delay timer fires inside the dialog's modal event loop. It waits until the
        // active modal widget is a Dialog, then acts. An ASSERT inside the lambda only leaves the
        // lambda, so the acted flag is what reports a dialog that never came up.
        bool acted = false;
        QTimer::singleShot(0, [&] {
            Dialog* dialog = nullptr;
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return (dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())); }));
            act(*dialog);
            acted = true;
        });
        open();
        EXPECT_TRUE(acted);
    }
};

}  // namespace

TEST_P(MainScreenAidsTest, TheCalendarOpensOnTheCurrentDateWithDaysOfEntriesBold)
{
    // Entries exist on 2 and 31 March and 1 April. The page on 15 March is typed but not saved.
    storeEntry({1900, 3, 2}, "second");
    storeEntry({1900, 3, 31}, "last");
    storeEntry({1900, 4, 1}, "April");
    goTo({1900, 3, 15});
    type("typed, not saved");
    withModal<TDateSelector>(
        [&] { part<PictureButton>(*window, "PSpeedButton1")->click(); },
        [](TDateSelector& dialog) {
            // The calendar opens on the page's date, and in March only days 2 and 31 are bold.
            EXPECT_EQ(part<MonthGrid>(dialog, "Calendar")->date(), QDate(1900, 3, 15));
            EXPECT_EQ(part<QLabel>(dialog, "DateLabel")->text(), LongDateText({1900, 3, 15}));
            for (int day = 1; day <= 31; ++day)
                EXPECT_EQ(part<MonthGrid>(dialog, "Calendar")->isMarked(day), day == 2 || day == 31) << day;
            dialog.NextMonthClick();
            EXPECT_TRUE(part<MonthGrid>(dialog, "Calendar")->isMarked(1));
            part<QPushButton>(dialog, "CancelButton")->click();
        });
    // Cancel in the calendar leaves the date and the typed page untouched, and stores nothing.
    EXPECT_EQ(window->diaryDate(), QDate(1900, 3, 15));
    EXPECT_EQ(pageText(), "typed, not saved");
    EXPECT_TRUE(changedButtonsShown());
    EXPECT_FALSE(stored({1900, 3, 15}));
    // Cancelling the page empties it, because the current date has no stored entry.
    window->CancelButtonClick();
    EXPECT_EQ(pageText(), "") << "the table still stands on the current date";
}

TEST_P(MainScreenAidsTest, OkStoresThePageAndMovesToTheDatePicked)
{
    storeEntry({2005, 5, 9}, "ninth");
    goTo({2005, 5, 4});
    type("fourth");
    withModal<TDateSelector>([&] { window->PSpeedButton1Click(); },
                             [](TDateSelector& dialog) {
                                 // Clicking day 9 and pressing Return acts as OK. The typed page
                                 // for the 4th is stored, and the window moves to the 9th.
                                 QTest::mouseClick(part<MonthGrid>(dialog, "Calendar"), Qt::LeftButton, {},
                                                   part<MonthGrid>(dialog, "Calendar")->dayRect(9).center());
                                 QTest::keyClick(part<MonthGrid>(dialog, "Calendar"), Qt::Key_Return);
                             });
    EXPECT_EQ(window->diaryDate(), QDate(2005, 5, 9));
    EXPECT_TRUE(window->entryFound());
    EXPECT_EQ(pageText(), "ninth");
    EXPECT_FALSE(changedButtonsShown());
    // Going back to the 4th shows the text that OK stored.
    goTo({2005, 5, 4});
    EXPECT_EQ(pageText(), "fourth");
}

TEST_P(MainScreenAidsTest, OkOnTheSameDateStoresThePageAndTodayHandsOverToday)
{
    goTo({2005, 5, 4});
    type("kept");
    withModal<TDateSelector>([&] { window->PSpeedButton1Click(); },
                             [](TDateSelector& dialog) { part<QPushButton>(dialog, "OKButton")->click(); });
    EXPECT_EQ(window->diaryDate(), QDate(2005, 5, 4));
    EXPECT_TRUE(stored({2005, 5, 4}));
    EXPECT_EQ(pageText(), "kept");
    EXPECT_FALSE(changedButtonsShown());

    withModal<TDateSelector>([&] { window->PSpeedButton1Click(); },
                             [](TDateSelector& dialog) {
                                 // The CurrentDate button moves the calendar to today, and OK then
                                 // moves the window there.
                                 part<QPushButton>(dialog, "CurrentDate")->click();
                                 part<QPushButton>(dialog, "OKButton")->click();
                             });
    EXPECT_EQ(window->diaryDate(), QDate::currentDate());
}

TEST_P(MainScreenAidsTest, FindAndReplaceOpenTheEditorsDialogsOneAtATime)
{
    using Mode = editor::FindReplaceDialog::Mode;
    // Each command opens the editor's own dialog, reachable through openDialog. That dialog is not
    // modal.
    part<QAction>(*window, "mnuFind")->trigger();
    ASSERT_NE(part<editor::RichTextEditor>(*window, "WPRichText1")->openDialog(), nullptr);
    QPointer<editor::FindReplaceDialog> find = part<editor::RichTextEditor>(*window, "WPRichText1")->openDialog();
    EXPECT_EQ(find->mode(), Mode::Find);
    EXPECT_TRUE(find->isVisible());
    EXPECT_FALSE(find->isModal());

    part<QAction>(*window, "Replace1")->trigger();
    EXPECT_EQ(part<editor::RichTextEditor>(*window, "WPRichText1")->openDialog()->mode(), Mode::Replace);
    EXPECT_TRUE(part<editor::RichTextEditor>(*window, "WPRichText1")->openDialog()->isVisible());
    // QPointer turns null if the find dialog was deleted, so the check holds whether it was hidden
    // or destroyed.
    EXPECT_TRUE(!find || !find->isVisible());

    part<QAction>(*window, "mnuFind")->trigger();
    EXPECT_EQ(part<editor::RichTextEditor>(*window, "WPRichText1")->openDialog()->mode(), Mode::Find);
    part<editor::RichTextEditor>(*window, "WPRichText1")->openDialog()->close();
}

TEST_P(MainScreenAidsTest, InsertDateTypesTodaysShortDateAndABlankAtTheCaret)
{
    // The insert uses the default locale's separator with two-digit month and day. Under German,
    // month 3 and day 7 give "03.07." followed by the four-digit year and a blank.
    const struct {
        QLocale locale;
        QChar separator;
    } cases[] = {{QLocale(QLocale::English, QLocale::UnitedStates), '/'},
                 {QLocale(QLocale::German, QLocale::Germany), '.'}};
    const QLocale before;
    QDate date(2005, 5, 4);
    for (const auto& c : cases) {
        QLocale::setDefault(c.locale);
        // Each locale gets its own next day, so both pages start empty.
        date = date.addDays(1);
        goTo(date);
        type("abcd");
        window->SaveButtonClick();
        // The page is saved first and the caret sits between "ab" and "cd", so the insertion alone
        // marks the page changed again.
        part<editor::RichTextEditor>(*window, "WPRichText1")->setSelection(2, 0);
        part<QAction>(*window, "EnterDate1")->trigger();
        const QDate today = QDate::currentDate();
        const auto twoDigits = [](int value) { return QString::number(value).rightJustified(2, '0'); };
        const QString inserted = twoDigits(today.month()) + c.separator + twoDigits(today.day()) + c.separator +
                                 QString::number(today.year()) + ' ';
        EXPECT_EQ(pageText().toStdString(), ("ab" + inserted + "cd").toStdString());
        EXPECT_TRUE(changedButtonsShown());
    }
    // The default locale is restored, since later cases would otherwise run under German.
    QLocale::setDefault(before);
}

TEST_P(MainScreenAidsTest, NothingIsInsertedBehindThePasswordPanel)
{
    goTo({2005, 5, 4});
    // The password panel is shown, which must disable the insert, spell check and find actions.
    window->HideAllThings(true);
    EXPECT_FALSE(part<QAction>(*window, "EnterDate1")->isEnabled());
    EXPECT_FALSE(part<QAction>(*window, "SpellCheck1")->isEnabled());
    EXPECT_FALSE(part<QAction>(*window, "mnuFind")->isEnabled());
    // Even called directly, the insert handler changes nothing behind the panel.
    window->EnterDate1Click();
    EXPECT_EQ(pageText(), "");
    EXPECT_FALSE(changedButtonsShown());
}

TEST_P(MainScreenAidsTest, SpellCheckWorksOnThePageWithTheDictionariesOfTheProgramFolder)
{
    goTo({2005, 5, 4});
    type("teh cat");
    window->SaveButtonClick();
    withModal<TSpellCheckDialog>([&] { part<QAction>(*window, "SpellCheck1")->trigger(); },
                                 [](TSpellCheckDialog& dialog) {
                                     // The dialog is ready only once FirstActivation clears.
                                     // Before that, the Word field is not yet filled.
                                     ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.FirstActivation; }));
                                     EXPECT_EQ(part<QLineEdit>(dialog, "Word")->text(), "teh");
                                     part<QPushButton>(dialog, "Replace")->click();
                                 });
    // Replacing the single misspelling ends the check with one information message.
    EXPECT_EQ(informations, QStringList{"Spell check complete"});
    EXPECT_EQ(pageText(), "the cat");
    EXPECT_TRUE(changedButtonsShown());
    EXPECT_FALSE(part<editor::RichTextEditor>(*window, "WPRichText1")->textCursor().hasSelection());
    // The user dictionary file in the program folder stays empty, because replacing a word adds
    // nothing to it.
    EXPECT_EQ(programFolder.read("dayvellu.dct"), "");
}

// storageName turns each Storage value into the suffix of the test name.
INSTANTIATE_TEST_SUITE_P(Stores, MainScreenAidsTest, ::testing::Values(Storage::Memory, Storage::Table), storageName);
