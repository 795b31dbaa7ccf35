/*
 * Small helpers over the io file system: reading a whole file, dropping a file's group and other
 * permission bits, and naming a path's folder.
 */
#include "store/engine/io/FileSystem.h"

namespace dayvell::engine::io {

std::string File::readAll() const
{
    std::string bytes(size(), '\0');
    readAt(0, bytes.data(), bytes.size());
    return bytes;
}

void keepPrivate(FileSystem& files, const std::filesystem::path& path)
{
    const std::optional<unsigned> permissions = files.permissions(path);
    // 077 covers the group and other bits, so 0644 becomes 0600. Nothing changes when the file
    // system reports no permissions or none of those bits are set.
    if (permissions && (*permissions & 077u) != 0)
        files.open(path, OpenMode::ReadOnly)->setPermissions(*permissions & ~077u);
}

std::filesystem::path folderOf(const std::filesystem::path& path)
{
    // A bare file name has no parent, so "." stands for the current folder.
    return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

}  // namespace dayvell::engine::io
