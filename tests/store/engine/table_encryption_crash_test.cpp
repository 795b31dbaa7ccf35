/*
 * Builds a 600-entry diary once, encrypts it first when the parameter asks for it, then times one
 * full conversion on a separate copy. Each of 30 rounds copies the pristine folder and starts a
 * child that opens the table, says "ready", converts, says "done" and waits. The parent kills the
 * child after a delay that grows with the round. It then reopens the copy and checks that the
 * encryption flag, memo readability, plain text on disk and leftover file names all agree on one
 * whole state.
 */
#include "ChildProcess.h"
#include "TableTestSupport.h"

#include "store/engine/EngineError.h"
#include "store/engine/Table.h"
#include "store/engine/crypto/MemoCipher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

using namespace dayvell::engine;
using namespace dayvell::engine::testing;

// Encrypting or decrypting runs in a child process that is killed (SIGKILL)
// at varied instants; the next open must find the table wholly in its old
// state or wholly in its new one, every entry intact.

namespace {

constexpr TableOptions kQuickKeys{true, MemoCipher::kQuickTestCost};
const std::string kPassword = "Iris 42";
// Every entry holds this word, so plain text on disk is easy to find.
const std::string kPlainWord = "hollyhock";

// Turns a day number into an eight-digit key with 28-day months and 336-day years, so days 0 to
// 599 each get their own key and the keys rise with the day; for day 29 the parts are 1990 + 0,
// then 1 + 1 % 12 = 2, then 1 + 29 % 28 = 2.
std::string dateOf(int day)
{
    char key[16];
    std::snprintf(key, sizeof key, "%04d%02d%02d", 1990 + day / 336, 1 + day / 28 % 12, 1 + day % 28);
    return key;
}

// Adds letters until the text reaches 1000 plus 500 for each step of day % 5, so lengths cycle
// through 1000, 1500, 2000, 2500 and 3000 before the closing brace; day 7 stops at 2000.
std::string entryText(int day)
{
    std::string text = "{\\rtf1 " + kPlainWord + " day " + std::to_string(day) + " ";
    for (std::size_t i = 0; text.size() < 1000 + std::size_t(day % 5) * 500; ++i)
        text += char('a' + (i * 11 + std::size_t(day)) % 26);
    return text + "}";
}

// 600 entries, every tenth emptied and deleted.
std::map<std::string, std::string> writeDiary(const std::filesystem::path& file)
{
    Table::create(file, diaryFields());
    Table table(file, TableOptions{false});
    table.createIndexTag({}, "DATE", "date");
    std::map<std::string, std::string> live;
    for (int day = 0; day < 600; ++day) {
        appendEntry(table, dateOf(day), entryText(day));
        // Days 0, 10, 20 and so on are blanked and deleted, which leaves 540 live entries in the
        // map that every later check compares against.
        if (day % 10 == 0) {
            table.edit();
            table.setFieldText("DATE", "");
            table.setMemoText("ENTRY", "");
            table.post();
            table.deleteRecord();
        } else {
            live[dateOf(day)] = entryText(day);
        }
    }
    return live;
}

void copyFolder(const std::filesystem::path& from, const std::filesystem::path& to)
{
    for (const auto& entry : std::filesystem::directory_iterator(from))
        std::filesystem::copy_file(entry.path(), to / entry.path().filename());
}

// Reads through the DATE tag with deleted records hidden, so the blanked rows never add an empty
// key to the map.
std::map<std::string, std::string> liveEntries(Table& table)
{
    std::map<std::string, std::string> entries;
    table.setDeletedHidden(true);
    table.setOrder(table.tagOrder("DATE"));
    for (table.first(); !table.atEnd(); table.next())
        entries[table.fieldText("DATE")] = table.memoText("ENTRY");
    return entries;
}

// Wholly plain: every memo reads without a password and no plain text is
// missing. Wholly encrypted: not one memo reads without the password, none
// of their text is on disk, and every one reads with it.
void expectWholeState(const std::filesystem::path& folder, bool encrypted,
                      const std::map<std::string, std::string>& expected, const std::string& round)
{
    const auto file = folder / "DAYVELL.DBF";
    // Opened without kQuickKeys, so each round also shows that the converted table opens under the
    // default options.
    Table table(file);
    ASSERT_EQ(table.isEncrypted(), encrypted) << round;
    if (!encrypted) {
        EXPECT_EQ(liveEntries(table), expected) << round;
        return;
    }
    EXPECT_EQ(readBytes(folder / "DAYVELL.FPT").find(kPlainWord), std::string::npos) << round;
    table.setDeletedHidden(true);
    table.setOrder(1);
    // Without a password every live memo must throw, so the count equals the expected size; a
    // single memo that reads in plain makes it fall short.
    std::size_t unreadable = 0;
    for (table.first(); !table.atEnd(); table.next()) {
        try {
            table.memoText("ENTRY");
        } catch (const EngineError&) {
            ++unreadable;
        }
    }
    EXPECT_EQ(unreadable, expected.size()) << round;
    table.setPassword(kPassword);
    EXPECT_EQ(liveEntries(table), expected) << round;
}

// Runs after the table has been reopened, so any file with ".new" or ".packed" in its name that a
// killed conversion left behind must already be gone.
void expectNoLeftovers(const std::filesystem::path& folder)
{
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(name.find(".new"), std::string::npos) << name;
        EXPECT_EQ(name.find(".packed"), std::string::npos) << name;
    }
}

