// Memos read back whole whatever their length against the read that fetches a
// memo's head together with its first bytes: shorter, exactly as long, one
// byte longer, several times longer; the last memo of the file or one with
// others after it.

#include "store/engine/EngineError.h"
#include "store/engine/memo/MemoBlockRead.h"
#include "store/engine/memo/MemoFile.h"
#include "store/engine/memo/MemoFileWriter.h"
#include "support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace dayvell::engine {
namespace {

using ::testing::HasSubstr;

constexpr std::size_t kFitsTheFirstRead = MemoBlockRead::kFirstRead - kMemoBlockHeaderSize;

struct MemoLength {
    const char* name;
    std::size_t length;
};

class MemoFileRead : public ::testing::TestWithParam<MemoLength> {
protected:
    // A memo of the case's length, each byte telling its place.
    static std::string memoOfLength(std::size_t length)
    {
        std::string data(length, '\0');
        for (std::size_t i = 0; i < length; ++i)
            data[i] = char('a' + i % 23);
        return data;
    }

    std::filesystem::path newMemoFile()
    {
        const std::filesystem::path path = folder_ / "DAYVELL.FPT";
        MemoFileWriter(platform::FileSystem::posix(), path, MemoFileHeader::forNewFile()).finish();
        return path;
    }

    dayvell::testing::TemporaryFolder folder_;
};

TEST_P(MemoFileRead, ReadsTheWholeMemoAsTheLastOfTheFileAndWithOthersAfterIt)
{
    const std::string data = memoOfLength(GetParam().length);
    MemoFile memo(platform::FileSystem::posix(), newMemoFile(), false);
    const std::uint32_t last = memo.append(MemoBlockType::Text, data);
    EXPECT_EQ(memo.read(last).data, data);

    const std::uint32_t first = memo.append(MemoBlockType::Text, data);
    memo.append(MemoBlockType::Sealed, std::string(3 * MemoBlockRead::kFirstRead, 'z'));
    const Memo read = memo.read(first);
    EXPECT_EQ(read.type, MemoBlockType::Text);
    EXPECT_EQ(read.data, data);
}

INSTANTIATE_TEST_SUITE_P(Lengths, MemoFileRead,
                         ::testing::Values(MemoLength{"OneByte", 1}, MemoLength{"FillsTheFirstRead", kFitsTheFirstRead},
                                           MemoLength{"OneByteMore", kFitsTheFirstRead + 1},
                                           MemoLength{"SeveralReadsLong", 3 * MemoBlockRead::kFirstRead + 5}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(MemoFileReadCutShort, AMemoWhoseRestIsGoneIsAnErrorNamingTheFile)
{
    dayvell::testing::TemporaryFolder folder;
    const std::filesystem::path path = folder / "DAYVELL.FPT";
    MemoFileWriter(platform::FileSystem::posix(), path, MemoFileHeader::forNewFile()).finish();
    MemoFile memo(platform::FileSystem::posix(), path, false);
    const std::uint32_t block = memo.append(MemoBlockType::Text, std::string(3 * MemoBlockRead::kFirstRead, 'x'));
    // Another program cuts the file inside the memo's rest, past the first read.
    std::filesystem::resize_file(path, std::uint64_t(block) * MemoFileHeader::kDefaultBlockSize +
                                           2 * MemoBlockRead::kFirstRead);
    EXPECT_THAT([&] { memo.read(block); },
                ::testing::ThrowsMessage<dayvell::platform::FileError>(HasSubstr("DAYVELL.FPT")));
}

// Heads asked in any order, some repeated, some spread wider than one run of
// reading, some outside the file's data: each is answered for its own block.
TEST(MemoFileReadHeads, AnswersEveryBlockInTheOrderAskedWhateverTheRunsTheFileIsReadIn)
{
    dayvell::testing::TemporaryFolder folder;
    const std::filesystem::path path = folder / "DAYVELL.FPT";
    MemoFileWriter(platform::FileSystem::posix(), path, MemoFileHeader::forNewFile()).finish();
    MemoFile memo(platform::FileSystem::posix(), path, false);
    std::map<std::uint32_t, std::uint32_t> lengthOf;
    for (const std::size_t length : {std::size_t(10), std::size_t(3000), MemoFile::kHeadRun + 100, std::size_t(1),
                                     2 * MemoFile::kHeadRun, std::size_t(70)})
        lengthOf[memo.append(MemoBlockType::Text, std::string(length, 'm'))] = std::uint32_t(length);
    const std::uint32_t pastTheEnd = memo.header().nextFreeBlock;

    std::vector<std::uint32_t> asked;
    for (const auto& [block, length] : lengthOf)
        asked.insert(asked.begin(), block);  // last block first
    asked.push_back(asked.back());
    asked.push_back(0);
    asked.push_back(pastTheEnd);
    asked.push_back(std::next(lengthOf.begin())->first);

    const auto heads = memo.readHeads(asked);
    ASSERT_EQ(heads.size(), asked.size());
    for (std::size_t i = 0; i < asked.size(); ++i) {
        SCOPED_TRACE(asked[i]);
        if (asked[i] == 0 || asked[i] == pastTheEnd) {
            EXPECT_FALSE(heads[i].has_value());
            continue;
        }
        ASSERT_TRUE(heads[i].has_value());
        EXPECT_EQ(heads[i]->type, std::uint32_t(MemoBlockType::Text));
        EXPECT_EQ(heads[i]->length, lengthOf.at(asked[i]));
    }
}

}  // namespace
}  // namespace dayvell::engine
