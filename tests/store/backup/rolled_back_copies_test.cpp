#include "store/backup/BackupManifest.h"
#include "store/backup/BackupRotation.h"
#include "store/backup/BackupTestSupport.h"
#include "store/backup/RolledBackCopies.h"
#include "store/engine/TableTestSupport.h"
#include "support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace dayvell::backup;
using dayvell::backup::testing::dayOf;
using dayvell::backup::testing::namesIn;
using dayvell::engine::testing::readBytes;
using dayvell::engine::testing::writeBytes;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class RolledBackCopiesTest : public ::testing::Test {
protected:
    RolledBackCopiesTest()
    {
        std::filesystem::create_directories(diary());
        writeBytes(diary() / "DAYVELL.DBF", "live table");
        writeBytes(diary() / "DAYVELL.FPT", "live memo");
    }

    std::filesystem::path diary() const { return folder_.path() / "diary"; }
    std::filesystem::path root() const { return diary() / "Backups"; }

    dayvell::testing::TemporaryFolder folder_;
};

}  // namespace

// Each undone rewrite's pair of files becomes a copy of its own, under the
// diary's names with a manifest of kind "rolled back", and leaves the diary
// folder; the diary's own files and anything else stay as they are.
TEST_F(RolledBackCopiesTest, EachRewritesFilesBecomeACopyOfTheirOwn)
{
    writeBytes(diary() / "DAYVELL.DBF.new.damaged", "first table");
    writeBytes(diary() / "DAYVELL.FPT.new.damaged", "first memo");
    writeBytes(diary() / "DAYVELL.DBF.new.damaged-2", "second table");
    writeBytes(diary() / "DAYVELL.DBF.new.damaged-x", "not a copy the rewrite set aside");
    EXPECT_EQ(rolledBackFiles(diary()).size(), 3u);

    const auto kept = keepRolledBackFiles(diary(), root(), dayOf(2024, 5, 6));
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0], root() / "2024-05-06 rolled back");
    EXPECT_EQ(kept[1], root() / "2024-05-06 rolled back (2)");
    EXPECT_EQ(readBytes(kept[0] / "DAYVELL.DBF"), "first table");
    EXPECT_EQ(readBytes(kept[0] / "DAYVELL.FPT"), "first memo");
    EXPECT_EQ(readBytes(kept[1] / "DAYVELL.DBF"), "second table");
    for (const auto& copy : kept) {
        BackupManifest manifest;
        ASSERT_TRUE(isCopy(dayvell::platform::FileSystem::posix(), copy, &manifest)) << copy;
        EXPECT_EQ(manifest.kind, CopyKind::RolledBack);
        EXPECT_THAT(verifyCopy(dayvell::platform::FileSystem::posix(), copy), IsEmpty());
    }
    EXPECT_THAT(namesIn(diary()), ElementsAre("Backups", "DAYVELL.DBF", "DAYVELL.DBF.new.damaged-x", "DAYVELL.FPT"));
    EXPECT_THAT(rolledBackFiles(diary()), IsEmpty());

    // A later day's files never replace an earlier copy.
    writeBytes(diary() / "DAYVELL.DBF.new.damaged", "third table");
    EXPECT_THAT(keepRolledBackFiles(diary(), root(), dayOf(2024, 5, 6)),
                ElementsAre(root() / "2024-05-06 rolled back (3)"));
    EXPECT_EQ(readBytes(kept[0] / "DAYVELL.DBF"), "first table");
}

// Rotation thins the rolled-back copies by the daily copies' rule, counted
// apart from them: the newest stay, whatever the number of daily copies.
TEST_F(RolledBackCopiesTest, RotationKeepsTheNewestRolledBackCopies)
{
    for (int d = 1; d <= 30; ++d) {
        writeBytes(diary() / "DAYVELL.DBF.new.damaged", "table of day " + std::to_string(d));
        keepRolledBackFiles(diary(), root(), dayOf(2024, 1, unsigned(d)));
    }
    rotateBackups(root());
    const auto names = namesIn(root());
    EXPECT_LT(names.size(), 30u);
    for (int d = 24; d <= 30; ++d)
        EXPECT_TRUE(std::filesystem::exists(root() / ("2024-01-" + std::to_string(d) + " rolled back"))) << d;
}
