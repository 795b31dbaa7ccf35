/*
 * Decides which dated copies to keep, applies that rule to a backup root, and converts between
 * days and YYYY-MM-DD folder names. copiesToKeep is a pure rule over days. rotateBackups lists the
 * root and sweeps hidden leftovers first. It then groups the folders that isCopy accepts by kind,
 * applies the rule to each group, and removes the rest through removeBackup. adoptOldCopies writes
 * manifests into dated folders that lack one, and backupPlaceOf chooses the folder a diary's
 * copies go to.
 */
#include "store/backup/BackupRotation.h"

#include "platform/DiaryFileNames.h"
#include "store/backup/BackupWriter.h"
#include "store/backup/Sha256.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace dayvell::backup {
namespace {

using std::chrono::sys_days;

// The Monday that starts the day's week.
sys_days weekOf(const Day& day)
{
    const sys_days date(day);
    const std::chrono::weekday weekday(date);
    // Subtracting Monday from a weekday counts days forward from Monday, modulo 7. A Sunday gives
    // 6, so it maps to the Monday six days before it.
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
    // After sorting newest first, equal days sit side by side, so unique leaves one entry per day.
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
    // The phases run in order. The first 7 days are kept whatever they are. After that, a day
    // counts toward the 4 weeks only if no kept copy falls in its week, and since days come newest
    // first, the one kept is that week's newest. Months work the same way, checked against every
    // copy kept so far, weekly ones included.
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
            // Once all three quotas are full, every older day is dropped; with fewer copies the
            // loop simply ends.
            break;
        }
    }
    return kept;
}

std::string backupName(const Day& day)
{
    char text[16];
    // Sixteen bytes hold the ten characters of YYYY-MM-DD and the terminating null.
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", int(day.year()), unsigned(day.month()), unsigned(day.day()));
    return text;
}

bool parseBackupName(const std::string& name, Day& day)
{
    int year = 0;
    unsigned month = 0;
    unsigned dayOfMonth = 0;
    char tail = 0;
    // sscanf returns 3 only when nothing follows the day; any further character fills tail and
    // makes the count 4.
    if (name.size() != 10 || std::sscanf(name.c_str(), "%4d-%2u-%2u%c", &year, &month, &dayOfMonth, &tail) != 3)
        return false;
    day = std::chrono::year(year) / std::chrono::month(month) / std::chrono::day(dayOfMonth);
    // day.ok() rejects a day 30 of month 2. The round trip through backupName rejects spellings
    // that sscanf accepts but backupName never writes, such as a signed year.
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
    std::map<CopyKind, std::vector<std::pair<Day, std::filesystem::path>>> copies;
    for (const std::string& name : files.list(root)) {
        // Hidden folders left by a copy write or a removal that stopped partway are swept before
        // any copy is looked at.
        if (name.rfind(".partial-", 0) == 0 || name.rfind(".removing-", 0) == 0) {
            removeLeftover(files, root / name);
            continue;
        }
        BackupManifest manifest;
        Day day;
        // Set-aside copies never enter rotation, and a folder whose manifest day is not a valid
        // date is left alone. The day comes from the manifest, not the folder name, so a numbered
        // folder still gets a date.
        if (isCopy(files, root / name, &manifest) && manifest.kind != CopyKind::SetAside &&
            parseBackupName(manifest.day, day))
            copies[manifest.kind].emplace_back(day, root / name);
    }
    std::vector<std::filesystem::path> deleted;
    // Each kind is rotated on its own, so daily copies never use up the places of damaged or
    // rolled-back ones.
    for (const auto& [kind, ofKind] : copies) {
        std::vector<Day> days;
        for (const auto& [day, folder] : ofKind)
            days.push_back(day);
        const std::set<Day> kept = copiesToKeep(days);
        for (const auto& [day, folder] : ofKind) {
            // Keeping is decided by day, so folders of one kind that share a day, as numbered
            // rolled-back copies can, are kept or deleted together.
            if (kept.count(day) != 0)
                continue;
            // A failed removal throws out of the loop; the unwanted copies not yet reached stay
            // until a later rotation.
            removeBackup(folder, files);
            deleted.push_back(folder);
        }
    }
    return deleted;
}

std::vector<std::filesystem::path> adoptOldCopies(const std::filesystem::path& root, platform::FileSystem& files)
{
    const std::vector<std::string> diaryFiles = diaryFileNames();
    std::vector<std::filesystem::path> adopted;
    for (const std::string& name : files.list(root)) {
        const std::filesystem::path folder = root / name;
        Day day;
        // A candidate must be named as a valid date, be a folder, and have no manifest yet.
        if (!parseBackupName(name, day) || !platform::isFolder(files, folder) || files.exists(folder / kManifestName))
            continue;
        const std::vector<std::string> held = files.list(folder);
        // Every entry must be a regular file bearing one of the diary's file names. An empty
        // folder passes this test but fails the table check below.
        const bool onlyDiaryFiles = std::all_of(held.begin(), held.end(), [&](const std::string& file) {
            const auto status = files.status(folder / file);
            return status && status->kind == platform::FileStatus::Kind::File &&
                   std::find(diaryFiles.begin(), diaryFiles.end(), file) != diaryFiles.end();
        });
        if (!onlyDiaryFiles || std::find(held.begin(), held.end(), platform::kDiaryTableName) == held.end())
            continue;
        try {
            // The folder name, already checked to be a date, becomes the manifest's day.
            BackupManifest manifest{name, CopyKind::Daily, {}};
            for (const std::string& file : held)
                manifest.files.push_back({file, files.status(folder / file)->size, sha256OfFile(files, folder / file)});
            writeManifest(files, folder, manifest);
            adopted.push_back(folder);
        } catch (const std::exception&) {
            // Left unadopted, and so untouched, until it can be read.
        }
    }
    return adopted;
}

BackupPlace backupPlaceOf(const std::filesystem::path& diaryFolder, const std::filesystem::path& backupFolder)
{
    auto normal = [](const std::filesystem::path& path) {
        std::filesystem::path result = std::filesystem::absolute(path).lexically_normal();
        // absolute and lexically_normal remove "." and "..". A trailing slash leaves an empty
        // filename, so the parent is taken and "/d/" compares equal to "/d".
        return result.has_filename() ? result : result.parent_path();
    };
    const std::filesystem::path diary = normal(diaryFolder);
    const std::filesystem::path chosen = normal(backupFolder);
    if (chosen == diary / platform::kDiaryBackupsName)
        return {chosen, true};
    Sha256 hash;
    hash.add(diary.string());
    const std::string diaryName = diary.filename().empty() ? std::string("diary") : diary.filename().string();
    // Any other folder gets a subfolder named after the diary folder plus the first 8 hex digits
    // of the SHA-256 of its full path. Two diaries in folders with the same name therefore get
    // different subfolders, and the root folder, which has no name, is called "diary".
    return {chosen / (diaryName + " " + hash.hexDigest().substr(0, 8)), false};
}

}  // namespace dayvell::backup
