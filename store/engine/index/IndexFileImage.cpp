/*
 * Loads a whole index file into memory and hands out its pages for reading, each page at most
 * once. load reads the file in one read, and the constructor rejects a file shorter than the
 * header or not made of whole pages. claimNode and claimHeader both go through claim, which checks
 * alignment and bounds and marks every page it returns in claimed_, so a second claim of a page
 * fails. Every error goes through fail, which puts the file name in front of the message.
 */
#include "store/engine/index/IndexFileImage.h"

#include "store/engine/EngineError.h"

#include <limits>
#include <memory>

namespace dayvell::engine::cdx {

IndexFileImage IndexFileImage::load(platform::FileSystem& files, const std::filesystem::path& file)
{
    const std::string name = file.string();
    const std::unique_ptr<platform::File> in = files.open(file, platform::OpenMode::ReadOnly);
    const std::uint64_t size = in->size();
    // Node pointers are 32 bits wide, so no sound index is larger.
    if (size > std::numeric_limits<std::uint32_t>::max())
        throw EngineError(name + ": index file is too large");
    std::vector<std::uint8_t> bytes(size);
    in->readAt(0, reinterpret_cast<char*>(bytes.data()), bytes.size());
    return IndexFileImage(name, std::move(bytes));
}

IndexFileImage::IndexFileImage(std::string name, std::vector<std::uint8_t> bytes)
    : name_(std::move(name)), bytes_(std::move(bytes)), claimed_(bytes_.size() / kPageSize, false)
{
    if (bytes_.size() < kHeaderSize)
        fail("file of " + std::to_string(bytes_.size()) + " bytes is too short for an index header");
    if (bytes_.size() % kPageSize != 0)
        fail("file length " + std::to_string(bytes_.size()) + " is not a whole number of 512-byte pages (truncated?)");
}

ConstPage IndexFileImage::claimNode(std::uint32_t offset, std::string_view what)
{
    return ConstPage(claim(offset, 1, what));
}

std::span<const std::uint8_t, kHeaderSize> IndexFileImage::claimHeader(std::uint32_t offset, std::string_view what)
{
    return std::span<const std::uint8_t, kHeaderSize>(claim(offset, kHeaderSize / kPageSize, what));
}

std::span<const std::uint8_t> IndexFileImage::claim(std::uint32_t offset, std::size_t pages, std::string_view what)
{
    const auto where = [&] { return std::string(what) + " at offset " + std::to_string(offset); };
    if (offset % kPageSize != 0)
        fail(where() + " is not on a page boundary");
    // Example: with 512-byte pages, offset 1024 starts at page 2, and a header claims kHeaderSize
    // / kPageSize pages from there. The offset is at most 32 bits, so first + pages cannot
    // overflow.
    const std::size_t first = offset / kPageSize;
    if (first + pages > claimed_.size())
        fail(where() + " lies beyond the end of the file");
    for (std::size_t page = first; page < first + pages; ++page) {
        // A page met twice means two pointers lead to it, or a chain of pointers loops back to it.
        if (claimed_[page])
            fail(where() + " overlaps a part already read (loop or shared page)");
        claimed_[page] = true;
    }
    return std::span<const std::uint8_t>(bytes_).subspan(offset, pages * kPageSize);
}

void IndexFileImage::fail(std::string_view what) const
{
    throw EngineError(name_ + ": " + std::string(what));
}

}  // namespace dayvell::engine::cdx
