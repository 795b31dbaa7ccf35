#include "platform/FaultInjectingFileSystem.h"
#include "platform/SimulatedDisk.h"
#include "store/engine/Table.h"
#include "tools/DiaryReader.h"
#include "tools/ToolTestSupport.h"

#include <gmock/gmock.h>

#include <functional>
#include <set>

using namespace dayvell::tools::testing;
using dayvell::engine::Table;
using dayvell::engine::TableOptions;
using dayvell::engine::testing::FaultInjectingFileSystem;
using dayvell::engine::testing::SimulatedDisk;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

using Entries = std::map<std::string, std::string>;

const std::filesystem::path kSimulatedTable = "diary/DAYVELL.DBF";

std::string entryText(int day)
{
    return "{\\rtf1 hollyhock day " + std::to_string(day) + " " + std::string(150 + std::size_t(day) * 40, 'q') + "}";
}

std::string dateOf(int day)
{
    return "2001030" + std::to_string(day);
}

struct Rewrite {
    const char* name;
    bool encryptedBefore;
    std::function<void(Table&)> apply;
    const char* passwordAfter;
};

const char kPassword[] = "Iris 42";

const Rewrite kRewrites[] = {
    {"Pack", false, [](Table& t) { t.pack(); }, ""},
    {"Encrypt", false, [](Table& t) { t.encryptAll(); }, kPassword},
    {"ChangePassword", true, [](Table& t) { t.changePassword("Aster 7"); }, "Aster 7"},
};

// A rewrite of the program is killed at each of its write steps and the power
// cut; the files the disk kept are then handed to the tool, whose every
// command must first finish or undo the rewrite, so that it reads, copies or
// replaces a diary that is whole.
class InterruptedRewrite : public ToolTest, public ::testing::WithParamInterface<Rewrite> {
protected:
    TableOptions options()
    {
        TableOptions options = quickTables();
        options.fileSystem = &faulty;
        return options;
    }

    // Six entries, the second deleted, so that a pack renumbers the records.
    Entries writeSimulatedDiary()
    {
        disk = SimulatedDisk();
        faulty.reset();
        Table::create(kSimulatedTable, dayvell::engine::testing::diaryFields(), faulty);
        Table table(kSimulatedTable, options());
        table.setPassword(kPassword);
        table.createIndexTag({}, "DATE", "date");
        Entries live;
        for (int day = 1; day <= 6; ++day) {
            dayvell::engine::testing::appendEntry(table, dateOf(day), entryText(day));
            live[dateOf(day)] = entryText(day);
        }
        table.setOrder(1);
        table.seek(dateOf(2));
        table.deleteRecord();
        live.erase(dateOf(2));
        if (GetParam().encryptedBefore)
            table.encryptAll();
        return live;
    }

    // The simulated diary folder written to the real one the tool works on.
    void copyToDiaryFolder()
    {
        std::filesystem::remove_all(diary());
        std::filesystem::create_directories(diary());
        for (const auto& [path, bytes] : disk.allContents()) {
            if (path.parent_path() == kSimulatedTable.parent_path())
                writeBytes(diary() / path.filename(), bytes);
        }
    }

    // The entries as the tool reads them, with the password that opens them.
    Entries entriesReadByTheTool()
    {
        dayvell::tools::DiaryReader reader{dayvell::tools::DiaryFiles(diary())};
        if (reader.isEncrypted()) {
            EXPECT_TRUE(reader.usePassword(kPassword) || reader.usePassword("Aster 7"));
        }
        Entries entries;
        for (const auto& entry : reader.entries())
            entries[entry.dateKey] = reader.entryText(entry);
        return entries;
    }

    SimulatedDisk disk;
    FaultInjectingFileSystem faulty{disk};
};

