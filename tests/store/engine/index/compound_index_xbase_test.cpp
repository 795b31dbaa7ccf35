// Checks written index files with an independent reader: the Perl xBase
// modules (Debian package libdbd-xbase-perl) walk the tag "DATE" in key order.

#include "store/engine/index/CompoundIndexFile.h"
#include "store/engine/index/CompoundIndexFixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace dayvell::engine;
using dayvell::engine::testing::dailyEntries;
using dayvell::engine::testing::dateTag;
using dayvell::testing::TemporaryFolder;

namespace {

// Opens the table and the given tag of the index, then prints each fetched key in brackets with
// its record number, one per line, in fetch order.
constexpr const char* kWalkTagScript = R"perl(
use strict;
use warnings;
use XBase;
use XBase::Index;
my ($dbf, $cdx, $tag) = @ARGV;
my $table = XBase->new($dbf) or die XBase->errstr;
my $index = XBase::Index->new($cdx, 'dbf' => $table, 'tag' => $tag) or die XBase::Index->errstr;
$index->prepare_select;
while (my ($key, $recno) = $index->fetch) {
    print "[$key] $recno\n";
}
)perl";

// A table of one character field DATE of 8 bytes holding `keys` (record 1 first).
void writeDateTable(const std::filesystem::path& file, const std::vector<std::string>& keys)
{
    // The header is 32 bytes; bytes 4 to 7 hold the record count, least significant first.
    std::string header(32, '\0');
    header[0] = 0x03;
    header[1] = 124;
    header[2] = 12;
    header[3] = 11;
    for (int i = 0; i < 4; ++i)
        header[4 + i] = static_cast<char>((keys.size() >> (8 * i)) & 0xFF);
    header[8] = 65;  // 32 + one 32-byte field + terminator
    header[10] = 9;  // deletion flag + DATE
    std::string field(32, '\0');
    field.replace(0, 4, "DATE");
    field[11] = 'C';
    field[16] = 8;

    std::ofstream out(file, std::ios::binary);
    // The byte after the single field descriptor is the terminator counted in header[8]. Each
    // record starts with a flag byte: '*' for an all-blank key, a blank otherwise.
    out << header << field << '\x0D';
    for (const std::string& key : keys)
        out << (key == "        " ? '*' : ' ') << key;
    out << '\x1A';
}

std::string run(const std::string& command)
{
    // pclose is the deleter, so the pipe is closed and the command awaited on every return. A
    // failed popen yields empty output, which fails the comparison.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    if (!pipe)
        return {};
    std::string output;
    char buffer[4096];
    // Reads until fread returns 0, at end of output or on error.
    while (const std::size_t read = std::fread(buffer, 1, sizeof buffer, pipe.get()))
        output.append(buffer, read);
    return output;
}

// Opens only the index, with key type 'C' and no table, and prints each tag's name followed by its
// key:recno pairs.
constexpr const char* kListTagsScript = R"perl(
use strict;
use warnings;
use XBase::Index;
my ($cdx, @tags) = @ARGV;
for my $tag (@tags) {
    my $index = XBase::Index->new($cdx, 'tag' => $tag, 'type' => 'C') or die XBase::Index->errstr;
    $index->prepare_select;
    my @keys;
    while (my ($key, $recno) = $index->fetch) { push @keys, "$key:$recno"; }
    print "$tag @keys\n";
}
)perl";

bool xbaseReaderInstalled()
{
    // Status 0 only when Perl can load both modules; error output is discarded.
    return std::system("perl -MXBase -MXBase::Index -e 1 2>/dev/null") == 0;
}

std::string rightTrimmed(std::string text)
{
    // For an all-blank string, find_last_not_of returns npos and npos + 1 wraps to 0, so
    // everything is erased and the result is "".
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

TEST(CompoundIndexXBaseReader, WalksTheDateTagInKeyOrder)
{
    if (!xbaseReaderInstalled())
        GTEST_SKIP() << "Perl module XBase::Index not installed (package libdbd-xbase-perl)";

    // A hundred years of entries; some deleted (blanked), one date twice.
    std::vector<std::string> keys;
    for (const IndexEntry& entry : dailyEntries(36500))
        keys.push_back(entry.key);
    // Blanks records 5, 17, 1000 and 36500, each stored at index recno - 1.
    for (std::size_t recno : {5u, 17u, 1000u, 36500u})
        keys[recno - 1] = "        ";
    // Record 20001 takes record 20000's date, so one date occurs twice.
    keys[20000] = keys[19999];

    std::vector<IndexEntry> entries;
    for (std::size_t i = 0; i < keys.size(); ++i)
        entries.push_back({keys[i], static_cast<std::uint32_t>(i + 1)});
    // A stable sort keeps equal keys in record order, so the four blank keys and the doubled date
    // stay in ascending record number.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const IndexEntry& a, const IndexEntry& b) { return a.key < b.key; });

    // Tags named before and after "DATE" force the reader to find DATE among others.
    IndexTag before = dateTag({{"19900101", 1}});
    before.definition.name = "ADATE";
    IndexTag after = dateTag({});
    after.definition.name = "ZTAG";

    TemporaryFolder folder;
    writeDateTable(folder / "DAYVELL.DBF", keys);
    writeCompoundIndex(folder / "DAYVELL.CDX", {before, dateTag(entries), after});
    std::ofstream(folder / "walk_tag.pl") << kWalkTagScript;

    // Keys are right-trimmed in the expected text, so blank keys are expected as "[]".
    std::ostringstream expected;
    for (const IndexEntry& entry : entries)
        expected << '[' << rightTrimmed(entry.key) << "] " << entry.recno << '\n';
    // 2>&1 puts Perl's errors into the output, where they appear in a failed comparison.
    const std::string output =
        run("perl '" + (folder / "walk_tag.pl").string() + "' '" + (folder / "DAYVELL.DBF").string() + "' '" +
            (folder / "DAYVELL.CDX").string() + "' DATE 2>&1");
    EXPECT_EQ(output, expected.str());
}

// So many tags that the tag directory itself needs interior nodes.
TEST(CompoundIndexXBaseReader, FindsTagsThroughALargeTagDirectory)
{
    if (!xbaseReaderInstalled())
        GTEST_SKIP() << "Perl module XBase::Index not installed (package libdbd-xbase-perl)";

    std::vector<IndexTag> tags;
    for (int i = 0; i < 120; ++i) {
        IndexTag tag = dateTag({});
        // Tag i gets i % 4 entries: T1000 none, T1057 one (57 % 4 = 1) and T1119 three (119 % 4 =
        // 3), as the expected output shows.
        tag.definition.name = "T" + std::to_string(1000 + i);
        for (std::uint32_t recno = 1; recno <= static_cast<std::uint32_t>(i % 4); ++recno)
            tag.entries.push_back({"2000010" + std::to_string(recno), recno});
        tags.push_back(tag);
    }
    TemporaryFolder folder;
    writeCompoundIndex(folder / "MANY.CDX", tags);
    std::ofstream(folder / "list_tags.pl") << kListTagsScript;

    const std::string output = run("perl '" + (folder / "list_tags.pl").string() + "' '" +
                                   (folder / "MANY.CDX").string() + "' T1000 T1057 T1119 2>&1");
    EXPECT_EQ(output, "T1000 \nT1057 20000101:1\nT1119 20000101:1 20000102:2 20000103:3\n");
}

}  // namespace
