/*
 * Checks DiaryTableEncryption working on a DiaryStorage over a real diary table in a temporary
 * folder. SetUp leaves three plain entries on disk. Each case then sets, changes or clears the
 * password through changePassword, which repeats the dialog's order of setPassword, refresh and
 * the bulk decrypt, encrypt or reencrypt steps. Results are read back through load. The raw
 * DAYVELL.DBF and DAYVELL.FPT files are checked with readBytes and folderImage to prove what was
 * written and what was left alone. A parameterized fixture makes one entry unreadable in three
 * ways and checks that it is never shown, replaced or deleted.
 */
#include "app/DiaryTableEncryption.h"
#include "store/DiaryStorage.h"
#include "store/engine/TableTestSupport.h"

#include "store/engine/EngineError.h"
#include "store/engine/crypto/MemoCipher.h"
#include "support/TableDay.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>

using dayvell::DiaryStorage;
using dayvell::DiaryTableEncryption;
using dayvell::engine::EngineError;
using dayvell::engine::MemoCipher;
using dayvell::engine::TableOptions;
using dayvell::engine::testing::folderImage;
using dayvell::engine::testing::messageOf;
using dayvell::engine::testing::readBytes;
using dayvell::engine::testing::writeBytes;
using dayvell::testing::TemporaryFolder;
using ::testing::HasSubstr;

namespace {

// kToday and kSpring both fall in March 2001 and kSummer falls in June, so the month query further
// down expects exactly kToday and kSpring for March.
const QDate kToday(2001, 3, 5);
const dayvell::testing::TableDay kDay(kToday);
const QDate kSpring(2001, 3, 20);
const QDate kSummer(2001, 6, 21);

class DiaryTableEncryptionTest : public ::testing::Test {
protected:
    // The storage is local, so it is destroyed when SetUp returns and the three entries are on
    // disk before any case reopens the folder.
    void SetUp() override
    {
        auto storage = openStorage();
        save(*storage, kToday, "{\\rtf1 tulips}");
        save(*storage, kSpring, "{\\rtf1 crocuses}");
        save(*storage, kSummer, "{\\rtf1 roses}");
    }

    // The password is set before OpenDiaryFile. An empty password opens the diary with none. A
    // failed open is only reported through lastError, and the storage is still returned, so the
    // case fails later at its own checks.
    std::unique_ptr<DiaryStorage> openStorage(const QString& password = {})
    {
        // Every open uses the same options: kDay's options built on TableOptions{true,
        // MemoCipher::kQuickTestCost}.
        auto storage = std::make_unique<DiaryStorage>(QString::fromStdString(folder.path().string()),
                                                      kDay.options(TableOptions{true, MemoCipher::kQuickTestCost}));
        storage->setPassword(password);
        EXPECT_TRUE(storage->OpenDiaryFile()) << storage->lastError().toStdString();
        return storage;
    }

    // The date must be set and its record found before saving, or the text lands on whatever
    // record is current. An empty text is saved with the second flag set, the same way the paging
    // test saves pages.
    static void save(DiaryStorage& storage, const QDate& date, const QByteArray& rtf)
    {
        storage.SetDiaryDate(date);
        storage.FindDateRecord();
        storage.SaveRichText(rtf, rtf.isEmpty());
    }

    // Uses the same set-date, find, act order as save, so a load always reads the record of the
    // given date.
    static QByteArray load(DiaryStorage& storage, const QDate& date)
    {
        storage.SetDiaryDate(date);
        storage.FindDateRecord();
        return storage.LoadRichText();
    }

