// The window with a sync folder: another computer's changes reach the page
// at open, on a change of the folder and after a save, never over unsaved
// typing; the status line; joining and leaving; the warning about a diary
// folder inside a synced folder.

#include "RecordedMessages.h"

#include "app/StoredEntries.h"
#include "app/TMainScreen.h"
#include "editor/RichTextEditor.h"
#include "privacy/PasswordPreferences.h"
#include "privacy/SyncFolderSetting.h"
#include "privacy/TGetPassword.h"
#include "store/DiaryStorage.h"
#include "store/sync/DiarySync.h"
#include "support/WidgetParts.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace dayvell;
using dayvell::testing::part;

namespace {

QByteArray entry(const char* text)
{
    return QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 ") + text + "\\par}";
}

// Creates root/name, which mkpath also accepts when the folder already exists, and returns its
// path without checking that the creation worked.
QString madeFolder(const QString& root, const QString& name)
{
    QDir(root).mkpath(name);
    return QDir(root).filePath(name);
}

// The other computer: a diary of its own joined to the same sync folder.
struct OtherComputer {
    // The members start in the order they are declared, so madeFolder has made the folder before
    // storage is built on it. The state file goes in root, outside both diary folders. The sync
    // object joins the shared folder only after it is opened.
    explicit OtherComputer(const QString& root, const QString& shared)
        : folder(madeFolder(root, "desktop")), storage(folder)
    {
        // The diary file is opened before DiarySync is made over this storage.
        storage.OpenDiaryFile();
        sync::SyncOptions options;
        options.syncFolder = shared.toStdString();
        options.stateFile = QDir(root).filePath("desktop.state").toStdString();
        options.computerName = "desktop";
        diarySync = std::make_unique<sync::DiarySync>(storage, folder, options);
        diarySync->open({});
        diarySync->join();
    }

    // An entry is written by selecting the date and looking up its record before SaveRichText
    // stores the RTF.
    void write(const QDate& date, const char* text)
    {
        storage.SetDiaryDate(date);
        storage.FindDateRecord();
        storage.SaveRichText(entry(text), false);
    }

    QString folder;
    DiaryStorage storage;
    // diarySync is held through a pointer so it can be made in the constructor body, after the
    // diary file is open. It is declared last, so it is destroyed before storage.
    std::unique_ptr<sync::DiarySync> diarySync;
};

class MainScreenSync : public ::testing::Test, protected dayvell::testing::RecordedMessages {
protected:
    // XDG_STATE_HOME points into the temporary root, so any state the program keeps there goes
    // away with the test. ASSERT_TRUE stops the test at once if the temporary directory could not
    // be made.
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        qputenv("XDG_STATE_HOME", QDir(root.path()).filePath("state").toLocal8Bit());
        QDir(root.path()).mkpath("laptop");
        QDir(root.path()).mkpath("shared");
    }

    void TearDown() override
    {
        // The exit answer is set to Yes before the window is destroyed, so an exit question asked
        // during the reset is answered yes.
        exitAnswer = MessageResultYes;
        window.reset();
        qunsetenv("XDG_STATE_HOME");
    }

    void open()
    {
        // The store is built over the laptop folder with the quick test key cost. processEvents
        // lets the events queued by show run before the test looks at the window.
        engine::TableOptions quickKeys;
        quickKeys.keyCost = engine::MemoCipher::kQuickTestCost;
        window =
            std::make_unique<TMainScreen>(std::make_unique<StoredEntries>(programFolder, quickKeys), programFolder);
        window->show();
        QApplication::processEvents();
    }

    editor::RichTextEditor* page() const { return part<editor::RichTextEditor>(*window, "WPRichText1"); }
    QLabel* statusLine() const { return part<QLabel>(*window, "SyncStatus"); }
    // The page takes focus first so that the key clicks reach the editor.
    void type(const QString& text)
    {
        page()->setFocus();
        QTest::keyClicks(page(), text);
    }

    // root is declared before programFolder and shared, so their initialisers can already use
    // root.path().
    QTemporaryDir root;
    QString programFolder = QDir(root.path()).filePath("laptop");
    QString shared = QDir(root.path()).filePath("shared");
    std::unique_ptr<TMainScreen> window;
    // today is read once per test, so the desktop and the window use the same date even across
    // midnight.
    const QDate today = QDate::currentDate();
};

}  // namespace

// The desktop writes only after the laptop has joined. The test never calls Synchronise, so the
// text can reach the page only through the window noticing the change in the folder.
TEST_F(MainScreenSync, JoiningShowsTheLineAndAChangeOfTheFolderReachesThePageShown)
{
    open();
    EXPECT_FALSE(statusLine()->isVisible());
    window->joinSyncFolder(shared);
    EXPECT_EQ(SyncFolder(programFolder), QDir::cleanPath(shared));
    ASSERT_EQ(informations.size(), 1);
    EXPECT_TRUE(informations.front().contains("now exchanges")) << informations.front().toStdString();
    EXPECT_TRUE(informations.front().endsWith("0 entries were brought in.")) << informations.front().toStdString();
    EXPECT_TRUE(statusLine()->isVisible());
    EXPECT_TRUE(window->SyncStatusText().startsWith("Synchronised at")) << window->SyncStatusText().toStdString();

    OtherComputer desktop(root.path(), shared);
    desktop.write(today, "written on the desktop");
    // The macro keeps processing events and compares again until the text matches or 5000 ms pass.
    QTRY_COMPARE_WITH_TIMEOUT(page()->toPlainText().trimmed(), QString("written on the desktop"), 5000);
    EXPECT_TRUE(window->SyncStatusText().contains("with 1 other computer")) << window->SyncStatusText().toStdString();
}

