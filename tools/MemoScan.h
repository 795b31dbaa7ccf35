#pragma once

#include "store/engine/EncryptionSettings.h"
#include "store/engine/MemoFileHeader.h"
#include "tools/DiaryProblem.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace dayvell::tools {

// A memo file read without trusting it: a damaged header is reported and the
// usual block size assumed, and every block is checked against the file
// before its bytes are used. Read only; the file is mapped, not loaded.
class MemoScan {
public:
    explicit MemoScan(const std::filesystem::path& file);
    ~MemoScan();
    MemoScan(const MemoScan&) = delete;
    MemoScan& operator=(const MemoScan&) = delete;

    bool isReadable() const { return mapped_ != nullptr || size_ == 0; }
    bool headerIntact() const { return headerIntact_; }
    const std::optional<engine::EncryptionSettings>& encryption() const { return encryption_; }
    const std::vector<DiaryProblem>& problems() const { return problems_; }

    // The block's type and data; throws std::runtime_error saying what is
    // wrong with the block.
    engine::MemoBlockType blockType(std::uint32_t block) const;
    std::string blockData(std::uint32_t block) const;

private:
    std::uint64_t checkedOffset(std::uint32_t block) const;

    std::string name_;
    std::uint64_t size_ = 0;
    const char* mapped_ = nullptr;
    std::uint16_t blockSize_ = engine::MemoFileHeader::kDefaultBlockSize;
    bool headerIntact_ = false;
    std::optional<engine::EncryptionSettings> encryption_;
    std::vector<DiaryProblem> problems_;
};

}  // namespace dayvell::tools
