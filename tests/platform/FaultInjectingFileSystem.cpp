/*
 * Wraps another platform::FileSystem for tests: each call that reads or changes the disk first
 * goes through check, which numbers the changes and asks the current fault whether to throw, and
 * only then reaches the target. Files returned by open and createTemporary are wrapped too, so
 * their reads, writes, truncations, syncs and permission changes are checked the same way and
 * share one count. stopAtChange builds on setFault to cut off every change from a given number on,
 * ending a sequence of writes at any chosen point.
 */
#include "platform/FaultInjectingFileSystem.h"

#include "store/engine/EngineError.h"

namespace dayvell::engine::testing {
namespace {

// Only reads and opening an existing file leave the disk untouched; creating, syncing and every
// other kind counts as a change.
bool changesTheDisk(CallKind kind)
{
    return kind != CallKind::Read && kind != CallKind::Open;
}

class FaultInjectingFile final : public platform::File {
public:
    // The wrapper takes its path from the target and keeps a reference to the file system, which
    // must outlive it.
    FaultInjectingFile(std::unique_ptr<platform::File> target, FaultInjectingFileSystem& system)
        : File(target->path()), target_(std::move(target)), system_(system)
    {}

    std::uint64_t size() const override
    {
        system_.check(CallKind::Read, path());
        return target_->size();
    }
    void readAt(std::uint64_t offset, char* buffer, std::size_t length) const override
    {
        system_.check(CallKind::Read, path());
        target_->readAt(offset, buffer, length);
    }
    void writeAt(std::uint64_t offset, std::string_view bytes) override
    {
        system_.check(CallKind::Write, path());
        target_->writeAt(offset, bytes);
    }
    void truncate(std::uint64_t length) override
    {
        system_.check(CallKind::Truncate, path());
        target_->truncate(length);
    }
    void sync() override
    {
        system_.check(CallKind::Sync, path());
        target_->sync();
    }
    // Write-back hints, locking and the name check pass straight through: they are never refused
    // and never counted.
    void startWriteBack(std::uint64_t offset, std::uint64_t length) override
    {
        target_->startWriteBack(offset, length);
    }
    void setPermissions(unsigned permissions) override
    {
        system_.check(CallKind::SetPermissions, path());
        target_->setPermissions(permissions);
    }
    bool tryLockExclusive() override { return target_->tryLockExclusive(); }
    bool isStillNamed() const override { return target_->isStillNamed(); }

    platform::File& target() { return *target_; }

private:
    std::unique_ptr<platform::File> target_;
    FaultInjectingFileSystem& system_;
};

}  // namespace

void FaultInjectingFileSystem::stopAtChange(int change)
{
    // Reads carry change 0 and so pass; stopAtChange(3) lets changes 1 and 2 through and fails the
    // third and every later one, while 0 or less would fail reads as well.
    setFault([change](const Call& call) { return call.change >= change; });
}

void FaultInjectingFileSystem::setFault(Fault fault)
{
    const std::lock_guard lock(mutex_);
    fault_ = std::move(fault);
}

void FaultInjectingFileSystem::reset()
{
    const std::lock_guard lock(mutex_);
    fault_ = {};
    changes_ = 0;
}

void FaultInjectingFileSystem::check(CallKind kind, const std::filesystem::path& path)
{
    const std::lock_guard lock(mutex_);
    // The number is taken before the fault is asked, so a refused change still uses it and the
    // count keeps rising.
    Call call{kind, path, 0};
    if (changesTheDisk(kind))
        call.change = ++changes_;
    // The fault runs while mutex_ is held, so it must not call back into this file system.
    if (fault_ && fault_(call))
        throw EngineError(path.string() + ": simulated failure");
}

std::unique_ptr<platform::File> FaultInjectingFileSystem::open(const std::filesystem::path& path,
                                                               platform::OpenMode mode)
{
    // Whether the call creates is judged before opening, so OpenOrCreate on a missing file counts
    // as a Create change; the check comes before the target is touched, so a refused open leaves
    // nothing behind.
    const bool creates =
        mode == platform::OpenMode::CreateNew || (mode == platform::OpenMode::OpenOrCreate && !exists(path));
    check(creates ? CallKind::Create : CallKind::Open, path);
    return std::make_unique<FaultInjectingFile>(target_.open(path, mode), *this);
}

std::unique_ptr<platform::File> FaultInjectingFileSystem::createTemporary(const std::filesystem::path& beside)
{
    check(CallKind::CreateTemporary, beside);
    return std::make_unique<FaultInjectingFile>(target_.createTemporary(beside), *this);
}

void FaultInjectingFileSystem::rename(const std::filesystem::path& from, const std::filesystem::path& to)
{
    check(CallKind::Rename, from);
    target_.rename(from, to);
}

void FaultInjectingFileSystem::rename(platform::File& file, const std::filesystem::path& to)
{
    check(CallKind::Rename, file.path());
    // The cast holds only for files this system returned; the target is renamed through the
    // unwrapped file, and renamed is then given the wrapper.
    target_.rename(static_cast<FaultInjectingFile&>(file).target(), to);
    renamed(file, to);
}

void FaultInjectingFileSystem::remove(const std::filesystem::path& path)
{
    check(CallKind::Remove, path);
    target_.remove(path);
}

void FaultInjectingFileSystem::syncFolder(const std::filesystem::path& folder)
{
    check(CallKind::SyncFolder, folder);
    target_.syncFolder(folder);
}

void FaultInjectingFileSystem::createFolder(const std::filesystem::path& folder)
{
    check(CallKind::CreateFolder, folder);
    target_.createFolder(folder);
}

std::filesystem::path FaultInjectingFileSystem::createTemporaryFolder(const std::filesystem::path& beside)
{
    // A temporary folder is checked as CreateFolder under the path it goes beside.
    check(CallKind::CreateFolder, beside);
    return target_.createTemporaryFolder(beside);
}

void FaultInjectingFileSystem::removeFolder(const std::filesystem::path& folder)
{
    check(CallKind::RemoveFolder, folder);
    target_.removeFolder(folder);
}

void FaultInjectingFileSystem::exchange(const std::filesystem::path& first, const std::filesystem::path& second)
{
    // Only the first path is passed to the fault.
    check(CallKind::Exchange, first);
    target_.exchange(first, second);
}

void FaultInjectingFileSystem::syncFileSystem(const std::filesystem::path& path)
{
    check(CallKind::SyncFileSystem, path);
    target_.syncFileSystem(path);
}

}  // namespace dayvell::engine::testing
