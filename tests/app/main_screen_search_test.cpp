/*
 * Tests the main window's "find entry containing" and Find Next commands, each run over a memory
 * store and over the table-backed StoredEntries, then tests the rebuild-indexes command over that
 * table. A search arms LookForAllAnswer before triggering the menu action. Its zero-delay single
 * shot runs inside the modal TLookForAll dialog, records the dialog's look, then types the text
 * with Enter, or sends Escape when the text is null. open builds the store for the parameter,
 * writes the diary through it for the table kind, and starts on the day after kMiddle. The rebuild
 * fixture wraps the POSIX file system in a fault-injecting one, so one test can make a file
 * creation fail.
 */
#include "MemoryEntryStore.h"
#include "RecordedMessages.h"
#include "StorageKinds.h"

#include "app/StoredEntries.h"
#include "app/TLookForAll.h"
#include "app/TMainScreen.h"
#include "app/TRebuildInd.h"
#include "editor/RichTextEditor.h"
#include "platform/FaultInjectingFileSystem.h"
#include "store/engine/Table.h"
#include "store/engine/crypto/MemoCipher.h"
#include "support/WidgetParts.h"
#include "widgets/TextButton.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace dayvell;
using dayvell::testing::part;
using dayvell::testing::Storage;
using dayvell::testing::storageName;

namespace {

// All three entries fall in March 2001, with kEmptyDay lying between kMiddle and kLast and holding
// no entry.
const QDate kFirst(2001, 3, 1);
const QDate kMiddle(2001, 3, 10);
const QDate kLast(2001, 3, 20);
const QDate kEmptyDay(2001, 3, 15);

QByteArray entry(const char* text)
{
    // There is no paragraph mark, so the page text equals the given text exactly.
    return QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 ") + text + "}";
}

// Answers the next "Find text from any entry" dialog by typing `text` and pressing Enter, or
// Escape when `text` is null. Records what the dialog looked like.
struct LookForAllAnswer {
    QString caption;
    QString label;
    // Set only when the text box has focus and is empty at the moment the dialog is read.
    bool focusedAndEmpty = false;
    // True when either the close-button hint or the system-menu hint is set.
    bool hasCloseButton = true;

    void answerNext(const char* text)
    {
        // Captures the raw pointer, so text must outlive the shot. Callers pass literals or null.
        QTimer::singleShot(0, [this, text] {
            auto* dialog = qobject_cast<TLookForAll*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            caption = dialog->windowTitle();
            label = part<QLabel>(*dialog, "Label1")->text();
            focusedAndEmpty = dialog->focusWidget() == part<QLineEdit>(*dialog, "LookForText") &&
                              part<QLineEdit>(*dialog, "LookForText")->text().isEmpty();
            hasCloseButton = dialog->windowFlags().testFlag(Qt::WindowCloseButtonHint) ||
                             dialog->windowFlags().testFlag(Qt::WindowSystemMenuHint);
            if (text) {
                QTest::keyClicks(part<QLineEdit>(*dialog, "LookForText"), QString::fromUtf8(text));
                QTest::keyClick(part<QLineEdit>(*dialog, "LookForText"), Qt::Key_Return);
            } else {
                QTest::keyClick(part<QLineEdit>(*dialog, "LookForText"), Qt::Key_Escape);
            }
        });
    }
};

class MainScreenSearchTest : public ::testing::TestWithParam<Storage>, protected dayvell::testing::RecordedMessages {
protected:
    std::map<QDate, QByteArray> entries;
    QTemporaryDir programFolder;
    std::unique_ptr<TMainScreen> window;
    LookForAllAnswer dialog;

    void open(const std::map<QDate, QByteArray>& diary)
    {
        std::unique_ptr<EntryStore> store;
        // The memory store works on the fixture's copy of the diary. The table is filled only
        // after the window exists, through its own store.
        if (GetParam() == Storage::Memory) {
            entries = diary;
            store = std::make_unique<MemoryEntryStore>(entries);
        } else {
            store = std::make_unique<StoredEntries>(programFolder.path());
        }
        window = std::make_unique<TMainScreen>(std::move(store), programFolder.path());
        window->show();
        QApplication::processEvents();
        if (GetParam() == Storage::Table) {
            for (const auto& [date, rtf] : diary) {
                window->Store()->FindDateRecord(date);
                window->Store()->SaveRichText(rtf, false);
            }
        }
        // Starts on 2001-03-11, a date without an entry, so searches begin away from every match.
        goTo(kMiddle.addDays(1));
    }

