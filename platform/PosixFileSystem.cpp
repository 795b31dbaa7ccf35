/*
 * Implements FileSystem with POSIX and Linux calls. PosixFile and PosixFolder each own an open
 * descriptor that their destructor closes. Positioned reads and writes loop over short counts and
 * EINTR. openAt is the single opening routine, used both for whole paths and for names inside an
 * opened folder. Failures throw FileError with the path, the action and the strerror text. The
 * exceptions are lookups where absence is the answer (exists, status, permissions, list), removals
 * that ignore ENOENT, isStillNamed, and the write-back hint.
 */
#include "platform/PosixFileSystem.h"

#include "platform/FileError.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <exception>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace dayvell::platform {
namespace {

// Owner read and write only, passed as openat's mode when a file is created; the process umask can
// narrow it further.
constexpr mode_t kPrivateFile = 0600;

// The default `error` is errno as it stands at the call, so a caller that makes another call first
// must save errno and pass it, as flushThrough does.
[[noreturn]] void throwSystemError(const std::filesystem::path& path, const std::string& what, int error = errno)
{
    // For example, a failed read of notes.dbf gives "notes.dbf: reading failed: " followed by the
    // system's text for the error.
    throw FileError(path.string() + ": " + what + " failed: " + std::strerror(error));
}

class PosixFile final : public File {
public:
    PosixFile(std::filesystem::path path, int descriptor) : File(std::move(path)), fd_(descriptor) {}
    ~PosixFile() override { ::close(fd_); }

    std::uint64_t size() const override
    {
        struct stat info {};
        if (::fstat(fd_, &info) != 0)
            throwSystemError(path(), "reading the size");
        return static_cast<std::uint64_t>(info.st_size);
    }

    void readAt(std::uint64_t offset, char* buffer, std::size_t length) const override
    {
        // A short count from readUpTo can only mean end of file. For example, offset 100, length
        // 32 and 10 bytes read give "ends at byte 110".
        const std::size_t got = readUpTo(offset, buffer, length);
        if (got < length)
            throw FileError(path().string() + ": the file ends at byte " + std::to_string(offset + got) +
                            ", before the data expected there");
    }

    std::size_t readUpTo(std::uint64_t offset, char* buffer, std::size_t length) const override
    {
        // pread may return fewer bytes than asked, so the loop continues at offset + done. It
        // stops when length is filled or at end of file (got == 0), retries on EINTR and throws on
        // other errors. The result is below length only at end of file.
        std::size_t done = 0;
        while (done < length) {
            // pread leaves the shared file position alone, so reads at different offsets do not
            // disturb each other.
            const ssize_t got = ::pread(fd_, buffer + done, length - done, static_cast<off_t>(offset + done));
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                throwSystemError(path(), "reading");
            }
            if (got == 0)
                break;
            done += static_cast<std::size_t>(got);
        }
        return done;
    }

    void writeAt(std::uint64_t offset, std::string_view bytes) override
    {
        std::size_t done = 0;
        // pwrite may write only part of the bytes; the loop resumes at offset + done until all are
        // written, retrying on EINTR and throwing on other errors.
        while (done < bytes.size()) {
            const ssize_t put =
                ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                throwSystemError(path(), "writing");
            }
            done += static_cast<std::size_t>(put);
        }
    }

    void truncate(std::uint64_t length) override
    {
        if (::ftruncate(fd_, static_cast<off_t>(length)) != 0)
            throwSystemError(path(), "truncating");
    }

    void sync() override
    {
        // fdatasync flushes the data and the metadata needed to read it back, but not, for
        // example, the access time.
        if (::fdatasync(fd_) != 0)
            throwSystemError(path(), "flushing to disk");
    }

    void startWriteBack(std::uint64_t offset, std::uint64_t length) override
    {
        // Only a hint: a file system that cannot do it loses nothing.
        ::sync_file_range(fd_, static_cast<off_t>(offset), static_cast<off_t>(length), SYNC_FILE_RANGE_WRITE);
    }

    void setPermissions(unsigned permissions) override
    {
        if (::fchmod(fd_, static_cast<mode_t>(permissions)) != 0)
            throwSystemError(path(), "setting the permissions");
    }

    // Non-blocking: returns false at once when another open file description holds the lock,
    // retries on EINTR and throws on any other error. The lock lasts until the descriptor is
    // closed.
    bool tryLockExclusive() override
    {
        while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK)
                return false;
            if (errno != EINTR)
                throwSystemError(path(), "locking");
        }
        return true;
    }

    // Compares the device and inode of the open descriptor with whatever the path names now. The
    // result is false after the file was renamed away, replaced or removed, and also when either
    // stat fails.
    bool isStillNamed() const override
    {
        struct stat opened {};
        struct stat named {};
        if (::fstat(fd_, &opened) != 0 || ::stat(path().c_str(), &named) != 0)
            return false;
        return opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
    }