TEST_P(InterruptedRewrite, EveryToolCommandFindsTheDiaryWhole)
{
    const Entries before = writeSimulatedDiary();
    faulty.reset();
    {
        Table table(kSimulatedTable, options());
        table.setPassword(kPassword);
        GetParam().apply(table);
    }
    const int steps = faulty.changes();
    ASSERT_GT(steps, 0);

    for (int stop = 1; stop <= steps; ++stop) {
        SCOPED_TRACE("stopped at write step " + std::to_string(stop) + " of " + std::to_string(steps));
        writeSimulatedDiary();
        faulty.reset();
        faulty.stopAtChange(stop);
        try {
            Table table(kSimulatedTable, options());
            table.setPassword(kPassword);
            GetParam().apply(table);
        } catch (const std::exception&) {
        }
        disk.powerCut();
        faulty.reset();

        // Check first: it must see a whole diary, index and all.
        copyToDiaryFolder();
        password = std::string(kPassword);
        ToolRun check = run({"check", "--password-stdin"});
        if (check.status == 2) {
            password = "Aster 7";
            check = run({"check", "--password-stdin"});
        }
        EXPECT_EQ(check.status, 0) << check.out << check.err;
        EXPECT_THAT(check.out, HasSubstr("No problems found."));
        EXPECT_FALSE(std::filesystem::exists(diary() / "DAYVELL.DBF.packed"));
        EXPECT_EQ(entriesReadByTheTool(), before);

        // A backup copies matching files.
        copyToDiaryFolder();
        const ToolRun backup = run({"backup"});
        ASSERT_EQ(backup.status, 0) << backup.err;
        {
            dayvell::tools::DiaryReader reader{dayvell::tools::DiaryFiles(diary() / "Backups" / "2024-05-06")};
            if (reader.isEncrypted()) {
                ASSERT_TRUE(reader.usePassword(kPassword) || reader.usePassword("Aster 7"));
            }
            EXPECT_TRUE(reader.structureProblems().empty());
            for (const auto& entry : reader.entries())
                EXPECT_EQ(reader.entryText(entry), before.at(entry.dateKey));
        }

        // Repair replaces the diary; it must not destroy the table that matches the new memo.
        copyToDiaryFolder();
        const ToolRun repair = run({"repair", "--password-stdin"});
        EXPECT_EQ(repair.status, 0) << repair.out << repair.err;
        EXPECT_EQ(entriesReadByTheTool(), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, InterruptedRewrite, ::testing::ValuesIn(kRewrites),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// The memo file and index named in another letter case are the diary's own
// for every command, as they are for the program.
class InterruptedRewriteOtherLetterCase : public ToolTest {};

TEST_F(InterruptedRewriteOtherLetterCase, CheckRepairAndBackupUseTheFilesTheProgramOpens)
{
    writeDiary({{QDate(2001, 3, 5), "first"}, {QDate(2001, 3, 6), "second"}});
    std::filesystem::rename(diary() / "DAYVELL.FPT", diary() / "dayvell.fpt");
    std::filesystem::rename(diary() / "DAYVELL.CDX", diary() / "dayvell.cdx");

    const ToolRun check = run({"check"});
    EXPECT_EQ(check.status, 0) << check.out;
    EXPECT_THAT(check.out, HasSubstr("Entries: 2"));

    const ToolRun backup = run({"backup"});
    ASSERT_EQ(backup.status, 0) << backup.err;
    const auto copy = diary() / "Backups" / "2024-05-06";
    EXPECT_EQ(readBytes(copy / "DAYVELL.FPT"), readBytes(diary() / "dayvell.fpt"));

    // A damaged record makes repair write a new table and memo file: they
    // replace the files the diary has, and no second memo file appears.
    std::string table = readBytes(diary() / "DAYVELL.DBF");
    table[98] = 'x';
    writeBytes(diary() / "DAYVELL.DBF", table);
    const ToolRun repair = run({"repair"});
    // The index gives the damaged record's date back, so nothing is lost.
    EXPECT_EQ(repair.status, 0) << repair.out << repair.err;
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(diary()))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"Backups", "DAYVELL.DBF", "dayvell.fpt", "dayvell.cdx"}));
    EXPECT_EQ(storedTexts(),
              (std::map<QDate, std::string>{{QDate(2001, 3, 5), "first"}, {QDate(2001, 3, 6), "second"}}));
    const auto repairCopy = diary() / "Backups" / "repair-20240506-143015";
    EXPECT_TRUE(std::filesystem::exists(repairCopy / "dayvell.fpt") ||
                std::filesystem::exists(repairCopy / "DAYVELL.FPT"));
}

}  // namespace
