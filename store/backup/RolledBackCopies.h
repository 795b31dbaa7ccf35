#pragma once

#include "platform/FileSystem.h"
#include "store/backup/BackupRotation.h"

#include <filesystem>
#include <vector>

namespace dayvell::backup {

// The files an undone rewrite of the diary set aside beside it, because they
// could not be used ("DAYVELL.DBF.new.damaged", "DAYVELL.FPT.new.damaged",
// and "...damaged-2" on when a later one met them there), as they stand in
// `diaryFolder`.
std::vector<std::filesystem::path> rolledBackFiles(const std::filesystem::path& diaryFolder,
                                                   platform::FileSystem& files = platform::FileSystem::posix());

// Moves those files out of the diary folder into copies of their own in
// `root`, one for each rewrite they come from, named "YYYY-MM-DD rolled
// back" (with " (2)" on when the name is taken) and holding them under the
// diary's file names, with a manifest: so that they read as a diary
// (dayvell-tool check, export or restore), and rotation keeps them by the
// same rule as the daily copies, apart from those. Each copy is whole on the
// disk before its files leave the diary folder. Returns the copies made.
// Throws std::runtime_error naming what failed; the files not yet moved stay.
std::vector<std::filesystem::path> keepRolledBackFiles(const std::filesystem::path& diaryFolder,
                                                       const std::filesystem::path& root, const Day& day,
                                                       platform::FileSystem& files = platform::FileSystem::posix());

}  // namespace dayvell::backup
