#include "tools/StagedOutput.h"

#include "store/engine/io/FileSystem.h"
#include "tools/ToolError.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dayvell::tools {
namespace {

[[noreturn]] void fail(const std::filesystem::path& path, const std::string& what)
{
    throw ToolError(path.string() + ": " + what + " failed: " + std::strerror(errno));
}

void writeAll(int fd, std::string_view bytes, const std::filesystem::path& path)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            fail(path, "writing");
        }
        bytes.remove_prefix(std::size_t(written));
    }
}

}  // namespace

StagedOutput::StagedOutput(const std::filesystem::path& targetFolder, bool overwrite)
    : target_(targetFolder), overwrite_(overwrite)
{
    std::error_code error;
    stagingIsTarget_ = !std::filesystem::exists(target_, error);
    const std::filesystem::path parent = stagingIsTarget_ ? std::filesystem::absolute(target_).parent_path() : target_;
    std::filesystem::create_directories(parent, error);
    if (error)
        throw ToolError(parent.string() + ": cannot create the folder: " + error.message());
    std::string pattern =
        (parent / (stagingIsTarget_ ? "." + target_.filename().string() + ".dayvell-writing-XXXXXX"
                                    : std::string(".dayvell-writing-XXXXXX")))
            .string();
    if (::mkdtemp(pattern.data()) == nullptr)
        fail(target_, "creating a temporary folder");
    staging_ = pattern;
}

StagedOutput::~StagedOutput()
{
    closeOpenFile();
    if (!committed_) {
        std::error_code ignored;
        std::filesystem::remove_all(staging_, ignored);
    }
}

void StagedOutput::closeOpenFile()
{
    if (openFd_ >= 0)
        ::close(openFd_);
    openFd_ = -1;
    openName_.clear();
}

void StagedOutput::writeFile(const std::string& name, std::string_view bytes)
{
    closeOpenFile();
    append(name, bytes);
    closeOpenFile();
}

void StagedOutput::append(const std::string& name, std::string_view bytes)
{
    const std::filesystem::path path = staging_ / name;
    if (openName_ != name) {
        closeOpenFile();
        openFd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (openFd_ < 0)
            fail(path, "creating");
        openName_ = name;
        if (known_.insert(name).second)
            names_.push_back(name);
    }
    writeAll(openFd_, bytes, target_ / name);
}

void StagedOutput::commit()
{
    closeOpenFile();
    if (!overwrite_) {
        std::vector<std::string> taken;
        std::error_code error;
        for (const std::string& name : names_) {
            if (std::filesystem::exists(target_ / name, error))
                taken.push_back(name);
        }
        if (!taken.empty())
            throw ToolError((target_ / taken.front()).string() + " exists" +
                            (taken.size() > 1 ? " (and " + std::to_string(taken.size() - 1) + " more)" : "") +
                            "; nothing was written. Use --force to overwrite.");
    }
    // One flush of the whole file system is much cheaper than one per file.
    const int folder = ::open(staging_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        fail(staging_, "opening");
    const int synced = ::syncfs(folder);
    ::close(folder);
    if (synced != 0)
        fail(staging_, "flushing to disk");
    if (stagingIsTarget_) {
        if (::rename(staging_.c_str(), target_.c_str()) != 0)
            fail(target_, "moving into place");
        committed_ = true;
    } else {
        for (const std::string& name : names_) {
            if (::rename((staging_ / name).c_str(), (target_ / name).c_str()) != 0)
                fail(target_ / name, "moving into place");
        }
    }
    try {
        engine::io::FileSystem::posix().syncFolder(stagingIsTarget_ ? std::filesystem::absolute(target_).parent_path() : target_);
    } catch (const std::exception& error) {
        throw ToolError(error.what());
    }
    if (stagingIsTarget_)
        return;
    committed_ = true;
    std::error_code ignored;
    std::filesystem::remove_all(staging_, ignored);
}

}  // namespace dayvell::tools
