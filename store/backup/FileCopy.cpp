#include "store/backup/FileCopy.h"

#include "store/engine/io/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <sys/stat.h>

namespace dayvell::backup {

void copyFileDurably(const std::filesystem::path& from, const std::filesystem::path& to)
{
    engine::io::FileSystem& files = engine::io::FileSystem::posix();
    const auto source = files.open(from, engine::io::OpenMode::ReadOnly);
    const auto target = files.open(to, engine::io::OpenMode::CreateNew);
    constexpr std::uint64_t kChunk = std::uint64_t(4) << 20;
    std::string buffer;
    const std::uint64_t size = source->size();
    for (std::uint64_t offset = 0; offset < size; offset += kChunk) {
        buffer.resize(std::min(kChunk, size - offset));
        source->readAt(offset, buffer.data(), buffer.size());
        target->writeAt(offset, buffer);
    }
    target->sync();
}

void createPrivateFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    if (std::filesystem::is_directory(folder, error))
        return;
    if (folder.has_parent_path() && folder.parent_path() != folder)
        createPrivateFolder(folder.parent_path());
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        throw std::runtime_error(folder.string() + ": creating the folder failed: " + std::strerror(errno));
}

}  // namespace dayvell::backup
