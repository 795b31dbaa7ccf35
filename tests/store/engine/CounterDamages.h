#pragma once

#include "TableTestSupport.h"

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

// Damage to a diary's header counters, shared by the engine's tests and
// those of the tool's repair.

namespace dayvell::engine::testing {

// Header counters that disagree with the files: every write would land on live
// data or far past it, so the table opens read-only and writes nothing.
struct CounterDamage {
    const char* name;
    std::function<void(const std::filesystem::path& folder)> apply;
    const char* reason;
    // The entries that still read, by date; the others fail to read.
    std::map<std::string, std::string> readable;
};

inline const std::map<std::string, std::string> kThreeEntries = {
    {"20010301", "first entry"}, {"20010302", "second entry"}, {"20010303", "third entry"}};

inline void patchFile(const std::filesystem::path& file, std::size_t at, const std::string& bytes)
{
    std::string content = readBytes(file);
    content.replace(at, bytes.size(), bytes);
    writeBytes(file, content);
}

// A diary of the three entries of kThreeEntries (or of texts as short,
// written in the same order). Each entry fits one 64-byte block: the memos of records 1 to 3 are blocks 8
// to 10, and the next free block is 11.
inline const std::vector<CounterDamage>& counterDamages()
{
    static const std::vector<CounterDamage> list = {
        {"next free block inside live data",
         [](const auto& f) { patchFile(f / "DAYVELL.FPT", 0, std::string("\0\0\0\x09", 4)); },
         "DAYVELL.FPT: the next free block 9 lies inside the memo of record 3", kThreeEntries},
        {"record count too low", [](const auto& f) { patchFile(f / "DAYVELL.DBF", 4, std::string("\x01", 1)); },
         "DAYVELL.DBF: the header counts 1 records, but the file holds 3", kThreeEntries},
        {"record count too high", [](const auto& f) { patchFile(f / "DAYVELL.DBF", 4, std::string("\xE8\x03", 2)); },
         "DAYVELL.DBF: the header counts 1000 records, but the file holds only 3", kThreeEntries},
        {"table file cut inside its last record",
         [](const auto& f) {
             std::filesystem::resize_file(f / "DAYVELL.DBF", std::filesystem::file_size(f / "DAYVELL.DBF") - 6);
         },
         "DAYVELL.DBF: the header counts 3 records, but the file holds only 2",
         {{"20010301", "first entry"}, {"20010302", "second entry"}}},
        {"header length one byte long", [](const auto& f) { patchFile(f / "DAYVELL.DBF", 8, std::string("\x62", 1)); },
         "DAYVELL.DBF: the header length 98 disagrees with the field list", kThreeEntries},
        {"header length one byte short", [](const auto& f) { patchFile(f / "DAYVELL.DBF", 8, std::string("\x60", 1)); },
         "DAYVELL.DBF: the header length 96 disagrees with the field list", kThreeEntries},
        {"record count zero", [](const auto& f) { patchFile(f / "DAYVELL.DBF", 4, std::string("\x00", 1)); },
         "the header counts 0 records, but the file holds 3", kThreeEntries},
        {"next free block near 2^32",
         [](const auto& f) { patchFile(f / "DAYVELL.FPT", 0, std::string("\xff\xff\xff\xf0", 4)); },
         "the next free block 4294967280 lies past the end of the file", kThreeEntries},
        {"memo file cut in half",
         [](const auto& f) { std::filesystem::resize_file(f / "DAYVELL.FPT", 512 + 64 + 32); },
         "the memo of record 3 (block 10) lies past the end of the file",
         {{"20010301", "first entry"}, {"20010302", "second entry"}}},
        {"zeroed memo block",
         [](const auto& f) { patchFile(f / "DAYVELL.FPT", 9 * 64, std::string(8, '\0')); },
         "DAYVELL.FPT: the memo of record 2 (block 9) is empty",
         {{"20010301", "first entry"}, {"20010303", "third entry"}}},
    };
    return list;
}

}  // namespace dayvell::engine::testing
