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

// Applies that rule to the folders of `root` named YYYY-MM-DD, which are
// complete copies by construction (a copy being written has a hidden name),
// and removes what crashed writes and deletions left behind. Returns the
// copies it deleted. Throws std::runtime_error when a deletion fails.
std::vector<std::filesystem::path> rotateBackups(const std::filesystem::path& root,
                                                 platform::FileSystem& files = platform::FileSystem::posix());

// The folder name of a day's copy, YYYY-MM-DD; and back (nothing for another name).
std::string backupName(const Day& day);
bool parseBackupName(const std::string& name, Day& day);

}  // namespace dayvell::backup
