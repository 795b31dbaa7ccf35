/*
 * Tests the compound index writer and reader. Parameterised round trips write a set of tags with
 * writeCompoundIndex and expect readCompoundIndex to return an equal set. Layout tests decode
 * fixed offsets of a small written file with the byte helpers below, pinning header fields, node
 * links and key compression. Invalid-tag cases expect an EngineError naming the file and the
 * problem, while the previous file stays intact and no extra file is left in the folder. Each test
 * works in its own TemporaryFolder.
 */
#include "store/engine/EngineError.h"
#include "store/engine/index/CompoundIndexFile.h"
#include "store/engine/index/CompoundIndexFixtures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace dayvell::engine;
using dayvell::engine::testing::dailyEntries;
using dayvell::engine::testing::dateTag;
using dayvell::engine::testing::dateTagDefinition;
using dayvell::engine::testing::readBytes;
using dayvell::testing::TemporaryFolder;
using ::testing::HasSubstr;

namespace {

// Assembles four bytes from `at`, least significant first. The top byte is widened to uint32
// first, so its 24-bit shift is done in unsigned arithmetic. For example, bytes 00 04 00 00 give
// 1024.
std::uint32_t little32(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (std::uint32_t{bytes[at + 3]} << 24);
}
// Two bytes from `at`, low byte first: 0A 00 gives 10.
std::uint16_t little16(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}
// Most significant byte first. The interior-node checks below use it for record numbers and child
// pointers.
std::uint32_t big32(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return (std::uint32_t{bytes[at]} << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3];
}
// Copies `length` raw bytes from `at`, keeping NULs and blanks so comparisons are exact. Callers
// must keep at + length within `bytes`.
std::string text(const std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t length)
{
    return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                       bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
}

// A blank date sorts before any digit key, because the blank (0x20) is below '0'.
const std::string kBlankDate(8, ' ');

// ---------------------------------------------------------------- round trips

struct RoundTripCase {
    std::string name;
    std::vector<IndexTag> tags;
};

// Keys ascend, and within a repeated key the record numbers ascend. The blank key appears twice
// and one date three times.
std::vector<IndexEntry> duplicateKeys()
{
    return {{kBlankDate, 4}, {kBlankDate, 9}, {"20010305", 1}, {"20010305", 2}, {"20010305", 7}, {"20010306", 3}};
}

// Keys sharing prefixes and trailing blanks of every length, in both orders.
IndexTag prefixAndBlankTag()
{
    // Key length 12 is exactly the length of the longest word, so that key has no trailing blank,
    // while the empty word becomes twelve blanks.
    TagDefinition definition{"WORDS", "upper(word)", "", false, false, 12};
    std::vector<IndexEntry> entries;
    // After padding, the words are already in ascending byte order, so no sort is needed. For
    // example, "AB C" precedes "ABC" because its blank is below 'C', and "B B" precedes "BB".
    for (const std::string word : {"", "A", "AB", "AB C", "ABC", "ABCDEFGHIJKL", "B", "B B", "BB"}) {
        std::string key = word;
        key.resize(12, ' ');
        // Record numbers run from 1 to 9 in list order and are never 0, which the writer refuses
        // (see RecordZero).
        entries.push_back({key, static_cast<std::uint32_t>(entries.size() + 1)});
    }
    return {definition, entries};
}

// Longest keys, high bytes and NULs inside keys, record numbers up to the maximum.
IndexTag wideTag()
{
    // Key length 240 is the largest accepted; 241 is refused in KeyLengthTooLarge.
    TagDefinition definition{"WIDE", "memo_key", "", false, false, 240};
    std::vector<IndexEntry> entries;
    for (std::uint32_t i = 0; i < 40; ++i) {
        std::string key(240, static_cast<char>('a' + i % 26));
        // The first byte is 0x10 for the first twenty keys and 0xF0 for the rest, so half the keys
        // start with a high byte.
        key[0] = static_cast<char>(i < 20 ? 0x10 : 0xF0);
        // The second byte makes every key distinct; for i = 0 it is a NUL.
        key[1] = static_cast<char>(i);
        // A NUL in the middle of each key checks that keys are handled as byte strings rather than
        // C strings.
        key[100] = '\0';
        // Record numbers are 1, 1000001, … up to 38000001 for i = 38, and 0xFFFFFFFF for the last
        // key, the largest uint32.
        entries.push_back({key, i == 39 ? 0xFFFFFFFFu : 1000000u * i + 1});
    }
    // std::string comparison orders chars as unsigned char. The 0xF0 keys therefore sort after the
    // 0x10 keys whether or not char is signed.
    std::sort(entries.begin(), entries.end(), [](const IndexEntry& a, const IndexEntry& b) { return a.key < b.key; });
    return {definition, entries};
}

std::vector<RoundTripCase> roundTripCases()
{
    std::vector<RoundTripCase> cases;
    cases.push_back({"NoTags", {}});
    cases.push_back({"EmptyTag", {dateTag({})}});
    cases.push_back({"OneKey", {dateTag({{"19961210", 1}})}});
    cases.push_back({"OnlyBlankKeys", {dateTag({{kBlankDate, 1}, {kBlankDate, 2}, {kBlankDate, 3}})}});
    cases.push_back({"DuplicatesAndBlanks", {dateTag(duplicateKeys())}});
    // This many keys makes the tag's tree grow interior levels; CompoundIndexTree checks a depth
    // of at least two for the same count.
    cases.push_back({"ManyKeysOnSeveralLevels", {dateTag(dailyEntries(36500))}});
    cases.push_back({"PrefixesAndTrailingBlanks", {prefixAndBlankTag()}});
    cases.push_back({"LongKeysAndLargeRecordNumbers", {wideTag()}});

    // The keys ascend while their record numbers do not, so only key order is required across
    // different keys.
    TagDefinition unique{"NAME_1", "upper(name)", "!deleted()", true, true, 4};
    // The lowercase name must read back unchanged for the equality in the round trip to hold.
    TagDefinition lower{"lower", "lower(x)", "", false, false, 1};
    cases.push_back({"SeveralTags",
                     {dateTag(dailyEntries(700)),
                      {unique, {{"ANNA", 2}, {"BERT", 1}, {"CARL", 3}}},
                      {lower, {{"a", 1}, {"a", 2}, {"b", 3}}},
                      {TagDefinition{"EMPTY", "x", "", false, false, 3}, {}}}});

    std::vector<IndexTag> manyTags;
    for (int i = 0; i < 120; ++i) {
        TagDefinition definition = dateTagDefinition();
        // Because 7 and 120 share no factor, i * 7 % 120 visits each of 0..119 once. The names are
        // T1000..T1119 in scrambled order: i = 1 gives T1007, and i = 18 gives 126 % 120 = 6, so
        // T1006. Tag i holds i entries.
        definition.name = "T" + std::to_string(1000 + i * 7 % 120);
        manyTags.push_back({definition, dailyEntries(static_cast<std::size_t>(i))});
    }
    cases.push_back({"TagDirectoryOnSeveralLevels", manyTags});
    return cases;
}

class CompoundIndexRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(CompoundIndexRoundTrip, ReadsBackWhatWasWritten)
{
    TemporaryFolder folder;
    const auto file = folder / "DAYVELL.CDX";
    writeCompoundIndex(file, GetParam().tags);
    // Whole vectors are compared, so tag order (including the scrambled names), definitions, keys
    // and record numbers must all come back as written.
    EXPECT_EQ(readCompoundIndex(file), GetParam().tags);
}

INSTANTIATE_TEST_SUITE_P(Cases, CompoundIndexRoundTrip, ::testing::ValuesIn(roundTripCases()),
                         [](const auto& caseInfo) { return caseInfo.param.name; });

TEST(CompoundIndexFile, RewritingReplacesTheWholeFile)
{
    TemporaryFolder folder;
    const auto file = folder / "DAYVELL.CDX";
    writeCompoundIndex(file, {dateTag(dailyEntries(5000))});
    const std::vector<IndexTag> smaller{dateTag({{"20000101", 1}})};
    writeCompoundIndexDurably(file, smaller);
    EXPECT_EQ(readCompoundIndex(file), smaller);
    // 3072 bytes is the size of a file holding one tag with one leaf, as in the layout fixture.
    // None of the earlier 5000-entry file may remain past it.
    EXPECT_EQ(std::filesystem::file_size(file), 3072u);
}

// ---------------------------------------------------------------- layout

// Directory header, one directory leaf, the tag's header and one leaf.
class CompoundIndexLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        file_ = folder_ / "DAYVELL.CDX";
        // The blank key with record 3 sorts first, ahead of the two dates.
        writeCompoundIndex(file_, {dateTag({{kBlankDate, 3}, {"19961210", 1}, {"19961211", 2}})});
        bytes_ = readBytes(file_);
        // The 3072 bytes are laid out as follows: a 1024-byte directory header, the directory leaf
        // at 1024, a tag header from 1536 to 2560 and the tag leaf at 2560, for 1024 + 512 + 1024
        // + 512.
        ASSERT_EQ(bytes_.size(), 3072u);
    }

    TemporaryFolder folder_;
    std::filesystem::path file_;
    std::vector<std::uint8_t> bytes_;
};

