/*
 * Builds, decodes and encodes the 512-byte memo file header. decode reads the next free block and
 * block size as big-endian numbers and keeps bytes 8 onward as the reserved area. It rejects a
 * zero block size and a next free block inside the header. encode writes the same fields back and
 * leaves bytes 4 and 5 zero.
 */
#include "store/engine/memo/MemoFileHeader.h"

#include "store/engine/ByteCoding.h"
#include "store/engine/EngineError.h"

namespace dayvell::engine {

MemoFileHeader MemoFileHeader::forNewFile(std::uint16_t blockSize)
{
    MemoFileHeader header;
    header.blockSize = blockSize;
    // A new file's data start at the first block after the header. Example: a block size of 64
    // gives block 8, and a block size of 100 gives block 6, at byte 600.
    header.nextFreeBlock = header.firstDataBlock();
    return header;
}

MemoFileHeader MemoFileHeader::decode(const std::filesystem::path& file, std::string_view bytes, std::uint64_t fileSize)
{
    auto corrupt = [&](const std::string& what) {
        throw EngineError(file.string() + ": damaged memo file header: " + what);
    };
    // Both sizes are checked, because the caller may pass fewer bytes when the file itself is
    // short.
    if (fileSize < kSize || bytes.size() < kSize)
        corrupt("the file is " + std::to_string(fileSize) + " bytes long, shorter than its 512-byte header");
    MemoFileHeader header;
    header.nextFreeBlock = bytes::readBig32(bytes.data());
    header.blockSize = bytes::readBig16(bytes.data() + 6);
    // The reserved area is the 504 bytes from 8 to the end of the header.
    header.reserved = std::string(bytes.substr(8, kSize - 8));
    if (header.blockSize == 0)
        corrupt("the block size is 0");
    if (header.nextFreeBlock < header.firstDataBlock())
        corrupt("the next free block " + std::to_string(header.nextFreeBlock) + " lies inside the header");
    return header;
}

std::string MemoFileHeader::encode() const
{
    std::string bytes(kSize, '\0');
    bytes::putBig32(bytes.data(), nextFreeBlock);
    bytes::putBig16(bytes.data() + 6, blockSize);
    bytes.replace(8, kSize - 8, reserved);
    return bytes;
}

}  // namespace dayvell::engine
