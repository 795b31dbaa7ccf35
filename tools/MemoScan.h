#pragma once

#include "store/engine/crypto/EncryptionSettings.h"
#include "store/engine/io/FileSystem.h"
#include "store/engine/memo/MemoFileHeader.h"
#include "tools/DiaryProblem.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dayvell::tools {

// A memo file read without trusting it: a damaged header is reported and the
// usual block size assumed, and every block is checked against the file
// before its bytes are used. Read only, one block at a time.
class MemoScan {
public:
    explicit MemoScan(const std::filesystem::path& file);

    bool headerIntact() const { return headerIntact_; }
    // The header's next free block (0 when the header is damaged) and the
    // blocks the file holds, the last one perhaps in part.
    std::uint32_t nextFreeBlock() const { return nextFreeBlock_; }
    std::uint64_t blocksInFile() const { return (size_ + blockSize_ - 1) / blockSize_; }
    // The block after the memo that starts at `block`; throws like blockData.
    std::uint64_t endBlock(std::uint32_t block) const;
    const std::optional<engine::EncryptionSettings>& encryption() const { return encryption_; }
    const std::vector<DiaryProblem>& problems() const { return problems_; }

    // The block's type and data; throws std::runtime_error saying what is
    // wrong with the block.
    engine::MemoBlockType blockType(std::uint32_t block) const;
    std::string blockData(std::uint32_t block) const;

private:
    struct BlockHead {
        std::uint64_t offset;
        std::uint32_t type;
        std::uint32_t length;
    };
    BlockHead checkedHead(std::uint32_t block) const;

    std::string name_;
    std::unique_ptr<engine::io::File> file_;
    std::uint64_t size_ = 0;
    std::uint16_t blockSize_ = engine::MemoFileHeader::kDefaultBlockSize;
    bool headerIntact_ = false;
    std::uint32_t nextFreeBlock_ = 0;
    std::optional<engine::EncryptionSettings> encryption_;
    std::vector<DiaryProblem> problems_;
};

}  // namespace dayvell::tools
