// The sync folder while the program runs, without a window: two diaries on
// real files, each with its session, as two computers sharing one folder.

#include "support/TemporaryFolder.h"

#include "store/DiaryStorage.h"
#include "store/sync/JournalFormat.h"
#include "store/sync/SyncFolderFiles.h"
#include "store/sync/SyncSession.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

using namespace dayvell;
using namespace dayvell::sync;

namespace {

// Creates the folder and any missing parents, then gives its path as a QString, so it can be used
// inside a constructor's member initializer list.
QString madeFolder(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    return QString::fromStdString(folder.string());
}

// One computer: its diary folder, its state and its session.
struct Computer {
    // `folder` is declared before `storage`, so it is set before `madeFolder(folder)` runs for the
    // storage's initializer.
    Computer(const std::filesystem::path& root, const std::string& name)
        : folder(root / name), storage(madeFolder(folder))
    {
        storage.OpenDiaryFile();
        SyncOptions options;
        // Each computer keeps its state file beside its own diary folder, named after the
        // computer, so the two computers never share one.
        options.stateFile = root / (name + ".state");
        options.computerName = name;
        options.keyCost = engine::MemoCipher::kQuickTestCost;
        // `session` is declared last, so it is destroyed before the storage and folder it was
        // built from.
        session = std::make_unique<SyncSession>(storage, QString::fromStdString(folder), options);
    }

    void write(const QDate& date, const QByteArray& rtf)
    {
        // Picking the date, finding its record and then saving is the order the storage uses to
        // put a page's text in place.
        storage.SetDiaryDate(date);
        storage.FindDateRecord();
        storage.SaveRichText(rtf, false);
    }

    std::filesystem::path folder;
    DiaryStorage storage;
    std::unique_ptr<SyncSession> session;
};

class SyncSessionTest : public ::testing::Test {
protected:
    // Each test gets a shared folder that exists; the missing-folder test passes another path that
    // is never created.
    void SetUp() override { std::filesystem::create_directories(shared); }

    dayvell::testing::TemporaryFolder root;
    // `root` is declared first, so the temporary folder exists before these paths and both
    // computers are built under it.
    std::filesystem::path shared = root / "shared";
    Computer laptop{root.path(), "laptop"};
    Computer desktop{root.path(), "desktop"};
    const QDate day{2024, 3, 1};
};

}  // namespace

TEST_F(SyncSessionTest, ASaveOnOneComputerIsToldToTheOtherAndApplied)
{
    ASSERT_TRUE(laptop.session->start(shared, {}));
    ASSERT_TRUE(desktop.session->start(shared, {}));
    // This first exchange happens before the spy exists, so any signal it sends is not counted;
    // only a change after the laptop's write can satisfy the wait.
    desktop.session->exchange();
    QSignalSpy changed(desktop.session.get(), &SyncSession::folderChanged);

    laptop.write(day, "{\\rtf1 written on the laptop}");
    // `wait` runs the event loop for up to 5000 ms and is true once `folderChanged` has been
    // emitted.
    ASSERT_TRUE(changed.wait(5000)) << "no change of the folder was told";
    const ExchangeReport report = desktop.session->exchange();
    // Dates are reported as yyyyMMdd text, so 2024-03-01 reads "20240301".
    EXPECT_EQ(report.stored, std::vector<std::string>{"20240301"});
    EXPECT_EQ(desktop.storage.entryOf(day), QByteArray("{\\rtf1 written on the laptop}"));
    EXPECT_TRUE(desktop.session->statusText().contains("with 1 other computer"))
        << desktop.session->statusText().toStdString();
}

TEST_F(SyncSessionTest, AChangeForAPageWithUnsavedTypingWaitsAndTheLineSaysSo)
{
    ASSERT_TRUE(laptop.session->start(shared, {}));
    ASSERT_TRUE(desktop.session->start(shared, {}));
    laptop.write(day, "{\\rtf1 from the laptop}");

    // The predicate tells the exchange which dates have unsaved typing; here it answers true for
    // `day`, and the laptop's entry is expected to wait rather than be stored.
    ExchangeReport report = desktop.session->exchange([this](const QDate& date) { return date == day; });
    EXPECT_EQ(report.waiting, std::vector<std::string>{"20240301"});
    EXPECT_FALSE(desktop.storage.entryOf(day));
    EXPECT_TRUE(desktop.session->statusText().contains("waits until this page is saved"));

    // Without a predicate no page counts as being typed on, so the waiting entry is stored and the
    // status text stops mentioning it.
    report = desktop.session->exchange();
    EXPECT_EQ(report.stored, std::vector<std::string>{"20240301"});
    EXPECT_FALSE(desktop.session->statusText().contains("waits"));
}

