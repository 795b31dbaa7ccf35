/*
 * Tests whole-table memo encryption on a small indexed diary that is built afresh for each test.
 * The fixture creates the table with a DATE tag. Its open() sets the password, the DATE order and
 * hidden deletions, and the tests compare memo bytes and whole-folder images against known words.
 * They cover encrypting, decrypting, saving in each state, checking and changing passwords,
 * changes refused under wrong passwords, memos swapped between records, a failed decryption,
 * packing and damaged key settings. Each table that writes is let go out of scope before the files
 * are inspected.
 */
#include "TableTestSupport.h"

#include "store/engine/EngineError.h"
#include "store/engine/Table.h"
#include "store/engine/crypto/MemoCipher.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace dayvell::engine;
using namespace dayvell::engine::testing;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

constexpr TableOptions kQuickKeys{true, MemoCipher::kQuickTestCost};
const std::string kPassword = "Tulip 7";

// Where the table's key settings live in the memo file (after the block
// pointer and block size) and how far they reach.
constexpr std::size_t kSettingsStart = 8;
// Spans 4 + 1 + 4 + 4 bytes plus MemoCipher's salt and key-check sizes; the tests compare this
// exact range or check that it is all zero.
constexpr std::size_t kSettingsEnd = 8 + 4 + 1 + 4 + 4 + MemoCipher::kSaltSize + MemoCipher::kKeyCheckSize;

// A small diary: three live entries, each with a word found nowhere else,
// and a record deleted with its text still in the memo file.
class TableEncryption : public ::testing::Test {
protected:
    // The deleted record is appended first, so it is record 1, and the entries, appended in the
    // map's date order, become records 2, 3 and 4; swapMemos calls and the expected "record N"
    // messages rely on these numbers.
    void SetUp() override
    {
        Table::create(file, diaryFields());
        Table table(file);
        table.createIndexTag({}, "DATE", "date");
        appendEntry(table, "20010101", "{\\rtf1 deleted marigold}");
        table.deleteRecord();
        for (const auto& [date, text] : entries)
            appendEntry(table, date, text);
    }

    // The password is set before anything is read, and the DATE order with hidden deletions makes
    // readAll return exactly the three live entries.
    std::unique_ptr<Table> open(const std::string& password = {})
    {
        auto table = std::make_unique<Table>(file, kQuickKeys);
        table->setPassword(password);
        table->setOrder(table->tagOrder("DATE"));
        table->setDeletedHidden(true);
        return table;
    }

    void encrypt() { open(kPassword)->encryptAll(); }

    // Walks from first() in whatever order and deleted-record setting the caller chose, as open()
    // sets them.
    static std::map<std::string, std::string> readAll(Table& table)
    {
        std::map<std::string, std::string> all;
        for (table.first(); !table.atEnd(); table.next())
            all[table.fieldText("DATE")] = table.memoText("ENTRY");
        return all;
    }

    std::string memoFile() const { return readBytes(folder / "DAYVELL.FPT"); }

    void expectNoPlainWords(const std::string& bytes, const std::vector<std::string>& plainWords)
    {
        for (const std::string& word : plainWords)
            EXPECT_EQ(bytes.find(word), std::string::npos) << "\"" << word << "\" is on disk in plain text";
    }

    TemporaryFolder folder;
    std::filesystem::path file = folder / "DAYVELL.DBF";
    const std::map<std::string, std::string> entries{
        {"19991231", "{\\rtf1 Party with \\b fireworks\\b0 }"},
        {"20010305", "{\\rtf1 Dear diary, the tulips came up.}"},
        {"20240229", "{\\rtf1 Leap day, " + std::string(3000, 'z') + " snowdrops}"},
    };
    // Includes the deleted record's word and a run of the 3000 'z' characters, so the checks also
    // cover deleted memos and text deep inside a long memo.
    const std::vector<std::string> words{"marigold", "fireworks", "tulips", "snowdrops", "zzzzzzzz"};
};

