/*
 * Builds the parts of the file-system layer that need only its virtual calls: bounded and whole
 * reads, checked folder names with a path-joining folder, and helpers for privacy and folder
 * trees. They go through FileSystem alone, so a test file system that fails or loses calls reaches
 * them too.
 */
#include "platform/FileSystem.h"

#include "platform/FileError.h"

#include <algorithm>

namespace dayvell::platform {

std::size_t File::readUpTo(std::uint64_t offset, char* buffer, std::size_t length) const
{
    const std::uint64_t fileSize = size();
    if (offset >= fileSize)
        return 0;
    // The read is clamped to what lies past offset: a 10-byte file read at 6 for 8 bytes reads 4.
    const std::size_t available = std::size_t(std::min<std::uint64_t>(length, fileSize - offset));
    readAt(offset, buffer, available);
    return available;
}

std::string File::readAll() const
{
    std::string bytes(size(), '\0');
    readAt(0, bytes.data(), bytes.size());
    return bytes;
}

std::unique_ptr<File> Folder::open(const std::string& name, OpenMode mode)
{
    // Refusing empty, ".", ".." and any slash keeps openName inside this folder.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
        throw FileError(path().string() + ": \"" + name + "\" is not the name of a file in the folder");
    return openName(name, mode);
}

namespace {

// A folder that is only a path: each file is opened by its whole path.
class FolderByPath final : public Folder {
public:
    FolderByPath(FileSystem& files, const std::filesystem::path& path) : Folder(path), files_(files) {}

protected:
    std::unique_ptr<File> openName(const std::string& name, OpenMode mode) override
    {
        return files_.open(path() / name, mode);
    }

private:
    FileSystem& files_;
};

}  // namespace

std::unique_ptr<Folder> FileSystem::openFolder(const std::filesystem::path& folder)
{
    return std::make_unique<FolderByPath>(*this, folder);
}

void keepPrivate(FileSystem& files, const std::filesystem::path& path)
{
    const std::optional<unsigned> permissions = files.permissions(path);
    // The file is opened only when a group or other bit is set: 0644 becomes 0600, while 0600 is
    // left alone.
    if (permissions && (*permissions & 077u) != 0)
        files.open(path, OpenMode::ReadOnly)->setPermissions(*permissions & ~077u);
}

bool isFolder(FileSystem& files, const std::filesystem::path& path)
{
    // "folder/." names the folder a symbolic link points to.
    const std::optional<FileStatus> status = files.status(path / ".");
    return status && status->kind == FileStatus::Kind::Folder;
}

void createFolders(FileSystem& files, const std::filesystem::path& folder)
{
    if (folder.empty() || isFolder(files, folder))
        return;
    const std::filesystem::path parent = folder.lexically_normal().parent_path();
    // The recursion climbs up first. It stops at a root such as "/", whose parent is itself.
    if (!parent.empty() && parent != folder)
        createFolders(files, parent);
    if (!isFolder(files, folder)) {
        files.createFolder(folder);
        // Syncing the parent makes the new entry durable before anything is created under it.
        files.syncFolder(folderOf(folder.lexically_normal()));
    }
}

void removeTree(FileSystem& files, const std::filesystem::path& path)
{
    const std::optional<FileStatus> status = files.status(path);
    if (!status)
        return;
    if (status->kind != FileStatus::Kind::Folder) {
        files.remove(path);
        return;
    }
    // The contents go first, since removeFolder takes only an empty folder. status does not follow
    // links, so a link to a folder is removed as a file.
    for (const std::string& name : files.list(path))
        removeTree(files, path / name);
    files.removeFolder(path);
}

std::filesystem::path folderOf(const std::filesystem::path& path)
{
    return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

}  // namespace dayvell::platform