// The laptop types before the desktop's entry for the same day arrives, so the page holds unsaved
// typing when Synchronise runs.
TEST_F(MainScreenSync, UnsavedTypingIsNeverReplacedAndBothTextsStandOnceSaved)
{
    open();
    window->joinSyncFolder(shared);
    OtherComputer desktop(root.path(), shared);
    type("typed on the laptop");
    desktop.write(today, "written on the desktop");

    window->Synchronise();
    EXPECT_EQ(page()->toPlainText(), "typed on the laptop");
    EXPECT_TRUE(window->SyncStatusText().contains("waits until this page is saved"));

    // The list is cleared so that only the message of the save is counted.
    informations.clear();
    window->SaveButtonClick();
    const QString shown = page()->toPlainText();
    EXPECT_TRUE(shown.contains("typed on the laptop")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("written on the desktop")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("Also written on")) << shown.toStdString();
    ASSERT_EQ(informations.size(), 1);
    EXPECT_TRUE(informations.front().contains("Both texts are kept"));
}

// The setting is written before open, so the window must take up the folder and bring the
// desktop's entry in while it starts.
TEST_F(MainScreenSync, AtOpenTheFolderOfTheSettingsIsTakenUpAndLeavingEndsIt)
{
    OtherComputer desktop(root.path(), shared);
    desktop.write(today, "waiting for the laptop");
    SetSyncFolder(programFolder, shared);
    open();
    EXPECT_EQ(page()->toPlainText().trimmed(), "waiting for the laptop");
    EXPECT_TRUE(statusLine()->isVisible());

    window->leaveSyncFolder();
    EXPECT_TRUE(SyncFolder(programFolder).isEmpty());
    EXPECT_FALSE(statusLine()->isVisible());
    // The desktop writes yesterday's entry after leaving, so a Synchronise that still exchanged
    // would store it.
    desktop.write(today.addDays(-1), "not for the laptop any more");
    window->Synchronise();
    EXPECT_FALSE(window->Store()->FindDateRecord(today.addDays(-1)));
}

// The folder named in the setting is never created.
TEST_F(MainScreenSync, AMissingSyncFolderIsSaidOnTheLine)
{
    SetSyncFolder(programFolder, QDir(root.path()).filePath("unplugged"));
    open();
    EXPECT_TRUE(statusLine()->isVisible());
    EXPECT_TRUE(window->SyncStatusText().contains("the sync folder is missing"))
        << window->SyncStatusText().toStdString();
}

// A .stfolder folder is made in root, the parent of the laptop diary folder, and the warning is
// expected within 2 seconds of opening.
TEST_F(MainScreenSync, ADiaryFolderInsideASyncedFolderIsWarnedOfAtOpen)
{
    QDir(root.path()).mkpath(".stfolder");
    open();
    QTRY_COMPARE_WITH_TIMEOUT(informations.size(), 1, 2000);
    EXPECT_TRUE(informations.front().contains("a folder a sync service keeps alike"))
        << informations.front().toStdString();
    EXPECT_TRUE(informations.front().contains("Sync Folder..."));
}

TEST_F(MainScreenSync, JoiningRefusesTheDiaryFolderItself)
{
    open();
    // Joining the diary folder itself throws, and the setting stays empty.
    EXPECT_THROW(window->joinSyncFolder(programFolder), std::runtime_error);
    EXPECT_TRUE(SyncFolder(programFolder).isEmpty());
}

TEST_F(MainScreenSync, APasswordSetInTheWindowSealsThisComputersJournalAndTheOtherSaysSo)
{
    open();
    window->joinSyncFolder(shared);
    OtherComputer desktop(root.path(), shared);
    // The zero-delay timer fires only once the password dialog's event loop runs. It fills in the
    // new password and presses OK from inside that dialog.
    QTimer::singleShot(0, window.get(), [this] {
        auto* dialog = window->findChild<TGetPassword*>();
        ASSERT_NE(dialog, nullptr);
        part<QLineEdit>(*dialog, "NewPassword")->setText("tulip");
        part<QPushButton>(*dialog, "OkButton")->click();
    });
    part<QAction>(*window, "mnuSecurity")->trigger();
    ASSERT_TRUE(PasswordPreferences(programFolder).LoadPreferences().matches("tulip"));

    type("sealed words");
    window->SaveButtonClick();
    // Only files directly in the shared folder are read; entryList with QDir::Files leaves out
    // subfolders.
    for (const QString& name : QDir(shared).entryList(QDir::Files)) {
        QFile file(QDir(shared).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_FALSE(file.readAll().contains("sealed words")) << name.toStdString();
    }
    // The desktop exchanges by itself, and its report must name the sealed journal while no entry
    // for today reaches its storage.
    const sync::ExchangeReport report = desktop.diarySync->exchange();
    ASSERT_FALSE(report.problems.empty());
    EXPECT_NE(report.problems.front().find("sealed under a password"), std::string::npos) << report.problems.front();
    EXPECT_FALSE(desktop.storage.entryOf(today));
}
