/*
 * Tests EntryMatchScan, which searches the memo text of a diary opened read-only. It hands matches
 * back in batches through a callback and returns a summary of entries searched, matched and
 * unreadable, and whether a stop flag ended the scan. Diaries are built with LookingBackDiary from
 * RTF entries made by rtfEntry. The tests cover the order of results, date limits, stopping,
 * agreement with EntryHoldsText and entries that cannot be decrypted. They also cover ContextLine,
 * which cuts the paragraph around a match down to one marked line.
 */
#include "store/DiarySearch.h"
#include "store/EntryMatchScan.h"
#include "store/LookingBackDiary.h"
#include "store/MatchContext.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using dayvell::ContextLine;
using dayvell::EntryMatch;
using dayvell::EntryMatchScan;
using dayvell::ReadOnlyDiary;
using dayvell::testing::LookingBackDiary;
using dayvell::testing::rtfEntry;
using ::testing::HasSubstr;

namespace {

const QDate kStart(1990, 1, 1);

struct ScanResult {
    std::vector<EntryMatch> matches;
    EntryMatchScan::Summary summary;
    std::vector<QDate> dates() const
    {
        std::vector<QDate> dates;
        for (const EntryMatch& match : matches)
            dates.push_back(match.date);
        return dates;
    }
};

// Collects every batch in the order it is handed over, with a stop flag that stays false, and
// keeps the returned summary.
ScanResult scan(const EntryMatchScan& scan)
{
    ScanResult result;
    const std::atomic<bool> never{false};
    result.summary = scan.run(
        [&](std::vector<EntryMatch>&& matches) {
            result.matches.insert(result.matches.end(), matches.begin(), matches.end());
        },
        never);
    return result;
}

// The marked text is the part of the context line starting at markStart, markLength characters
// long.
QString marked(const EntryMatch& match)
{
    return match.context.mid(match.markStart, match.markLength);
}

// Every third day of 400 mentions the word, so that the scan runs on both threads over many pieces.
class EntryMatchScanManyEntries : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Days 0, 3, ... 399 mention the heron, which is 134 entries. The \par ends the paragraph,
        // so a context line shows the sentence without "more".
        for (int day = 0; day < 400; ++day)
            diary.add(kStart.addDays(day),
                      rtfEntry(day % 3 == 0 ? "day " + std::to_string(day) + " saw a Heron\\par more" : "nothing"));
        reader = std::make_unique<ReadOnlyDiary>(diary.tablePath());
    }

    LookingBackDiary diary;
    std::unique_ptr<ReadOnlyDiary> reader;
};

TEST_F(EntryMatchScanManyEntries, HandsBackEveryMatchNewestFirstOrOldestFirst)
{
    std::vector<QDate> expected;
    for (int day = 399; day >= 0; --day)
        if (day % 3 == 0)
            expected.push_back(kStart.addDays(day));

    // The default order is newest first, and case is ignored: "heron" finds "Heron".
    const ScanResult newest = scan(EntryMatchScan(*reader, QStringLiteral("heron")));
    EXPECT_EQ(newest.dates(), expected);
    EXPECT_EQ(newest.summary.searched, 400u);
    EXPECT_EQ(newest.summary.matched, expected.size());
    EXPECT_FALSE(newest.summary.stopped);
    EXPECT_EQ(newest.matches.front().context, QStringLiteral("day 399 saw a Heron"));
    EXPECT_EQ(marked(newest.matches.front()), QStringLiteral("Heron"));

    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(scan(EntryMatchScan(*reader, QStringLiteral("HERON"), EntryMatchScan::Order::OldestFirst)).dates(),
              expected);
}

TEST_F(EntryMatchScanManyEntries, KeepsToTheDatesAsked)
{
    EntryMatchScan limited(*reader, QStringLiteral("heron"), EntryMatchScan::Order::OldestFirst);
    // Both limits are included, so days 3 to 9 are seven entries searched, of which days 3, 6 and
    // 9 match.
    limited.limitTo(kStart.addDays(3), kStart.addDays(9));
    const ScanResult result = scan(limited);
    EXPECT_EQ(result.dates(), (std::vector<QDate>{kStart.addDays(3), kStart.addDays(6), kStart.addDays(9)}));
    EXPECT_EQ(result.summary.searched, 7u);

    // A null end date leaves the range open after day 398, so day 399 is the only match. The same
    // scan object is reused with its new limits.
    limited.limitTo(kStart.addDays(398), QDate());
    EXPECT_EQ(scan(limited).dates(), (std::vector<QDate>{kStart.addDays(399)}));
}

