#pragma once

#include "platform/FileSystem.h"

#include <filesystem>
#include <string>
#include <vector>

namespace dayvell::backup {

// The names of the files a copy of the diary holds (those of them that exist):
// the table, its memo file and index, and the settings.
std::vector<std::string> diaryFileNames();

// Copies the diary files of `diaryFolder` into `root`/`name` (created 0700,
// files 0600, each flushed to disk). The copy is written into a hidden folder
// beside it and renamed into place, exchanging it with an older copy of the
// same name, so that a crash during the copy leaves the previous copies and
// never a half one under the name. The caller keeps the diary from changing
// meanwhile (it holds the table's lock). Throws std::runtime_error naming
// what failed; the diary itself is only read.
std::filesystem::path writeBackup(const std::filesystem::path& diaryFolder, const std::filesystem::path& root,
                                  const std::string& name, platform::FileSystem& files = platform::FileSystem::posix());

// Removes a folder of the backup root so that no half-deleted copy is ever
// left under its name: it is first renamed to a hidden name.
void removeBackup(const std::filesystem::path& folder, platform::FileSystem& files = platform::FileSystem::posix());

}  // namespace dayvell::backup