    // The change-password dialog's engine steps for a password change from
    // `oldPassword` to `newPassword`; either may be empty.
    static std::vector<int> changePassword(DiaryStorage& storage, const QString& oldPassword,
                                           const QString& newPassword)
    {
        // The wrapper works on the caller's storage. A refresh follows every setPassword and every
        // bulk step, so each next step starts from the table as it now stands.
        DiaryTableEncryption table(storage);
        std::vector<int> progress;
        const auto receiver = [&](int percent) { progress.push_back(percent); };
        // Both passwords are given: one reencryptAll pass under the old password moves every entry
        // to the new one, with no plain state in between.
        if (!oldPassword.isEmpty() && !newPassword.isEmpty()) {
            table.setPassword(oldPassword.toStdString());
            table.refresh();
            table.reencryptAll(newPassword.toStdString(), receiver);
            table.refresh();
            return progress;
        }
        // Clearing the password, or the first half of a change: decrypt under the old password.
        if (!oldPassword.isEmpty()) {
            table.setPassword(oldPassword.toStdString());
            table.refresh();
            table.decryptAll(receiver);
        }
        table.refresh();
        // Setting a password on a plain diary: the new password is set first, because encryptAll
        // seals with the password the table holds.
        if (!newPassword.isEmpty()) {
            table.setPassword(newPassword.toStdString());
            table.refresh();
            table.encryptAll(receiver);
        }
        table.refresh();
        // Progress from every step lands in one list, so a plain-to-encrypted change yields one
        // run that should start at 0 and end at 100.
        return progress;
    }

    void expectEntries(DiaryStorage& storage)
    {
        EXPECT_EQ(load(storage, kToday), "{\\rtf1 tulips}");
        EXPECT_EQ(load(storage, kSpring), "{\\rtf1 crocuses}");
        EXPECT_EQ(load(storage, kSummer), "{\\rtf1 roses}");
    }

    // Each case gets its own empty folder, so the table files never carry over between cases.
    TemporaryFolder folder;
};

}  // namespace

// Each scoped block destroys its storage before the next one opens the folder, so every check
// after a block reads what reached the disk.
TEST_F(DiaryTableEncryptionTest, SettingChangingAndClearingThePasswordKeepsEveryEntry)
{
    {
        auto storage = openStorage();
        const auto progress = changePassword(*storage, {}, "ROSE 1");
        EXPECT_EQ(progress.front(), 0);
        EXPECT_EQ(progress.back(), 100);
        EXPECT_TRUE(storage->isEncrypted());
        expectEntries(*storage);
        save(*storage, kToday, "{\\rtf1 tulips and daffodils}");
    }
    // A search of the raw memo file for a word saved after encryption finds nothing, so the new
    // text was stored sealed.
    EXPECT_EQ(readBytes(folder / "DAYVELL.FPT").find("daffodils"), std::string::npos);
    {
        auto storage = openStorage("ROSE 1");
        EXPECT_EQ(load(*storage, kToday), "{\\rtf1 tulips and daffodils}");
        save(*storage, kToday, "{\\rtf1 tulips}");
        // The entry goes back to its SetUp text first, so expectEntries holds after the change.
        changePassword(*storage, "ROSE 1", "lily 2");
        EXPECT_TRUE(storage->checkPassword("lily 2"));
        EXPECT_FALSE(storage->checkPassword("ROSE 1"));
        expectEntries(*storage);
    }
    {
        auto storage = openStorage("lily 2");
        changePassword(*storage, "lily 2", {});
        // Clearing the password must leave no entry sealed and every text readable.
        EXPECT_FALSE(storage->isEncrypted());
        expectEntries(*storage);
        // The engine still holds the old password; new saves are plain all the same.
        save(*storage, kSummer, "{\\rtf1 sunflowers}");
    }
    // After clearing, the raw memo file holds the new word as plain text, even though the engine
    // kept the old password.
    EXPECT_NE(readBytes(folder / "DAYVELL.FPT").find("sunflowers"), std::string::npos);
    auto storage = openStorage();
    EXPECT_EQ(load(*storage, kSummer), "{\\rtf1 sunflowers}");
}

// The password is checked against the table itself, case-sensitively. Without a password set,
// loading fails with a message and nothing on disk changes. Setting the password afterwards, on
// the same storage, makes every entry readable.
TEST_F(DiaryTableEncryptionTest, AnEncryptedDiaryIsReachableWithoutItsPasswordFile)
{
    changePassword(*openStorage(), {}, "ROSE 1");
    const auto before = folderImage(folder.path());

    auto storage = openStorage();
    EXPECT_TRUE(storage->isEncrypted());
    EXPECT_FALSE(storage->checkPassword("rose 1"));
    EXPECT_TRUE(storage->checkPassword("ROSE 1"));
    // messageOf runs the lambda and returns the error text it raised.
    EXPECT_THAT(messageOf([&] { load(*storage, kToday); }), HasSubstr("no password is set"));
    EXPECT_EQ(folderImage(folder.path()), before) << "checking and failing to load change nothing";

    storage->setPassword("ROSE 1");
    expectEntries(*storage);
}

