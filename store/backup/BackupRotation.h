#pragma once

#include "platform/FileSystem.h"

#include <chrono>
#include <filesystem>
#include <set>
#include <vector>

namespace dayvell::backup {

using Day = std::chrono::year_month_day;

inline constexpr int kDailyCopiesKept = 7;
inline constexpr int kWeeklyCopiesKept = 4;
inline constexpr int kMonthlyCopiesKept = 12;
inline constexpr int kMostCopiesKept = kDailyCopiesKept + kWeeklyCopiesKept + kMonthlyCopiesKept;

// The copies to keep among dated copies: the newest 7; then, going back, the
// newest copy of each of 4 further weeks (Monday to Sunday) that no kept copy
// falls in; then the newest copy of each of 12 further months that no kept
// copy falls in. Every other copy is to be deleted.
std::set<Day> copiesToKeep(const std::vector<Day>& copies);

// Applies that rule to the copies in `root` (the folders whose manifest
// describes them: see isCopy), to the daily copies and to the copies of a
// damaged diary each apart, and removes what crashed writes and deletions
// left behind. Any other folder is left as it is. Returns the copies it
// deleted. Throws std::runtime_error when a deletion fails.
std::vector<std::filesystem::path> rotateBackups(const std::filesystem::path& root,
                                                 platform::FileSystem& files = platform::FileSystem::posix());

// Gives the copies made before copies had a manifest theirs: folders of
// `root` named YYYY-MM-DD that hold nothing but a diary's files, the table
// among them. Only for the diary's own backup folder, where nothing else
// made such folders. Returns the folders adopted; one that cannot be
// adopted is left as it is.
std::vector<std::filesystem::path> adoptOldCopies(const std::filesystem::path& root,
                                                  platform::FileSystem& files = platform::FileSystem::posix());

// Where a diary's copies go: the diary's own backup folder holds them as
// they are; any other folder, which other diaries may share, holds them in a
// subfolder named after the diary's folder.
struct BackupPlace {
    std::filesystem::path folder;
    bool diarysOwn = false;
};
BackupPlace backupPlaceOf(const std::filesystem::path& diaryFolder, const std::filesystem::path& backupFolder);

// The folder name of a day's copy, YYYY-MM-DD; and back (nothing for another name).
std::string backupName(const Day& day);
bool parseBackupName(const std::string& name, Day& day);

}  // namespace dayvell::backup