TEST_F(TableEncryption, EncryptingSealsEveryMemoAndLeavesTheDatesReadable)
{
    // Collects each percent the progress receiver reports; the list must start at 0, end at 100
    // and never fall.
    std::vector<int> progress;
    {
        auto table = open(kPassword);
        table->setProgressReceiver([&](int percent) { progress.push_back(percent); });
        ASSERT_TRUE(table->seek("20010305"));
        table->encryptAll();
        EXPECT_TRUE(table->isEncrypted());
        EXPECT_EQ(table->fieldText("DATE"), "20010305") << "the position is kept";
        EXPECT_EQ(readAll(*table), entries);
    }
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front(), 0);
    EXPECT_EQ(progress.back(), 100);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    expectNoPlainWords(memoFile(), words);

    // The key cost is the table's own: a program with the standard cost opens it.
    Table table(file);
    EXPECT_TRUE(table.isEncrypted());
    // Order 1 without hidden deletions also lists the deleted record's date, and the four dates
    // come back sorted, so the index still orders every record after encryption.
    table.setOrder(1);
    EXPECT_THAT(datesInOrder(table), ElementsAre("19991231", "20010101", "20010305", "20240229"));
    ASSERT_TRUE(table.seek("20010305"));
    // With no password, reading a sealed memo throws instead of returning raw bytes.
    EXPECT_THAT(messageOf([&] { table.memoText("ENTRY"); }), HasSubstr("no password is set"));
    table.setPassword(kPassword);
    EXPECT_EQ(table.memoText("ENTRY"), entries.at("20010305"));
}

// A read after a read that passed the key check is checked again once the password or the key
// settings change: a wrong password set later, or the old one after a change, opens nothing.
TEST_F(TableEncryption, APasswordSetAfterASuccessfulReadIsCheckedAgain)
{
    encrypt();
    auto table = open(kPassword);
    ASSERT_TRUE(table->seek("20010305"));
    EXPECT_EQ(table->memoText("ENTRY"), entries.at("20010305"));
    table->setPassword("Lily");
    EXPECT_THAT(messageOf([&] { table->memoText("ENTRY"); }), HasSubstr("not the password"));
    table->setPassword(kPassword);
    EXPECT_EQ(table->memoText("ENTRY"), entries.at("20010305"));

    // changePassword rekeys the table, so afterwards the old password fails the check even on a
    // record it opened moments before, while the new one reads all three entries.
    table->changePassword("Lily");
    table->setPassword(kPassword);
    ASSERT_TRUE(table->seek("20010305"));
    EXPECT_THAT(messageOf([&] { table->memoText("ENTRY"); }), HasSubstr("not the password"));
    table->setPassword("Lily");
    EXPECT_EQ(readAll(*table), entries);
}

TEST_F(TableEncryption, DecryptingStoresEveryMemoPlainAndForgetsTheKey)
{
    encrypt();
    std::vector<int> progress;
    {
        auto table = open(kPassword);
        table->setProgressReceiver([&](int percent) { progress.push_back(percent); });
        table->decryptAll();
        EXPECT_FALSE(table->isEncrypted());
    }
    EXPECT_EQ(progress.front(), 0);
    EXPECT_EQ(progress.back(), 100);
    // After decryption the whole key-settings range is zero bytes, so no salt or key check is left
    // in the memo file.
    EXPECT_EQ(memoFile().substr(kSettingsStart, kSettingsEnd - kSettingsStart),
              std::string(kSettingsEnd - kSettingsStart, '\0'));

    auto table = open();
    EXPECT_FALSE(table->isEncrypted());
    EXPECT_EQ(readAll(*table), entries);
    // Finding the word in the memo file shows that the text was rewritten plain, not merely made
    // readable through the API.
    EXPECT_NE(memoFile().find("tulips"), std::string::npos);
}

TEST_F(TableEncryption, AfterDecryptingSavesArePlainAlthoughThePasswordIsStillSet)
{
    encrypt();
    {
        auto table = open(kPassword);
        table->decryptAll();
        ASSERT_TRUE(table->seek("20010305"));
        table->edit();
        table->setMemoText("ENTRY", "{\\rtf1 crocuses instead}");
        table->post();
        appendEntry(*table, "20250101", "{\\rtf1 new year daffodils}");
    }
    // Both the edited text and the appended text have to be on disk in plain, even though the same
    // Table still held the password while saving.
    const std::string memo = memoFile();
    EXPECT_NE(memo.find("crocuses"), std::string::npos);
    EXPECT_NE(memo.find("daffodils"), std::string::npos);

    auto table = open();
    EXPECT_FALSE(table->isEncrypted());
    ASSERT_TRUE(table->seek("20250101"));
    EXPECT_EQ(table->memoText("ENTRY"), "{\\rtf1 new year daffodils}");
}

