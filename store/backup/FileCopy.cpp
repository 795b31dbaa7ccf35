#include "store/backup/FileCopy.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace dayvell::backup {
namespace {

[[noreturn]] void fail(const std::filesystem::path& path, const std::string& what)
{
    throw std::runtime_error(path.string() + ": " + what + " failed: " + std::strerror(errno));
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

void copyBytes(int from, int to, const std::filesystem::path& source, const std::filesystem::path& target)
{
    while (true) {
        const ssize_t moved = ::copy_file_range(from, nullptr, to, nullptr, std::size_t(1) << 30, 0);
        if (moved == 0)
            return;
        if (moved > 0)
            continue;
        if (errno == EINTR)
            continue;
        if (errno != EXDEV && errno != ENOSYS && errno != EOPNOTSUPP && errno != EINVAL)
            fail(target, "copying " + source.string() + " to");
        break;
    }
    // Across file systems that cannot copy in the kernel: through a buffer.
    char buffer[1 << 16];
    while (true) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            fail(source, "reading");
        }
        if (got == 0)
            return;
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(to, buffer + done, std::size_t(got - done));
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                fail(target, "writing");
            }
            done += put;
        }
    }
}

}  // namespace

void copyFileDurably(const std::filesystem::path& from, const std::filesystem::path& to)
{
    const Descriptor source(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (source.get() < 0)
        fail(from, "opening");
    const Descriptor target(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (target.get() < 0)
        fail(to, "creating");
    copyBytes(source.get(), target.get(), from, to);
    if (::fsync(target.get()) != 0)
        fail(to, "flushing to disk");
}

void createPrivateFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    if (std::filesystem::is_directory(folder, error))
        return;
    if (folder.has_parent_path() && folder.parent_path() != folder)
        createPrivateFolder(folder.parent_path());
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        fail(folder, "creating the folder");
}

}  // namespace dayvell::backup