TEST_F(CompoundIndexLayout, TagDirectoryHeader)
{
    EXPECT_EQ(little32(bytes_, 0), 1024u);  // root node
    EXPECT_EQ(little32(bytes_, 4), 0xFFFFFFFFu);  // no free list
    EXPECT_EQ(little16(bytes_, 12), 10);  // tag names are the keys
    EXPECT_EQ(bytes_[14], 0xE0);  // compact, compound, tag directory
    EXPECT_EQ(bytes_[15], 1);  // signature
    EXPECT_EQ(little16(bytes_, 502), 0);  // ascending
    EXPECT_EQ(little16(bytes_, 510), 1);  // empty key expression
}

// Files written before the tag directory carried 0xE0 hold 0x60 there.
TEST_F(CompoundIndexLayout, ATagDirectoryWithoutItsOwnBitStillReads)
{
    // The tags are read before patching, so the expectation is whatever the unpatched file yields.
    const auto tags = readCompoundIndex(file_);
    bytes_[14] = 0x60;
    dayvell::engine::testing::writeBytes(file_, bytes_);
    EXPECT_EQ(readCompoundIndex(file_), tags);
}

TEST_F(CompoundIndexLayout, TagDirectoryLeafPointsAtTheTagHeader)
{
    const std::size_t node = 1024;
    EXPECT_EQ(little16(bytes_, node), 3);  // root and leaf
    EXPECT_EQ(little16(bytes_, node + 2), 1);
    EXPECT_EQ(little32(bytes_, node + 4), 0xFFFFFFFFu);
    EXPECT_EQ(little32(bytes_, node + 8), 0xFFFFFFFFu);
    // Offset 1536 needs 11 bits; with 4 + 4 count bits that takes 3 bytes.
    EXPECT_EQ(bytes_[node + 20], 16);
    // The record bits (16) plus the two 4-bit counts make 24 bits, which is the 3 bytes per entry
    // at node + 23.
    EXPECT_EQ(bytes_[node + 21], 4);
    EXPECT_EQ(bytes_[node + 22], 4);
    EXPECT_EQ(bytes_[node + 23], 3);
    // The mask at node + 14 has the 16 low bits set, matching the 16 record bits. The bytes at 18
    // and 19 are 4-bit masks, matching the count widths at 21 and 22.
    EXPECT_EQ(little32(bytes_, node + 14), 0xFFFFu);
    EXPECT_EQ(bytes_[node + 18], 0x0F);
    EXPECT_EQ(bytes_[node + 19], 0x0F);
    // Record number 1536, no shared bytes, six trailing blanks; "DATE" at the end.
    EXPECT_EQ(bytes_[node + 24], 0x00);
    // 1536 is 0x0600, stored low byte first as 00 06.
    EXPECT_EQ(bytes_[node + 25], 0x06);
    // 0x60 holds the trailing-blank count 6 in its high four bits and the shared count 0 in its
    // low four. "DATE" padded to the directory's key length of 10 leaves six blanks.
    EXPECT_EQ(bytes_[node + 26], 0x60);
    EXPECT_EQ(text(bytes_, node + 508, 4), "DATE");
    // Free space: 512 minus the 24-byte node header gives 488, less 3 bytes for the one packed
    // entry and 4 stored key bytes.
    EXPECT_EQ(little16(bytes_, node + 12), 488 - 3 - 4);
}

