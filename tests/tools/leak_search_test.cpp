// Every file the program and the tool write beside an encrypted diary, in its
// backups and in temporary places, searched for the password and for entry
// text that must only exist sealed.

#include "privacy/PasswordCipher.h"
#include "privacy/PasswordPreferences.h"
#include "tools/ToolTestSupport.h"

#include <gmock/gmock.h>

#include <QDir>

#include <sys/stat.h>

using namespace dayvell::tools::testing;

namespace {

const std::string kPassword = "Lantern 7";
const std::string kSentence = "I buried the letters under the old pear tree";

class LeakSearchTest : public ToolTest {
protected:
    // Saves TMPDIR and points it at a folder inside the test's own folder, so temporary files
    // created under TMPDIR land where the search below looks.
    void SetUp() override
    {
        savedTemporary_ = qgetenv("TMPDIR");
        std::filesystem::create_directories(temporary());
        qputenv("TMPDIR", QByteArray::fromStdString(temporary().string()));
    }
    void TearDown() override
    {
        // An empty saved value is taken as unset, so the variable is removed rather than set to an
        // empty string.
        if (savedTemporary_.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", savedTemporary_);
    }

    std::filesystem::path temporary() const { return folder.path() / "tmp"; }

    // Every regular file under `top`, by path.
    static std::vector<std::filesystem::path> filesUnder(const std::filesystem::path& top)
    {
        std::vector<std::filesystem::path> files;
        // A folder that was never created gives an empty list instead of an iterator error.
        if (!std::filesystem::exists(top))
            return files;
        for (const auto& item : std::filesystem::recursive_directory_iterator(top))
            if (item.is_regular_file())
                files.push_back(item.path());
        return files;
    }

private:
    QByteArray savedTemporary_;
};

TEST_F(LeakSearchTest, NoFileHoldsThePasswordOrSealedTextInPlainForm)
{
    writeDiary({{QDate(2001, 3, 5), kSentence}, {QDate(2001, 3, 6), "a second day"}}, kPassword);
    const dayvell::engine::MemoCipher::KeyDerivationCost cost = quickTables().keyCost;
    // The password preferences are saved with the same key cost as the quick tables, so their file
    // also lands beside the diary and is searched.
    dayvell::PasswordPreferences(QString::fromStdString(diary().string()))
        .SavePreferences(kPassword, {cost.opsLimit, cost.memLimit});
    password = kPassword;

    const auto backups = folder.path() / "backup disk";
    const auto exports = folder.path() / "exports";
    // The two backup forms, an export in each of four formats, a single-file export and a repair
    // all run against the encrypted diary, and each must succeed.
    std::vector<std::vector<std::string>> commands = {{"backup"}, {"backup", "--to", backups.string()}};
    for (const char* format : {"txt", "md", "rtf", "pdf"})
        commands.push_back({"export", "--to", (exports / format).string(), "--format", format});
    commands.push_back({"export", "--to", (exports / "one" / "all.rtf").string(), "--format", "rtf", "--one-file"});
    commands.push_back({"repair"});
    for (const auto& command : commands) {
        const ToolRun result = run(command);
        ASSERT_EQ(result.status, 0) << command[0] << ": " << result.err << result.out;
    }

    // The password is also looked for in the form EncryptString gives it, so a stored scrambled
    // copy counts as a leak as well.
    const std::string scrambled = dayvell::EncryptString(QByteArray::fromStdString(kPassword)).toStdString();
    std::size_t searched = 0;
    // Exports are left out of this search because they hold entry text on purpose; below they are
    // checked only for the password and their permissions.
    for (const auto& place : {diary(), backups, temporary()}) {
        for (const auto& file : filesUnder(place)) {
            SCOPED_TRACE(file.string());
            const std::string bytes = readBytes(file);
            EXPECT_EQ(bytes.find(kPassword), std::string::npos);
            EXPECT_EQ(bytes.find(scrambled), std::string::npos);
            EXPECT_EQ(bytes.find(kSentence), std::string::npos);
            ++searched;
        }
    }
    // The diary's own files, the exit-style backup, the copy elsewhere and the repair copy.
    EXPECT_GE(searched, 12u);

    std::size_t exported = 0;
    for (const auto& file : filesUnder(exports)) {
        SCOPED_TRACE(file.string());
        EXPECT_EQ(readBytes(file).find(kPassword), std::string::npos);
        struct stat status {};
        ASSERT_EQ(::stat(file.c_str(), &status), 0);
        // Masking with 0077 keeps the group and other permission bits, and any one of them set
        // fails.
        EXPECT_EQ(status.st_mode & 0077, 0u) << "exports hold entry text: their owner's only";
        ++exported;
    }
    // A lower bound, so further files an export may write do not fail the test.
    EXPECT_GE(exported, 9u);
}

}  // namespace
