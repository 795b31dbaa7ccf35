#include "TableTestSupport.h"

#include "platform/FaultInjectingFileSystem.h"
#include "platform/SimulatedDisk.h"
#include "store/engine/EngineError.h"
#include "store/engine/Table.h"
#include "store/engine/crypto/MemoCipher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>

using namespace dayvell::engine;
using namespace dayvell::engine::testing;

// Each change to a diary is stopped at every one of its write steps in turn
// (that step and every later one fail), the power is cut so that only what was
// flushed survives, and the diary is opened again. It must hold the entries it
// held before the change or those it holds after it, whole; once the change
// returned, only the latter. No plain entry text may reach the disk of an
// encrypted diary at any step.

namespace {

const std::filesystem::path kTable = "diary/DAYVELL.DBF";
const std::string kPassword = "Iris 42";
// Every entry holds this word, so plain text on disk is easy to find.
const std::string kPlainWord = "hollyhock";

using Entries = std::map<std::string, std::string>;

std::string entryText(int day, const std::string& version = "")
{
    std::string text = "{\\rtf1 " + kPlainWord + " " + version + "day " + std::to_string(day) + " ";
    text.append(200 + std::size_t(day % 3) * 150, char('a' + day % 26));
    return text + "}";
}

std::string dateOf(int day)
{
    return "200103" + std::string(day < 10 ? "0" : "") + std::to_string(day);
}

const std::string kNewPassword = "Aster 7";

struct Change {
    const char* name;
    bool encrypted;  // the diary is encrypted before the change
    std::function<void(Table&)> apply;
    std::function<void(Entries&)> expected;  // what the change does to the entries
    bool encryptedAfter;
    bool changesPassword = false;  // to kNewPassword
};

void saveEntry(Table& table, const std::string& date, const std::string& text)
{
    table.setOrder(table.tagOrder("DATE"));
    ASSERT_TRUE(table.seek(date));
    table.edit();
    table.setMemoText("ENTRY", text);
    table.post();
}

// As the diary deletes an entry: blanked and marked deleted in one write.
void deleteEntry(Table& table, const std::string& date)
{
    table.setOrder(table.tagOrder("DATE"));
    ASSERT_TRUE(table.seek(date));
    table.edit();
    table.setFieldText("DATE", "");
    table.setMemoText("ENTRY", "");
    table.setDeletedMark(true);
    table.post();
}

const Change kChanges[] = {
    {"SaveAnEntry", false, [](Table& t) { saveEntry(t, dateOf(3), entryText(3, "new ")); },
     [](Entries& e) { e[dateOf(3)] = entryText(3, "new "); }, false},
    {"SaveAnEncryptedEntry", true, [](Table& t) { saveEntry(t, dateOf(3), entryText(3, "new ")); },
     [](Entries& e) { e[dateOf(3)] = entryText(3, "new "); }, true},
    {"AppendAnEntry", false, [](Table& t) { appendEntry(t, dateOf(20), entryText(20)); },
     [](Entries& e) { e[dateOf(20)] = entryText(20); }, false},
    {"AppendAnEncryptedEntry", true, [](Table& t) { appendEntry(t, dateOf(20), entryText(20)); },
     [](Entries& e) { e[dateOf(20)] = entryText(20); }, true},
    {"DeleteAnEntry", false, [](Table& t) { deleteEntry(t, dateOf(4)); }, [](Entries& e) { e.erase(dateOf(4)); },
     false},
    {"DeleteAnEncryptedEntry", true, [](Table& t) { deleteEntry(t, dateOf(4)); },
     [](Entries& e) { e.erase(dateOf(4)); }, true},
    {"Pack", false, [](Table& t) { t.pack(); }, [](Entries&) {}, false},
    {"PackEncrypted", true, [](Table& t) { t.pack(); }, [](Entries&) {}, true},
    {"Encrypt", false, [](Table& t) { t.encryptAll(); }, [](Entries&) {}, true},
    {"Decrypt", true, [](Table& t) { t.decryptAll(); }, [](Entries&) {}, false},
    {"ChangePassword", true, [](Table& t) { t.changePassword(kNewPassword); }, [](Entries&) {}, true, true},
};

class TablePowerCut : public ::testing::TestWithParam<Change> {
protected:
    TableOptions options()
    {
        TableOptions options{true, MemoCipher::kQuickTestCost};
        options.fileSystem = &faulty;
        return options;
    }