TEST_F(TableEncryption, SavesToAnEncryptedTableAreSealed)
{
    encrypt();
    {
        auto table = open(kPassword);
        ASSERT_TRUE(table->seek("20010305"));
        table->edit();
        table->setMemoText("ENTRY", "{\\rtf1 crocuses instead}");
        table->post();
        appendEntry(*table, "20250101", "{\\rtf1 new year daffodils}");
    }
    // Neither the edited text nor the appended text may appear in the memo file once the table is
    // closed.
    expectNoPlainWords(memoFile(), {"crocuses", "daffodils"});
    auto table = open(kPassword);
    ASSERT_TRUE(table->seek("20250101"));
    EXPECT_EQ(table->memoText("ENTRY"), "{\\rtf1 new year daffodils}");
    ASSERT_TRUE(table->seek("20010305"));
    EXPECT_EQ(table->memoText("ENTRY"), "{\\rtf1 crocuses instead}");
}

// The change-password command closes the indexes around the dialog and
// opens the index file again afterwards.
TEST_F(TableEncryption, EncryptingWithTheIndexesClosedKeepsTheIndexValid)
{
    {
        auto table = open(kPassword);
        // Order 0 with the indexes closed runs the encryption with no index open; reopening the
        // index, appending and seeking on the next open show that the index still matches the
        // table.
        table->setOrder(0);
        table->closeIndexes();
        table->encryptAll();
        table->openIndex(folder / "dayvell.cdx");
        EXPECT_EQ(readAll(*table), entries);
        appendEntry(*table, "20250101", "{\\rtf1 new year}");
    }
    auto table = open(kPassword);
    ASSERT_TRUE(table->seek("20250101"));
    EXPECT_EQ(table->memoText("ENTRY"), "{\\rtf1 new year}");
    ASSERT_TRUE(table->seek("20010305"));
    EXPECT_EQ(table->memoText("ENTRY"), entries.at("20010305"));
}

TEST_F(TableEncryption, EncryptingAgainWithTheSamePasswordChangesNothing)
{
    encrypt();
    // folderImage captures every file's bytes, so a second encryptAll under the same password must
    // not rewrite even a header byte.
    const auto before = folderImage(folder.path());
    open(kPassword)->encryptAll();
    EXPECT_EQ(folderImage(folder.path()), before);
}

TEST_F(TableEncryption, CheckingAPasswordTellsTheRightOneAndChangesNothing)
{
    {
        auto plain = open();
        EXPECT_FALSE(plain->isEncrypted());
        EXPECT_TRUE(plain->checkPassword("anything")) << "any password opens a plain table";
    }
    encrypt();
    const auto before = folderImage(folder.path());
    auto table = open();
    EXPECT_TRUE(table->isEncrypted()) << "known without a password";
    EXPECT_TRUE(table->checkPassword(kPassword));
    // Each wrong password differs from the right one by letter case, a trailing space, a missing
    // ending or by being empty.
    for (const std::string wrong : {"tulip 7", "Tulip 7 ", "Tulip", ""})
        EXPECT_FALSE(table->checkPassword(wrong)) << '"' << wrong << '"';
    ASSERT_TRUE(table->seek("20010305"));
    EXPECT_THROW(table->memoText("ENTRY"), EngineError) << "checking does not set the password";
    // None of the five checks wrote anything: the folder image is unchanged.
    EXPECT_EQ(folderImage(folder.path()), before);

    table->setPassword(kPassword);
    EXPECT_EQ(table->memoText("ENTRY"), entries.at("20010305"));
}

// encryptedFirst says whether the fixture is encrypted under kPassword before the change runs;
// change holds the operation that must fail.
struct RefusedChange {
    const char* name;
    bool encryptedFirst;
    std::function<void(Table&)> change;
};

void PrintTo(const RefusedChange& change, std::ostream* out)
{
    *out << change.name;
}

class TableEncryptionWrongPassword : public TableEncryption, public ::testing::WithParamInterface<RefusedChange> {};

