#pragma once

#include "platform/FileSystem.h"

#include <cstdint>
#include <string>

namespace dayvell::engine {

// The head of a memo's first block: its type and the length of its data.
struct MemoBlockHead {
    std::uint32_t type = 0;
    std::uint32_t length = 0;
};

// A memo read with its head: the head and the bytes after it come in one read
// of kFirstRead bytes, so that a memo of ordinary length costs one read; only
// a longer one needs a second for its rest.
class MemoBlockRead {
public:
    static constexpr std::size_t kFirstRead = 4096;

    // Reads the head at `offset` and what follows it, up to kFirstRead bytes
    // or the end of the file. Throws EngineError when the file ends inside
    // the head.
    MemoBlockRead(const platform::File& file, std::uint64_t offset);

    const MemoBlockHead& head() const { return head_; }
    // The head's length of data, the rest read now. The length must have been
    // checked against the file: a file that ends before it is an error.
    std::string takeData() &&;

private:
    const platform::File& file_;
    std::uint64_t offset_;
    MemoBlockHead head_;
    std::string bytes_;
};

}  // namespace dayvell::engine
