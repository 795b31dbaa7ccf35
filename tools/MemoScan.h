#pragma once

#include "platform/FileSystem.h"
#include "store/engine/crypto/EncryptionSettings.h"
#include "store/engine/memo/MemoFile.h"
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
// before its bytes are used. Read only, one memo at a time.
class MemoScan {
public:
    explicit MemoScan(const std::filesystem::path& file);

    bool headerIntact() const { return headerIntact_; }
    // The header's next free block (0 when the header is damaged) and the
    // blocks the file holds, the last one perhaps in part.
    std::uint32_t nextFreeBlock() const { return nextFreeBlock_; }
    std::uint64_t blocksInFile() const { return (size_ + blockSize_ - 1) / blockSize_; }
    // The block after the memo that starts at `block`; throws like memo().
    std::uint64_t endBlock(std::uint32_t block) const;
    // The key settings of an encrypted diary, read even when the rest of the
    // header is damaged.
    const std::optional<engine::EncryptionSettings>& encryption() const { return encryption_; }
    // The header says the diary is encrypted, but its key settings are damaged.
    bool encryptionLost() const { return encryptionLost_; }
    const std::vector<DiaryProblem>& problems() const { return problems_; }

    // The entry text that starts at `block`, plain or sealed; throws
    // std::runtime_error saying what is wrong with the block.
    engine::Memo memo(std::uint32_t block) const;

    // Every whole entry text the file holds, found by walking its blocks
    // from the first after the header: a block that starts no readable
    // memo is passed over. For finding texts whose records were lost.
    struct FoundMemo {
        std::uint32_t block;
        engine::Memo memo;
    };
    std::vector<FoundMemo> wholeMemos() const;

private:
    // Where the block's head lies, when it lies in the file's data.
    std::uint64_t headOffset(std::uint32_t block) const;
    // A length of zero, or one running past the end of the file, is damage.
    void checkLength(std::uint32_t block, std::uint64_t offset, std::uint32_t length) const;
    static std::string place(std::uint32_t block);
    void readEncryption(const std::filesystem::path& file, const std::string& head);

    std::string name_;
    std::unique_ptr<platform::File> file_;
    std::uint64_t size_ = 0;
    std::uint16_t blockSize_ = engine::MemoFileHeader::kDefaultBlockSize;
    bool headerIntact_ = false;
    std::uint32_t nextFreeBlock_ = 0;
    std::optional<engine::EncryptionSettings> encryption_;
    bool encryptionLost_ = false;
    std::vector<DiaryProblem> problems_;
};

}  // namespace dayvell::tools
