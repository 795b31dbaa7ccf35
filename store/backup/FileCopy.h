#pragma once

#include "platform/FileSystem.h"

#include <filesystem>
#include <memory>

namespace dayvell::backup {

class Sha256;

// Copies `from` to `to`, which must not exist yet, as a file only its owner
// may read and write (0600), and returns the copy still open and not yet
// flushed: its bytes are already on their way to the disk, so that flushing
// several copies after all are written costs little more than flushing one.
// Nothing is decoded, so an encrypted diary's copy is as encrypted as the
// diary. The bytes copied go into `hash` too when one is given. Throws
// EngineError naming the file that failed.
std::unique_ptr<platform::File> copyFile(platform::FileSystem& files, const std::filesystem::path& from,
                                         const std::filesystem::path& to, Sha256* hash = nullptr);

// copyFile, and the copy flushed to disk before returning.
void copyFileDurably(const std::filesystem::path& from, const std::filesystem::path& to,
                     platform::FileSystem& files = platform::FileSystem::posix());

}  // namespace dayvell::backup