namespace {

// Ways an entry comes to be unreadable with the password the storage holds.
struct UnreadableEntry {
    // Used both by PrintTo and as the suffix of the generated test name.
    const char* name;
    // The password the storage is opened with for this case. It is empty for the no-password case.
    QString password;
    bool swapMemos;  // the memos of kToday and kSpring swapped on disk
};

// gtest calls this to print the parameter in failure output, so a failing case shows its name
// rather than raw bytes.
void PrintTo(const UnreadableEntry& entry, std::ostream* out)
{
    *out << entry.name;
}

class DiaryTableEncryptionUnreadableEntryTest : public DiaryTableEncryptionTest,
                                                public ::testing::WithParamInterface<UnreadableEntry> {
protected:
    // Every case starts from the three entries encrypted under "ROSE 1". Only the swap case then
    // edits the table file.
    void SetUp() override
    {
        DiaryTableEncryptionTest::SetUp();
        changePassword(*openStorage(), {}, "ROSE 1");
        if (GetParam().swapMemos)
            swapFirstTwoMemos();
    }

    // Exchanges two 10-byte spans of DAYVELL.DBF, 19 bytes apart, at fixed offsets. Because it is
    // an exchange, a second call restores the file byte for byte, and the swap case relies on
    // that.
    void swapFirstTwoMemos()
    {
        const auto file = folder / "DAYVELL.DBF";
        std::string dbf = readBytes(file);
        const std::size_t first = 97 + 9, second = 97 + 19 + 9;
        const std::string reference = dbf.substr(first, 10);
        dbf.replace(first, 10, dbf.substr(second, 10));
        dbf.replace(second, 10, reference);
        writeBytes(file, dbf);
    }
};

}  // namespace

// The entry is never shown as garbage and never replaced or deleted; the
// user can still move to other dates.
TEST_P(DiaryTableEncryptionUnreadableEntryTest, IsNeitherShownNorOverwrittenNorDeleted)
{
    // The storage opens with the case's password, and the folder image is taken only after
    // opening.
    auto storage = openStorage(GetParam().password);
    const auto before = folderImage(folder.path());

    EXPECT_THAT(messageOf([&] { load(*storage, kToday); }), HasSubstr("The entry of 03/05/2001 cannot be shown"));
    // A typed text and an empty text are both refused for the unreadable entry, and after each
    // refusal the record is still found.
    for (const QByteArray& rtf : {QByteArray("{\\rtf1 typed over}"), QByteArray()}) {
        EXPECT_THAT(messageOf([&] { save(*storage, kToday, rtf); }),
                    HasSubstr("The entry of 03/05/2001 was not saved, so that the stored entry is kept"));
        EXPECT_TRUE(storage->EntryFound());
    }
    // Neither the failed load nor the refused saves changed any file in the folder.
    EXPECT_EQ(folderImage(folder.path()), before);

    storage->SetDiaryDate(kSummer);
    storage->FindDateRecord();
    // With the swap, only the two swapped entries are unreadable. kSummer still loads and saves.
    // Swapping back and reopening with the right password gives the original kToday and kSpring
    // texts, proving the refused saves overwrote nothing.
    if (GetParam().swapMemos) {
        EXPECT_EQ(storage->LoadRichText(), "{\\rtf1 roses}");
        save(*storage, kSummer, "{\\rtf1 roses, later}");
        storage.reset();
        swapFirstTwoMemos();
        storage = openStorage("ROSE 1");
        EXPECT_EQ(load(*storage, kToday), "{\\rtf1 tulips}");
        EXPECT_EQ(load(*storage, kSpring), "{\\rtf1 crocuses}");
    } else {
        // With a wrong password or none, even an untouched date or a brand-new date cannot be
        // saved. Each save throws EngineError and the folder stays unchanged.
        EXPECT_THROW(save(*storage, kSummer, "{\\rtf1 roses, later}"), EngineError);
        EXPECT_THROW(save(*storage, QDate(2002, 1, 1), "{\\rtf1 new}"), EngineError);
        EXPECT_EQ(folderImage(folder.path()), before);
    }
}

