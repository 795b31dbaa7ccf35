/*
 * Tests how a table opens and rewrites when its folder is not as the engine would leave it.
 * writeDiary builds a diary of three entries with a DATE tag. One test renames the memo and index
 * to other letter cases and checks that a pack, an encryption and a password change replace those
 * same files, leaving exactly three names and, when encrypted, no plain text. Another shows that a
 * table stored under a lower-case name is found and opened, and that create refuses it. The last
 * places each kind of leftover from an interrupted rewrite beside the good files and runs
 * TableRewriter::recover directly, expecting it to finish only for whole, sound copies and
 * otherwise to set the copies aside as .damaged files.
 */
#include "TableTestSupport.h"

#include "store/engine/EngineError.h"
#include "store/engine/Table.h"
#include "store/engine/crypto/MemoCipher.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace dayvell::engine;
using namespace dayvell::engine::testing;
using ::testing::HasSubstr;

namespace {

// Two of the texts hold the word hollyhock, which the encrypted cases look for on disk to find
// plain text.
const std::map<std::string, std::string> kEntries = {
    {"20010301", "first hollyhock entry"}, {"20010302", "second hollyhock entry"}, {"20010303", "third entry"}};

std::map<std::string, std::string> entriesOf(Table& open)
{
    std::map<std::string, std::string> entries;
    // Deleted records are hidden and the DATE order is used, so the map holds each live entry
    // keyed by its date.
    open.setDeletedHidden(true);
    open.setOrder(open.tagOrder("DATE"));
    for (open.first(); !open.atEnd(); open.next())
        entries[open.fieldText("DATE")] = open.memoText("ENTRY");
    return entries;
}

std::set<std::string> namesIn(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

class TableRecoveryDiaryFolder : public ::testing::Test {
protected:
    void writeDiary()
    {
        Table::create(table, diaryFields());
        Table open(table);
        for (const auto& [date, text] : kEntries)
            appendEntry(open, date, text);
        // The tag is created after the appends, so it is built from records already in the table.
        open.createIndexTag({}, "DATE", "date");
    }

    TableOptions quick() const { return TableOptions{true, MemoCipher::kQuickTestCost}; }

    TemporaryFolder folder;
    std::filesystem::path table = folder / "DAYVELL.DBF";
};

// The memo file and the index named in another letter case than the table
// are the files every rewrite replaces: none leaves the old memo file beside
// the new one, which for an encryption would keep every entry in plain text.
struct Rewrite {
    const char* name;
    std::function<void(Table&)> apply;
    bool encrypted;
};

class TableRecoveryRewriteOfOtherCaseFiles : public TableRecoveryDiaryFolder,
                                             public ::testing::WithParamInterface<Rewrite> {};

TEST_P(TableRecoveryRewriteOfOtherCaseFiles, ReplacesTheFilesItOpened)
{
    writeDiary();
    // The memo and index now differ in case from the table and from each other; a rewrite that
    // wrote the upper-case names would leave a fourth or fifth file beside them.
    std::filesystem::rename(folder / "DAYVELL.FPT", folder / "dayvell.fpt");
    std::filesystem::rename(folder / "DAYVELL.CDX", folder / "Dayvell.cdx");
    {
        Table open(table, quick());
        open.setPassword("Iris 42");
        GetParam().apply(open);
        EXPECT_EQ(entriesOf(open), kEntries);
    }
    // Exactly these three names must remain: no companion in the table's case beside the renamed
    // ones, and no copy or marker.
    EXPECT_EQ(namesIn(folder.path()), (std::set<std::string>{"DAYVELL.DBF", "dayvell.fpt", "Dayvell.cdx"}));
    if (GetParam().encrypted) {
        for (const auto& [name, bytes] : folderImage(folder.path()))
            EXPECT_THAT(bytes, ::testing::Not(HasSubstr("hollyhock"))) << name << " holds plain text";
    }
    Table again(table, quick());
    // Only the password change case leaves the table under the new password.
    again.setPassword(std::string(GetParam().name) == "ChangePassword" ? "Aster 7" : "Iris 42");
    EXPECT_EQ(entriesOf(again), kEntries);
}

INSTANTIATE_TEST_SUITE_P(Cases, TableRecoveryRewriteOfOtherCaseFiles,
                         ::testing::Values(Rewrite{"Pack", [](Table& open) { open.pack(); }, false},
                                           Rewrite{"Encrypt", [](Table& open) { open.encryptAll(); }, true},
                                           Rewrite{"ChangePassword",
                                                   [](Table& open) {
                                                       // The table is encrypted first so that
                                                       // changePassword acts on an encrypted table.
                                                       open.encryptAll();
                                                       open.changePassword("Aster 7");
                                                   },
                                                   true}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(TableRecoveryDiaryFolder, ATableNamedInLowerCaseIsOpenedAndNotCreatedAgain)
{
    writeDiary();
    for (const char* name : {"DAYVELL.DBF", "DAYVELL.FPT", "DAYVELL.CDX"}) {
        std::string lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        std::filesystem::rename(folder / name, folder / lower);
    }
    // create must refuse, because a table of the same name in another case already exists in the
    // folder.
    EXPECT_THROW(Table::create(table, diaryFields()), EngineError);
    Table open(table);
    // path() gives the name found on disk, not the upper-case one asked for.
    EXPECT_EQ(open.path().filename(), "dayvell.dbf");
    EXPECT_EQ(entriesOf(open), kEntries);
}

// What a crash can leave of a rewrite beside a good table: the copies, a
// commit marker (empty as older versions wrote it, or naming each copy with
// its size). Copies that are not whole and sound never replace the table.
struct Leftover {
    const char* name;
    // Writes the leftovers, given the bytes of the good table and memo file.
    std::function<void(const std::filesystem::path& folder, const std::string& table, const std::string& memo)> write;
    bool rolledForward;
};

void put(const std::filesystem::path& file, const std::string& bytes)
{
    writeBytes(file, bytes);
}

// Each line of a marker names a copy and its size in bytes, for example "DAYVELL.DBF.new 40".
std::string marker(const std::vector<std::pair<std::string, std::size_t>>& copies)
{
    std::string text;
    for (const auto& [name, size] : copies)
        text += name + " " + std::to_string(size) + "\n";
    return text;
}

const std::vector<Leftover>& leftovers()
{
    static const std::vector<Leftover> list = {
        {"empty copy, empty marker",
         [](const auto& f, const auto&, const auto&) {
             // An empty copy under an empty marker can never be sound, so the open must undo.
             put(f / "DAYVELL.DBF.new", "");
             put(f / "DAYVELL.DBF.packed", "");
         },
         false},
        {"short copy, empty marker",
         [](const auto& f, const auto& table, const auto&) {
             // A copy cut to its first 40 bytes; an empty marker gives no size to check, so the
             // copy itself must be found short.
             put(f / "DAYVELL.DBF.new", table.substr(0, 40));
             put(f / "DAYVELL.DBF.packed", "");
         },
         false},
        {"short copy named with its size",
         [](const auto& f, const auto& table, const auto&) {
             put(f / "DAYVELL.DBF.new", table.substr(0, 40));
             put(f / "DAYVELL.DBF.packed", marker({{"DAYVELL.DBF.new", 40}}));
         },
         false},
        {"copy counting records it lacks, named with its size",
         [](const auto& f, const auto& table, const auto&) {
             // Cutting the last 20 bytes leaves the header counting records the copy no longer
             // holds, while the marker names the cut size, so the size check alone passes.
             std::string cut = table.substr(0, table.size() - 20);
             put(f / "DAYVELL.DBF.new", cut);
             put(f / "DAYVELL.DBF.packed", marker({{"DAYVELL.DBF.new", cut.size()}}));
         },
         false},
        {"memo copy cut short, named with its size",
         [](const auto& f, const auto& table, const auto& memo) {
             // The memo copy keeps its 512-byte header and 10 bytes more, too little for the memos
             // the whole table copy points to.
             const std::string cut = memo.substr(0, 512 + 10);
             put(f / "DAYVELL.FPT.new", cut);
             put(f / "DAYVELL.DBF.new", table);
             put(f / "DAYVELL.DBF.packed",
                 marker({{"DAYVELL.FPT.new", cut.size()}, {"DAYVELL.DBF.new", table.size()}}));
         },
         false},
        {"copy whose size is not the one named",
         [](const auto& f, const auto& table, const auto&) {
             put(f / "DAYVELL.DBF.new", table);
             // The named size is one byte more than the copy holds.
             put(f / "DAYVELL.DBF.packed", marker({{"DAYVELL.DBF.new", table.size() + 1}}));
         },
         false},
        {"marker naming a file of someone else",
         [](const auto& f, const auto& table, const auto&) {
             put(f / "DAYVELL.DBF.new", table);
             // A marker naming a file that is not one of the rewrite's copies must be rejected
             // even though the table copy is whole.
             put(f / "DAYVELL.DBF.packed", marker({{"notes.txt", 3}}));
         },
         false},
        {"sound copies, empty marker",
         [](const auto& f, const auto& table, const auto& memo) {
             // An empty marker is accepted when the copies themselves are whole; they equal the
             // good files, so finishing the rewrite changes no bytes.
             put(f / "DAYVELL.FPT.new", memo);
             put(f / "DAYVELL.DBF.new", table);
             put(f / "DAYVELL.DBF.packed", "");
         },
         true},
        {"sound copies named with their sizes",
         [](const auto& f, const auto& table, const auto& memo) {
             put(f / "DAYVELL.FPT.new", memo);
             put(f / "DAYVELL.DBF.new", table);
             put(f / "DAYVELL.DBF.packed",
                 marker({{"DAYVELL.FPT.new", memo.size()}, {"DAYVELL.DBF.new", table.size()}}));
         },
         true},
    };
    // The list is built once on first use and shared by every run of the test.
    return list;
}

TEST_F(TableRecoveryDiaryFolder, ALeftoverCopyReplacesTheTableOnlyWhenWholeAndSound)
{
    writeDiary();
    const auto good = folderImage(folder.path());
    for (const Leftover& leftover : leftovers()) {
        SCOPED_TRACE(leftover.name);
        // Each case starts from a fresh folder holding only the good files, so one case's
        // leftovers or .damaged files cannot reach the next.
        std::filesystem::remove_all(folder.path());
        std::filesystem::create_directories(folder.path());
        for (const auto& [name, bytes] : good)
            writeBytes(folder / name, bytes);
        leftover.write(folder.path(), good.at("DAYVELL.DBF"), good.at("DAYVELL.FPT"));
        // The folder is captured before recovery so that the .damaged files can be compared with
        // the copies as they were written.
        const auto copies = folderImage(folder.path());

        // The rewriter is driven directly, outside Table, so that its recovery() record can be
        // read; it takes the locked table file and hands back the one to keep using.
        TableRewriter rewriter(dayvell::platform::FileSystem::posix(), TableFileNames(table));
        {
            auto locked = openLockedTableFile(dayvell::platform::FileSystem::posix(), table);
            locked = rewriter.recover(std::move(locked));
        }
        using Outcome = TableRewriter::Recovery::Outcome;
        // reason explains the outcome and is printed when the outcome is not the expected one.
        EXPECT_EQ(rewriter.recovery().outcome, leftover.rolledForward ? Outcome::Finished : Outcome::Undone)
            << rewriter.recovery().reason;
        // Every case ends with the marker and the copy gone, whether the rewrite was finished or
        // undone.
        EXPECT_FALSE(std::filesystem::exists(folder / "DAYVELL.DBF.packed"));
        EXPECT_FALSE(std::filesystem::exists(folder / "DAYVELL.DBF.new"));
        if (!leftover.rolledForward) {
            // The copies are kept aside, byte for byte.
            for (const char* copy : {"DAYVELL.DBF.new", "DAYVELL.FPT.new"}) {
                // Only copies this case wrote are looked for among the .damaged files.
                if (copies.count(copy) != 0) {
                    EXPECT_EQ(readBytes(folder / (std::string(copy) + ".damaged")), copies.at(copy)) << copy;
                }
            }
        }
        // Whether finished or undone, the table and memo end with the good bytes, since the sound
        // copies in the finished cases are the good files.
        EXPECT_EQ(readBytes(table), good.at("DAYVELL.DBF"));
        EXPECT_EQ(readBytes(folder / "DAYVELL.FPT"), good.at("DAYVELL.FPT"));
        Table open(table);
        // Recovery must leave the table open for writing, not read-only.
        EXPECT_FALSE(open.isReadOnly());
        EXPECT_EQ(entriesOf(open), kEntries);
    }
}

}  // namespace