TEST_F(CompoundIndexLayout, TagHeader)
{
    const std::size_t header = 1536;
    // The tag's root is the leaf at 2560.
    EXPECT_EQ(little32(bytes_, header), 2560u);
    EXPECT_EQ(little32(bytes_, header + 4), 0xFFFFFFFFu);
    EXPECT_EQ(little16(bytes_, header + 12), 8);
    // Unlike the directory's 0xE0 at byte 14, a tag header carries 0x60.
    EXPECT_EQ(bytes_[header + 14], 0x60);
    EXPECT_EQ(bytes_[header + 15], 1);
    EXPECT_EQ(little16(bytes_, header + 502), 0);
    EXPECT_EQ(little16(bytes_, header + 504), 6);  // "date\0" and an empty filter's "\0"
    // Filter length including its NUL: 1 for the empty filter, and 11 for "!deleted()" in
    // TagHeaderFlags.
    EXPECT_EQ(little16(bytes_, header + 506), 1);
    // Expression length including its NUL: "date" plus one byte gives 5.
    EXPECT_EQ(little16(bytes_, header + 510), 5);
    EXPECT_EQ(text(bytes_, header + 512, 6), std::string("date\0\0", 6));
}

TEST_F(CompoundIndexLayout, TagLeafCompressesKeys)
{
    const std::size_t node = 2560;
    EXPECT_EQ(little16(bytes_, node), 3);
    EXPECT_EQ(little16(bytes_, node + 2), 3);
    // Record numbers up to 3: 8 record bits and 4 + 4 count bits in 2 bytes.
    EXPECT_EQ(little32(bytes_, node + 14), 0xFFu);
    // Matching the mask, 0xFF covers the 8 record bits; 8 + 4 + 4 bits fill the 2 bytes per entry.
    EXPECT_EQ(bytes_[node + 20], 8);
    EXPECT_EQ(bytes_[node + 21], 4);
    EXPECT_EQ(bytes_[node + 22], 4);
    EXPECT_EQ(bytes_[node + 23], 2);
    const std::vector<std::uint8_t> packed(bytes_.begin() + node + 24, bytes_.begin() + node + 30);
    EXPECT_EQ(packed, (std::vector<std::uint8_t>{
                          0x03, 0x80,  // record 3, blank key: 8 trailing blanks
                          0x01, 0x00,  // record 1, "19961210" stored whole
                          0x02, 0x07,  // record 2, 7 bytes shared with the key before
                      }));
    // Key bytes fill the node downward from its end. "19961210" ends at byte 512. Just below it
    // sits the one unshared byte "1" of "19961211". The blank key stores no bytes.
    EXPECT_EQ(text(bytes_, node + 503, 9), "119961210");
    // Free space is 488 less 6 bytes of packed entries and 9 key bytes, giving 473.
    EXPECT_EQ(little16(bytes_, node + 12), 488 - 6 - 9);
    // The gap between the packed entries and the key bytes must be zero-filled.
    EXPECT_TRUE(std::all_of(bytes_.begin() + node + 30, bytes_.begin() + node + 503, [](auto b) { return b == 0; }));
}