private:
    int fd_;
};

// CreateNew adds O_EXCL, so an existing file makes the open fail instead of being reused. Both
// creating modes add O_NOFOLLOW, so a symbolic link as the last component fails rather than being
// written through. The final return covers values outside the enum.
int openFlags(OpenMode mode)
{
    switch (mode) {
    case OpenMode::ReadOnly:
        return O_RDONLY;
    case OpenMode::ReadWrite:
        return O_RDWR;
    case OpenMode::CreateNew:
        return O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW;
    case OpenMode::OpenOrCreate:
        return O_RDWR | O_CREAT | O_NOFOLLOW;
    }
    return O_RDONLY;
}

}  // namespace

FileSystem& FileSystem::posix()
{
    // A function-local static is built once on first call (thread-safe initialisation) and shared
    // by every caller afterwards.
    static PosixFileSystem system;
    return system;
}

namespace {

// `name` is resolved relative to the `folder` descriptor (AT_FDCWD means the current folder),
// while `path` only labels the file and its errors. O_CLOEXEC keeps the descriptor from passing
// into programs started with exec.
std::unique_ptr<File> openAt(int folder, const std::filesystem::path& name, const std::filesystem::path& path,
                             OpenMode mode)
{
    int fd;
    do {
        fd = ::openat(folder, name.c_str(), openFlags(mode) | O_CLOEXEC, kPrivateFile);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throwSystemError(path, mode == OpenMode::CreateNew ? "creating" : "opening");
    return std::make_unique<PosixFile>(path, fd);
}

class PosixFolder final : public Folder {
public:
    PosixFolder(std::filesystem::path path, int descriptor) : Folder(std::move(path)), fd_(descriptor) {}
    ~PosixFolder() override { ::close(fd_); }

protected:
    std::unique_ptr<File> openName(const std::string& name, OpenMode mode) override
    {
        // Resolving the name against the folder's descriptor keeps to the folder that was opened,
        // even if its path is renamed or replaced in the meantime.
        return openAt(fd_, name, path() / name, mode);
    }

private:
    int fd_;
};

}  // namespace

std::unique_ptr<File> PosixFileSystem::open(const std::filesystem::path& path, OpenMode mode)
{
    return openAt(AT_FDCWD, path, path, mode);
}

std::unique_ptr<Folder> PosixFileSystem::openFolder(const std::filesystem::path& folder)
{
    // O_DIRECTORY makes the open fail when the path names something other than a folder.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        throwSystemError(folder, "opening the folder");
    return std::make_unique<PosixFolder>(folder, fd);
}

std::unique_ptr<File> PosixFileSystem::createTemporary(const std::filesystem::path& beside)
{
    // mkostemp overwrites the six X's in place, so `name` holds the real file name afterwards. For
    // example, "diary.dbf" becomes something like "diary.dbf.a1B2c3" in the same folder.
    std::string name = beside.string() + ".XXXXXX";
    // mkostemp creates the file 0600 with O_CREAT | O_EXCL, which never
    // follows a symbolic link, and retries with another name on a clash.
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        throwSystemError(beside, "creating a temporary file");
    return std::make_unique<PosixFile>(name, fd);
}

bool PosixFileSystem::exists(const std::filesystem::path& path)
{
    struct stat info {};
    // lstat is used, so a dangling symbolic link still counts as existing.
    return ::lstat(path.c_str(), &info) == 0;
}

std::vector<std::string> PosixFileSystem::list(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    // An empty path lists the current folder. A folder that cannot be opened yields an empty list
    // rather than an error. Names come in readdir order, not sorted.
    DIR* directory = ::opendir(folder.empty() ? "." : folder.c_str());
    if (directory == nullptr)
        return names;
    while (const dirent* entry = ::readdir(directory)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    ::closedir(directory);
    return names;
}

std::optional<unsigned> PosixFileSystem::permissions(const std::filesystem::path& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
    // file-type bits; stat follows symbolic links here.
    return static_cast<unsigned>(info.st_mode & 07777);
}

void PosixFileSystem::rename(const std::filesystem::path& from, const std::filesystem::path& to)
{
    // rename replaces an existing `to` in one step within one file system; across file systems the
    // call fails and this throws.
    if (::rename(from.c_str(), to.c_str()) != 0)
        throwSystemError(from, "renaming to " + to.string());
}

void PosixFileSystem::remove(const std::filesystem::path& path)
{
    // A file that is already gone counts as removed.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        throwSystemError(path, "removing the file");
}

namespace {

// Opens `path` for reading only to hand its descriptor to `flush` (fsync of a
// folder, syncfs of the file system holding it).
void flushThrough(const std::filesystem::path& path, int openFlags, int (*flush)(int), const std::string& what)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | openFlags);
    if (fd < 0)
        throwSystemError(path, (openFlags & O_DIRECTORY) != 0 ? "opening the folder" : "opening");
    const int result = flush(fd);
    // close may change errno, so the flush's error is copied first and passed explicitly to
    // throwSystemError.
    const int error = errno;
    ::close(fd);
    if (result != 0)
        throwSystemError(path, what, error);
}

}  // namespace

