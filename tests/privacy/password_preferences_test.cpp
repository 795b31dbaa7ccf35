/*
 * Tests that PasswordPreferences keeps a salted Argon2id verifier in DV.INI under [Security]
 * instead of the password, still reads the scrambled values older files hold, and rewrites only
 * the Password line while keeping every other byte. Each test gets a fresh temporary folder and a
 * PasswordPreferences bound to it. writeIni and readIni go straight to the file, so tests can
 * plant old or odd contents and inspect exactly what was saved. The failure tests check that write
 * and read errors raise std::runtime_error naming the file, and that a failed rename leaves the
 * old file whole.
 */
#include "platform/FaultInjectingFileSystem.h"
#include "privacy/PasswordPreferences.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>
#include <string>
#include <sys/stat.h>

using dayvell::PasswordHashCost;
using dayvell::PasswordPreferences;
using dayvell::StoredPassword;
using dayvell::engine::testing::Call;
using dayvell::engine::testing::CallKind;
using dayvell::engine::testing::FaultInjectingFileSystem;
using ::testing::HasSubstr;

namespace {

// The cheapest cost the library takes, for speed.
constexpr PasswordHashCost kCost{1, 8192};

class PasswordPreferencesTest : public ::testing::Test {
protected:
    QString iniPath() const { return folder.filePath("DV.INI"); }