TEST_F(CompoundIndexLayout, TagHeaderFlags)
{
    TagDefinition definition = dateTagDefinition();
    definition.unique = true;
    definition.descending = true;
    definition.filter = "!deleted()";
    writeCompoundIndex(file_, {{definition, {{"19961210", 1}}}});
    bytes_ = readBytes(file_);
    // Descending shows up at offset 502 rather than in this byte, so the two added bits come from
    // the unique flag and the filter.
    EXPECT_EQ(bytes_[1536 + 14], 0x60 | 0x01 | 0x08);
    EXPECT_EQ(little16(bytes_, 1536 + 502), 1);
    EXPECT_EQ(little16(bytes_, 1536 + 506), 11);
    EXPECT_EQ(text(bytes_, 1536 + 512, 16), std::string("date\0!deleted()\0", 16));
}

TEST(CompoundIndexTree, InteriorNodesHoldTheLastKeyOfEachChild)
{
    TemporaryFolder folder;
    const auto file = folder / "DAYVELL.CDX";
    const auto entries = dailyEntries(36500);
    writeCompoundIndex(file, {dateTag(entries)});
    const auto bytes = readBytes(file);

    // The tag header's first field gives the root node's offset.
    const std::uint32_t root = little32(bytes, 1536);
    ASSERT_EQ(little16(bytes, root), 1);  // root, interior
    const std::size_t count = little16(bytes, root + 2);
    ASSERT_GE(count, 2u);
    // An interior entry takes 16 bytes: the 8-byte key, a big-endian record number at +8 and a
    // child pointer at +12. They begin at node + 12, so 500 / 16 allows at most 31 entries.
    ASSERT_LE(count, 500u / 16);
    const std::size_t lastEntry = root + 12 + (count - 1) * 16;
    EXPECT_EQ(text(bytes, lastEntry, 8), entries.back().key);
    EXPECT_EQ(big32(bytes, lastEntry + 8), entries.back().recno);

    // Down the leftmost edge to the first leaf, then along the leaf chain.
    std::uint32_t node = root;
    int depth = 0;
    // Bit 2 of the node type marks a leaf; the root's type is 1 and non-root leaves have type 2.
    while ((little16(bytes, node) & 2) == 0) {
        // Every node on the leftmost edge has no left sibling.
        EXPECT_EQ(little32(bytes, node + 4), 0xFFFFFFFFu);
        // Follows the child pointer of the first entry, at node + 12 + 12.
        node = big32(bytes, node + 12 + 12);
        ++depth;
    }
    EXPECT_GE(depth, 2);
    std::size_t keys = 0;
    std::uint32_t previous = 0xFFFFFFFFu;
    while (node != 0xFFFFFFFFu) {
        EXPECT_EQ(little16(bytes, node), 2);
        // Each leaf's left link names the leaf before it; the first leaf has 0xFFFFFFFF.
        EXPECT_EQ(little32(bytes, node + 4), previous);
        keys += little16(bytes, node + 2);
        previous = node;
        // The right link at +8 leads to the next leaf; the chain ends at 0xFFFFFFFF.
        node = little32(bytes, node + 8);
    }
    EXPECT_EQ(keys, entries.size());
}