// Each change is tried with no password, a password in the wrong case and a
// wrong one: it fails with a message about the password and not a byte of
// any file changes.
TEST_P(TableEncryptionWrongPassword, ChangesNothingOnDisk)
{
    if (GetParam().encryptedFirst)
        encrypt();
    for (const std::string password : {"", "tulip 7", "Lily"}) {
        // A plain table has no password to get wrong, so it is tried only with the empty one,
        // while an encrypted table is tried with all three.
        if (!GetParam().encryptedFirst && !password.empty())
            continue;
        const auto before = folderImage(folder.path());
        {
            // The table leaves scope before the image is taken, so anything written while closing
            // would also show up as a difference.
            auto table = open(password);
            ASSERT_TRUE(table->seek("20010305"));
            EXPECT_THAT(messageOf([&] { GetParam().change(*table); }), HasSubstr("password")) << '"' << password << '"';
        }
        EXPECT_EQ(folderImage(folder.path()), before) << '"' << password << '"';
    }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, TableEncryptionWrongPassword,
    ::testing::Values(RefusedChange{"EncryptWithoutPassword", false, [](Table& table) { table.encryptAll(); }},
                      RefusedChange{"EncryptUnderAnotherPassword", true, [](Table& table) { table.encryptAll(); }},
                      RefusedChange{"Decrypt", true, [](Table& table) { table.decryptAll(); }},
                      RefusedChange{"Edit", true,
                                    [](Table& table) {
                                        table.edit();
                                        table.setMemoText("ENTRY", "overwritten");
                                        table.post();
                                    }},
                      RefusedChange{"EditOnlyTheDate", true,
                                    [](Table& table) {
                                        // Only the date changes and no memo text does, yet the
                                        // change is still refused without the right password.
                                        table.edit();
                                        table.setFieldText("DATE", "20010306");
                                        table.post();
                                    }},
                      RefusedChange{"Append", true, [](Table& table) { appendEntry(table, "20250101", "new"); }},
                      RefusedChange{"Delete", true, [](Table& table) { table.deleteRecord(); }}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Swaps the memo references of two records in the table file.
void swapMemos(const std::filesystem::path& file, std::uint32_t first, std::uint32_t second)
{
    // Works on raw bytes using this table's fixed header and record lengths and exchanges the 10
    // bytes that start 9 bytes into each record; for records 2 and 3 the offsets are 19 * 1 + 97 +
    // 9 = 125 and 19 * 2 + 97 + 9 = 144.
    std::string dbf = readBytes(file);
    const std::size_t headerLength = 97, recordLength = 19, memoAt = 9;
    auto referenceOf = [&](std::uint32_t recno) { return (recno - 1) * recordLength + headerLength + memoAt; };
    const std::string kept = dbf.substr(referenceOf(first), 10);
    dbf.replace(referenceOf(first), 10, dbf.substr(referenceOf(second), 10));
    dbf.replace(referenceOf(second), 10, kept);
    writeBytes(file, dbf);
}

TEST_F(TableEncryption, AMemoMovedToAnotherDateIsRefused)
{
    encrypt();
    // Records 2 and 3 are the first two live entries in date order, so each one now points at the
    // other's sealed memo.
    swapMemos(file, 2, 3);

    auto table = open(kPassword);
    for (const std::string date : {"19991231", "20010305"}) {
        ASSERT_TRUE(table->seek(date));
        // Each refused read names the record's own date in its message, while the untouched record
        // 4 still reads.
        EXPECT_THAT(messageOf([&] { table->memoText("ENTRY"); }), HasSubstr(date));
    }
    ASSERT_TRUE(table->seek("20240229"));
    EXPECT_EQ(table->memoText("ENTRY"), entries.at("20240229"));

    // decryptAll stops at the first swapped record, record 2, and reports it.
    EXPECT_THAT(messageOf([&] { table->decryptAll(); }), HasSubstr("cannot decrypt the table: record 2"));
    EXPECT_TRUE(table->isEncrypted()) << "a failed decryption leaves the table encrypted";
}

// The copy is written in large pieces: a memo that fails to open after more
// than a piece of plain text must still leave no plain text on disk.
TEST_F(TableEncryption, ADecryptionThatFailsWritesNoPlainText)
{
    encrypt();
    {
        auto table = open(kPassword);
        ASSERT_TRUE(table->seek("19991231"));
        table->edit();
        // Record 2 gets more than 1,200,000 characters and is decrypted before the swapped records
        // 5 and 6, so more than one piece of plain text is pending when record 5 fails.
        table->setMemoText("ENTRY", "{\\rtf1 " + std::string(1200000, 'p') + " peonies}");
        table->post();
        appendEntry(*table, "20250101", "{\\rtf1 first}");
        appendEntry(*table, "20250102", "{\\rtf1 second}");
    }
    swapMemos(file, 5, 6);
    const auto before = folderImage(folder.path());

    auto table = open(kPassword);
    std::string plainCopies;
    // Every progress report scans all files in the folder for the plain word, which catches plain
    // text that exists only while the conversion is running.
    table->setProgressReceiver([&](int) {
        for (const auto& [name, bytes] : folderImage(folder.path())) {
            if (bytes.find("peonies") != std::string::npos)
                plainCopies += name + " ";
        }
    });
    EXPECT_THAT(messageOf([&] { table->decryptAll(); }), HasSubstr("cannot decrypt the table: record 5"));
    EXPECT_EQ(plainCopies, "");
    EXPECT_EQ(folderImage(folder.path()), before);
}

TEST_F(TableEncryption, ChangingTheDateOfARecordKeepsItsEntryReadable)
{
    encrypt();
    {
        auto table = open(kPassword);
        ASSERT_TRUE(table->seek("20010305"));
        table->edit();
        table->setFieldText("DATE", "20010306");
        table->post();
    }
    // Changing only the date leaves the old text sealed on disk, and the entry opens under its new
    // date.
    expectNoPlainWords(memoFile(), {"tulips"});
    auto table = open(kPassword);
    ASSERT_TRUE(table->seek("20010306"));
    EXPECT_EQ(table->memoText("ENTRY"), entries.at("20010305"));
}

TEST_F(TableEncryption, PackKeepsTheKeyAndCopiesSealedMemosAsTheyAre)
{
    encrypt();
    // The key settings are saved before packing, so the packed memo file can be compared byte for
    // byte over that range.
    const std::string settings = memoFile().substr(kSettingsStart, kSettingsEnd - kSettingsStart);
    {
        auto table = open(kPassword);
        ASSERT_TRUE(table->seek("19991231"));
        table->deleteRecord();
        table->pack();
        // Packing drops both the record deleted in setup and the one deleted here, which leaves
        // two of the four.
        EXPECT_EQ(table->recordCount(), 2u);
    }
    const std::string memo = memoFile();
    EXPECT_EQ(memo.substr(kSettingsStart, kSettingsEnd - kSettingsStart), settings);
    expectNoPlainWords(memo, words);

    auto table = open(kPassword);
    EXPECT_TRUE(table->isEncrypted());
    auto expected = entries;
    expected.erase("19991231");
    EXPECT_EQ(readAll(*table), expected);
}

// A table whose key settings cannot be used is not opened, so nothing is
// written under settings that no password could match.
TEST_F(TableEncryption, DamagedKeySettingsAreNamedAtOpen)
{
    encrypt();
    const std::string intact = memoFile();
    const struct {
        std::size_t at;
        char value;
        const char* message;
    } damages[] = {{12, 9, "unknown format version 9"}, {13, '\x7f', "key settings are damaged"}};
    // Offset 12 set to 9 must give the unknown-version message and offset 13 set to 0x7f the
    // damaged-settings message; each case starts from the intact copy, so only one byte differs.
    for (const auto& damage : damages) {
        std::string memo = intact;
        memo[damage.at] = damage.value;
        writeBytes(folder / "DAYVELL.FPT", memo);
        // The error comes from the constructor alone, before any password is set or any read is
        // made.
        EXPECT_THAT(messageOf([&] { Table table(file); }), HasSubstr(damage.message));
    }
}

TEST(TableEncryptionWithoutMemo, IsRefused)
{
    TemporaryFolder folder;
    // A table with a single character field has no memo to encrypt, so encryptAll fails and the
    // table stays plain.
    Table::create(folder / "PLAIN.DBF", {{"NAME", 'C', 10, 0}});
    Table table(folder / "PLAIN.DBF", kQuickKeys);
    table.setPassword(kPassword);
    EXPECT_THAT(messageOf([&] { table.encryptAll(); }), HasSubstr("no memo field"));
    EXPECT_FALSE(table.isEncrypted());
}

}  // namespace
