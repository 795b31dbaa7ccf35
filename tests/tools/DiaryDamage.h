#pragma once

#include "store/engine/memo/MemoReference.h"
#include "tools/ToolTestSupport.h"

#include <filesystem>
#include <string>

// Byte-level damage to a diary the program wrote: its table has the diary's
// two fields, so records lie at fixed offsets.
namespace dayvell::tools::testing {

inline constexpr std::size_t kDiaryHeaderLength = 97;
inline constexpr std::size_t kDiaryRecordLength = 19;

inline std::size_t recordOffset(int recno)
{
    return kDiaryHeaderLength + std::size_t(recno - 1) * kDiaryRecordLength;
}

// The byte offset in the memo file of record `recno`'s entry.
inline std::size_t memoOffset(const std::filesystem::path& diary, int recno)
{
    const std::string table = readBytes(diary / "DAYVELL.DBF");
    const auto block = dayvell::engine::parseMemoReference(std::string_view(table).substr(recordOffset(recno) + 9, 10));
    return std::size_t(*block) * 64;
}

inline void patch(const std::filesystem::path& file, std::size_t offset, const std::string& bytes)
{
    std::string content = readBytes(file);
    content.replace(offset, bytes.size(), bytes);
    writeBytes(file, content);
}

inline void truncate(const std::filesystem::path& file, std::size_t length)
{
    std::filesystem::resize_file(file, length);
}

}  // namespace dayvell::tools::testing