// ---------------------------------------------------------------- invalid input

struct InvalidTagCase {
    std::string name;
    IndexTag tag;
    std::string message;
};

// Takes a plain function pointer, which the captureless lambdas in the cases convert to. The base
// tag is valid, so each case breaks one rule.
IndexTag dateTagWith(void (*change)(IndexTag&))
{
    IndexTag tag = dateTag({{"19961210", 1}, {"19961211", 2}});
    change(tag);
    return tag;
}

std::vector<InvalidTagCase> invalidTagCases()
{
    // Messages are matched as substrings. Names over ten characters, with a blank, or starting
    // with a digit are refused. Entries are counted from 1 in messages, so entries[1] is "entry
    // 2". An exact repeat of key and record number is reported as out of order, while
    // duplicateKeys shows that a repeated key with a higher record number is accepted.
    return {
        {"EmptyName", dateTagWith([](IndexTag& t) { t.definition.name = ""; }), "tag name"},
        {"NameTooLong", dateTagWith([](IndexTag& t) { t.definition.name = "ABCDEFGHIJK"; }), "tag name"},
        {"NameWithBlank", dateTagWith([](IndexTag& t) { t.definition.name = "DA TE"; }), "tag name"},
        {"NameStartsWithDigit", dateTagWith([](IndexTag& t) { t.definition.name = "1DATE"; }), "tag name"},
        {"KeyLengthZero", dateTagWith([](IndexTag& t) { t.definition.keyLength = 0; }), "key length 0"},
        {"KeyLengthTooLarge", dateTagWith([](IndexTag& t) { t.definition.keyLength = 241; }), "key length 241"},
        {"EmptyExpression", dateTagWith([](IndexTag& t) { t.definition.expression = ""; }), "expression is empty"},
        {"ExpressionWithNul", dateTagWith([](IndexTag& t) { t.definition.expression = std::string("da\0te", 5); }),
         "NUL"},
        {"ExpressionsTooLong", dateTagWith([](IndexTag& t) { t.definition.filter = std::string(507, 'x'); }),
         "longer than"},
        {"ShortKey", dateTagWith([](IndexTag& t) { t.entries[1].key = "1996121"; }), "entry 2 has a key of 7 bytes"},
        {"RecordZero", dateTagWith([](IndexTag& t) { t.entries[0].recno = 0; }), "entry 1 has record number 0"},
        {"KeysOutOfOrder", dateTagWith([](IndexTag& t) { std::swap(t.entries[0].key, t.entries[1].key); }),
         "entry 2 is out of"},
        {"RepeatedEntry", dateTagWith([](IndexTag& t) { t.entries[1] = t.entries[0]; }), "entry 2 is out of"},
        {"UniqueRepeatsKey", dateTagWith([](IndexTag& t) {
             // A unique tag refuses equal keys even when the record numbers differ.
             t.definition.unique = true;
             t.entries[1].key = t.entries[0].key;
         }),
         "repeats a key"},
    };
}