    void goTo(const QDate& date)
    {
        window->setDiaryDate(date);
        window->FindDateRecord();
        window->LoadRichText();
    }

    void search(const char* text)
    {
        dialog.answerNext(text);
        part<QAction>(*window, "mnuFindentrycontaining")->trigger();
    }

    void findNext() { part<QAction>(*window, "mnuFindNextBig")->trigger(); }

    QString pageText() const { return part<editor::RichTextEditor>(*window, "WPRichText1")->toPlainText(); }

    void TearDown() override
    {
        exitAnswer = MessageResultYes;
        window.reset();
    }
};

// "Tulip" and "TULIPS" both match "tulip", while only kMiddle contains "rain".
const std::map<QDate, QByteArray> kDiary = {
    {kFirst, entry("A Tulip opened")},
    {kMiddle, entry("rain all day")},
    {kLast, entry("more TULIPS")},
};

TEST_P(MainScreenSearchTest, TheDialogAsksForTheText)
{
    open(kDiary);
    search(nullptr);
    EXPECT_EQ(dialog.caption, "Find text from any entry");
    EXPECT_EQ(dialog.label, "Text to look for");
    EXPECT_TRUE(dialog.focusedAndEmpty);
    EXPECT_FALSE(dialog.hasCloseButton);
}

TEST_P(MainScreenSearchTest, SearchAndFindNextWalkTheMatchesInDateOrderThenStop)
{
    open(kDiary);
    // The first match is kFirst, though it lies before the date shown, so the search runs from the
    // first record.
    search("tulip");
    EXPECT_EQ(window->diaryDate(), kFirst);
    EXPECT_EQ(pageText(), "A Tulip opened");
    EXPECT_EQ(window->searchText(), "tulip");
    EXPECT_TRUE(window->searchFound());
    EXPECT_TRUE(part<QAction>(*window, "mnuFindNextBig")->isEnabled());

    findNext();
    EXPECT_EQ(window->diaryDate(), kLast);
    EXPECT_EQ(pageText(), "more TULIPS");
    EXPECT_TRUE(part<QAction>(*window, "mnuFindNextBig")->isEnabled());

    // Past the last match, the window stays on kLast, clears searchFound and disables Find Next.
    findNext();
    EXPECT_EQ(informations, QStringList{"No more matches"});
    EXPECT_EQ(window->diaryDate(), kLast);
    EXPECT_EQ(pageText(), "more TULIPS");
    EXPECT_FALSE(window->searchFound());
    EXPECT_FALSE(part<QAction>(*window, "mnuFindNextBig")->isEnabled());
}

// Typing is saved before a search or Find Next, as moving to another date does, and Save and
// Cancel go with it, whether the search stays on the date or goes to another.
TEST_P(MainScreenSearchTest, TheSearchesSaveThePageFirst)
{
    open(kDiary);
    goTo(kMiddle);
    // Typing "saved " on kMiddle makes Save appear. The failed search must still save it and hide
    // both buttons.
    part<editor::RichTextEditor>(*window, "WPRichText1")->insertText(QStringLiteral("saved "));
    ASSERT_TRUE(part<TextButton>(*window, "SaveButton")->isVisible());
    search("daffodil");
    EXPECT_EQ(informations, QStringList{"No matches"});
    EXPECT_EQ(window->diaryDate(), kMiddle);
    EXPECT_EQ(pageText(), "saved rain all day");
    EXPECT_FALSE(part<TextButton>(*window, "SaveButton")->isVisible());
    EXPECT_FALSE(part<TextButton>(*window, "CancelButton")->isVisible());
    EXPECT_FALSE(part<QAction>(*window, "mnuFindNextBig")->isEnabled());

    goTo(kFirst);
    search("tulip");
    ASSERT_EQ(window->diaryDate(), kFirst);
    // "kept " is typed on kFirst and must be saved when Find Next moves on to kLast.
    part<editor::RichTextEditor>(*window, "WPRichText1")->insertText(QStringLiteral("kept "));
    part<QAction>(*window, "mnuFindNextBig")->trigger();
    EXPECT_EQ(window->diaryDate(), kLast);
    EXPECT_FALSE(part<TextButton>(*window, "SaveButton")->isVisible()) << "no Save shown on another entry";
    goTo(kFirst);
    EXPECT_TRUE(pageText().startsWith("kept ")) << pageText().toStdString();
    goTo(kMiddle);
    EXPECT_EQ(pageText(), "saved rain all day");
}

