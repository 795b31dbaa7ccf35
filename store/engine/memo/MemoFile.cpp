/*
 * Keeps the memo file of an open table. The constructor reads the header and file size. read and
 * readHeads find a block at its number times the block size. append writes each new memo at
 * nextFreeBlock and then rewrites the header's first eight bytes, and clear zeroes a memo once no
 * record points to it. header_ and fileSize_ are the view every call checks against; cutBack
 * truncates the file back to them after a failed append, or after discardAppendedSince rolls them
 * back to an earlier End.
 */
#include "store/engine/memo/MemoFile.h"

#include "store/engine/ByteCoding.h"
#include "store/engine/EngineError.h"

#include <algorithm>
#include <numeric>

namespace dayvell::engine {

MemoFile::MemoFile(platform::FileSystem& files, const std::filesystem::path& path, bool syncWrites)
    : file_(files.open(path, platform::OpenMode::ReadWrite)), syncWrites_(syncWrites)
{
    fileSize_ = file_->size();
    // A file shorter than the header is read only as far as it goes, and decode then reports it as
    // too short.
    std::string head(std::min<std::uint64_t>(fileSize_, MemoFileHeader::kSize), '\0');
    file_->readAt(0, head.data(), head.size());
    header_ = MemoFileHeader::decode(path, head, fileSize_);
}

namespace {

std::string memoPlace(const std::filesystem::path& file, std::uint32_t block)
{
    return file.string() + ": memo block " + std::to_string(block);
}

}  // namespace

std::uint64_t MemoFile::headOffset(std::uint32_t block) const
{
    // Example: a block size of 64 gives a first data block of 8, so blocks 0 to 7 lie inside the
    // 512-byte header.
    if (block < header_.firstDataBlock())
        throw EngineError(memoPlace(path(), block) + " lies inside the file header");
    const std::uint64_t offset = std::uint64_t(block) * header_.blockSize;
    if (offset + kMemoBlockHeaderSize > fileSize_)
        throw EngineError(memoPlace(path(), block) + " lies past the end of the file");
    return offset;
}

std::vector<std::optional<MemoBlockHead>> MemoFile::readHeads(const std::vector<std::uint32_t>& blocks) const
{
    // The indices are sorted by block number so the file is read forward, and each head is stored
    // back at its caller's position.
    std::vector<std::size_t> order(blocks.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return blocks[a] < blocks[b]; });

    std::vector<std::optional<MemoBlockHead>> heads(blocks.size());
    std::string run;
    std::uint64_t runStart = 0;
    for (std::size_t at = 0; at < order.size(); ++at) {
        const std::uint32_t block = blocks[order[at]];
        const std::uint64_t offset = std::uint64_t(block) * header_.blockSize;
        // A block inside the header, or with its head past the end, is skipped and keeps nothing
        // in its slot.
        if (block < header_.firstDataBlock() || offset + kMemoBlockHeaderSize > fileSize_)
            continue;
        // A head that already lies inside the current run is taken from memory with no further
        // read.
        if (offset < runStart || offset + kMemoBlockHeaderSize > runStart + run.size()) {
            // A new run, as far as the last head that fits in it: the bytes
            // after that head are not needed.
            std::uint64_t runEnd = offset + kMemoBlockHeaderSize;
            for (std::size_t next = at + 1; next < order.size(); ++next) {
                const std::uint64_t nextEnd =
                    std::uint64_t(blocks[order[next]]) * header_.blockSize + kMemoBlockHeaderSize;
                // The run grows over later heads until one would make it longer than kHeadRun or
                // lie past the end. Example: with a block size of 64, blocks 10 and 12 share one
                // read from 640 to 776, 136 bytes.
                if (nextEnd - offset > kHeadRun || nextEnd > fileSize_)
                    break;
                runEnd = nextEnd;
            }
            run.resize(runEnd - offset);
            // readUpTo can return less when the file was cut short since fileSize_ was taken, so
            // the run shrinks to what was read.
            run.resize(file_->readUpTo(offset, run.data(), run.size()));
            runStart = offset;
            // When not even this head was read, its slot stays empty. A later head beyond the
            // short run starts a new run.
            if (run.size() < kMemoBlockHeaderSize)
                continue;
        }
        const char* head = run.data() + (offset - runStart);
        heads[order[at]] = MemoBlockHead{bytes::readBig32(head), bytes::readBig32(head + 4)};
    }
    return heads;
}

Memo MemoFile::read(std::uint32_t block) const
{
    const std::uint64_t offset = headOffset(block);
    MemoBlockRead memoRead(*file_, offset);
    const MemoBlockHead head = memoRead.head();
    // Type and length both 0 is exactly what clear leaves behind.
    if (head.type == 0 && head.length == 0)
        throw EngineError(memoPlace(path(), block) +
                          " holds no memo: it was cleared when the text stored there was replaced or "
                          "deleted, so the record points to a version that is gone");
    if (head.length == 0)
        throw EngineError(memoPlace(path(), block) + " is empty: its head was damaged");
    // headOffset ensured offset + 8 <= fileSize_, so this subtraction cannot wrap. The check is
    // the precondition takeData relies on.
    if (head.length > fileSize_ - offset - kMemoBlockHeaderSize)
        throw EngineError(memoPlace(path(), block) + " claims " + std::to_string(head.length) +
                          " bytes, more than the file holds after it");
    return {static_cast<MemoBlockType>(head.type), std::move(memoRead).takeData()};
}

