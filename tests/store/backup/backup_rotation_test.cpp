/*
 * Tests copiesToKeep, the rotation rule that picks which dated copies survive out of a plain list
 * of days, and parseBackupName, which accepts only real calendar dates written with two-digit
 * months and days and nothing else.
 */
#include "store/backup/BackupRotation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace dayvell::backup;
using namespace std::chrono;

namespace {

// One copy a day for `days` days ending at `last`, newest first. For example, 400 days ending
// 2024-05-06 reach back to 2023-04-03, so the oldest kept month is April 2023.
std::vector<Day> dailyCopies(const Day& last, int days)
{
    std::vector<Day> copies;
    for (int back = 0; back < days; ++back)
        copies.emplace_back(sys_days(last) - std::chrono::days(back));
    return copies;
}

// The set is walked backwards so the names come out newest first, in the order of the expected
// lists.
std::vector<std::string> names(const std::set<Day>& days)
{
    std::vector<std::string> result;
    for (auto it = days.rbegin(); it != days.rend(); ++it)
        result.push_back(backupName(*it));
    return result;
}

}  // namespace

TEST(BackupRotationTest, KeepsSevenDailyFourWeeklyAndTwelveMonthlyCopies)
{
    struct Case {
        const char* name;
        std::vector<Day> copies;
        std::vector<std::string> kept;
    };
    // 2024-05-06 is a Monday.
    const Case cases[] = {
        {"fewer than seven", dailyCopies(2024y / May / 6, 3), {"2024-05-06", "2024-05-05", "2024-05-04"}},
        {"a year of daily copies",
         dailyCopies(2024y / May / 6, 400),
         {// the newest seven
          "2024-05-06", "2024-05-05", "2024-05-04", "2024-05-03", "2024-05-02", "2024-05-01", "2024-04-30",
          // the newest of four more weeks (the week of 04-29 holds a kept copy already)
          "2024-04-28", "2024-04-21", "2024-04-14", "2024-04-07",
          // the newest of twelve more months (April holds kept copies already)
          "2024-03-31", "2024-02-29", "2024-01-31", "2023-12-31", "2023-11-30", "2023-10-31", "2023-09-30",
          "2023-08-31", "2023-07-31", "2023-06-30", "2023-05-31", "2023-04-30"}},
        {"copies with gaps",
         {2024y / May / 6, 2024y / May / 1, 2024y / April / 2, 2024y / March / 3, 2024y / March / 1,
          2024y / January / 9, 2023y / December / 1, 2023y / November / 11, 2023y / November / 10, 2023y / October / 1,
          2023y / October / 2},
         {"2024-05-06", "2024-05-01", "2024-04-02", "2024-03-03", "2024-03-01", "2024-01-09", "2023-12-01",
          // weeks: 11-11 (a Saturday) and 11-10 share a week, 10-02 and 10-01 do not
          "2023-11-11", "2023-10-02", "2023-10-01"}},
    };
    // copiesToKeep returns a set of days, which names turns into newest-first folder names for
    // comparison.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(names(copiesToKeep(c.copies)), c.kept);
    }
}

TEST(BackupRotationTest, FolderNamesAreDatesOnly)
{
    Day day;
    // A leap day in a leap year is accepted. The same date in 2023, a single-digit month, trailing
    // characters, and names with other prefixes are refused.
    EXPECT_TRUE(parseBackupName("2024-02-29", day));
    EXPECT_EQ(day, 2024y / February / 29);
    for (const char* name : {"2023-02-29", "2024-5-06", "2024-05-06x", "repair-20240506-143015", ".partial-2024-05-06"})
        EXPECT_FALSE(parseBackupName(name, day)) << name;
}