// A stop asked before the scan begins searches nothing; one asked at the first hand-over ends the
// scan, which says it stopped unless its helper thread had already searched every entry (on a
// loaded machine it may have: that is no stop to report).
TEST_F(EntryMatchScanManyEntries, StopsWhenAsked)
{
    for (const bool stopAtOnce : {true, false}) {
        SCOPED_TRACE(stopAtOnce ? "stopped before" : "stopped at the first hand-over");
        std::atomic<bool> stop{stopAtOnce};
        std::size_t handed = 0;
        const EntryMatchScan::Summary summary = EntryMatchScan(*reader, QStringLiteral("heron"))
                                                    .run(
                                                        [&](std::vector<EntryMatch>&& matches) {
                                                            handed += matches.size();
                                                            stop = true;
                                                        },
                                                        stop);
        if (stopAtOnce) {
            EXPECT_TRUE(summary.stopped);
            EXPECT_EQ(summary.searched, 0u);
            EXPECT_EQ(handed, 0u);
        } else {
            EXPECT_GT(handed, 0u);
            // stopped is reported exactly when fewer than all 400 entries were searched.
            EXPECT_EQ(summary.stopped, summary.searched < 400u);
        }
    }
}

TEST(EntryMatchScan, MatchesByTheRuleOfTheDiarySearch)
{
    LookingBackDiary diary;
    const std::vector<std::string> texts = {
        "Stra\\'dfe und Platz",  // Straße
        "{\\b bold} words across {\\i formatting}",
        "two\\par paragraphs",
        "in the font name only",
        "a \\{brace\\} and a tab\\tab here",
    };
    for (std::size_t i = 0; i < texts.size(); ++i)
        diary.add(kStart.addDays(int(i)), rtfEntry(texts[i]));
    const ReadOnlyDiary reader(diary.tablePath());
    for (const QString& pattern : {QStringLiteral("STRASSE"), QStringLiteral("bold words"), QStringLiteral("two*par"),
                                   QStringLiteral("arial"), QStringLiteral("words*formatting"), QStringLiteral("*"),
                                   QStringLiteral("{brace}"), QStringLiteral("tab here")}) {
        std::vector<QDate> expected;
        // The expected dates come from EntryHoldsText with the same pattern on each text, so the
        // scan must follow that rule, wildcards included. The list is reversed for the
        // newest-first default.
        for (std::size_t i = 0; i < texts.size(); ++i)
            if (dayvell::EntryHoldsText(dayvell::editor::TextPattern(pattern),
                                        QByteArray::fromStdString(rtfEntry(texts[i]))))
                expected.push_back(kStart.addDays(int(i)));
        std::reverse(expected.begin(), expected.end());
        EXPECT_EQ(scan(EntryMatchScan(reader, pattern)).dates(), expected) << pattern.toStdString();
    }
    const ScanResult folded = scan(EntryMatchScan(reader, QStringLiteral("STRASSE")));
    ASSERT_EQ(folded.matches.size(), 1u);
    // Folding lets STRASSE match the six-character Straße, and the mark covers the text as
    // written.
    EXPECT_EQ(marked(folded.matches.front()), QStringLiteral("Straße"));
    const ScanResult tab = scan(EntryMatchScan(reader, QStringLiteral("brace")));
    ASSERT_EQ(tab.matches.size(), 1u);
    // The escaped braces show as plain braces in the context, and the tab as a single blank.
    EXPECT_EQ(tab.matches.front().context, QStringLiteral("a {brace} and a tab here"));
}

TEST(EntryMatchScan, GoesOnPastEntriesItCannotReadAndCountsThem)
{
    LookingBackDiary diary;
    diary.add(kStart, rtfEntry("lark one"));
    diary.add(kStart.addDays(1), rtfEntry("lark two"));
    diary.encrypt("pass");
    const ReadOnlyDiary locked(diary.tablePath());
    const ScanResult withoutKey = scan(EntryMatchScan(locked, QStringLiteral("lark")));
    EXPECT_TRUE(withoutKey.matches.empty());
    EXPECT_EQ(withoutKey.summary.unreadable, 2u);
    // Entries locked without a key are skipped and counted rather than ending the scan, and the
    // summary keeps the first error message.
    EXPECT_THAT(withoutKey.summary.firstError, HasSubstr("no password"));

    ReadOnlyDiary unlocked(diary.tablePath());
    // With the diary's memo key both entries match, newest first.
    ASSERT_TRUE(unlocked.useKey(*diary.table().memoKey()));
    EXPECT_EQ(scan(EntryMatchScan(unlocked, QStringLiteral("lark"))).dates(),
              (std::vector<QDate>{kStart.addDays(1), kStart}));
}

TEST(EntryMatchScan, FindsNothingForAnEmptyTextOrAnEmptyDiary)
{
    LookingBackDiary diary;
    const ReadOnlyDiary empty(diary.tablePath());
    EXPECT_TRUE(scan(EntryMatchScan(empty, QStringLiteral("x"))).matches.empty());
    diary.add(kStart, rtfEntry("text"));
    const ReadOnlyDiary one(diary.tablePath());
    // A null pattern finds nothing, even in a diary with one entry.
    EXPECT_TRUE(scan(EntryMatchScan(one, QString())).matches.empty());
}