TEST_F(SyncSessionTest, AMissingFolderIsSaidOnTheLineAndNothingIsExchanged)
{
    // The chosen folder was never created, so starting must fail and leave the session inactive.
    EXPECT_FALSE(laptop.session->start(root / "unplugged", {}));
    EXPECT_FALSE(laptop.session->active());
    EXPECT_TRUE(laptop.session->statusText().contains("the sync folder is missing"))
        << laptop.session->statusText().toStdString();
    EXPECT_TRUE(laptop.session->exchange().stored.empty());
}

TEST_F(SyncSessionTest, APasswordChangedOnOneComputerIsSaidOnTheOtherUntilItFollows)
{
    ASSERT_TRUE(laptop.session->start(shared, engine::Secret("old secret")));
    ASSERT_TRUE(desktop.session->start(shared, engine::Secret("old secret")));
    // After this the laptop's new entry is sealed under the new password, which the desktop cannot
    // yet read with the old one.
    laptop.session->changePassword(engine::Secret("new secret"));
    laptop.write(day, "{\\rtf1 after the change}");

    desktop.session->exchange();
    EXPECT_TRUE(desktop.session->statusText().contains("sealed under another password"))
        << desktop.session->statusText().toStdString();
    EXPECT_FALSE(desktop.storage.entryOf(day));

    // Once the desktop has the same password, the next exchange is expected to store the entry it
    // could not read before.
    desktop.session->changePassword(engine::Secret("new secret"));
    EXPECT_EQ(desktop.session->exchange().stored, std::vector<std::string>{"20240301"});
    EXPECT_EQ(desktop.storage.entryOf(day), QByteArray("{\\rtf1 after the change}"));
}

TEST_F(SyncSessionTest, JoiningMergesBothSidesAndStoppingLeavesTheFolderAsItIs)
{
    // The two computers write different dates before joining, so the test can see each side
    // receive the other's entry.
    laptop.write(day, "{\\rtf1 laptop's own}");
    desktop.write(day.addDays(1), "{\\rtf1 desktop's own}");
    laptop.session->join(shared, {});
    // The laptop joined first, so the desktop's join already finds the laptop's 2024-03-01 entry;
    // the laptop needs one more exchange to receive the desktop's 2024-03-02 entry.
    const ExchangeReport joined = desktop.session->join(shared, {});
    EXPECT_EQ(joined.stored, std::vector<std::string>{"20240301"});
    laptop.session->exchange();
    EXPECT_EQ(laptop.storage.entryOf(day.addDays(1)), QByteArray("{\\rtf1 desktop's own}"));

    // The folder's journals are taken before `stop` and compared after it, to show that stopping
    // writes and removes nothing there.
    const auto journals = SyncFolderFiles::journals(platform::FileSystem::posix(), shared);
    desktop.session->stop();
    EXPECT_FALSE(desktop.session->active());
    EXPECT_TRUE(desktop.session->statusText().isEmpty());
    EXPECT_EQ(SyncFolderFiles::journals(platform::FileSystem::posix(), shared), journals);
}

// The chosen path is expected to be normalised before it is checked: a trailing slash is dropped,
// and "Dayvell/../Dayvell/inner" resolves to a folder inside the diary.
TEST(SyncSessionFolderToJoinTest, RefusesAFolderThatHoldsOrLiesInTheDiary)
{
    dayvell::testing::TemporaryFolder root;
    const std::filesystem::path diary = root / "Dayvell";
    std::filesystem::create_directories(diary / "inner");
    std::filesystem::create_directories(root / "Sync");
    const struct {
        std::filesystem::path chosen;
        const char* refusal;  // nothing: taken
    } cases[] = {
        {root / "Sync", nullptr},
        {root / "Sync/", nullptr},
        {root / "missing", "no such folder"},
        {diary, "holds the diary's own folder"},
        {root.path(), "holds the diary's own folder"},
        {diary / "inner", "lies inside the diary's folder"},
        {diary / ".." / "Dayvell" / "inner", "lies inside the diary's folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen.string());
        if (c.refusal == nullptr) {
            // Each accepted case must come back as the same path, root/"Sync", with or without the
            // trailing slash.
            EXPECT_EQ(syncFolderToJoin(c.chosen.string(), diary), root / "Sync");
            continue;
        }
        // Only `SyncError` is caught; any other exception escapes the loop and fails the test on
        // its own.
        try {
            syncFolderToJoin(c.chosen.string(), diary);
            ADD_FAILURE() << "taken";
        } catch (const SyncError& error) {
            EXPECT_NE(std::string(error.what()).find(c.refusal), std::string::npos) << error.what();
        }
    }
}