std::uint32_t MemoFile::append(MemoBlockType type, std::string_view data)
{
    if (readOnly_)
        throw EngineError(path().string() + ": the memo file is open read-only; nothing is written to it");
    // The length together with its 8-byte head must still fit in 32 bits.
    if (data.size() > 0xFFFFFFFFu - kMemoBlockHeaderSize)
        throw EngineError(path().string() + ": a memo of " + std::to_string(data.size()) + " bytes is too long");
    const std::uint32_t block = header_.nextFreeBlock;
    const std::uint64_t used = kMemoBlockHeaderSize + data.size();
    // Example: 100 bytes of data use 108 bytes, which take 2 blocks of 64 bytes, 128 bytes in all,
    // with the rest left zero.
    const std::uint64_t blocks = (used + header_.blockSize - 1) / header_.blockSize;
    if (std::uint64_t(block) + blocks > 0xFFFFFFFFu)
        throw EngineError(path().string() + ": the memo file is full");

    std::string bytes(blocks * header_.blockSize, '\0');
    bytes::putBig32(bytes.data(), static_cast<std::uint32_t>(type));
    bytes::putBig32(bytes.data() + 4, static_cast<std::uint32_t>(data.size()));
    std::copy(data.begin(), data.end(), bytes.begin() + kMemoBlockHeaderSize);
    const std::uint64_t offset = std::uint64_t(block) * header_.blockSize;
    // The grown header is adopted only after the writes succeed. If any write throws, header_ and
    // fileSize_ still describe the old end, and cutBack truncates back to it.
    MemoFileHeader grown = header_;
    grown.nextFreeBlock = static_cast<std::uint32_t>(block + blocks);
    try {
        file_->writeAt(offset, bytes);
        // Only the first 8 bytes are rewritten, and only after the data, so a crash in between
        // leaves data past the recorded end rather than a header pointing at missing data.
        file_->writeAt(0, grown.encode().substr(0, 8));
        if (syncWrites_)
            file_->sync();
    } catch (const platform::FileError&) {
        cutBack();
        throw;
    }
    header_ = grown;
    // A block can start below the file's end, so the larger of the two ends is kept.
    fileSize_ = std::max(fileSize_, offset + bytes.size());
    return block;
}

void MemoFile::clear(std::uint32_t block)
{
    if (readOnly_)
        throw EngineError(path().string() + ": the memo file is open read-only; nothing is written to it");
    // A block outside the used range is left alone without an error.
    if (block < header_.firstDataBlock() || block >= header_.nextFreeBlock)
        return;
    const std::uint64_t usedEnd =
        std::min<std::uint64_t>(std::uint64_t(header_.nextFreeBlock) * header_.blockSize, fileSize_);
    const std::uint64_t offset = std::uint64_t(block) * header_.blockSize;
    if (offset + kMemoBlockHeaderSize > usedEnd)
        return;
    char head[kMemoBlockHeaderSize];
    file_->readAt(offset, head, sizeof head);
    // The head's own length decides how much is zeroed. Example: a 100-byte memo with a block size
    // of 64 zeroes 2 blocks, 128 bytes, capped at the used end.
    const std::uint64_t used = kMemoBlockHeaderSize + std::uint64_t(bytes::readBig32(head + 4));
    if (offset + used > usedEnd)
        return;
    const std::uint64_t blocks = (used + header_.blockSize - 1) / header_.blockSize;
    const std::uint64_t end = std::min(offset + blocks * header_.blockSize, usedEnd);
    // No flush of its own: zeros lost in a crash leave the old text, which no
    // record points to, until the file's next flush or a pack.
    file_->writeAt(offset, std::string(end - offset, '\0'));
}

void MemoFile::discardAppendedSince(const End& end) noexcept
{
    // Nothing was appended since `end`, so the file is left as it is.
    if (end.nextFreeBlock == header_.nextFreeBlock)
        return;
    header_.nextFreeBlock = end.nextFreeBlock;
    fileSize_ = end.fileSize;
    cutBack();
}

// After a failed append (a full disk, say): the file as it was before, so
// that a failed save costs no space. Best effort; the error that caused it is
// the one reported.
void MemoFile::cutBack() noexcept
{
    try {
        // fileSize_ and header_ still hold the end to go back to: the old end after a failed
        // append, or the restored End in discardAppendedSince.
        file_->truncate(fileSize_);
        file_->writeAt(0, header_.encode().substr(0, 8));
        if (syncWrites_)
            file_->sync();
    } catch (const platform::FileError&) {
        // The partial block stays past the old end; no record points to it.
    }
}

}  // namespace dayvell::engine
