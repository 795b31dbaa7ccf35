#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dayvell::platform {

// An open file. Reads and writes address absolute offsets; nothing written is
// known to be on the disk before sync() returns. Every failure raises
// FileError naming the file and the step that failed.
class File {
public:
    virtual ~File() = default;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    const std::filesystem::path& path() const { return path_; }

    virtual std::uint64_t size() const = 0;
    // Reads exactly `length` bytes; a file that ends before is an error.
    virtual void readAt(std::uint64_t offset, char* buffer, std::size_t length) const = 0;
    // Reads `length` bytes, or fewer where the file ends first; answers how
    // many. For reading ahead of what is known to be there.
    virtual std::size_t readUpTo(std::uint64_t offset, char* buffer, std::size_t length) const;
    virtual void writeAt(std::uint64_t offset, std::string_view bytes) = 0;
    virtual void truncate(std::uint64_t length) = 0;
    // Makes the data written so far durable (not the file's directory entry:
    // see FileSystem::syncFolder).
    virtual void sync() = 0;
    // Asks for the bytes written in the range to start going to the disk now,
    // without waiting for them, so that a later sync() has less left to do.
    // Durability is still sync()'s alone.
    virtual void startWriteBack(std::uint64_t offset, std::uint64_t length)
    {
        (void)offset;
        (void)length;
    }
    // Permission bits, as in chmod.
    virtual void setPermissions(unsigned permissions) = 0;
    // Takes an advisory lock held by this open file: it excludes every other
    // open of the file, in this process or another, and ends with the
    // process, a crash included. False when someone else holds it.
    virtual bool tryLockExclusive() = 0;
    // Whether path() still names this very file, and not one that was
    // renamed over it since it was opened.
    virtual bool isStillNamed() const = 0;

    // The whole contents.
    std::string readAll() const;

protected:
    explicit File(std::filesystem::path path) : path_(std::move(path)) {}

private:
    friend class FileSystem;
    std::filesystem::path path_;
};

// What a name stands for; a symbolic link is not followed.
struct FileStatus {
    enum class Kind { File, Folder, Other };
    Kind kind = Kind::File;
    // Which file it is: another file under the same name has another identity.
    std::uint64_t identity = 0;
    std::uint64_t size = 0;
    // When its contents last changed, in nanoseconds of some clock.
    std::int64_t modified = 0;
};

enum class OpenMode {
    ReadOnly,
    // An existing file, for reading and writing.
    ReadWrite,
    // A new file, readable and writable by its owner only; fails when the
    // name exists, a symbolic link included.
    CreateNew,
    // The file, created as with CreateNew when missing; never opened through
    // a symbolic link.
    OpenOrCreate,
};

// A folder held open, in which files are opened by their bare names: the
// system does not walk the folder's path again for each one, which counts
// when thousands of files are created in it.
class Folder {
public:
    virtual ~Folder() = default;
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // `name` names a file in the folder itself; a path through other folders
    // is refused.
    std::unique_ptr<File> open(const std::string& name, OpenMode mode);

protected:
    explicit Folder(std::filesystem::path path) : path_(std::move(path)) {}
    virtual std::unique_ptr<File> openName(const std::string& name, OpenMode mode) = 0;

private:
    std::filesystem::path path_;
};

// Every file access of the engine and the password file goes through one of
// these: the operating system's in the program; in tests, one that can fail
// any call or lose what was not flushed.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    // The operating system's files; lives as long as the program.
    static FileSystem& posix();

    virtual std::unique_ptr<File> open(const std::filesystem::path& path, OpenMode mode) = 0;
    // An existing folder, held open for opening the files in it; opening a
    // file through it is the same as opening `folder / name`.
    virtual std::unique_ptr<Folder> openFolder(const std::filesystem::path& folder);
    // A new empty file in the folder of `beside`, named after it plus a unique
    // suffix, created as with OpenMode::CreateNew.
    virtual std::unique_ptr<File> createTemporary(const std::filesystem::path& beside) = 0;
    virtual bool exists(const std::filesystem::path& path) = 0;
    // The names of the entries of `folder`; empty when it cannot be read.
    virtual std::vector<std::string> list(const std::filesystem::path& folder) = 0;
    // Permission bits of the file; nothing when it does not exist.
    virtual std::optional<unsigned> permissions(const std::filesystem::path& path) = 0;
    // Replaces `to` when it exists.
    virtual void rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    // A missing file is no error.
    virtual void remove(const std::filesystem::path& path) = 0;
    // Makes the creations, renames and removals inside `folder` durable.
    virtual void syncFolder(const std::filesystem::path& folder) = 0;

    // The entry under the name itself; nothing when there is none.
    virtual std::optional<FileStatus> status(const std::filesystem::path& path) = 0;
    // A new folder only its owner may use (0700) in an existing folder; fails
    // when the name exists.
    virtual void createFolder(const std::filesystem::path& folder) = 0;
    // A new folder as with createFolder, beside `beside` and named after it
    // plus a unique suffix.
    virtual std::filesystem::path createTemporaryFolder(const std::filesystem::path& beside) = 0;
    // Removes an empty folder; a missing one is no error.
    virtual void removeFolder(const std::filesystem::path& folder) = 0;
    // Swaps two existing names in one step, files or folders: no instant
    // sees either name missing.
    virtual void exchange(const std::filesystem::path& first, const std::filesystem::path& second) = 0;
    // Makes everything written on the file system that holds `path` durable,
    // data and folder entries alike: one call where many files would each
    // need a sync.
    virtual void syncFileSystem(const std::filesystem::path& path) = 0;

    // Makes the data of several open files durable, as sync() on each does;
    // the flushes may overlap, so that they cost little more than one.
    virtual void syncTogether(const std::vector<File*>& files)
    {
        for (File* file : files)
            file->sync();
    }

    // Renames an open file, which answers to its new name afterwards.
    virtual void rename(File& file, const std::filesystem::path& to)
    {
        rename(file.path(), to);
        renamed(file, to);
    }

protected:
    static void renamed(File& file, const std::filesystem::path& to) { file.path_ = to; }
};

// Takes every permission of group and others away from the file, when it
// has any; a missing file is left missing.
void keepPrivate(FileSystem& files, const std::filesystem::path& path);

// Whether `path` is a folder, or a symbolic link to one.
bool isFolder(FileSystem& files, const std::filesystem::path& path);

// Creates `folder` and the folders missing above it, each as createFolder
// does and flushed into its parent; an existing folder is left as it is.
void createFolders(FileSystem& files, const std::filesystem::path& folder);

// Removes a file, or a folder with everything in it (symbolic links are
// removed, never followed); a missing name is no error.
void removeTree(FileSystem& files, const std::filesystem::path& path);

// The folder a file lies in; "." for a bare name.
std::filesystem::path folderOf(const std::filesystem::path& path);

}  // namespace dayvell::platform
