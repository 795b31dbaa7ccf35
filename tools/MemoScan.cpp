/*
 * Opens a memo file read only and reads its header with care. A failed open records a problem and
 * leaves file_ empty, which headOffset then reports for every block. A header that fails to decode
 * keeps the default block size and a next free block of zero. Key settings are read on their own
 * from the later header bytes, so they survive damage to the earlier fields. Every access to a
 * block passes through headOffset and checkLength, which turn out-of-range positions and lengths
 * into a runtime_error naming the block; wholeMemos uses those throws to step past blocks that
 * cannot be read.
 */
#include "tools/MemoScan.h"

#include "store/engine/ByteCoding.h"
#include "store/engine/EngineError.h"
#include "store/engine/crypto/MemoCipher.h"
#include "store/engine/memo/MemoBlockRead.h"

#include <algorithm>
#include <stdexcept>

namespace dayvell::tools {

MemoScan::MemoScan(const std::filesystem::path& file) : name_(file.filename().string())
{
    try {
        file_ = platform::FileSystem::posix().open(file, platform::OpenMode::ReadOnly);
        size_ = file_->size();
    } catch (const platform::FileError& error) {
        problems_.push_back(
            {name_, {}, std::string("cannot be read (") + error.what() + "): no entry text can be read"});
        file_.reset();
        return;
    }
    // The buffer is never longer than the file, so readAt stays in range; a short buffer makes
    // readEncryption return at once.
    std::string head(std::min<std::uint64_t>(size_, engine::MemoFileHeader::kSize), '\0');
    try {
        file_->readAt(0, head.data(), head.size());
        const engine::MemoFileHeader header = engine::MemoFileHeader::decode(file, head, size_);
        blockSize_ = header.blockSize;
        nextFreeBlock_ = header.nextFreeBlock;
        headerIntact_ = true;
    } catch (const platform::FileError& error) {
        problems_.push_back({name_, {}, std::string("damaged header (") + error.what() + ")"});
    }
    // Runs even when decoding threw, since the settings lie apart from the damaged fields.
    readEncryption(file, head);
}

// The key settings lie in bytes 8 on of the header, which a damaged block
// size or next free block leaves as they were.
void MemoScan::readEncryption(const std::filesystem::path& file, const std::string& head)
{
    if (head.size() < engine::MemoFileHeader::kSize)
        return;
    engine::MemoFileHeader header;
    header.reserved = head.substr(8);
    try {
        encryption_ = engine::EncryptionSettings::readFrom(header, file);
    } catch (const platform::FileError& error) {
        problems_.push_back({name_, {}, error.what()});
        encryptionLost_ = true;
    }
}

std::uint64_t MemoScan::headOffset(std::uint32_t block) const
{
    if (!file_)
        throw std::runtime_error(place(block) + " cannot be read: the memo file is missing");
    // The header is rounded up to whole blocks. With a 512-byte header and 64-byte blocks, blocks
    // 0 to 7 are header and 8 is the first data block.
    const std::uint64_t firstData = (engine::MemoFileHeader::kSize + blockSize_ - 1) / blockSize_;
    if (block < firstData)
        throw std::runtime_error(place(block) + " lies inside the memo file header");
    const std::uint64_t offset = std::uint64_t(block) * blockSize_;
    // The whole block head must end by the end of the file.
    if (offset + engine::kMemoBlockHeaderSize > size_)
        throw std::runtime_error(place(block) + " lies past the end of the memo file");
    return offset;
}

void MemoScan::checkLength(std::uint32_t block, std::uint64_t offset, std::uint32_t length) const
{
    if (length == 0)
        throw std::runtime_error(place(block) + " is empty: its block was zeroed");
    // headOffset already ensured offset plus the head fits in size_, so this subtraction cannot
    // wrap below zero.
    if (length > size_ - offset - engine::kMemoBlockHeaderSize)
        throw std::runtime_error(place(block) + " claims " + std::to_string(length) +
                                 " bytes, more than the memo file holds after it");
}

std::uint64_t MemoScan::endBlock(std::uint32_t block) const
{
    const std::uint64_t offset = headOffset(block);
    char head[engine::kMemoBlockHeaderSize];
    file_->readAt(offset, head, sizeof head);
    const std::uint32_t length = engine::bytes::readBig32(head + 4);
    checkLength(block, offset, length);
    // Head plus data, rounded up to whole blocks. With 64-byte blocks, an 8-byte head and length
    // 100, the 108 bytes take 2 blocks, so a memo at block 10 ends at 12.
    return block + (engine::kMemoBlockHeaderSize + length + blockSize_ - 1) / blockSize_;
}

engine::Memo MemoScan::memo(std::uint32_t block) const
{
    const std::uint64_t offset = headOffset(block);
    engine::MemoBlockRead memoRead(*file_, offset);
    const engine::MemoBlockHead head = memoRead.head();
    checkLength(block, offset, head.length);
    const auto type = static_cast<engine::MemoBlockType>(head.type);
    // Type 0 is what other xBase tools give pictures; the program reads any plain block as text.
    if (type != engine::MemoBlockType::Text && type != engine::MemoBlockType::Picture &&
        type != engine::MemoBlockType::Sealed)
        throw std::runtime_error(place(block) + " holds no entry text (block type " + std::to_string(head.type) + ")");
    return {type, std::move(memoRead).takeData()};
}

std::vector<MemoScan::FoundMemo> MemoScan::wholeMemos() const
{
    std::vector<FoundMemo> found;
    if (!file_)
        return found;
    const std::uint64_t blocks = blocksInFile();
    std::uint64_t block = (engine::MemoFileHeader::kSize + blockSize_ - 1) / blockSize_;
    while (block < blocks) {
        const auto at = static_cast<std::uint32_t>(block);
        try {
            engine::Memo memo = this->memo(at);
            const bool text = memo.type != engine::MemoBlockType::Sealed;
            // A block counts as the start of a text only if its plain data begins "{\rtf" or a
            // sealed block passes isSealed. This keeps a block inside another text that happens to
            // decode as a head from being taken. On success the walk jumps past the whole memo.
            if ((text && memo.data.rfind("{\\rtf", 0) == 0) || (!text && engine::MemoCipher::isSealed(memo.data))) {
                block = endBlock(at);
                found.push_back({at, std::move(memo)});
                continue;
            }
        } catch (const std::exception&) {
        }
        // Reached on a throw or a failed check: the walk tries the very next block.
        ++block;
    }
    return found;
}

std::string MemoScan::place(std::uint32_t block)
{
    return "memo block " + std::to_string(block);
}

}  // namespace dayvell::tools