TEST_P(MainScreenSearchTest, AnEmptyDiaryHasNoMatches)
{
    open({});
    // Even "*" finds nothing in an empty diary.
    search("*");
    EXPECT_EQ(informations, QStringList{"No matches"});
    EXPECT_FALSE(part<QAction>(*window, "mnuFindNextBig")->isEnabled());
}

TEST_P(MainScreenSearchTest, CancelOrAnEmptyTextChangesNothing)
{
    open(kDiary);
    search("tulip");
    goTo(kMiddle);
    // Null answers with Escape and the empty string answers with Enter. Both must leave the
    // earlier search, its date and Find Next as they were.
    for (const char* answer : {static_cast<const char*>(nullptr), ""}) {
        search(answer);
        EXPECT_EQ(window->diaryDate(), kMiddle);
        EXPECT_EQ(window->searchText(), "tulip");
        EXPECT_TRUE(window->searchFound());
        EXPECT_TRUE(part<QAction>(*window, "mnuFindNextBig")->isEnabled());
        EXPECT_TRUE(informations.isEmpty());
    }
}

TEST_P(MainScreenSearchTest, FindNextGoesOnFromTheDateShown)
{
    open(kDiary);
    search("*");
    // Find Next looks only after the date shown. Nothing after kEmptyDay matches "*", so the
    // window stays where it is.
    goTo(kEmptyDay);
    findNext();
    EXPECT_EQ(informations, QStringList{"No more matches"});
    EXPECT_EQ(window->diaryDate(), kEmptyDay);

    search("tulip");
    findNext();
    // After moving back to kFirst, Find Next goes on from there to kLast, not from the previous
    // match.
    goTo(kFirst);
    findNext();
    EXPECT_EQ(window->diaryDate(), kLast);
}

TEST_P(MainScreenSearchTest, TheEntryOnDisplayIsFoundFromTheFirstRecordOn)
{
    open(kDiary);
    goTo(kMiddle);
    // Capitals match lowercase text, and the entry on display counts as a match.
    search("RAIN");
    EXPECT_EQ(window->diaryDate(), kMiddle);
    EXPECT_EQ(pageText(), "rain all day");
    EXPECT_TRUE(informations.isEmpty());
}

// storageName gives each instance a readable name for its parameter.
INSTANTIATE_TEST_SUITE_P(Storages, MainScreenSearchTest, ::testing::Values(Storage::Memory, Storage::Table),
                         storageName);

// The rebuild command over the diary table itself.
class MainScreenSearchRebuildCommandTest : public ::testing::Test, protected dayvell::testing::RecordedMessages {
protected:
    QTemporaryDir programFolder;
    // File calls go to POSIX unless a fault set by a test says otherwise.
    engine::testing::FaultInjectingFileSystem files{platform::FileSystem::posix()};
    std::unique_ptr<TMainScreen> window;
    QStringList stepsSeen;
    QList<int> gaugeSeen;
    int keysSent = 0;

    void SetUp() override
    {
        window = std::make_unique<TMainScreen>(
            std::make_unique<StoredEntries>(programFolder.path(), engine::TableOptions{true, {}, &files}),
            programFolder.path());
        window->show();
        QApplication::processEvents();
        // Three records are written, then kMiddle is emptied, which leaves a deleted record for
        // the rebuild to remove.
        for (const auto& [date, rtf] : kDiary) {
            window->Store()->FindDateRecord(date);
            window->Store()->SaveRichText(rtf, false);
        }
        window->Store()->FindDateRecord(kMiddle);
        window->Store()->SaveRichText({}, true);  // emptied: its record is deleted
        window->setDiaryDate(kLast);
        window->FindDateRecord();
        window->LoadRichText();
    }

    // The table behind the store, which the tests inspect directly after the rebuild.
    engine::Table& table() { return *window->Store()->RebuildTarget(); }
    QString pageText() const { return part<editor::RichTextEditor>(*window, "WPRichText1")->toPlainText(); }