struct ContextCase {
    const char* name;
    QString paragraph;
    QString match;  // its first occurrence is the match
    QString expectedText;
    QString expectedMark;
};

class EntryMatchScanContextLineCases : public ::testing::TestWithParam<ContextCase> {};

TEST_P(EntryMatchScanContextLineCases, ShowsTheMatchOnOneLine)
{
    const ContextCase& c = GetParam();
    // The match starts at its first occurrence in the paragraph, and the line is cut to a width of
    // 40.
    const int start = int(c.paragraph.indexOf(c.match));
    ASSERT_GE(start, 0);
    const ContextLine line = ContextLine::around(c.paragraph, start, int(c.match.size()), 40);
    EXPECT_EQ(line.text.toStdString(), c.expectedText.toStdString());
    EXPECT_EQ(line.text.mid(line.markStart, line.markLength).toStdString(), c.expectedMark.toStdString());
}

const QString kLong =
    QStringLiteral("one two three four five six seven eight nine ten eleven twelve thirteen fourteen");

// Leading and trailing blanks are dropped, and runs of tabs, U+2028 and U+FFFC with their blanks
// fold to one space, with the mark stretching over the folded run. A cut end falls between words
// and shows an ellipsis. A match at the start needs no ellipsis in front, so 39 characters plus
// the trailing ellipsis make 40. A match wider than the line is itself cut, and only the shown
// part is marked.
INSTANTIATE_TEST_SUITE_P(
    Cases, EntryMatchScanContextLineCases,
    ::testing::Values(ContextCase{"Short", QStringLiteral("A heron stood"), QStringLiteral("heron"),
                                  QStringLiteral("A heron stood"), QStringLiteral("heron")},
                      ContextCase{"BlanksFolded", QStringLiteral("  A\theron\u2028\u2028stood \uFFFC there  "),
                                  QStringLiteral("heron\u2028\u2028stood"), QStringLiteral("A heron stood there"),
                                  QStringLiteral("heron stood")},
                      ContextCase{"CutAroundTheMatch", kLong, QStringLiteral("ten"),
                                  QStringLiteral("…seven eight nine ten eleven twelve…"), QStringLiteral("ten")},
                      ContextCase{"MatchAtTheStart", kLong, QStringLiteral("one"),
                                  QStringLiteral("one two three four five six seven eight…"), QStringLiteral("one")},
                      ContextCase{"MatchAtTheEnd", kLong, QStringLiteral("fourteen"),
                                  QStringLiteral("…nine ten eleven twelve thirteen fourteen"),
                                  QStringLiteral("fourteen")},
                      ContextCase{"MatchLongerThanTheLine", kLong,
                                  QStringLiteral("three four five six seven eight nine ten eleven"),
                                  QStringLiteral("…three four five six seven eight nine ten…"),
                                  QStringLiteral("three four five six seven eight nine ten")}),
    [](const ::testing::TestParamInfo<ContextCase>& param) { return std::string(param.param.name); });

TEST(EntryMatchScanContextLine, NeverSplitsACharacterOutsideTheBasicPlane)
{
    // Each emoji takes two UTF-16 units, 120 in all before " owl", so a width of 21 must cut
    // through the run of pairs.
    QString paragraph;
    for (int i = 0; i < 60; ++i)
        paragraph += QStringLiteral("😀");
    paragraph += QStringLiteral(" owl");
    const ContextLine line = ContextLine::around(paragraph, int(paragraph.indexOf(QStringLiteral("owl"))), 3, 21);
    EXPECT_EQ(line.text.mid(line.markStart, line.markLength), QStringLiteral("owl"));
    // Every high surrogate must be followed by a low one, and every low one preceded by a high
    // one, so neither cut splits a pair.
    for (qsizetype i = 0; i < line.text.size(); ++i) {
        if (line.text[i].isHighSurrogate()) {
            EXPECT_TRUE(i + 1 < line.text.size() && line.text[i + 1].isLowSurrogate()) << i;
        }
        if (line.text[i].isLowSurrogate()) {
            EXPECT_TRUE(i > 0 && line.text[i - 1].isHighSurrogate()) << i;
        }
    }
}

TEST(EntryMatchScanContextLine, CutsAHugeParagraphToOneLine)
{
    const QString paragraph =
        QString(4'000'000, QLatin1Char('x')) + QStringLiteral(" kestrel ") + QString(4'000'000, QLatin1Char('y'));
    // The match starts at 4,000,001, after four million x characters and one space. With no width
    // given, the line stays within kWidth plus two characters, room for an ellipsis at each end.
    const ContextLine line = ContextLine::around(paragraph, 4'000'001, 7);
    EXPECT_LE(line.text.size(), ContextLine::kWidth + 2);
    EXPECT_EQ(line.text.mid(line.markStart, line.markLength), QStringLiteral("kestrel"));
}

}  // namespace
