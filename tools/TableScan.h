#pragma once

#include "tools/DiaryProblem.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace dayvell::tools {

// One record of the diary table as it stands in the file.
struct DiaryRecord {
    std::uint32_t recno = 0;
    bool deleted = false;
    std::string dateKey;  // the DATE field without trailing blanks
    std::string rawDate;  // the 8 bytes of the field, as the index keys them
    // The ENTRY field's memo block, 0 for none; nothing when the field holds
    // something other than a block number.
    std::optional<std::uint32_t> memoBlock;
};

// A record that could not be read whole: what of it survives.
struct DamagedRecord {
    std::uint32_t recno = 0;
    bool deleted = false;
    std::string dateKey;  // its date key when that is a date, else empty
    std::optional<std::uint32_t> memoBlock;  // its memo block when the reference reads
    std::string line;  // "record N", with its date when that was readable
};

// The diary table read without trusting it: a damaged header is reported and
// the records are read with the diary's own layout, as far as the file goes;
// records that are not diary records are reported and left out.
class TableScan {
public:
    explicit TableScan(const std::filesystem::path& file);

    bool headerIntact() const { return headerIntact_; }
    // Whether the header's record count matches the file's length and every record was readable.
    bool recordsIntact() const { return recordsIntact_; }
    const std::vector<DiaryRecord>& records() const { return records_; }
    const std::vector<DiaryProblem>& problems() const { return problems_; }
    // Records that could not be read whole, a last record cut short among them.
    const std::vector<DamagedRecord>& damagedRecords() const { return damagedRecords_; }

private:
    void readRecords(const std::string& bytes, std::size_t headerLength, std::uint32_t count);
    void noteRecordCutShort(std::size_t bytesAfterHeader, std::uint32_t wholeRecords);

    std::string name_;
    bool headerIntact_ = false;
    bool recordsIntact_ = true;
    std::vector<DiaryRecord> records_;
    std::vector<DiaryProblem> problems_;
    std::vector<DamagedRecord> damagedRecords_;
};

// "yyyy-mm-dd" of a valid date key, empty otherwise.
std::string isoDateOfKey(const std::string& key);

}  // namespace dayvell::tools