    // Watches the form while it works: its size, every step line and gauge value, and whether
    // keys pressed meanwhile close it or move the gauge.
    void watchTheForm()
    {
        // Parented to the window and polling on every loop turn. Before the form appears it just
        // returns. Once steps were seen and the form is gone, it deletes itself.
        auto* timer = new QTimer(window.get());
        QObject::connect(timer, &QTimer::timeout, [this, timer] {
            auto* form = qobject_cast<TRebuildInd*>(QApplication::activeModalWidget());
            if (!form) {
                if (!stepsSeen.isEmpty())
                    timer->deleteLater();
                return;
            }
            // The form and its gauge must keep these fixed sizes throughout the work.
            EXPECT_EQ(form->size(), QSize(288, 141));
            EXPECT_EQ(part<QProgressBar>(*form, "Gauge1")->size(), QSize(258, 43));
            // Only changes of the step line are recorded, so each step appears once in order.
            if (stepsSeen.isEmpty() || stepsSeen.back() != part<QLabel>(*form, "WhatAmIDoing")->text())
                stepsSeen << part<QLabel>(*form, "WhatAmIDoing")->text();
            if (part<QProgressBar>(*form, "Gauge1")->isVisible())
                gaugeSeen << part<QProgressBar>(*form, "Gauge1")->value();
            const int before = part<QProgressBar>(*form, "Gauge1")->value();
            // A, Escape and Space are sent to the form, which must stay open with its gauge value
            // unchanged.
            for (int key : {Qt::Key_A, Qt::Key_Escape, Qt::Key_Space}) {
                QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
                QApplication::sendEvent(form, &press);
                ++keysSent;
            }
            EXPECT_EQ(part<QProgressBar>(*form, "Gauge1")->value(), before);
            EXPECT_TRUE(form->isVisible());
        });
        timer->start(0);
    }

    void TearDown() override
    {
        exitAnswer = MessageResultYes;
        window.reset();
    }
};

TEST_F(MainScreenSearchRebuildCommandTest, RemovesTheEmptiedEntryShowingEachStepThenReloadsThePage)
{
    part<editor::RichTextEditor>(*window, "WPRichText1")->insertText(QStringLiteral("saved "));
    watchTheForm();
    part<QAction>(*window, "RebuildIndexes1")->trigger();

    EXPECT_TRUE(informations.isEmpty()) << informations.join("; ").toStdString();
    EXPECT_GT(keysSent, 0);
    ASSERT_FALSE(stepsSeen.isEmpty());
    EXPECT_EQ(stepsSeen.back(), "Rebuilding indexes");
    EXPECT_TRUE(stepsSeen.contains("Permanently removing deleted tasks"));
    EXPECT_FALSE(gaugeSeen.isEmpty());
    // The emptied kMiddle is gone, which leaves two records.
    EXPECT_EQ(table().recordCount(), 2u);
    // With deleted records shown, first() lands on kFirst's date, so no deleted record remains at
    // the front of the table.
    table().setDeletedHidden(false);
    table().first();
    EXPECT_EQ(table().fieldText("DATE"), "20010301");
    table().setDeletedHidden(true);
    EXPECT_EQ(window->diaryDate(), kLast);
    // The typed "saved " survived because the page was saved before rebuilding and reloaded
    // afterwards.
    EXPECT_EQ(pageText(), "saved more TULIPS") << "the page was saved first";
    EXPECT_FALSE(part<TextButton>(*window, "SaveButton")->isVisible());
    EXPECT_TRUE(window->entryFound());
}

TEST_F(MainScreenSearchRebuildCommandTest, AFailureIsReportedAndTheDiaryStaysReadable)
{
    // The first file the pack creates for its copy cannot be created.
    files.setFault([failed = false](const engine::testing::Call& call) mutable {
        using engine::testing::CallKind;
        if (failed || (call.kind != CallKind::Create && call.kind != CallKind::CreateTemporary))
            return false;
        return failed = true;
    });
    part<QAction>(*window, "RebuildIndexes1")->trigger();

    // The failure reaches the user as one information, and no form is left open.
    ASSERT_EQ(informations.size(), 1);
    EXPECT_TRUE(informations.front().contains("simulated failure")) << informations.front().toStdString();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // All three records, including the deleted one, are still counted, and deleted records are
    // hidden again.
    EXPECT_EQ(table().recordCount(), 3u);
    EXPECT_TRUE(table().deletedHidden());
    EXPECT_EQ(pageText(), "more TULIPS");
    // Another entry still loads, so the table remains readable after the failed rebuild.
    window->setDiaryDate(kFirst);
    window->FindDateRecord();
    window->LoadRichText();
    EXPECT_EQ(pageText(), "A Tulip opened");
}

}  // namespace
