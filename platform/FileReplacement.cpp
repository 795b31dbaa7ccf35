/*
 * Replaces a file by writing a temporary sibling and renaming it over the target. TemporaryFile
 * owns the sibling and removes it on any exit before the rename. A throw while writing, setting
 * permissions or syncing therefore leaves the target as it was.
 */
#include "platform/FileReplacement.h"

#include "platform/FileError.h"

#include <memory>
#include <optional>

namespace dayvell::platform {
namespace {

// Removes the temporary file unless it took its final name.
class TemporaryFile {
public:
    TemporaryFile(FileSystem& files, const std::filesystem::path& beside)
        : files_(files), file_(files.createTemporary(beside))
    {}
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile()
    {
        if (!file_)
            return;
        const std::filesystem::path name = file_->path();
        // The handle is closed before the file is removed.
        file_.reset();
        try {
            files_.remove(name);
        } catch (const FileError&) {
            // Left behind; a stray temporary file harms nothing.
        }
    }

    File& file() { return *file_; }

    void renameTo(const std::filesystem::path& target)
    {
        files_.rename(*file_, target);
        // Dropping the handle after the rename leaves the destructor nothing to remove.
        file_.reset();
    }

private:
    FileSystem& files_;
    std::unique_ptr<File> file_;
};

}  // namespace

void replaceFileContents(FileSystem& files, const std::filesystem::path& file, std::string_view contents, FileSync sync)
{
    // Read before the temporary exists. A new target has none, and the temporary keeps its
    // owner-only mode.
    const std::optional<unsigned> existing = files.permissions(file);
    TemporaryFile temporary(files, file);
    temporary.file().writeAt(0, contents);
    if (existing)
        temporary.file().setPermissions(*existing & ~077u);
    if (sync == FileSync::Yes)
        temporary.file().sync();
    temporary.renameTo(file);
    // Syncing the folder after the rename makes the new directory entry durable as well.
    if (sync == FileSync::Yes)
        files.syncFolder(folderOf(file));
}

}  // namespace dayvell::platform
