/*
 * Builds the pieces of compound index tests: whole-file reads and writes as byte vectors, the DATE
 * tag definition with an eight-byte key, and a run of consecutive daily "yyyymmdd" keys, each
 * paired with a record number.
 */
#pragma once

#include "store/engine/index/CompoundIndexFile.h"
#include "support/TemporaryFolder.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace dayvell::engine::testing {

using dayvell::testing::TemporaryFolder;

inline std::vector<std::uint8_t> readBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    // Reads the whole file in binary mode; a file that cannot be opened yields an empty vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The diary's tag: the eight-digit date key on field DATE.
inline TagDefinition dateTagDefinition()
{
    TagDefinition definition;
    definition.name = "DATE";
    definition.expression = "date";
    definition.keyLength = 8;
    return definition;
}

// `count` consecutive days from 1 January 1990 as "yyyymmdd" keys, records 1 up.
inline std::vector<IndexEntry> dailyEntries(std::size_t count)
{
    static constexpr int kDaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    std::vector<IndexEntry> entries;
    int year = 1990, month = 1, day = 1;
    for (std::size_t i = 0; i < count; ++i) {
        char key[40];
        std::snprintf(key, sizeof key, "%04d%02d%02d", year, month, day);
        // Key i gets record i + 1, so record numbers start at 1.
        entries.push_back({key, static_cast<std::uint32_t>(i + 1)});
        // Gregorian rule: 1992 and 2000 are leap years and 1900 is not, so 19920228 is followed by
        // 19920229 and 19900228 by 19900301.
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        const int monthLength = kDaysInMonth[month - 1] + (month == 2 && leap ? 1 : 0);
        if (++day > monthLength) {
            day = 1;
            if (++month > 12) {
                month = 1;
                ++year;
            }
        }
    }
    return entries;
}

inline IndexTag dateTag(std::vector<IndexEntry> entries)
{
    return {dateTagDefinition(), std::move(entries)};
}

}  // namespace dayvell::engine::testing
