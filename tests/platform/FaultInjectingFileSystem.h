#pragma once

#include "platform/FileSystem.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace dayvell::engine::testing {

// What a call does, for choosing the calls that fail.
enum class CallKind {
    Open,
    Create,
    CreateTemporary,
    Read,
    Write,
    Truncate,
    Sync,
    SetPermissions,
    Rename,
    Remove,
    SyncFolder,
    CreateFolder,
    RemoveFolder,
    Exchange,
    SyncFileSystem,
};

struct Call {
    CallKind kind;
    std::filesystem::path path;
    // Counts the calls that change what a disk holds (everything but Read and
    // opening an existing file), from 1; 0 for the others.
    int change = 0;
};

// Passes every call on to another file system, except those that the fault
// chosen refuses: they raise EngineError "simulated failure" and do nothing.
// The fault is asked under a lock, one call at a time.
class FaultInjectingFileSystem final : public platform::FileSystem {
public:
    using Fault = std::function<bool(const Call&)>;

    explicit FaultInjectingFileSystem(platform::FileSystem& target) : target_(target) {}

    // The calls for which `fault` answers true fail; an empty fault fails none.
    void setFault(Fault fault);
    // The change numbered `change` and every call that changes something
    // after it fail, as if the machine had stopped there.
    void stopAtChange(int change);
    // The changes made so far.
    int changes() const
    {
        const std::lock_guard lock(mutex_);
        return changes_;
    }
    // Forgets the fault and restarts the count.
    void reset();

    // Throws when the fault refuses the call; counts the change first.
    void check(CallKind kind, const std::filesystem::path& path);

    std::unique_ptr<platform::File> open(const std::filesystem::path& path, platform::OpenMode mode) override;
    std::unique_ptr<platform::File> createTemporary(const std::filesystem::path& beside) override;
    bool exists(const std::filesystem::path& path) override { return target_.exists(path); }
    std::vector<std::string> list(const std::filesystem::path& folder) override { return target_.list(folder); }
    std::optional<unsigned> permissions(const std::filesystem::path& path) override
    {
        return target_.permissions(path);
    }
    void rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    void rename(platform::File& file, const std::filesystem::path& to) override;
    void remove(const std::filesystem::path& path) override;
    void syncFolder(const std::filesystem::path& folder) override;
    std::optional<platform::FileStatus> status(const std::filesystem::path& path) override
    {
        return target_.status(path);
    }
    void createFolder(const std::filesystem::path& folder) override;
    std::filesystem::path createTemporaryFolder(const std::filesystem::path& beside) override;
    void removeFolder(const std::filesystem::path& folder) override;
    void exchange(const std::filesystem::path& first, const std::filesystem::path& second) override;
    void syncFileSystem(const std::filesystem::path& path) override;

private:
    platform::FileSystem& target_;
    // Calls may come from several threads.
    mutable std::mutex mutex_;
    Fault fault_;
    int changes_ = 0;
};

}  // namespace dayvell::engine::testing