    // ASSERT_TRUE inside a void helper returns only from this helper, so a failed open skips the
    // write while the calling test goes on.
    void writeIni(const QByteArray& bytes) const
    {
        QFile file(iniPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value;
    // on a failed open the test goes on with whatever readAll gives.
    QByteArray readIni() const
    {
        QFile file(iniPath());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    // Every save uses the cheapest cost so that hashing stays fast across the many saves in these
    // tests.
    void save(std::string_view password) const { preferences.SavePreferences(password, kCost); }

    QTemporaryDir folder;
    // Declared after folder because members are built in declaration order, and this one needs the
    // folder's path.
    PasswordPreferences preferences{folder.path()};
};

// The file must hold nothing that gives the password back: a one-way
// verifier at the cost asked for, which accepts the password and nothing else.
TEST_F(PasswordPreferencesTest, TheFileHoldsAVerifierNotThePassword)
{
    save("abc");
    const QByteArray content = readIni();
    // Only the prefix is compared: it fixes the section, the key and the encoding header, while
    // the salt and hash after it change with every save.
    EXPECT_TRUE(content.startsWith("[Security]\nPassword=$argon2id$v=19$m=8,t=1,p=1$")) << content.toStdString();
    EXPECT_FALSE(content.contains("abc"));
    EXPECT_FALSE(content.contains("\xC2\xC9\xC4"));  // the old scrambled form
    const StoredPassword stored = preferences.LoadPreferences();
    EXPECT_FALSE(stored.isEmpty());
    EXPECT_FALSE(stored.isScrambled());
    // The empty string, shorter, longer, case-changed and trailing-space variants must all be
    // refused.
    for (const char* wrong : {"", "ab", "abcd", "ABC", "abc "})
        EXPECT_FALSE(stored.matches(wrong)) << wrong;
    EXPECT_TRUE(stored.matches("abc"));
    // Salted: the same password never gives the same file twice.
    save("abc");
    EXPECT_NE(readIni(), content);
}

TEST_F(PasswordPreferencesTest, ThePasswordFileIsReadableByItsOwnerOnly)
{
    // With umask 022 a plain new file would be group- and other-readable, so an owner-only mode
    // after saving shows that the mode is set explicitly; the old mask is restored at the end.
    const mode_t saved = ::umask(022);
    save("abc");
    EXPECT_EQ(QFile::permissions(iniPath()), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    // The mode is widened by hand and then loaded, to check that LoadPreferences narrows it back
    // to owner-only.
    QFile::setPermissions(iniPath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    EXPECT_TRUE(preferences.LoadPreferences().matches("abc"));
    EXPECT_EQ(QFile::permissions(iniPath()), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    ::umask(saved);
}

TEST_F(PasswordPreferencesTest, PathIsTheProgramFolderAndDvIni)
{
    // A trailing slash on the folder must not produce a doubled separator.
    EXPECT_EQ(PasswordPreferences(folder.path() + "/").filePath(), iniPath());
}

TEST_F(PasswordPreferencesTest, EmptyPasswordIsWrittenAsAnEmptyValue)
{
    save("abc");
    // Saving an empty password after a real one replaces the verifier, leaving only the section
    // header and an empty key.
    save("");
    EXPECT_EQ(readIni(), "[Security]\nPassword=\n");
    EXPECT_TRUE(preferences.LoadPreferences().isEmpty());
}

TEST_F(PasswordPreferencesTest, MissingFileSectionOrKeyMeansNoPassword)
{
    EXPECT_TRUE(preferences.LoadPreferences().isEmpty());
    // Each content lacks a usable password: an empty file, the key under another section, the
    // section without the key, and the key with an empty value.
    for (const QByteArray& content : {QByteArray(""), QByteArray("[Other]\nPassword=\xC2\xC9\xC4\n"),
                                      QByteArray("[Security]\nHint=x\n"), QByteArray("[Security]\nPassword=\n")}) {
        writeIni(content);
        EXPECT_TRUE(preferences.LoadPreferences().isEmpty()) << content.toStdString();
    }
}

// What older versions wrote: the password scrambled. It still opens, and is
// known to be replaced.
TEST_F(PasswordPreferencesTest, ReadsTheScrambledFormOfOlderFiles)
{
    struct Case {
        QByteArray content;
        const char* password;
    };
    // Old files are matched loosely: CRLF endings, section and key names in any case, spaces
    // around names, the equals sign and the value, no final newline, and a repeated key where the
    // first value counts.
    const Case cases[] = {
        {"[Security]\r\nPassword=\xC2\xC9\xC4\r\n", "abc"},
        {"[security]\nPASSWORD = \xC2\xC9\xC4  \n", "abc"},
        {"  [ Security ]  \nPassword=\xC2\xC9\xC4", "abc"},
        {"[Security]\nPassword=\xC2\xC9\xC4\nPassword=\xA4\n", "abc"},
        {"[Security]\nPassword=\xAB\xD8\xC0\x9D\x7C\xCD\xBE\xCF\n", "Old1 abc"},
    };
    for (const Case& c : cases) {
        writeIni(c.content);
        const StoredPassword stored = preferences.LoadPreferences();
        EXPECT_TRUE(stored.isScrambled()) << c.content.toStdString();
        EXPECT_TRUE(stored.matches(c.password)) << c.content.toStdString();
        EXPECT_FALSE(stored.matches("abd")) << c.content.toStdString();
    }
}

TEST_F(PasswordPreferencesTest, EveryOtherByteOfTheFileIsKept)
{
    struct Case {
        QByteArray before;
        QByteArray prefix;
        QByteArray suffix;
    };
    // Three layouts are covered. Where the key exists among other sections, it is replaced in
    // place and CRLF is kept. Where the section lacks the key, the key is added after the
    // section's last line. Where there is no section, a blank line and a new section are appended.
    const Case cases[] = {
        {"[Window]\r\nLeft=10\r\n\r\n[Security]\r\nPassword=\xA4\r\nHint=blue\r\n\r\n[Last]\r\nx=y\r\n",
         "[Window]\r\nLeft=10\r\n\r\n[Security]\r\nPassword=$argon2id$", "\r\nHint=blue\r\n\r\n[Last]\r\nx=y\r\n"},
        {"; comment\n[Security]\nHint=blue\n\n[Last]\nx=y", "; comment\n[Security]\nHint=blue\nPassword=$argon2id$",
         "\n\n[Last]\nx=y"},
        {"[Window]\nLeft=10", "[Window]\nLeft=10\n\n[Security]\nPassword=$argon2id$", "\n"},
    };
    for (const Case& c : cases) {
        writeIni(c.before);
        save("abc");
        const QByteArray after = readIni();
        EXPECT_TRUE(after.startsWith(c.prefix)) << after.toStdString();
        EXPECT_TRUE(after.endsWith(c.suffix)) << after.toStdString();
        EXPECT_TRUE(preferences.LoadPreferences().matches("abc"));
    }
}

// Turns the runtime_error thrown by SavePreferences into its message so tests can compare it, and
// gives "no error" when the save succeeds.
std::string saveError(const PasswordPreferences& preferences, std::string_view password)
{
    try {
        preferences.SavePreferences(password, kCost);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "no error";
}

TEST_F(PasswordPreferencesTest, UnwritableFileRaisesAnErrorNamingIt)
{
    // The folder doesn't exist, so the file cannot be created, and the message carries the full
    // file path.
    const PasswordPreferences nowhere(folder.filePath("missing-folder"));
    EXPECT_EQ(saveError(nowhere, "abc"), "Unable to write to " + nowhere.filePath().toStdString());
}

// The upgrade of an older file is crash-safe: the new file is complete and
// flushed; when its rename over DV.INI fails, the old file is whole.
TEST_F(PasswordPreferencesTest, FailedWriteLeavesTheOldFileWhole)
{
    const QByteArray before = "[Window]\nLeft=10\n[Security]\nPassword=\xC2\xC9\xC4\n";
    writeIni(before);
    FaultInjectingFileSystem failingRename(dayvell::platform::FileSystem::posix());
    // Only rename calls fail, so the new file is written in full before the failure hits.
    failingRename.setFault([](const Call& call) { return call.kind == CallKind::Rename; });
    const PasswordPreferences failing(folder.path(), failingRename);
    EXPECT_EQ(saveError(failing, "xyz"), "Unable to write to " + iniPath().toStdString());
    EXPECT_EQ(readIni(), before);
    // DV.INI is the only file left: nothing written before the failed rename remains beside it.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"DV.INI"});
}

TEST_F(PasswordPreferencesTest, UnreadableFileIsAnErrorNotAnEmptyPassword)
{
    // A folder named DV.INI stands where the file should be, so loading must throw rather than
    // report that there is no password.
    ASSERT_TRUE(QDir(folder.path()).mkdir("DV.INI"));
    EXPECT_THROW((void)preferences.LoadPreferences(), std::runtime_error);
    EXPECT_THAT(saveError(preferences, "abc"), HasSubstr("DV.INI"));
}

// Any character can be kept now: the verifier is made of the UTF-8 bytes.
TEST_F(PasswordPreferencesTest, PasswordsOutsideOneByteAreKept)
{
    // Non-ASCII UTF-8 and the INI-significant characters = and ; must survive a save and a load.
    for (const char* password : {"\xC2\xA7", "\xC4\x80 x", "a=b;c"}) {
        save(password);
        EXPECT_TRUE(preferences.LoadPreferences().matches(password)) << password;
    }
}

}  // namespace