// The lambda turns each parameter's name into the test-name suffix, so gtest reports cases by
// name.
INSTANTIATE_TEST_SUITE_P(Cases, DiaryTableEncryptionUnreadableEntryTest,
                         ::testing::Values(UnreadableEntry{"SwappedWithAnotherDate", "ROSE 1", true},
                                           UnreadableEntry{"WrongPassword", "rose 1", false},
                                           UnreadableEntry{"NoPassword", "", false}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// The month's entry dates come back without any password, and asking for them writes nothing to
// the folder.
TEST_F(DiaryTableEncryptionTest, TheDatesOfAMonthAreKnownWithoutThePassword)
{
    changePassword(*openStorage(), {}, "ROSE 1");
    const auto before = folderImage(folder.path());
    auto storage = openStorage();
    EXPECT_EQ(storage->EntryDatesOfMonth(2001, 3), QList<QDate>({kToday, kSpring}));
    EXPECT_EQ(folderImage(folder.path()), before);
}

// Every move to another date saves the page. An entry stored as it stands is
// not written again, so paging back and forth costs no space; a sealed entry
// is compared by its text, since a fresh nonce makes its bytes differ on
// every write. A real change still writes.
TEST_F(DiaryTableEncryptionTest, PagingOverUnchangedEntriesWritesNothingWhileAChangeStillWrites)
{
    // The same walk runs once on the plain diary and once after encrypting it with "lilac". Each
    // pass opens the storage with that password, which is empty for the plain pass.
    for (const QString& password : {QString(), QStringLiteral("lilac")}) {
        SCOPED_TRACE(password.isEmpty() ? "plain" : "encrypted");
        auto storage = openStorage(password);
        if (!password.isEmpty())
            changePassword(*storage, {}, password);
        // The snapshots are taken after any encryption, so only the paging itself is being
        // measured.
        const std::string tableBefore = readBytes(folder / "DAYVELL.DBF");
        const std::string memoBefore = readBytes(folder / "DAYVELL.FPT");

        // Two passes run over every date from three days before kToday to three days after
        // kSummer. Each page is saved exactly as it was loaded, so dates with no entry save an
        // empty page.
        for (int pass = 0; pass < 2; ++pass) {
            for (QDate date = kToday.addDays(-3); date <= kSummer.addDays(3); date = date.addDays(1)) {
                storage->SetDiaryDate(date);
                storage->FindDateRecord();
                const QByteArray page = storage->LoadRichText();
                storage->SaveRichText(page, page.isEmpty());
            }
        }
        EXPECT_TRUE(readBytes(folder / "DAYVELL.DBF") == tableBefore) << "the table file changed";
        EXPECT_TRUE(readBytes(folder / "DAYVELL.FPT") == memoBefore) << "the memo file changed";

        // A real change to one entry makes the memo file grow, so a new write does happen.
        save(*storage, kSpring, "{\\rtf1 crocuses and snowdrops}");
        EXPECT_GT(readBytes(folder / "DAYVELL.FPT").size(), memoBefore.size());
        // The storage is closed before reopening, so the check reads what is on disk.
        storage.reset();
        EXPECT_EQ(load(*openStorage(password), kSpring), "{\\rtf1 crocuses and snowdrops}");
        // The entry goes back to its SetUp text, so the next pass starts from the same entries.
        save(*openStorage(password), kSpring, "{\\rtf1 crocuses}");
    }
}

// Once the diary is plain, nothing keeps the password it had: encrypting
// again needs a password set anew.
TEST_F(DiaryTableEncryptionTest, AClearedPasswordIsNotKept)
{
    // One storage is kept across both changes, so whatever password the engine held after clearing
    // would still be there.
    auto storage = openStorage();
    changePassword(*storage, {}, "lilac");
    changePassword(*storage, "lilac", {});
    DiaryTableEncryption table(*storage);
    // A fresh wrapper on the cleared diary has no password. encryptAll, given an empty progress
    // receiver, fails and leaves the diary plain and readable.
    EXPECT_THAT(messageOf([&] { table.encryptAll({}); }), HasSubstr("no password is set"));
    EXPECT_FALSE(storage->isEncrypted());
    EXPECT_EQ(load(*storage, kSpring), "{\\rtf1 crocuses}");
}