struct Conversion {
    const char* name;
    bool encryptedBefore;
};

void PrintTo(const Conversion& conversion, std::ostream* out)
{
    *out << conversion.name;
}

class TableEncryptionCrashKilledConversion : public ::testing::TestWithParam<Conversion> {};

void convert(Table& table, bool encryptedBefore)
{
    if (encryptedBefore)
        table.decryptAll();
    else
        table.encryptAll();
}

}  // namespace

TEST_P(TableEncryptionCrashKilledConversion, LeavesTheTableWhollyOldOrWhollyNew)
{
    const bool encryptedBefore = GetParam().encryptedBefore;
    TemporaryFolder pristine;
    const auto expected = writeDiary(pristine / "DAYVELL.DBF");
    if (encryptedBefore) {
        Table table(pristine / "DAYVELL.DBF", kQuickKeys);
        table.setPassword(kPassword);
        table.encryptAll();
    }

    // One whole conversion is timed on a throwaway copy, so the kill delays scale with this
    // machine's speed.
    std::chrono::microseconds duration{};
    {
        TemporaryFolder timing;
        copyFolder(pristine.path(), timing.path());
        Table table(timing / "DAYVELL.DBF", kQuickKeys);
        table.setPassword(kPassword);
        const auto start = std::chrono::steady_clock::now();
        convert(table, encryptedBefore);
        duration = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    }

    constexpr int kRounds = 30;
    int finished = 0;
    for (int round = 0; round < kRounds; ++round) {
        TemporaryFolder folder;
        copyFolder(pristine.path(), folder.path());
        // After "done" the child parks in pause(), so it is still alive for kill() and only the
        // parent decides when the process dies.
        Child child([&](Child& self) {
            Table table(folder / "DAYVELL.DBF", kQuickKeys);
            table.setPassword(kPassword);
            self.say("ready");
            convert(table, encryptedBefore);
            self.say("done");
            ::pause();
        });
        ASSERT_EQ(child.firstLine(), "ready");
        // The last round lets the work finish, whatever the machine's load.
        if (round == kRounds - 1)
            ASSERT_TRUE(child.waitFor("done"));
        else
            std::this_thread::sleep_for(duration * round * 6 / (kRounds * 5));
        // A two-element result from kill() is taken to mean the child wrote both lines, so a
        // reported finish has to come with the new state.
        const bool reportedDone = child.kill().size() == 2;

        const std::string name = "round " + std::to_string(round);
        const bool encryptedAfter = Table(folder / "DAYVELL.DBF").isEncrypted();
        if (reportedDone) {
            EXPECT_NE(encryptedAfter, encryptedBefore) << name << ": finished, yet the table is in its old state";
        }
        // Counts the rounds whose state flipped; the final check needs at least one round that
        // still shows the old state.
        finished += encryptedAfter != encryptedBefore;
        expectWholeState(folder.path(), encryptedAfter, expected, name);
        expectNoLeftovers(folder.path());
    }
    // The first kill comes before the work could end, or the test proves little.
    EXPECT_LT(finished, kRounds);
}

INSTANTIATE_TEST_SUITE_P(Steps, TableEncryptionCrashKilledConversion,
                         ::testing::Values(Conversion{"Encrypt", false}, Conversion{"Decrypt", true}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });
