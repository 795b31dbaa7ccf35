/*
 * Gives each test a freshly created diary table in its own temporary folder, with helpers to open
 * it plain or ordered by its DATE tag and to read 32-bit integers from raw file bytes in either
 * byte order.
 */
#pragma once

#include "TableTestSupport.h"

#include "store/engine/Table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace dayvell::engine::testing {

// A fresh diary table (DATE C 8, ENTRY M 10) in a folder of its own.
class DiaryTable : public ::testing::Test {
protected:
    void SetUp() override { Table::create(file, diaryFields()); }

    std::unique_ptr<Table> open() { return std::make_unique<Table>(file); }
    std::unique_ptr<Table> openIndexed()
    {
        auto table = open();
        // A tag order of 0 is taken here to mean the DATE tag does not exist yet, so reopening a
        // table that already has the tag reuses it instead of adding it again.
        if (table->tagOrder("DATE") == 0)
            table->createIndexTag({}, "DATE", "date");
        table->setOrder(1);
        return table;
    }

    TemporaryFolder folder;
    // Declared after folder, so folder is built first, since members are initialised in
    // declaration order.
    std::filesystem::path file = folder / "DAYVELL.DBF";
};

inline std::uint32_t little32(const std::string& bytes, std::size_t at)
{
    // Each char is cast to uint8_t so that a byte above 0x7F does not sign-extend, and the top
    // byte is widened before the shift by 24 so it cannot overflow an int; bytes 01 02 03 04 give
    // 0x04030201 here and 0x01020304 in big32.
    return std::uint8_t(bytes[at]) | std::uint8_t(bytes[at + 1]) << 8 | std::uint8_t(bytes[at + 2]) << 16 |
           std::uint32_t(std::uint8_t(bytes[at + 3])) << 24;
}

inline std::uint32_t big32(const std::string& bytes, std::size_t at)
{
    return std::uint32_t(std::uint8_t(bytes[at])) << 24 | std::uint8_t(bytes[at + 1]) << 16 |
           std::uint8_t(bytes[at + 2]) << 8 | std::uint8_t(bytes[at + 3]);
}

}  // namespace dayvell::engine::testing
