/*
 * Copies one file in 4 MiB pieces, passing each piece to an optional hash and starting its
 * write-back at once. The copy is returned still open, so callers can flush many copies together.
 */
#include "store/backup/FileCopy.h"

#include "store/backup/Sha256.h"

#include <algorithm>
#include <string>

namespace dayvell::backup {

std::unique_ptr<platform::File> copyFile(platform::FileSystem& files, const std::filesystem::path& from,
                                         const std::filesystem::path& to, Sha256* hash)
{
    const auto source = files.open(from, platform::OpenMode::ReadOnly);
    auto target = files.open(to, platform::OpenMode::CreateNew);
    constexpr std::uint64_t kChunk = std::uint64_t(4) << 20;
    std::string buffer;
    const std::uint64_t size = source->size();
    for (std::uint64_t offset = 0; offset < size; offset += kChunk) {
        buffer.resize(std::min(kChunk, size - offset));
        source->readAt(offset, buffer.data(), buffer.size());
        if (hash)
            hash->add(buffer);
        target->writeAt(offset, buffer);
        target->startWriteBack(offset, buffer.size());
    }
    return target;
}

void copyFileDurably(const std::filesystem::path& from, const std::filesystem::path& to, platform::FileSystem& files)
{
    // The returned file is flushed here and closed once the temporary is destroyed.
    copyFile(files, from, to)->sync();
}

}  // namespace dayvell::backup
