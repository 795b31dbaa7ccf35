#include "tools/MemoScan.h"

#include "store/engine/EngineError.h"
#include "store/engine/io/ByteCoding.h"

#include <algorithm>
#include <stdexcept>

namespace dayvell::tools {

MemoScan::MemoScan(const std::filesystem::path& file) : name_(file.filename().string())
{
    try {
        file_ = engine::io::FileSystem::posix().open(file, engine::io::OpenMode::ReadOnly);
        size_ = file_->size();
    } catch (const engine::EngineError& error) {
        problems_.push_back({name_, {}, std::string("cannot be read (") + error.what() + "): no entry text can be read"});
        file_.reset();
        return;
    }
    try {
        std::string head(std::min<std::uint64_t>(size_, engine::MemoFileHeader::kSize), '\0');
        file_->readAt(0, head.data(), head.size());
        const engine::MemoFileHeader header = engine::MemoFileHeader::decode(file, head, size_);
        blockSize_ = header.blockSize;
        nextFreeBlock_ = header.nextFreeBlock;
        headerIntact_ = true;
        encryption_ = engine::EncryptionSettings::readFrom(header, file);
    } catch (const engine::EngineError& error) {
        problems_.push_back({name_, {}, std::string("damaged header (") + error.what() + ")"});
    }
}

MemoScan::BlockHead MemoScan::checkedHead(std::uint32_t block) const
{
    const std::string where = "memo block " + std::to_string(block);
    if (!file_)
        throw std::runtime_error(where + " cannot be read: the memo file is missing");
    const std::uint64_t firstData = (engine::MemoFileHeader::kSize + blockSize_ - 1) / blockSize_;
    if (block < firstData)
        throw std::runtime_error(where + " lies inside the memo file header");
    const std::uint64_t offset = std::uint64_t(block) * blockSize_;
    if (offset + engine::kMemoBlockHeaderSize > size_)
        throw std::runtime_error(where + " lies past the end of the memo file");
    char head[engine::kMemoBlockHeaderSize];
    file_->readAt(offset, head, sizeof head);
    const std::uint32_t length = engine::io::readBig32(head + 4);
    if (length == 0)
        throw std::runtime_error(where + " is empty: its block was zeroed");
    if (length > size_ - offset - engine::kMemoBlockHeaderSize)
        throw std::runtime_error(where + " claims " + std::to_string(length) +
                                 " bytes, more than the memo file holds after it");
    return {offset, engine::io::readBig32(head), length};
}

std::uint64_t MemoScan::endBlock(std::uint32_t block) const
{
    const BlockHead head = checkedHead(block);
    return block + (engine::kMemoBlockHeaderSize + head.length + blockSize_ - 1) / blockSize_;
}

engine::MemoBlockType MemoScan::blockType(std::uint32_t block) const
{
    const std::uint32_t type = checkedHead(block).type;
    switch (static_cast<engine::MemoBlockType>(type)) {
    case engine::MemoBlockType::Text:
    case engine::MemoBlockType::Sealed:
        return static_cast<engine::MemoBlockType>(type);
    default:
        throw std::runtime_error("memo block " + std::to_string(block) + " holds no entry text (block type " +
                                 std::to_string(type) + ")");
    }
}

std::string MemoScan::blockData(std::uint32_t block) const
{
    const BlockHead head = checkedHead(block);
    std::string data(head.length, '\0');
    file_->readAt(head.offset + engine::kMemoBlockHeaderSize, data.data(), data.size());
    return data;
}

}  // namespace dayvell::tools
