/*
 * Checks that the table, memo and index files have mode 0600 after creation, a pack, encryption, a
 * password change and decryption, with the umask set to 022 during each test, and that files
 * widened to 0664 are narrowed back to 0600 when the table opens. TearDown restores the saved
 * umask and fails when anything in between left it other than 022.
 */
#include "TableTestSupport.h"

#include "store/engine/Table.h"
#include "store/engine/crypto/MemoCipher.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>
#include <string>

using namespace dayvell::engine;
using namespace dayvell::engine::testing;

// The diary's files are readable by their owner only, whatever the umask,
// through every rewrite; files an older version left readable by others are
// made private when the table opens. The process umask is never changed.

namespace {

std::map<std::string, unsigned> permissionsIn(const std::filesystem::path& folder)
{
    std::map<std::string, unsigned> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        struct stat info {};
        ::stat(entry.path().c_str(), &info);
        // Only the permission bits, including setuid, setgid and sticky, are kept, so the values
        // compare directly with the octal modes in kPrivate.
        found[entry.path().filename().string()] = info.st_mode & 07777;
    }
    return found;
}

const std::map<std::string, unsigned> kPrivate{{"DAYVELL.CDX", 0600}, {"DAYVELL.DBF", 0600}, {"DAYVELL.FPT", 0600}};

class TablePermissions : public ::testing::Test {
protected:
    // umask returns the previous mask, which is saved and restored; under 022 new files would be
    // readable by group and others, so any 0600 seen must come from the engine.
    void SetUp() override { saved_ = ::umask(022); }
    void TearDown() override { EXPECT_EQ(::umask(saved_), 022) << "the umask was changed"; }

    TemporaryFolder folder;
    std::filesystem::path file = folder / "DAYVELL.DBF";

private:
    mode_t saved_ = 0;
};

TEST_F(TablePermissions, EveryFileStaysPrivateThroughEveryRewrite)
{
    Table::create(file, diaryFields());
    // Encryption is used here, so the options passed at open must allow it.
    Table table(file, TableOptions{true, MemoCipher::kQuickTestCost});
    table.createIndexTag({}, "DATE", "date");
    appendEntry(table, "20010301", "first entry");
    EXPECT_EQ(permissionsIn(folder.path()), kPrivate) << "new";
    table.pack();
    EXPECT_EQ(permissionsIn(folder.path()), kPrivate) << "packed";
    table.setPassword("Iris 42");
    table.encryptAll();
    EXPECT_EQ(permissionsIn(folder.path()), kPrivate) << "encrypted";
    table.changePassword("Aster 7");
    EXPECT_EQ(permissionsIn(folder.path()), kPrivate) << "password changed";
    table.decryptAll();
    EXPECT_EQ(permissionsIn(folder.path()), kPrivate) << "decrypted";
}

TEST_F(TablePermissions, FilesReadableByOthersAreMadePrivateAtOpen)
{
    Table::create(file, diaryFields());
    // The temporary table creates the index file and is destroyed at the end of the statement, so
    // all three files exist before their modes are widened.
    Table(file).createIndexTag({}, "DATE", "date");
    for (const auto& [name, mode] : kPrivate)
        ::chmod((folder / name).c_str(), 0664);
    Table table(file);
    EXPECT_EQ(permissionsIn(folder.path()), kPrivate);
}

}  // namespace
