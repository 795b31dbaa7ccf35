/*
 * Tests the search command of the tool against a three-entry diary written before each test. Each
 * test runs the tool and checks three things: the exit status (0 when something matched, 1 when
 * nothing did, 2 for errors), the lines on standard output, and the messages on standard error.
 * Each output line is an entry's date, a tab, and the matched text stripped of its markup.
 */
#include "tools/ToolTestSupport.h"

#include <gmock/gmock.h>

using namespace dayvell::tools::testing;
using ::testing::HasSubstr;

namespace {

class SearchTest : public ToolTest {
protected:
    void SetUp() override
    {
        // The first entry holds bold markup, a paragraph break and a tab, so the tests can see
        // markup dropped from the printed context. The third entry spells the word in capitals, so
        // a match must ignore case. The middle entry sits between the two for the date-range
        // tests.
        writeDiary({{QDate(2001, 3, 5), "A {\\b heron} by the river\\par and \\tab more"},
                    {QDate(2001, 3, 6), "nothing here"},
                    {QDate(2002, 1, 1), "Another HERON at new year"}});
    }
};

}  // namespace

TEST_F(SearchTest, PrintsEachMatchingEntryOldestFirstWithItsContext)
{
    const ToolRun result = run({"search", "heron"});
    EXPECT_EQ(result.status, 0) << result.err;
    // Only the text before the paragraph break is printed for the first entry, so a context never
    // spans a line break.
    EXPECT_EQ(result.out, "2001-03-05\tA heron by the river\n"
                          "2002-01-01\tAnother HERON at new year\n");
    EXPECT_EQ(result.err, "");
}

TEST_F(SearchTest, KeepsContextOnOneLineWithoutTabs)
{
    const ToolRun result = run({"search", "and*more"});
    EXPECT_EQ(result.status, 0) << result.err;
    // The pattern reaches across the tab, yet the printed context shows it as a space, so the tab
    // after the date stays the only one on the line.
    EXPECT_EQ(result.out, "2001-03-05\tand more\n");
}

TEST_F(SearchTest, KeepsToTheDatesGiven)
{
    EXPECT_EQ(run({"search", "heron", "--from", "2001-03-06"}).out, "2002-01-01\tAnother HERON at new year\n");
    EXPECT_EQ(run({"search", "heron", "--until", "2001-12-31"}).out, "2001-03-05\tA heron by the river\n");
    // A range whose start is after its end is an error with status 2, not an empty result with
    // status 1.
    const ToolRun backwards = run({"search", "heron", "--from", "2002-01-01", "--until", "2001-01-01"});
    EXPECT_EQ(backwards.status, 2);
    EXPECT_THAT(backwards.err, HasSubstr("--from is later than --until"));
}

TEST_F(SearchTest, ExitsWithOneWhenNothingMatches)
{
    const ToolRun result = run({"search", "pelican"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(run({"search", "heron", "--from", "2003-01-01"}).status, 1);
}

TEST_F(SearchTest, RefusesBadArguments)
{
    // Each case pairs the arguments with a piece of the expected error text; the text also labels
    // a failing status check.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"search"}, "say what to look for"},
        {{"search", ""}, "empty"},
        {{"search", "a", "b"}, "one argument"},
        {{"search", "heron", "--from", "2001-13-01"}, "is not a date"},
    };
    for (const auto& [arguments, message] : cases) {
        const ToolRun result = run(arguments);
        EXPECT_EQ(result.status, 2) << message;
        EXPECT_THAT(result.err, HasSubstr(message));
    }
    const ToolRun noDiary = run({"search", "heron", "--diary", (folder.path() / "nowhere").string()}, false);
    EXPECT_EQ(noDiary.status, 2);
}

TEST_F(SearchTest, ReadsWhileTheProgramHasTheDiaryOpen)
{
    // The storage object keeps the diary open for the rest of the test, so the search runs while
    // another holder has it open.
    dayvell::DiaryStorage open(QString::fromStdString(diary().string()), tables());
    ASSERT_TRUE(open.OpenDiaryFile());
    EXPECT_EQ(run({"search", "heron"}).status, 0);
}

TEST_F(SearchTest, SearchesAnEncryptedDiaryWithItsPassword)
{
    const std::filesystem::path encrypted = folder.path() / "diary";
    // The plain diary from SetUp is removed first so that only the encrypted one is left under the
    // same path.
    std::filesystem::remove_all(encrypted);
    writeDiary({{QDate(2010, 6, 1), "a secret heron"}}, "pw");

    password = "pw";
    const ToolRun found = run({"search", "heron", "--password-stdin"});
    EXPECT_EQ(found.status, 0) << found.err;
    EXPECT_EQ(found.out, "2010-06-01\ta secret heron\n");
    EXPECT_EQ(passwordAskedFromStandardInput, true);

    password = "wrong";
    const ToolRun refused = run({"search", "heron", "--password-stdin"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_THAT(refused.err, HasSubstr("Wrong password"));
    // A wrong password prints nothing at all, not even entries that might have been readable.
    EXPECT_EQ(refused.out, "");
}

TEST_F(SearchTest, SaysWhenEntriesCouldNotBeRead)
{
    // The memo of the first entry damaged in place: its length zeroed.
    const auto memoFile = diary() / "DAYVELL.FPT";
    std::string memo = readBytes(memoFile);
    memo.replace(512 + 4, 4, std::string(4, '\0'));
    writeBytes(memoFile, memo);

    // The damaged entry is skipped and reported on standard error by its date, while the intact
    // match is still printed with status 0.
    const ToolRun other = run({"search", "heron"});
    EXPECT_EQ(other.status, 0);
    EXPECT_EQ(other.out, "2002-01-01\tAnother HERON at new year\n");
    EXPECT_THAT(other.err, HasSubstr("1 entry could not be read"));
    EXPECT_THAT(other.err, HasSubstr("2001-03-05"));

    // Once an entry is unreadable, finding no match gives status 2 instead of 1, because the
    // damaged entry might have held the text.
    const ToolRun none = run({"search", "river"});
    EXPECT_EQ(none.status, 2) << "nothing found is not known when an entry could not be read";
}
