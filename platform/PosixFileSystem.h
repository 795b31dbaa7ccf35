/*
 * Declares the POSIX implementation of FileSystem, a shared instance of which FileSystem::posix
 * returns. Every declared function overrides the interface, and the using-declaration keeps the
 * base class's other rename overloads visible.
 */
#pragma once

#include "platform/FileSystem.h"

namespace dayvell::platform {

// Files through POSIX calls (pread, pwrite, fdatasync, flock, rename, ...).
class PosixFileSystem final : public FileSystem {
public:
    std::unique_ptr<File> open(const std::filesystem::path& path, OpenMode mode) override;
    std::unique_ptr<Folder> openFolder(const std::filesystem::path& folder) override;
    std::unique_ptr<File> createTemporary(const std::filesystem::path& beside) override;
    bool exists(const std::filesystem::path& path) override;
    std::vector<std::string> list(const std::filesystem::path& folder) override;
    std::optional<unsigned> permissions(const std::filesystem::path& path) override;
    void rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    void remove(const std::filesystem::path& path) override;
    void syncFolder(const std::filesystem::path& folder) override;
    std::optional<FileStatus> status(const std::filesystem::path& path) override;
    void createFolder(const std::filesystem::path& folder) override;
    std::filesystem::path createTemporaryFolder(const std::filesystem::path& beside) override;
    void removeFolder(const std::filesystem::path& folder) override;
    // Swaps two existing names atomically.
    void exchange(const std::filesystem::path& first, const std::filesystem::path& second) override;
    // Flushes the whole file system holding `path`.
    void syncFileSystem(const std::filesystem::path& path) override;
    // Flushes the files in parallel and rethrows the first failure by index once all have
    // finished.
    void syncTogether(const std::vector<File*>& files) override;
    using FileSystem::rename;
};

}  // namespace dayvell::platform
