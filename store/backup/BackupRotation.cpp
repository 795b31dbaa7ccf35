#include "store/backup/BackupRotation.h"

#include "store/backup/BackupWriter.h"

#include <algorithm>
#include <cstdio>

namespace dayvell::backup {
namespace {

using std::chrono::sys_days;

// The Monday that starts the day's week.
sys_days weekOf(const Day& day)
{
    const sys_days date(day);
    const std::chrono::weekday weekday(date);
    return date - (weekday - std::chrono::Monday);
}

std::chrono::year_month monthOf(const Day& day)
{
    return day.year() / day.month();
}

}  // namespace

std::set<Day> copiesToKeep(const std::vector<Day>& copies)
{
    constexpr int kDaily = kDailyCopiesKept;
    constexpr int kWeekly = kWeeklyCopiesKept;
    constexpr int kMonthly = kMonthlyCopiesKept;
    std::vector<Day> newestFirst = copies;
    std::sort(newestFirst.begin(), newestFirst.end(),
              [](const Day& a, const Day& b) { return sys_days(a) > sys_days(b); });
    newestFirst.erase(std::unique(newestFirst.begin(), newestFirst.end()), newestFirst.end());

    std::set<Day> kept;
    std::set<sys_days> keptWeeks;
    std::set<std::chrono::year_month> keptMonths;
    int daily = 0;
    int weekly = 0;
    int monthly = 0;
    auto keep = [&](const Day& day) {
        kept.insert(day);
        keptWeeks.insert(weekOf(day));
        keptMonths.insert(monthOf(day));
    };
    for (const Day& day : newestFirst) {
        if (daily < kDaily) {
            keep(day);
            ++daily;
        } else if (weekly < kWeekly) {
            if (keptWeeks.count(weekOf(day)) == 0) {
                keep(day);
                ++weekly;
            }
        } else if (monthly < kMonthly) {
            if (keptMonths.count(monthOf(day)) == 0) {
                keep(day);
                ++monthly;
            }
        } else {
            break;
        }
    }
    return kept;
}

std::string backupName(const Day& day)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", int(day.year()), unsigned(day.month()), unsigned(day.day()));
    return text;
}

bool parseBackupName(const std::string& name, Day& day)
{
    int year = 0;
    unsigned month = 0;
    unsigned dayOfMonth = 0;
    char tail = 0;
    if (name.size() != 10 || std::sscanf(name.c_str(), "%4d-%2u-%2u%c", &year, &month, &dayOfMonth, &tail) != 3)
        return false;
    day = std::chrono::year(year) / std::chrono::month(month) / std::chrono::day(dayOfMonth);
    return day.ok() && backupName(day) == name;
}

namespace {

// What a crashed copy or deletion left; one that will not go now goes next time.
void removeLeftover(platform::FileSystem& files, const std::filesystem::path& leftover)
{
    try {
        platform::removeTree(files, leftover);
    } catch (const std::exception&) {
    }
}

}  // namespace

std::vector<std::filesystem::path> rotateBackups(const std::filesystem::path& root, platform::FileSystem& files)
{
    std::vector<Day> copies;
    for (const std::string& name : files.list(root)) {
        Day day;
        if (parseBackupName(name, day) && platform::isFolder(files, root / name))
            copies.push_back(day);
        else if (name.rfind(".partial-", 0) == 0 || name.rfind(".removing-", 0) == 0)
            removeLeftover(files, root / name);
    }
    const std::set<Day> kept = copiesToKeep(copies);
    std::vector<std::filesystem::path> deleted;
    for (const Day& day : copies) {
        if (kept.count(day) != 0)
            continue;
        removeBackup(root / backupName(day), files);
        deleted.push_back(root / backupName(day));
    }
    return deleted;
}

}  // namespace dayvell::backup
