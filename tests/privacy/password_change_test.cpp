/*
 * Tests the change logic without the dialog. PasswordChange works on a real DV.INI in a temporary
 * folder and on the fake table. start sets what DV.INI holds and what the entries are sealed
 * under, and each case then checks hasPassword, isCurrentPassword, the table steps recorded by
 * change, and what both sides hold afterwards. The remaining cases cover a failed rewrite, an
 * unwritable DV.INI and how progress is passed on.
 */
#include "privacy/PasswordChange.h"

#include "support/FakeTableEncryption.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <optional>
#include <string>

using dayvell::PasswordChange;
using dayvell::PasswordChangeError;
using dayvell::PasswordPreferences;
using dayvell::testing::FakeTableEncryption;
using ::testing::HasSubstr;

namespace {

// change is declared after preferences and table because it is built from both.
class PasswordChangeTest : public ::testing::Test {
protected:
    // What DV.INI holds and what the entries are sealed under before the change.
    void start(std::optional<std::string> stored, std::string sealedUnder)
    {
        // Removing the file first means nullopt leaves no DV.INI at all.
        QFile::remove(preferences.filePath());
        if (stored)
            preferences.SavePreferences(*stored, table.keyCost());
        table.sealedUnder = std::move(sealedUnder);
        table.steps.clear();
    }
    bool storedIs(const std::string& password) const
    {
        const auto stored = preferences.LoadPreferences();
        return password.empty() ? stored.isEmpty() : stored.matches(password);
    }

    QTemporaryDir folder;
    PasswordPreferences preferences{folder.path()};
    FakeTableEncryption table;
    PasswordChange change{preferences, table};
    QList<int> reported;
    // Collects each percent reported, in order.
    const dayvell::TableEncryption::Progress progress = [this](int percent) { reported << percent; };
};

// Encrypted entries answer for themselves, whatever DV.INI holds (lost,
// stale); plain entries under a stored password are a change cut short, and
// DV.INI's verifier answers.
TEST_F(PasswordChangeTest, TheCurrentPasswordIsAskedOfTheTableFirst)
{
    struct Case {
        const char* name;
        std::optional<std::string> stored;
        std::string sealedUnder;
        bool hasPassword;
        std::string right;
        std::string wrong;
    };
    // With "DV.INI lost" the sealed table still requires Old1, so the empty password is refused.
    // With "stale" the other password in DV.INI is refused. With "cut short" the table is plain,
    // so DV.INI's Old1 decides and Old2 fails.
    const Case cases[] = {
        {"no password", std::nullopt, "", false, "", ""},
        {"encrypted, DV.INI agrees", "Old1", "Old1", true, "Old1", "old1"},
        {"encrypted, DV.INI lost", std::nullopt, "Old1", true, "Old1", ""},
        {"encrypted, DV.INI stale", "Other", "Old1", true, "Old1", "Other"},
        {"change cut short", "Old1", "", true, "Old1", "Old2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.stored, c.sealedUnder);
        EXPECT_EQ(change.hasPassword(), c.hasPassword);
        // For "no password", the empty string counts as the current password.
        EXPECT_TRUE(change.isCurrentPassword(c.right));
        if (c.hasPassword)
            EXPECT_FALSE(change.isCurrentPassword(c.wrong));
    }
}

TEST_F(PasswordChangeTest, DvIniAndTheTableChangeTogether)
{
    struct Case {
        const char* name;
        std::optional<std::string> stored;
        std::string sealedUnder;
        std::string oldPassword;
        std::string newPassword;
        QStringList steps;
    };
    // "change cut short is finished" has equal old and new passwords, yet it still encrypts the
    // plain table, unlike "same password", which does nothing.
    const Case cases[] = {
        {"first password", std::nullopt, "", "", "P4ss", {"refresh", "password P4ss", "refresh", "encrypt", "refresh"}},
        {"change", "Old1", "Old1", "Old1", "P4ss", {"password Old1", "refresh", "reencrypt P4ss", "refresh"}},
        {"clear", "Old1", "Old1", "Old1", "", {"password Old1", "refresh", "decrypt", "refresh", "refresh"}},
        {"same password", "Old1", "Old1", "Old1", "Old1", {}},
        {"none to none", std::nullopt, "", "", "", {}},
        {"change cut short is finished",
         "Old1",
         "",
         "Old1",
         "Old1",
         {"refresh", "password Old1", "refresh", "encrypt", "refresh"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.stored, c.sealedUnder);
        change.change(c.oldPassword, c.newPassword, progress);
        EXPECT_EQ(table.steps, c.steps);
        EXPECT_EQ(table.sealedUnder, c.newPassword);
        EXPECT_TRUE(storedIs(c.newPassword));
    }
}

TEST_F(PasswordChangeTest, AFailedRewritePutsTheOldPasswordBack)
{
    for (const char* failing : {"reencrypt P4ss", "decrypt"}) {
        SCOPED_TRACE(failing);
        start("Old1", "Old1");
        table.failOn = failing;
        // The decrypt failure goes with clearing, so the new password is empty; the reencrypt
        // failure goes with P4ss.
        const std::string newPassword = QString(failing).startsWith("decrypt") ? "" : "P4ss";
        try {
            change.change("Old1", newPassword, progress);
            ADD_FAILURE() << "no error";
        } catch (const PasswordChangeError& error) {
            EXPECT_THAT(error.what(), HasSubstr("disk full while writing DAYVELL.FPT"));
            EXPECT_THAT(error.what(), HasSubstr("The password was not changed."));
        }
        EXPECT_TRUE(storedIs("Old1"));
        EXPECT_EQ(table.sealedUnder, "Old1");
        // After the failure, the table is given Old1 again and refreshed.
        EXPECT_EQ(table.steps.mid(table.steps.size() - 2), (QStringList{"password Old1", "refresh"}));
    }
}

TEST_F(PasswordChangeTest, AnUnwritableDvIniChangesNothing)
{
    // The folder is never created, so DV.INI cannot be written.
    const PasswordPreferences nowhere(folder.filePath("missing-folder"));
    PasswordChange blocked(nowhere, table);
    table.sealedUnder = "Old1";
    // The error is thrown before any table step runs.
    EXPECT_THROW(blocked.change("Old1", "P4ss", progress), PasswordChangeError);
    EXPECT_TRUE(table.steps.isEmpty());
    EXPECT_EQ(table.sealedUnder, "Old1");
}

TEST_F(PasswordChangeTest, ProgressIsPassedOn)
{
    start(std::nullopt, "");
    change.change("", "P4ss", progress);
    // The table's reports of 0, 40 and 100 reach the caller unchanged and in order.
    EXPECT_EQ(reported, (QList<int>{0, 40, 100}));
}

}  // namespace
