/*
 * Checks a diary table file on its own: the whole file is read, its header decoded and its records
 * parsed at the diary's fixed layout. Each fault becomes a problem holding the file name, an ISO
 * date when one is known, and a text. Intact records go to records_ and those with a bad date key
 * or memo reference go to damagedRecords_, while headerIntact_ and recordsIntact_ sum up the
 * result. When the header cannot be decoded, records are still read from where this layout's
 * header ends.
 */
#include "tools/TableScan.h"

#include "platform/FileSystem.h"
#include "store/engine/EngineError.h"
#include "store/engine/dbf/TableHeader.h"
#include "store/engine/memo/MemoReference.h"

#include <QDate>

#include <algorithm>
#include <cctype>

namespace dayvell::tools {
namespace {

// DATE C 8 then ENTRY M 10, after the deletion mark.
constexpr std::size_t kDateOffset = 1;
constexpr std::size_t kDateWidth = 8;
constexpr std::size_t kEntryOffset = 9;
constexpr std::size_t kEntryWidth = 10;
// 1 mark byte + 8 + 10 gives 19 bytes per record; the header length is the fixed part, two field
// descriptors and one byte after them.
constexpr std::size_t kRecordLength = 1 + kDateWidth + kEntryWidth;
constexpr std::size_t kDiaryHeaderLength =
    engine::TableHeader::kFixedSize + 2 * engine::TableHeader::kDescriptorSize + 1;

// Only a's letters are uppercased, so b must be given in capitals: date and DATE both match DATE,
// and the lengths must agree.
bool sameName(const std::string& a, const char* b)
{
    const std::string other(b);
    return a.size() == other.size() &&
           std::equal(a.begin(), a.end(), other.begin(), [](char x, char y) { return std::toupper(x) == y; });
}

bool isDiaryLayout(const engine::TableHeader& header)
{
    return header.fields.size() == 2 && sameName(header.fields[0].name, "DATE") && header.fields[0].type == 'C' &&
           header.fields[0].width == kDateWidth && sameName(header.fields[1].name, "ENTRY") &&
           header.fields[1].type == 'M' && header.fields[1].width == kEntryWidth;
}

// Ignores names and types: any two fields of widths 8 and 10 still give 19-byte records that can
// be read.
bool hasDiaryWidths(const engine::TableHeader& header)
{
    return header.fields.size() == 2 && header.fields[0].width == kDateWidth && header.fields[1].width == kEntryWidth;
}

std::string describeFields(const engine::TableHeader& header)
{
    std::string text;
    for (const auto& field : header.fields)
        text += (text.empty() ? "" : " and ") + field.name + " " + field.type + " " + std::to_string(field.width);
    return text;
}

}  // namespace

std::string isoDateOfKey(const std::string& key)
{
    // Anything but eight digits is refused at once; eight digits that are no calendar day, such as
    // a month of 13 or a February 30, fail QDate's check and also give an empty string.
    if (key.size() != 8 || !std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return {};
    const QDate date(std::stoi(key.substr(0, 4)), std::stoi(key.substr(4, 2)), std::stoi(key.substr(6, 2)));
    return date.isValid() ? key.substr(0, 4) + "-" + key.substr(4, 2) + "-" + key.substr(6, 2) : std::string();
}

TableScan::TableScan(const std::filesystem::path& file) : name_(file.filename().string())
{
    std::string bytes;
    try {
        bytes = platform::FileSystem::posix().open(file, platform::OpenMode::ReadOnly)->readAll();
    } catch (const platform::FileError& error) {
        problems_.push_back({name_, {}, std::string("cannot be read: ") + error.what()});
        recordsIntact_ = false;
        return;
    }
    try {
        // Only a platform::FileError from decoding reaches the fallback after this block.
        const engine::TableHeader header = engine::TableHeader::decode(file, bytes, bytes.size());
        if (!isDiaryLayout(header)) {
            recordsIntact_ = false;
            if (!hasDiaryWidths(header)) {
                problems_.push_back({name_, {}, "is not a diary table: its fields are not DATE C 8 and ENTRY M 10"});
                return;
            }
            // A field renamed or retyped: the records still have the diary's layout.
            problems_.push_back({name_,
                                 {},
                                 "its fields are " + describeFields(header) +
                                     ", not DATE C 8 and ENTRY M 10; the records were read as the diary's"});
        }
        headerIntact_ = true;
        // A length disagreement is only reported; records are still read from the header's own
        // length.
        if (header.headerLengthDisagrees()) {
            problems_.push_back({name_, {}, header.headerLengthText()});
            recordsIntact_ = false;
        }
        if (header.countsMissingRecords()) {
            problems_.push_back({name_, {}, header.missingRecordsText()});
            recordsIntact_ = false;
            readRecords(bytes, header.headerLength, header.recordCount);
            noteRecordCutShort(bytes.size() - header.headerLength, header.recordCount);
            return;
        }
        // More than one record past the count (what an interrupted append
        // leaves) is a count too low: the records it hides are read too.
        const std::uint64_t whole = (bytes.size() - header.headerLength) / header.recordLength;
        const std::uint64_t countedEnd = header.recordOffset(header.recordCount + 1);
        // With the diary's 19-byte records, a tail of up to 20 bytes past countedEnd (one record
        // and the end mark) is read by the count; 21 or more bytes make the whole records the
        // count.
        if (bytes.size() > countedEnd + header.recordLength + 1) {
            problems_.push_back({name_,
                                 {},
                                 "the header counts " + std::to_string(header.recordCount) +
                                     " records, but the file holds " + std::to_string(whole)});
            recordsIntact_ = false;
            readRecords(bytes, header.headerLength, static_cast<std::uint32_t>(whole));
            return;
        }
        readRecords(bytes, header.headerLength, header.recordCount);
        return;
    } catch (const platform::FileError& error) {
        problems_.push_back({name_, {}, error.what()});
        recordsIntact_ = false;
    }
    // The header cannot be trusted: read whole records of the diary's layout
    // from where this program always starts them.
    if (bytes.size() <= kDiaryHeaderLength)
        return;
    const auto whole = static_cast<std::uint32_t>((bytes.size() - kDiaryHeaderLength) / kRecordLength);
    readRecords(bytes, kDiaryHeaderLength, whole);
    noteRecordCutShort(bytes.size() - kDiaryHeaderLength, whole);
}

// A last record cut short; a single byte left over is the end-of-file mark.
void TableScan::noteRecordCutShort(std::size_t bytesAfterHeader, std::uint32_t wholeRecords)
{
    // A remainder of 0 or 1 is fine: 40 bytes after the header leaves 40 % 19 = 2, so the file
    // ends inside record 3.
    if (bytesAfterHeader % kRecordLength > 1) {
        problems_.push_back({name_, {}, "the file ends inside record " + std::to_string(wholeRecords + 1)});
        const std::uint32_t recno = wholeRecords + 1;
        // The cut record is listed as damaged, with no date and no memo block.
        damagedRecords_.push_back({recno, false, {}, std::nullopt, "record " + std::to_string(recno)});
    }
}

void TableScan::readRecords(const std::string& bytes, std::size_t headerLength, std::uint32_t count)
{
    for (std::uint32_t recno = 1; recno <= count; ++recno) {
        // Always steps by the diary's 19 bytes rather than the header's record length: record 3
        // starts at headerLength + 38.
        const std::size_t at = headerLength + std::size_t(recno - 1) * kRecordLength;
        const std::string_view record(bytes.data() + at, kRecordLength);
        DiaryRecord read;
        read.recno = recno;
        read.deleted = record[0] == engine::TableHeader::kDeletedMark;
        read.rawDate = std::string(record.substr(kDateOffset, kDateWidth));
        // Trailing blanks are trimmed; an all-blank date makes find_last_not_of return npos, and
        // npos + 1 wraps to 0, giving an empty key.
        read.dateKey = read.rawDate.substr(0, read.rawDate.find_last_not_of(' ') + 1);
        read.memoBlock = engine::parseMemoReference(record.substr(kEntryOffset, kEntryWidth));
        // A deleted record may have a blank date, but a live one needs a real date; an unparsable
        // memo reference leaves memoBlock empty.
        const bool dateOk = !isoDateOfKey(read.dateKey).empty() || (read.deleted && read.dateKey.empty());
        if (!dateOk || !read.memoBlock) {
            recordsIntact_ = false;
            const std::string date = isoDateOfKey(read.dateKey);
            // The damaged entry keeps the key only when it is a valid date, so its label reads
            // record 5 (YYYY-MM-DD) or just record 5.
            damagedRecords_.push_back({recno, read.deleted, date.empty() ? std::string() : read.dateKey, read.memoBlock,
                                       "record " + std::to_string(recno) + (date.empty() ? "" : " (" + date + ")")});
            problems_.push_back(
                {name_, date,
                 "record " + std::to_string(recno) + " is damaged: " +
                     (!dateOk ? "its date key is not a date" : "its memo reference is not a block number")});
            continue;
        }
        // Only '*' marks a record deleted: the program shows any other as an entry.
        if (record[0] != engine::TableHeader::kLiveMark && !read.deleted) {
            recordsIntact_ = false;
            problems_.push_back({name_, isoDateOfKey(read.dateKey),
                                 "record " + std::to_string(recno) +
                                     "'s deletion mark is neither blank nor '*'; the program shows it as an entry"});
        }
        // The kept records include deleted ones and those with an odd mark; the deleted field
        // tells them apart.
        records_.push_back(read);
    }
}

}  // namespace dayvell::tools
