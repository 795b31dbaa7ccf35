#pragma once

#include "platform/FileSystem.h"

#include <filesystem>
#include <string_view>

namespace dayvell::platform {

enum class FileSync { No, Yes };

// Writes `contents` to a new file beside `file` (a unique name, readable by
// its owner only) and renames it over `file`, so that readers see either the
// old or the whole new contents. The new file gets the old one's permissions
// less any for group and others: it stays private to its owner. With FileSync::Yes the data and the
// rename reach the disk before the call returns. Throws FileError naming the
// file; the temporary file is removed on failure.
void replaceFileContents(FileSystem& files, const std::filesystem::path& file, std::string_view contents,
                         FileSync sync);

}  // namespace dayvell::platform
