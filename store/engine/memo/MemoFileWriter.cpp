/*
 * Writes a fresh memo file in one forward pass. The constructor creates the file and starts a
 * buffer holding the header, padded to the first data block. add appends each memo's head, data
 * and zero padding up to whole blocks, flushing the buffer once it reaches 1 MiB. finish flushes
 * the rest, rewrites the header with the final next free block, syncs and releases the file, so no
 * add may follow it.
 */
#include "store/engine/memo/MemoFileWriter.h"

#include "store/engine/ByteCoding.h"
#include "store/engine/EngineError.h"

namespace dayvell::engine {
namespace {
constexpr std::size_t kBufferLimit = 1 << 20;
}

MemoFileWriter::MemoFileWriter(platform::FileSystem& files, const std::filesystem::path& path, MemoFileHeader header)
    : file_(files.open(path, platform::OpenMode::CreateNew)), header_(std::move(header))
{
    // The given header's next free block is overridden, so numbering always restarts right after
    // the header.
    header_.nextFreeBlock = header_.firstDataBlock();
    buffer_ = header_.encode();
    // Example: with a block size of 64 the 512-byte header already fills 8 blocks; with a block
    // size of 100 it is padded to 600 bytes.
    buffer_.resize(std::size_t(header_.nextFreeBlock) * header_.blockSize, '\0');
    bufferOffset_ = 0;
}

std::uint32_t MemoFileWriter::add(MemoBlockType type, std::string_view data)
{
    const std::uint32_t block = header_.nextFreeBlock;
    const std::uint64_t used = kMemoBlockHeaderSize + data.size();
    const std::uint64_t blocks = (used + header_.blockSize - 1) / header_.blockSize;
    if (data.size() > 0xFFFFFFFFu - kMemoBlockHeaderSize || std::uint64_t(block) + blocks > 0xFFFFFFFFu)
        throw EngineError(file_->path().string() + ": the memo file is full");
    char head[kMemoBlockHeaderSize];
    bytes::putBig32(head, static_cast<std::uint32_t>(type));
    bytes::putBig32(head + 4, static_cast<std::uint32_t>(data.size()));
    buffer_.append(head, kMemoBlockHeaderSize);
    buffer_.append(data);
    // Example: 100 bytes of data with a block size of 64 use 108 bytes, so 20 zero bytes pad them
    // to 2 blocks.
    buffer_.append(blocks * header_.blockSize - used, '\0');
    header_.nextFreeBlock = static_cast<std::uint32_t>(block + blocks);
    if (buffer_.size() >= kBufferLimit)
        flushBuffer();
    return block;
}

void MemoFileWriter::flushBuffer()
{
    file_->writeAt(bufferOffset_, buffer_);
    // Blocks are only ever added at the end, so bufferOffset_ is where the next buffered byte
    // lands in the file.
    bufferOffset_ += buffer_.size();
    buffer_.clear();
}

void MemoFileWriter::finish()
{
    flushBuffer();
    // The header written at the start was provisional; this one holds the final next free block.
    file_->writeAt(0, header_.encode());
    file_->sync();
    file_.reset();
}

}  // namespace dayvell::engine
