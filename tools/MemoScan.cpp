#include "tools/MemoScan.h"

#include "store/engine/EngineError.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dayvell::tools {

MemoScan::MemoScan(const std::filesystem::path& file) : name_(file.filename().string())
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        problems_.push_back({name_, {}, std::string("cannot be opened (") + std::strerror(errno) +
                                            "): no entry text can be read"});
        return;
    }
    struct stat info {};
    if (::fstat(fd, &info) == 0)
        size_ = static_cast<std::uint64_t>(info.st_size);
    if (size_ > 0) {
        void* address = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
        if (address != MAP_FAILED)
            mapped_ = static_cast<const char*>(address);
    }
    ::close(fd);
    if (!mapped_) {
        problems_.push_back({name_, {}, "is empty or cannot be read: no entry text can be read"});
        return;
    }
    try {
        const std::string head(mapped_, std::min<std::uint64_t>(size_, engine::MemoFileHeader::kSize));
        const engine::MemoFileHeader header = engine::MemoFileHeader::decode(file, head, size_);
        blockSize_ = header.blockSize;
        headerIntact_ = true;
        encryption_ = engine::EncryptionSettings::readFrom(header, file);
    } catch (const engine::EngineError& error) {
        problems_.push_back({name_, {}, std::string("damaged header (") + error.what() + ")"});
    }
}

MemoScan::~MemoScan()
{
    if (mapped_)
        ::munmap(const_cast<char*>(mapped_), size_);
}

std::uint64_t MemoScan::checkedOffset(std::uint32_t block) const
{
    const std::string where = "memo block " + std::to_string(block);
    if (!mapped_)
        throw std::runtime_error(where + " cannot be read: the memo file is missing or empty");
    const std::uint64_t firstData = (engine::MemoFileHeader::kSize + blockSize_ - 1) / blockSize_;
    if (block < firstData)
        throw std::runtime_error(where + " lies inside the memo file header");
    const std::uint64_t offset = std::uint64_t(block) * blockSize_;
    if (offset + engine::kMemoBlockHeaderSize > size_)
        throw std::runtime_error(where + " lies past the end of the memo file");
    const std::uint32_t length = engine::readBigEndian32(mapped_ + offset + 4);
    if (length > size_ - offset - engine::kMemoBlockHeaderSize)
        throw std::runtime_error(where + " claims " + std::to_string(length) +
                                 " bytes, more than the memo file holds after it");
    return offset;
}

engine::MemoBlockType MemoScan::blockType(std::uint32_t block) const
{
    const std::uint32_t type = engine::readBigEndian32(mapped_ + checkedOffset(block));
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
    const std::uint64_t offset = checkedOffset(block);
    const std::uint32_t length = engine::readBigEndian32(mapped_ + offset + 4);
    return std::string(mapped_ + offset + engine::kMemoBlockHeaderSize, length);
}

}  // namespace dayvell::tools
