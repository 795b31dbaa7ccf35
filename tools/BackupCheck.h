#pragma once

#include "tools/DiaryFiles.h"

#include <filesystem>
#include <iosfwd>
#include <vector>

namespace dayvell::tools {

// Checks every copy in the diary's backup folders: each file against the
// copy's manifest (every byte read), then the copy read as a diary, as check
// reads one, without a password. Writes a line for each copy, with its
// problems under it; folders that hold no diary are passed over. Returns
// whether every copy is whole.
bool checkBackups(const std::vector<std::filesystem::path>& backupFolders, std::ostream& out);

// The folders a diary's copies are in: where the copies go (its own Backups
// folder, or its subfolder of the folder DV.INI names) and its own Backups
// folder, which also holds the copies set aside by restore and repair.
std::vector<std::filesystem::path> backupFoldersOf(const DiaryFiles& files);

}  // namespace dayvell::tools
