/*
 * Tests the diary's figures, word counts and "on this day" lists. DiaryFigures::ofDates works from
 * a list of dates and a today: it counts days per year and per month of today's year, and finds
 * the longest run of consecutive days and the run still going on. countWords, countEntryWords and
 * firstLineOf read text and RTF entries. computeDiaryFigures and onThisDay read a LookingBackDiary
 * through a ReadOnlyDiary, once plain and once encrypted with no password given. The parameterised
 * suites take RunCase and OnThisDayCase rows and name each instance after the row's name field.
 */
#include "store/DiaryFigures.h"
#include "store/LookingBackDiary.h"
#include "store/OnThisDay.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using dayvell::DiaryEntryRef;
using dayvell::DiaryFigures;
using dayvell::ReadOnlyDiary;
using dayvell::testing::LookingBackDiary;
using dayvell::testing::rtfEntry;

namespace {

// QDate::fromString gives an invalid QDate for a malformed string rather than failing, so every
// string in the tables must be a well-formed ISO date.
std::vector<QDate> days(std::initializer_list<const char*> isoDates)
{
    std::vector<QDate> dates;
    for (const char* iso : isoDates)
        dates.push_back(QDate::fromString(QString::fromLatin1(iso), Qt::ISODate));
    return dates;
}

// Today is in June 2023, so 2022 has one day and 2023 has three, while the per-month counts cover
// only 2023: January's two days go to index 0 and March's one to index 2. lastDate is the latest
// written date, 1 March, not today.
TEST(DiaryFigures, CountsDaysPerYearAndPerMonthOfTheCurrentYear)
{
    const DiaryFigures figures =
        DiaryFigures::ofDates(days({"2022-12-30", "2023-01-02", "2023-01-05", "2023-03-01"}), QDate(2023, 6, 1));
    EXPECT_EQ(figures.entries, 4);
    EXPECT_EQ(figures.firstDate, QDate(2022, 12, 30));
    EXPECT_EQ(figures.lastDate, QDate(2023, 3, 1));
    EXPECT_EQ(figures.daysPerYear, (std::map<int, int>{{2022, 1}, {2023, 3}}));
    EXPECT_EQ(figures.currentYear, 2023);
    EXPECT_EQ(figures.daysPerMonth, (std::array<int, 12>{2, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// One row of the run table: the dates written, the day taken as today, the expected longest run
// with its first day, and the expected length of the current run.
struct RunCase {
    const char* name;
    std::vector<QDate> dates;
    QDate today;
    int longest;
    QDate longestFirst;
    int current;
};

class DiaryFiguresRuns : public ::testing::TestWithParam<RunCase> {};

TEST_P(DiaryFiguresRuns, FindsTheLongestAndTheCurrentRun)
{
    const RunCase& c = GetParam();
    const DiaryFigures figures = DiaryFigures::ofDates(c.dates, c.today);
    EXPECT_EQ(figures.longestRun.days, c.longest);
    EXPECT_EQ(figures.longestRun.first, c.longestFirst);
    EXPECT_EQ(figures.currentRun.days, c.current);
}

// Empty has no longest run, so its first day is an invalid QDate. Broken stops on 5 March and
// today is 7 March, so the current run is 0 while the longest is still 2. TodayNotWrittenYet shows
// that a run ending yesterday still counts as current. Days after today lengthen the current run
// (6, 7 and 8 March give 3), but days that lie only after today give a current run of 0. The name
// generator must return a valid and unique test name for each row.
INSTANTIATE_TEST_SUITE_P(
    Cases, DiaryFiguresRuns,
    ::testing::Values(
        RunCase{"Empty", {}, QDate(2024, 3, 1), 0, QDate(), 0},
        // Across the end of February in a leap year, and the earliest of two equal runs.
        RunCase{"LeapDayInARun",
                days({"2024-02-28", "2024-02-29", "2024-03-01", "2024-03-05", "2024-03-06", "2024-03-07"}),
                QDate(2024, 3, 7), 3, QDate(2024, 2, 28), 3},
        RunCase{"TodayNotWrittenYet", days({"2024-03-04", "2024-03-05", "2024-03-06"}), QDate(2024, 3, 7), 3,
                QDate(2024, 3, 4), 3},
        RunCase{"Broken", days({"2024-03-04", "2024-03-05"}), QDate(2024, 3, 7), 2, QDate(2024, 3, 4), 0},
        RunCase{"GoingOnIntoTheFuture", days({"2024-03-06", "2024-03-07", "2024-03-08"}), QDate(2024, 3, 7), 3,
                QDate(2024, 3, 6), 3},
        RunCase{"OnlyInTheFuture", days({"2024-03-09", "2024-03-10"}), QDate(2024, 3, 7), 2, QDate(2024, 3, 9), 0}),
    [](const ::testing::TestParamInfo<RunCase>& param) { return std::string(param.param.name); });

// Punctuation-only runs such as "—" and "..." count as nothing, while "it's" and "well-known"
// count as one word each. U+2028 and U+FFFC split words, giving 3, and "日本語" counts as one word.
// In the RTF case "Bold words in two paragraphs" gives 5: \par separates words, and the \* group
// adds none.
TEST(DiaryFigures, CountsWordsAsRunsHoldingALetterOrDigit)
{
    const std::vector<std::pair<QString, std::int64_t>> cases = {
        {QString(), 0},
        {QStringLiteral("Hello, world!"), 2},
        {QStringLiteral("  it's   well-known\ttoday "), 3},
        {QStringLiteral("— ... -- 1999"), 1},
        {QStringLiteral("line\u2028break\uFFFCpicture"), 3},
        {QStringLiteral("Ελληνικά και 日本語"), 3},
    };
    for (const auto& [text, words] : cases)
        EXPECT_EQ(dayvell::countWords(text), words) << text.toStdString();
    EXPECT_EQ(dayvell::countEntryWords(QByteArray::fromStdString(
                  rtfEntry("{\\b Bold} words\\par in two {\\*\\ignored not shown} paragraphs"))),
              5);
}

// Two readable entries hold 3 and 2 words, so words is 5 and the average is 2.5. Today, 3 January,
// is not written, yet the run through 2 January is current, giving 2. The encrypted diary still
// counts both entries but marks both unreadable, adds no words, has an average of 0.0 and keeps
// the read error in firstError.
TEST(DiaryFigures, CountsTheWordsOfEveryEntryItCanRead)
{
    LookingBackDiary diary;
    diary.add(QDate(2020, 1, 1), rtfEntry("one two three"));
    diary.add(QDate(2020, 1, 2), rtfEntry("four five"));
    const std::atomic<bool> never{false};
    {
        // The scope destroys this reader before encrypt rewrites the diary.
        const ReadOnlyDiary reader(diary.tablePath());
        const DiaryFigures figures = dayvell::computeDiaryFigures(reader, QDate(2020, 1, 3), never);
        EXPECT_EQ(figures.entries, 2);
        EXPECT_EQ(figures.words, 5);
        EXPECT_DOUBLE_EQ(figures.averageWords(), 2.5);
        EXPECT_EQ(figures.currentRun.days, 2);
    }
    diary.encrypt("pass");
    const ReadOnlyDiary locked(diary.tablePath());
    const DiaryFigures figures = dayvell::computeDiaryFigures(locked, QDate(2020, 1, 3), never);
    EXPECT_EQ(figures.entries, 2);
    EXPECT_EQ(figures.unreadable, 2);
    EXPECT_EQ(figures.words, 0);
    EXPECT_DOUBLE_EQ(figures.averageWords(), 0.0);
    EXPECT_THAT(figures.firstError, ::testing::HasSubstr("no password"));
}

// Each row holds today and the dates expected from the earlier years, newest first.
struct OnThisDayCase {
    const char* name;
    QDate today;
    std::vector<QDate> expected;
};

class DiaryFiguresOnThisDay : public ::testing::TestWithParam<OnThisDayCase> {};

TEST_P(DiaryFiguresOnThisDay, ListsEarlierYearsNewestFirst)
{
    // Every ref gets zero for its two other fields; only the dates are compared.
    std::vector<DiaryEntryRef> entries;
    for (const QDate& date : days({"2019-02-28", "2020-02-28", "2020-02-29", "2020-03-01", "2021-02-28", "2023-02-28",
                                   "2024-02-28", "2024-02-29", "2025-02-28"}))
        entries.push_back({date, 0, 0});
    std::vector<QDate> found;
    for (const DiaryEntryRef& entry : dayvell::entriesOnThisDay(entries, GetParam().today))
        found.push_back(entry.date);
    EXPECT_EQ(found, GetParam().expected);
}

// On 28 February 2025, a common year, the leap days of 2024 and 2020 are listed as well, each
// before its own year's 28 February, because the list is newest first. 2025-02-28 itself is left
// out because only earlier years count. In the leap year 2024, 28 February lists only 28 February
// entries. On 1 March 2026 only the 2020 entry matches. Nothing comes before 2019, the earliest
// year.
INSTANTIATE_TEST_SUITE_P(Cases, DiaryFiguresOnThisDay,
                         ::testing::Values(
                             // A common year's 28 February shows the leap days of earlier years as well.
                             OnThisDayCase{"CommonYear28February", QDate(2025, 2, 28),
                                           days({"2024-02-29", "2024-02-28", "2023-02-28", "2021-02-28", "2020-02-29",
                                                 "2020-02-28", "2019-02-28"})},
                             // A leap year has a day of its own for them.
                             OnThisDayCase{"LeapYear28February", QDate(2024, 2, 28),
                                           days({"2023-02-28", "2021-02-28", "2020-02-28", "2019-02-28"})},
                             OnThisDayCase{"LeapDay", QDate(2028, 2, 29), days({"2024-02-29", "2020-02-29"})},
                             OnThisDayCase{"OtherDay", QDate(2026, 3, 1), days({"2020-03-01"})},
                             OnThisDayCase{"NothingEarlier", QDate(2019, 2, 28), {}}),
                         [](const ::testing::TestParamInfo<OnThisDayCase>& param) {
                             return std::string(param.param.name);
                         });

TEST(DiaryFiguresOnThisDayEntries, ShowTheFirstLineWithTextOrWhyItCannotBeRead)
{
    // firstLineOf passes over paragraphs holding only spaces and tabs, and turns the \line break
    // into a space, which gives "Rain all day". An entry with no text gives a null QString.
    EXPECT_EQ(dayvell::firstLineOf(QByteArray::fromStdString(rtfEntry("\\par  \\tab \\par  Rain all\\line day\\par "
                                                                      "second"))),
              QStringLiteral("Rain all day"));
    EXPECT_EQ(dayvell::firstLineOf(QByteArray::fromStdString(rtfEntry(""))), QString());

    LookingBackDiary diary;
    diary.add(QDate(2020, 5, 6), rtfEntry("Twenty"));
    diary.add(QDate(2021, 5, 6), rtfEntry("Twenty-one"));
    diary.add(QDate(2021, 5, 7), rtfEntry("not today"));
    const ReadOnlyDiary reader(diary.tablePath());
    // 2021-05-07 differs in day, so it is not listed; the two 6 May entries come newest first.
    const std::vector<dayvell::EarlierEntry> earlier = dayvell::onThisDay(reader, QDate(2022, 5, 6));
    ASSERT_EQ(earlier.size(), 2u);
    EXPECT_EQ(earlier[0].date, QDate(2021, 5, 6));
    EXPECT_EQ(earlier[0].firstLine, QStringLiteral("Twenty-one"));
    EXPECT_EQ(earlier[1].firstLine, QStringLiteral("Twenty"));

    diary.encrypt("pass");
    const ReadOnlyDiary locked(diary.tablePath());
    // Once the diary is encrypted and no password is given, both entries are still listed, each
    // with an empty first line and an error that names the missing password.
    const std::vector<dayvell::EarlierEntry> unread = dayvell::onThisDay(locked, QDate(2022, 5, 6));
    ASSERT_EQ(unread.size(), 2u);
    EXPECT_TRUE(unread[0].firstLine.isEmpty());
    EXPECT_THAT(unread[0].error.toStdString(), ::testing::HasSubstr("no password"));
}

}  // namespace
