#pragma once

#include <filesystem>

namespace dayvell::backup {

// Copies `from` to `to`, which must not exist yet, as a file only its owner
// may read and write (0600), and flushes the copy to disk before returning.
// Nothing is decoded, so an encrypted diary's copy is as encrypted as the
// diary. Throws EngineError naming the file that failed.
void copyFileDurably(const std::filesystem::path& from, const std::filesystem::path& to);

// Creates `folder` (and missing parents) readable only by its owner (0700).
void createPrivateFolder(const std::filesystem::path& folder);

}  // namespace dayvell::backup