class CompoundIndexInvalidTag : public ::testing::TestWithParam<InvalidTagCase> {};

TEST_P(CompoundIndexInvalidTag, IsRefusedAndTheOldFileKept)
{
    TemporaryFolder folder;
    const auto file = folder / "DAYVELL.CDX";
    const std::vector<IndexTag> original{dateTag(dailyEntries(10))};
    writeCompoundIndex(file, original);
    try {
        writeCompoundIndex(file, {GetParam().tag});
        FAIL() << "no error";
    } catch (const EngineError& error) {
        // The message must name the file being written.
        EXPECT_THAT(error.what(), HasSubstr(file.string()));
        EXPECT_THAT(error.what(), HasSubstr(GetParam().message));
    }
    EXPECT_EQ(readCompoundIndex(file), original);
    // Exactly one folder entry remains: the failed write left no other file beside the original.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, CompoundIndexInvalidTag, ::testing::ValuesIn(invalidTagCases()),
                         [](const auto& caseInfo) { return caseInfo.param.name; });

TEST(CompoundIndexFile, RefusesTwoTagsOfTheSameName)
{
    TemporaryFolder folder;
    IndexTag other = dateTag({});
    // Tag names clash regardless of case, and the message quotes the name in upper case.
    other.definition.name = "Date";
    EXPECT_THAT(
        [&] {
            writeCompoundIndex(folder / "X.CDX", {dateTag({}), other});
        },
        ::testing::ThrowsMessage<EngineError>(HasSubstr("repeats tag \"DATE\"")));
    // The refused write creates no file at all.
    EXPECT_FALSE(std::filesystem::exists(folder / "X.CDX"));
}

// ---------------------------------------------------------------- the file on disk

// The owner's permissions are kept; group and others lose theirs.
TEST(CompoundIndexFile, KeepsTheOwnersPermissionsOfTheFileItReplaces)
{
    TemporaryFolder folder;
    const auto file = folder / "DAYVELL.CDX";
    writeCompoundIndex(file, {dateTag({})});
    // Owner read/write and group read; after the rewrite only the owner's 0600 remains.
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    writeCompoundIndex(file, {dateTag(dailyEntries(3))});
    struct stat status {};
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST(CompoundIndexFile, WritingIntoAMissingFolderNamesTheFile)
{
    TemporaryFolder folder;
    // A missing parent folder raises a platform FileError rather than an EngineError, still naming
    // the path.
    const auto file = folder / "missing" / "DAYVELL.CDX";
    EXPECT_THAT([&] { writeCompoundIndex(file, {dateTag({})}); },
                ::testing::ThrowsMessage<dayvell::platform::FileError>(HasSubstr(file.string())));
}

TEST(CompoundIndexFile, ReadingAMissingFileNamesTheFile)
{
    TemporaryFolder folder;
    const auto file = folder / "DAYVELL.CDX";
    EXPECT_THAT([&] { readCompoundIndex(file); },
                ::testing::ThrowsMessage<dayvell::platform::FileError>(HasSubstr(file.string())));
}

}  // namespace
