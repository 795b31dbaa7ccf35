/*
 * Parameterised fixture that builds the main window either over a MemoryEntryStore sharing the
 * fixture's `entries` map or over StoredEntries on a temporary program folder, then drives it
 * through its page and buttons. open builds the store and the window, goTo and type move to a date
 * and send keys, and storeEntry joins them with a save. Questions with the "Confirm" caption
 * return `exitAnswer`, which is Yes only while the window is being destroyed, so closing goes
 * through, and No otherwise.
 */
#pragma once

#include "MemoryEntryStore.h"
#include "RecordedMessages.h"
#include "StorageKinds.h"

#include "app/MessageBoxes.h"
#include "app/StoredEntries.h"
#include "app/TMainScreen.h"
#include "editor/RichTextEditor.h"
#include "support/WidgetParts.h"
#include "widgets/TextButton.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace dayvell::testing {

class MainScreenTest : public ::testing::TestWithParam<Storage>, protected dayvell::testing::RecordedMessages {
protected:
    std::map<QDate, QByteArray> entries;
    QTemporaryDir programFolder;
    std::unique_ptr<TMainScreen> window;

    void open(bool opens = true)
    {
        std::unique_ptr<EntryStore> store;
        if (GetParam() == Storage::Memory) {
            auto memory = std::make_unique<MemoryEntryStore>(entries);
            // `opens` decides whether the memory store's OpenDiaryFile succeeds.
            memory->opens = opens;
            store = std::move(memory);
        } else {
            // For the table, a failed open comes from a folder that does not exist under the
            // program folder.
            store = std::make_unique<StoredEntries>(opens ? programFolder.path()
                                                          : programFolder.filePath("missing/folder"));
        }
        window = std::make_unique<TMainScreen>(std::move(store), programFolder.path());
        window->show();
        QApplication::processEvents();
    }

    void reopen()
    {
        // Yes only while the window is destroyed, then No again, so no later question is confirmed
        // by accident.
        exitAnswer = MessageResultYes;
        window.reset();
        exitAnswer = MessageResultNo;
        open();
    }

    void goTo(const QDate& date)
    {
        // Order matters: the lookup uses the date just set, and the load reads the record that
        // lookup found.
        window->setDiaryDate(date);
        window->FindDateRecord();
        window->LoadRichText();
    }

    // Whether the table holds an entry for the date; the window's own lookup
    // is repeated afterwards, so that its next save goes where it should.
    bool stored(const QDate& date)
    {
        const bool found = window->Store()->FindDateRecord(date);
        window->FindDateRecord();
        return found;
    }

    QString pageText() const { return part<editor::RichTextEditor>(*window, "WPRichText1")->toPlainText(); }
    bool changedButtonsShown() const
    {
        // Save and Cancel must appear and vanish together; the result follows Save alone.
        EXPECT_EQ(part<TextButton>(*window, "SaveButton")->isVisible(),
                  part<TextButton>(*window, "CancelButton")->isVisible());
        return part<TextButton>(*window, "SaveButton")->isVisible();
    }

    void type(const QString& text)
    {
        // Keys reach the page only once it holds the focus.
        part<editor::RichTextEditor>(*window, "WPRichText1")->setFocus();
        QTest::keyClicks(part<editor::RichTextEditor>(*window, "WPRichText1"), text);
    }

    void storeEntry(const QDate& date, const QString& text)
    {
        goTo(date);
        type(text);
        window->SaveButtonClick();
    }

    void TearDown() override
    {
        exitAnswer = MessageResultYes;
        window.reset();
    }
};

}  // namespace dayvell::testing
