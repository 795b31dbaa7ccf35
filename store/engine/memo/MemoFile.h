#pragma once

#include "platform/FileSystem.h"
#include "store/engine/memo/MemoBlockRead.h"
#include "store/engine/memo/MemoFileHeader.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dayvell::engine {

struct Memo {
    MemoBlockType type = MemoBlockType::Text;
    std::string data;
};

// The live memo file of an open table. New memos always go to fresh blocks
// at the end of the file, so a memo that a record points to is never
// overwritten; the blocks a record no longer points to are reclaimed by a pack.
class MemoFile {
public:
    MemoFile(platform::FileSystem& files, const std::filesystem::path& path, bool syncWrites);

    const std::filesystem::path& path() const { return file_->path(); }
    const MemoFileHeader& header() const { return header_; }
    std::uint64_t size() const { return fileSize_; }

    // Throws EngineError when the block lies outside the file or its length
    // runs past the end, also when another program cut the file short since
    // it was opened, and when the memo is empty: a memo cleared when the text
    // stored there was replaced, or a zeroed or damaged block (this engine
    // never writes an empty memo).
    Memo read(std::uint32_t block) const;
    // The heads of many blocks, in the order given; nothing for a block that
    // lies inside the file header or whose head lies past the end of the
    // file. The file is read in block order, in runs of up to kHeadRun bytes,
    // so that heads lying close together cost one read between them.
    static constexpr std::size_t kHeadRun = std::size_t(1) << 20;
    std::vector<std::optional<MemoBlockHead>> readHeads(const std::vector<std::uint32_t>& blocks) const;
    // Writes the memo and makes it durable before returning its first block.
    // A failed append leaves the file as it was.
    std::uint32_t append(MemoBlockType type, std::string_view data);
    // Refuses every later append.
    void makeReadOnly() { readOnly_ = true; }

    // Overwrites the memo at `block` with zeros, once no record points to it. A block whose head does not describe a memo lying wholly
    // in the used part of the file is left as it is.
    void clear(std::uint32_t block);

    // Where the file ends, to go back to when the change that appends memos
    // fails after some were stored.
    struct End {
        std::uint32_t nextFreeBlock;
        std::uint64_t fileSize;
    };
    End end() const { return {header_.nextFreeBlock, fileSize_}; }
    // Removes the memos appended since `end`. Best effort: the error that
    // made the change fail is the one to report.
    void discardAppendedSince(const End& end) noexcept;

private:
    // Where the block's head lies; throws EngineError when the block lies
    // inside the file header or its head past the end of the file.
    std::uint64_t headOffset(std::uint32_t block) const;
    void cutBack() noexcept;

    std::unique_ptr<platform::File> file_;
    bool syncWrites_;
    MemoFileHeader header_;
    std::uint64_t fileSize_ = 0;
    bool readOnly_ = false;
};

}  // namespace dayvell::engine
