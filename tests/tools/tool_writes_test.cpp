// Every byte the real dayvell-tool writes while it works on an encrypted
// diary, watched write by write under strace: no entry's text reaches a file
// in plain form at any instant, save the export files the user asked for, and
// the password reaches none. The tool writes files only through write(2) and
// its kin (it maps no file into memory, nor copies in the kernel), so the
// trace sees every byte as it leaves the process.

#include "store/DiaryStorage.h"
#include "store/engine/crypto/MemoCipher.h"
#include "support/TemporaryFolder.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

const std::string kPassword = "Lantern 7";
const std::string kSentence = "I buried the letters under the old pear tree";
const std::string kImported = "The key is taped behind the mirror";

std::string readFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::filesystem::path& file, const std::string& bytes)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

int hexDigit(char c)
{
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

// The bytes of every \xHH escape in `text`, in order: strace -xx writes every
// byte of a path or a buffer so.
std::string unescaped(std::string_view text)
{
    std::string bytes;
    for (std::size_t at = text.find("\\x"); at != std::string_view::npos && at + 3 < text.size();
         at = text.find("\\x", at + 4))
        bytes.push_back(char(hexDigit(text[at + 2]) * 16 + hexDigit(text[at + 3])));
    return bytes;
}

// One write the trace saw: the file (or pipe) written and the bytes.
struct SeenWrite {
    std::string target;
    std::string bytes;
};

std::vector<SeenWrite> writesIn(const std::filesystem::path& trace)
{
    std::vector<SeenWrite> writes;
    std::istringstream lines(readFile(trace));
    for (std::string line; std::getline(lines, line);) {
        const std::size_t open = line.find('<');
        const std::size_t close = line.find('>', open);
        if (open == std::string::npos || close == std::string::npos)
            continue;
        writes.push_back({unescaped(std::string_view(line).substr(open, close - open)),
                          unescaped(std::string_view(line).substr(close))});
    }
    return writes;
}

class ToolWritesTest : public ::testing::Test {
protected:
    std::filesystem::path diary() const { return folder_.path() / "diary"; }
    std::filesystem::path exports() const { return folder_.path() / "exports"; }

    void writeEncryptedDiary()
    {
        std::filesystem::create_directories(diary());
        dayvell::engine::TableOptions options;
        options.keyCost = dayvell::engine::MemoCipher::kQuickTestCost;
        dayvell::DiaryStorage storage(QString::fromStdString(diary().string()), options);
        ASSERT_TRUE(storage.OpenDiaryFile()) << storage.lastError().toStdString();
        storage.setPassword(QString::fromStdString(kPassword));
        storage.DiaryTable().encryptAll();
        for (const auto& [date, text] :
             {std::pair{QDate(2001, 3, 5), kSentence}, {QDate(2001, 3, 6), "a second day"}}) {
            storage.SetDiaryDate(date);
            storage.FindDateRecord();
            storage.SaveRichText(QByteArray::fromStdString("{\\rtf1\\ansi " + text + "\\par}"), false);
        }
    }

    // Runs the tool under strace with the password on standard input; answers its exit status.
    int runWatched(QStringList arguments)
    {
        const std::filesystem::path trace = folder_.path() / ("trace-" + std::to_string(traces_.size()));
        arguments << QStringLiteral("--diary") << QString::fromStdString(diary().string());
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), QString::fromStdString((folder_.path() / "tmp").string()));
        std::filesystem::create_directories(folder_.path() / "tmp");
        tool.setProcessEnvironment(environment);
        tool.start(QStringLiteral("strace"),
                   QStringList{"-f", "-qq", "-y", "-xx", "-s", "100000000", "-o",
                               QString::fromStdString(trace.string()), "-e",
                               "trace=write,pwrite64,writev,pwritev,pwritev2", QStringLiteral(DAYVELL_TOOL_PATH)} +
                       arguments);
        tool.write(QByteArray::fromStdString(kPassword + "\n"));
        tool.closeWriteChannel();
        tool.waitForFinished(120000);
        traces_.push_back(trace);
        output_ += tool.readAllStandardOutput().toStdString() + tool.readAllStandardError().toStdString();
        return tool.exitCode();
    }

    dayvell::testing::TemporaryFolder folder_;
    std::vector<std::filesystem::path> traces_;
    std::string output_;
};

}  // namespace

TEST_F(ToolWritesTest, NoWriteOfTheToolHoldsSealedTextOrThePasswordInPlainForm)
{
    if (QProcess::execute(QStringLiteral("strace"), {"-o", "/dev/null", "true"}) != 0)
        GTEST_SKIP() << "strace cannot trace here";
    writeEncryptedDiary();
    writeFile(folder_.path() / "import" / "2001-03-09.txt", kImported + "\n");

    ASSERT_EQ(runWatched({"check", "--password-stdin"}), 0) << output_;
    ASSERT_EQ(runWatched({"backup"}), 0) << output_;
    ASSERT_EQ(runWatched({"backup", "--to", QString::fromStdString((folder_.path() / "elsewhere").string())}), 0)
        << output_;
    ASSERT_EQ(runWatched({"import", QString::fromStdString((folder_.path() / "import").string()), "--password-stdin"}),
              0)
        << output_;
    for (const char* format : {"txt", "md", "rtf", "pdf"})
        ASSERT_EQ(runWatched({"export", "--to", QString::fromStdString((exports() / format).string()), "--format",
                              format, "--password-stdin"}),
                  0)
            << output_;
    // An odd deletion mark makes repair write a whole new table.
    std::string table = readFile(diary() / "DAYVELL.DBF");
    table[97 + 19] = 'X';
    writeFile(diary() / "DAYVELL.DBF", table);
    ASSERT_EQ(runWatched({"repair", "--password-stdin"}), 0) << output_;
    std::filesystem::path copy;
    for (const auto& entry : std::filesystem::directory_iterator(diary() / "Backups"))
        if (entry.path().filename().string().size() == 10)
            copy = entry.path();
    ASSERT_EQ(runWatched({"restore", QString::fromStdString(copy.string()), "--password-stdin"}), 0) << output_;

    std::size_t toFiles = 0;
    std::size_t withText = 0;
    for (const auto& trace : traces_) {
        for (const SeenWrite& write : writesIn(trace)) {
            SCOPED_TRACE(trace.filename().string() + " wrote to " + write.target);
            EXPECT_EQ(write.bytes.find(kPassword), std::string::npos);
            const bool file = write.target.rfind('/', 0) == 0;
            const bool asked = write.target.rfind(exports().string() + "/", 0) == 0;
            toFiles += file;
            if (write.bytes.find(kSentence) != std::string::npos || write.bytes.find(kImported) != std::string::npos) {
                ++withText;
                EXPECT_TRUE(!file || asked) << "plain entry text written outside the export";
            }
        }
    }
    // The trace saw the commands write their files, and the exports' text.
    EXPECT_GT(toFiles, 50u);
    EXPECT_GE(withText, 3u);
}