void PosixFileSystem::syncFolder(const std::filesystem::path& folder)
{
    // An empty path means the current folder. Flushing a folder makes the creations and renames
    // within it durable.
    const std::filesystem::path target = folder.empty() ? std::filesystem::path(".") : folder;
    flushThrough(target, O_DIRECTORY, ::fsync, "flushing the folder to disk");
}

std::optional<FileStatus> PosixFileSystem::status(const std::filesystem::path& path)
{
    struct stat info {};
    // lstat is used, so a symbolic link is reported as Kind::Other rather than as its target.
    if (::lstat(path.c_str(), &info) != 0)
        return std::nullopt;
    FileStatus status;
    status.kind = S_ISREG(info.st_mode)   ? FileStatus::Kind::File
                  : S_ISDIR(info.st_mode) ? FileStatus::Kind::Folder
                                          : FileStatus::Kind::Other;
    // The identity is the inode number alone, without the device.
    status.identity = static_cast<std::uint64_t>(info.st_ino);
    status.size = static_cast<std::uint64_t>(info.st_size);
    // Nanoseconds since the Unix epoch; for example, 2 s and 5 ns give 2000000005.
    status.modified = std::int64_t(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
    return status;
}

void PosixFileSystem::createFolder(const std::filesystem::path& folder)
{
    // 0700 means only the owner may list, enter or change the folder; the umask can only narrow
    // this.
    if (::mkdir(folder.c_str(), 0700) != 0)
        throwSystemError(folder, "creating the folder");
}

std::filesystem::path PosixFileSystem::createTemporaryFolder(const std::filesystem::path& beside)
{
    std::string name = beside.string() + ".XXXXXX";
    // mkdtemp creates a new 0700 folder and fills in the X's in place, so `name` becomes the
    // returned path.
    if (::mkdtemp(name.data()) == nullptr)
        throwSystemError(beside, "creating a temporary folder");
    return name;
}

void PosixFileSystem::removeFolder(const std::filesystem::path& folder)
{
    // A missing folder counts as removed; a folder that is not empty makes rmdir fail, and this
    // throws.
    if (::rmdir(folder.c_str()) != 0 && errno != ENOENT)
        throwSystemError(folder, "removing the folder");
}

void PosixFileSystem::exchange(const std::filesystem::path& first, const std::filesystem::path& second)
{
    // RENAME_EXCHANGE swaps the two names in one atomic step; both must already exist, and
    // renameat2 is Linux-only.
    if (::renameat2(AT_FDCWD, first.c_str(), AT_FDCWD, second.c_str(), RENAME_EXCHANGE) != 0)
        throwSystemError(first, "exchanging with " + second.string());
}

void PosixFileSystem::syncFileSystem(const std::filesystem::path& path)
{
    // syncfs flushes everything on the file system that holds `path`, not only that file.
    flushThrough(path, 0, ::syncfs, "flushing the file system to disk");
}

void PosixFileSystem::syncTogether(const std::vector<File*>& files)
{
    // One thread per file: the file system commits flushes that wait at the
    // same time together.
    std::vector<std::exception_ptr> failures(files.size());
    std::vector<std::thread> threads;
    // Files 1 to n-1 each get their own thread, while file 0 is flushed on the calling thread. An
    // empty list starts no threads and throws nothing.
    for (std::size_t i = 1; i < files.size(); ++i) {
        // Capturing files and failures by reference holds because every thread is joined before
        // they go out of scope. Each thread writes only its own slot of failures.
        threads.emplace_back([&, i] {
            try {
                files[i]->sync();
            } catch (...) {
                failures[i] = std::current_exception();
            }
        });
    }
    if (!files.empty()) {
        try {
            files[0]->sync();
        } catch (...) {
            failures[0] = std::current_exception();
        }
    }
    for (std::thread& thread : threads)
        thread.join();
    // All flushes have finished before this point; only the failure with the lowest index is
    // rethrown, and the others are dropped.
    for (const std::exception_ptr& failure : failures) {
        if (failure)
            std::rethrow_exception(failure);
    }
}

}  // namespace dayvell::platform
