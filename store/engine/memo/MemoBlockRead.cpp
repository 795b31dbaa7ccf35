/*
 * Reads a memo's 8-byte head and what follows it in one read of up to kFirstRead bytes. takeData
 * then drops the head and reads only the part of the data that the first read did not reach.
 */
#include "store/engine/memo/MemoBlockRead.h"

#include "store/engine/ByteCoding.h"
#include "store/engine/memo/MemoFileHeader.h"

namespace dayvell::engine {

MemoBlockRead::MemoBlockRead(const platform::File& file, std::uint64_t offset)
    : file_(file), offset_(offset), bytes_(kFirstRead, '\0')
{
    std::size_t got = file_.readUpTo(offset, bytes_.data(), bytes_.size());
    if (got < kMemoBlockHeaderSize) {
        // Raises the file's own error saying where it ends.
        file_.readAt(offset + got, bytes_.data() + got, kMemoBlockHeaderSize - got);
        got = kMemoBlockHeaderSize;
    }
    // Only the bytes actually read are kept, so takeData knows how much of the data it already
    // holds.
    bytes_.resize(got);
    head_ = {bytes::readBig32(bytes_.data()), bytes::readBig32(bytes_.data() + 4)};
}

std::string MemoBlockRead::takeData() &&
{
    const std::size_t got = bytes_.size() - kMemoBlockHeaderSize;
    bytes_.erase(0, kMemoBlockHeaderSize);
    // Example: a first read of 4096 bytes holds 4088 bytes of data. A length of 5000 keeps those
    // and reads the last 912 from offset + 8 + 4088, while a shorter length cuts off the surplus.
    bytes_.resize(head_.length);
    if (head_.length > got)
        file_.readAt(offset_ + kMemoBlockHeaderSize + got, bytes_.data() + got, head_.length - got);
    return std::move(bytes_);
}

}  // namespace dayvell::engine
