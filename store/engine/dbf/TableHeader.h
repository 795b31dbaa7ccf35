#pragma once

#include "store/engine/dbf/FieldDefinition.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace dayvell::engine {

// The fixed part of a table file: the 32-byte header, the 32-byte field
// descriptors and the 0x0D end marker. Tables are written in the FoxPro 2.x
// form with a memo file (version byte 0xF5).
struct TableHeader {
    static constexpr std::uint8_t kFoxProWithMemo = 0xF5;
    static constexpr std::uint8_t kFoxProWithoutMemo = 0x03;
    static constexpr std::uint8_t kHasStructuralIndex = 0x01;
    static constexpr std::uint8_t kWindowsAnsiCodePage = 0x03;
    static constexpr std::size_t kFixedSize = 32;
    static constexpr std::size_t kDescriptorSize = 32;
    static constexpr char kEndOfFile = 0x1A;
    static constexpr char kLiveMark = ' ';
    static constexpr char kDeletedMark = '*';

    std::uint8_t version = kFoxProWithMemo;
    std::uint8_t flags = 0;
    std::uint8_t codePage = kWindowsAnsiCodePage;
    // The date of the last change, in bytes 1 to 3 (years since 1900, month, day).
    std::chrono::year_month_day lastUpdate{};
    // The whole records the file holds, at most what the header counts.
    std::uint32_t recordCount = 0;
    // What the header counted when the file was read: more than recordCount
    // when the file was cut short or the count damaged.
    std::uint32_t statedRecordCount = 0;
    // Where the records start: right after the field list's end marker.
    std::uint16_t headerLength = 0;
    // What the header says; differs from headerLength when the field was
    // damaged (a header is never written with it wrong).
    std::uint16_t statedHeaderLength = 0;
    std::uint16_t recordLength = 0;
    std::vector<FieldDefinition> fields;
    std::vector<std::size_t> fieldOffsets;  // of each field inside a record, after the deletion mark

    // A header for a new table; checks the field list and throws EngineError
    // naming `file` when a field is not acceptable.
    static TableHeader forNewTable(const std::filesystem::path& file, const std::vector<FieldDefinition>& fields);
    // Parses and checks the start of an existing table file of `fileSize` bytes.
    static TableHeader decode(const std::filesystem::path& file, std::string_view bytes, std::uint64_t fileSize);

    // The header counts more records than the file holds (only the whole ones were read).
    bool countsMissingRecords() const { return statedRecordCount > recordCount; }
    // Says so: "the header counts 1000 records, but the file holds only 3".
    std::string missingRecordsText() const;
    // The header length field disagrees with the field list: the records
    // are read where the field list says they start.
    bool headerLengthDisagrees() const { return statedHeaderLength != headerLength; }
    std::string headerLengthText() const;

    std::string encode() const;
    // Bytes 0..7: version, date of last update and record count, rewritten after appends.
    std::string encodeCountPrefix() const;
    bool hasMemoFields() const;
    std::uint64_t recordOffset(std::uint32_t recno) const
    {
        return headerLength + std::uint64_t(recno - 1) * recordLength;
    }
};

}  // namespace dayvell::engine
