#pragma once

#include "platform/FileSystem.h"
#include "store/backup/BackupManifest.h"
#include "store/backup/BackupRotation.h"

#include <filesystem>
#include <string>
#include <vector>

namespace dayvell::backup {

// The names of the files a copy of the diary holds (those of them that exist):
// the table, its memo file and index, the settings and the user dictionary.
std::vector<std::string> diaryFileNames();

// The folder name a copy of the day goes under: YYYY-MM-DD, with " damaged"
// after it for the copy of a damaged diary, " rolled back" for the files an
// undone rewrite set aside.
std::string copyName(const Day& day, CopyKind kind);

// Copies the diary files of `diaryFolder` into a folder of `root` (created
// 0700, files 0600, each flushed to disk) with a manifest of what it holds,
// and returns the folder. The copy is written into a hidden folder beside it
// and renamed into place, exchanging it with the copy of the same day and
// kind when there is one, so that a crash during the copy leaves the previous
// copies and never a half one under the name. A folder under the copy's name
// that is not such a copy (one of the user's own) is never touched: the copy
// takes the name with " (2)", " (3)"... after it. The caller keeps the diary
// from changing meanwhile (it holds the table's lock). Throws
// std::runtime_error naming what failed; the diary itself is only read.
std::filesystem::path writeBackup(const std::filesystem::path& diaryFolder, const std::filesystem::path& root,
                                  const Day& day, CopyKind kind = CopyKind::Daily,
                                  platform::FileSystem& files = platform::FileSystem::posix());

// Copies the diary files into `root`/`name`, which must not exist yet, as
// writeBackup does, as a copy set aside (CopyKind::SetAside) on `day`: the
// files a restore or a repair is about to replace.
std::filesystem::path setDiaryAside(const std::filesystem::path& diaryFolder, const std::filesystem::path& root,
                                    const std::string& name, const Day& day,
                                    platform::FileSystem& files = platform::FileSystem::posix());

// Removes a folder of the backup root so that no half-deleted copy is ever
// left under its name: it is first renamed to a hidden name.
void removeBackup(const std::filesystem::path& folder, platform::FileSystem& files = platform::FileSystem::posix());

}  // namespace dayvell::backup