    // Eight entries, the second deleted.
    Entries writeDiary()
    {
        disk = SimulatedDisk();
        faulty.reset();
        Table::create(kTable, diaryFields(), faulty);
        Table table(kTable, options());
        table.setPassword(kPassword);
        table.createIndexTag({}, "DATE", "date");
        Entries live;
        for (int day = 1; day <= 8; ++day) {
            appendEntry(table, dateOf(day), entryText(day));
            live[dateOf(day)] = entryText(day);
        }
        deleteEntry(table, dateOf(2));
        live.erase(dateOf(2));
        if (GetParam().encrypted)
            table.encryptAll();
        return live;
    }

    Entries liveEntries(Table& table)
    {
        Entries entries;
        table.setDeletedHidden(true);
        table.setOrder(table.tagOrder("DATE"));
        for (table.first(); !table.atEnd(); table.next())
            entries[table.fieldText("DATE")] = table.memoText("ENTRY");
        return entries;
    }

    // The file holding plain entry text, if any.
    std::optional<std::filesystem::path> plainTextOnDisk() const
    {
        for (const auto& [path, bytes] : disk.allContents()) {
            if (bytes.find(kPlainWord) != std::string::npos)
                return path;
        }
        return std::nullopt;
    }

    SimulatedDisk disk;
    FaultInjectingFileSystem faulty{disk};
};

TEST_P(TablePowerCut, EveryWriteStepLeavesTheOldOrTheNewEntriesWhole)
{
    const Change& change = GetParam();
    const Entries before = writeDiary();
    Entries after = before;
    change.expected(after);

    // A run without a fault counts the steps.
    faulty.reset();
    {
        Table table(kTable, options());
        table.setPassword(kPassword);
        change.apply(table);
    }
    const int steps = faulty.changes();
    ASSERT_GT(steps, 0);

    for (int stop = 1; stop <= steps + 1; ++stop) {
        SCOPED_TRACE("stopped at write step " + std::to_string(stop) + " of " + std::to_string(steps));
        writeDiary();
        faulty.reset();
        faulty.stopAtChange(stop);
        bool returned = false;
        try {
            Table table(kTable, options());
            table.setPassword(kPassword);
            change.apply(table);
            returned = true;
        } catch (const EngineError&) {
        }
        if (change.encrypted && change.encryptedAfter) {
            const auto plain = plainTextOnDisk();
            EXPECT_FALSE(plain) << "plain text in " << plain.value_or("").string();
        }
        disk.powerCut();
        faulty.reset();

        Table table(kTable, options());
        const bool underNewPassword = change.changesPassword && !table.checkPassword(kPassword);
        table.setPassword(underNewPassword ? kNewPassword : kPassword);
        if (change.changesPassword && returned) {
            EXPECT_TRUE(underNewPassword) << "the change returned, but the old password still opens the table";
        }
        const Entries found = liveEntries(table);
        if (returned)
            EXPECT_EQ(found, after) << "the change returned, but did not survive";
        else
            EXPECT_TRUE(found == before || found == after) << "entries neither as before nor as after";
        if (change.encrypted && change.encryptedAfter) {
            EXPECT_TRUE(table.isEncrypted());
        }
        if (returned && change.encryptedAfter != change.encrypted) {
            EXPECT_EQ(table.isEncrypted(), change.encryptedAfter);
        }
    }
}

// A pack cut off once its commit marker is on disk, with a copy the marker
// names then found short (as when the disk kept the marker but not all of a
// copy): the open undoes the pack instead of swapping in a damaged copy.
TEST_P(TablePowerCut, ACommitMarkerNamingAShortCopyIsRolledBack)
{
    if (std::string(GetParam().name) != "Pack")
        GTEST_SKIP() << "one change shows it";
    const std::filesystem::path marker = "diary/DAYVELL.DBF.packed";
    const std::filesystem::path copy = "diary/DAYVELL.DBF.new";
    const Entries before = writeDiary();
    bool found = false;
    for (int stop = 1; !found; ++stop) {
        writeDiary();
        faulty.reset();
        faulty.stopAtChange(stop);
        try {
            Table table(kTable, options());
            table.pack();
        } catch (const EngineError&) {
        }
        disk.powerCut();
        faulty.reset();
        ASSERT_LT(stop, 100) << "no step left the marker and the copy on disk";
        found = disk.exists(marker) && disk.exists(copy);
    }
    const std::string whole = disk.contents(copy);
    disk.setContents(copy, whole.substr(0, whole.size() - 10));

    Table table(kTable, options());
    EXPECT_EQ(table.recordCount(), 8u) << "the pack was undone";
    EXPECT_EQ(liveEntries(table), before);
    EXPECT_FALSE(disk.exists(marker));
    EXPECT_FALSE(disk.exists(copy));
}

// A century of daily entries, encrypted, has its password changed; the change
// is stopped at a spread of its write steps and the power cut each time. The
// diary opens wholly under the old password or wholly under the new one, with
// every entry, and no entry text is on the disk at any of those instants.
TEST(TablePowerCutAtFullSize, APasswordChangeOfACenturyIsWhollyOldOrWhollyNewAndNeverPlain)
{
    constexpr int kDays = 36500;
    SimulatedDisk disk;
    FaultInjectingFileSystem faulty{disk};
    TableOptions options{true, MemoCipher::kQuickTestCost};
    options.fileSystem = &faulty;

    Entries entries;
    {
        // Written without flushes to save time: the image is then put on the disk flushed.
        TableOptions building = options;
        building.syncWrites = false;
        Table::create(kTable, diaryFields(), faulty);
        Table table(kTable, building);
        table.setPassword(kPassword);
        table.createIndexTag({}, "DATE", "date");
        std::chrono::sys_days day = std::chrono::year{1926} / std::chrono::January / 1;
        for (int n = 0; n < kDays; ++n, day += std::chrono::days{1}) {
            const std::chrono::year_month_day date{day};
            const auto twoDigits = [](unsigned v) { return std::string(v < 10 ? "0" : "") + std::to_string(v); };
            const std::string key =
                std::to_string(int(date.year())) + twoDigits(unsigned(date.month())) + twoDigits(unsigned(date.day()));
            std::string text = "{\\rtf1 " + kPlainWord + " " + key + " ";
            text.append(400 + std::size_t(n % 5) * 100, char('a' + n % 26));
            text += "}";
            appendEntry(table, key, text);
            entries[key] = text;
        }
        table.encryptAll();
    }
    const auto image = disk.allContents();
    const auto restore = [&] {
        disk = SimulatedDisk();
        for (const auto& [path, bytes] : image)
            disk.setContents(path, bytes);
        faulty.reset();
    };
    const auto plainTextOnDisk = [&]() -> std::optional<std::filesystem::path> {
        for (const auto& [path, bytes] : disk.allContents()) {
            if (bytes.find(kPlainWord) != std::string::npos)
                return path;
        }
        return std::nullopt;
    };
    const auto liveEntries = [](Table& table) {
        Entries found;
        table.setDeletedHidden(true);
        table.setOrder(table.tagOrder("DATE"));
        for (table.first(); !table.atEnd(); table.next())
            found[table.fieldText("DATE")] = table.memoText("ENTRY");
        return found;
    };
    ASSERT_FALSE(plainTextOnDisk());

    restore();
    {
        Table table(kTable, options);
        table.setPassword(kPassword);
        table.changePassword(kNewPassword);
    }
    const int steps = faulty.changes();
    ASSERT_GT(steps, 0);

    constexpr int kCuts = 12;
    for (int cut = 1; cut <= kCuts + 1; ++cut) {
        const int stop = cut > kCuts ? steps + 1 : 1 + (steps - 1) * (cut - 1) / (kCuts - 1);
        SCOPED_TRACE("stopped at write step " + std::to_string(stop) + " of " + std::to_string(steps));
        restore();
        faulty.stopAtChange(stop);
        bool returned = false;
        try {
            Table table(kTable, options);
            table.setPassword(kPassword);
            table.changePassword(kNewPassword);
            returned = true;
        } catch (const EngineError&) {
        }
        const auto plain = plainTextOnDisk();
        EXPECT_FALSE(plain) << "plain text in " << plain.value_or("").string();
        disk.powerCut();
        faulty.reset();

        Table table(kTable, options);
        const bool underNewPassword = !table.checkPassword(kPassword);
        if (returned) {
            EXPECT_TRUE(underNewPassword) << "the change returned, but the old password still opens the table";
        }
        table.setPassword(underNewPassword ? kNewPassword : kPassword);
        EXPECT_TRUE(table.isEncrypted());
        EXPECT_TRUE(liveEntries(table) == entries) << "entries lost or garbled";
        EXPECT_FALSE(plainTextOnDisk());
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, TablePowerCut, ::testing::ValuesIn(kChanges),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
