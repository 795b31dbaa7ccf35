/*
 * Builds and checks the fixed part of a table file. forNewTable validates a caller's field list
 * and derives a fresh header; decode parses an existing file's header bytes and clamps its counts
 * to what the file really holds; encode and encodeCountPrefix turn a header back into bytes. Both
 * construction paths end in computeLayout, so fieldOffsets and recordLength always follow from the
 * field widths. decode keeps the values the file stated in statedRecordCount and
 * statedHeaderLength, so callers can report a disagreement instead of failing. Every refusal
 * throws EngineError prefixed with the file path.
 */
#include "store/engine/dbf/TableHeader.h"

#include "platform/NameCase.h"
#include "store/engine/ByteCoding.h"
#include "store/engine/EngineError.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <set>

namespace dayvell::engine {
namespace {

// The only width forNewTable accepts for a memo field.
constexpr unsigned kMemoReferenceWidth = 10;
constexpr std::size_t kMaxFieldNameLength = 10;
constexpr unsigned kMaxCharacterWidth = 254;

// decode rejects any first byte not in this list as not being a table at all.
bool isKnownVersion(std::uint8_t version)
{
    switch (version) {
    case 0x02:
    case 0x03:
    case 0x30:
    case 0x31:
    case 0x83:
    case 0x8B:
    case 0xCB:
    case 0xF5:
    case 0xFB:
        return true;
    default:
        return false;
    }
}

// What other writers leave between the field list and the first record:
// zeros, or the 263 bytes of a Visual FoxPro table's database link. A record
// always starts with its deletion mark, never with a zero.
bool isPaddingAfterFieldList(std::uint8_t version, std::string_view gap)
{
    constexpr std::size_t kDatabaseLinkSize = 263;
    if ((version == 0x30 || version == 0x31) && gap.size() == kDatabaseLinkSize)
        return true;
    // An empty gap counts as padding, because all_of is true on an empty range, so a stated length
    // that ends exactly at the marker is kept.
    return std::all_of(gap.begin(), gap.end(), [](char c) { return c == '\0'; });
}

// Offsets start at 1 because byte 0 of every record is the deletion mark: widths 10 and 5 give
// offsets 1 and 11 and a recordLength of 16. The cast keeps only the low 16 bits; forNewTable
// refuses sums above 0xFFFF before calling it.
void computeLayout(TableHeader& header)
{
    header.fieldOffsets.clear();
    std::size_t offset = 1;
    for (const FieldDefinition& field : header.fields) {
        header.fieldOffsets.push_back(offset);
        offset += field.width;
    }
    header.recordLength = static_cast<std::uint16_t>(offset);
}

}  // namespace

TableHeader TableHeader::forNewTable(const std::filesystem::path& file, const std::vector<FieldDefinition>& fields)
{
    auto refuse = [&](const std::string& what) {
        throw EngineError(file.string() + ": cannot create the table: " + what);
    };
    if (fields.empty())
        refuse("a table needs at least one field");
    if (fields.size() > 255)
        refuse("a table holds at most 255 fields");

    TableHeader header;
    std::set<std::string> names;
    std::size_t recordLength = 1;
    // Taken by value so the name and type can be normalised without touching the caller's list.
    for (FieldDefinition field : fields) {
        // Names are upper-cased before the duplicate check, so "name" and "NAME" collide.
        field.name = platform::upperCase(field.name);
        const bool nameOk = !field.name.empty() && field.name.size() <= kMaxFieldNameLength &&
                            std::isalpha(static_cast<unsigned char>(field.name[0])) &&
                            std::all_of(field.name.begin(), field.name.end(),
                                        [](unsigned char c) { return std::isalnum(c) || c == '_'; });
        if (!nameOk)
            refuse("the field name \"" + field.name +
                   "\" is not 1 to 10 letters, digits or underscores starting with a letter");
        if (!names.insert(field.name).second)
            refuse("the field name \"" + field.name + "\" is used twice");
        // The type letter is upper-cased, so 'c' and 'm' are accepted too.
        field.type = static_cast<char>(std::toupper(static_cast<unsigned char>(field.type)));
        if (field.type == 'C') {
            if (field.width < 1 || field.width > kMaxCharacterWidth)
                refuse("the character field " + field.name + " must be 1 to 254 wide");
            if (field.decimals != 0)
                refuse("the character field " + field.name + " cannot have decimals");
        } else if (field.type == 'M') {
            if (field.width != kMemoReferenceWidth || field.decimals != 0)
                refuse("the memo field " + field.name + " must be 10 wide without decimals");
        } else {
            refuse("the field " + field.name + " has the type '" + std::string(1, field.type) +
                   "'; only character (C) and memo (M) fields can be created");
        }
        // The running length starts at 1 for the deletion mark, matching what computeLayout will
        // derive.
        recordLength += field.width;
        header.fields.push_back(field);
    }
    if (recordLength > 0xFFFF)
        refuse("the record would be longer than 65535 bytes");
    // Uses header.fields, which already holds every accepted field at this point.
    header.version = header.hasMemoFields() ? kFoxProWithMemo : kFoxProWithoutMemo;
    // The fixed 32 bytes, 32 per field and 1 for the end marker, with no padding gap: two fields
    // give 97. Both lengths are equal, so headerLengthDisagrees is false for a new table.
    header.headerLength = static_cast<std::uint16_t>(kFixedSize + kDescriptorSize * fields.size() + 1);
    header.statedHeaderLength = header.headerLength;
    computeLayout(header);
    return header;
}

TableHeader TableHeader::decode(const std::filesystem::path& file, std::string_view bytes, std::uint64_t fileSize)
{
    auto corrupt = [&](const std::string& what) {
        throw EngineError(file.string() + ": damaged table header: " + what);
    };
    if (bytes.size() < kFixedSize)
        corrupt("the file is " + std::to_string(fileSize) + " bytes long, too short for a table header");

    TableHeader header;
    header.version = std::uint8_t(bytes[0]);
    if (!isKnownVersion(header.version))
        corrupt("unknown version byte " + std::to_string(header.version) + "; this is not an xBase table");
    // The date bytes are taken as they are; an impossible month or day gives a date whose ok() is
    // false, which encodeCountPrefix later writes back as zeros.
    header.lastUpdate = std::chrono::year(1900 + std::uint8_t(bytes[1])) / std::chrono::month(std::uint8_t(bytes[2])) /
                        std::chrono::day(std::uint8_t(bytes[3]));
    header.recordCount = bytes::readLittle32(bytes.data() + 4);
    header.headerLength = bytes::readLittle16(bytes.data() + 8);
    header.recordLength = bytes::readLittle16(bytes.data() + 10);
    header.flags = std::uint8_t(bytes[28]);
    header.codePage = std::uint8_t(bytes[29]);
    // The header must hold the fixed part, at least one descriptor and the end marker (65 bytes),
    // and must not be longer than the file.
    if (header.headerLength < kFixedSize + kDescriptorSize + 1 || header.headerLength > fileSize)
        corrupt("header length " + std::to_string(header.headerLength) + " does not fit a file of " +
                std::to_string(fileSize) + " bytes");
    if (bytes.size() < header.headerLength)
        corrupt("the header is cut short");

    // A header length one byte short still holds the field list's end marker
    // at its own place: the disagreement is told, not fatal.
    const std::size_t listLimit = std::min<std::size_t>(header.headerLength + 1u, bytes.size());
    // Scans descriptors from byte 32 until the 0x0D marker; listLimit lets the marker sit one byte
    // past the stated length but never past the bytes read.
    std::size_t at = kFixedSize;
    while (true) {
        if (at >= listLimit)
            corrupt("the field list has no end marker");
        if (bytes[at] == 0x0D)
            break;
        // Every descriptor must lie wholly inside the stated header length.
        if (at + kDescriptorSize > header.headerLength)
            corrupt("a field descriptor runs past the header");
        FieldDefinition field;
        const std::string_view name = bytes.substr(at, 11);
        // The name is up to 11 bytes, cut at the first NUL; when there is none, find returns npos
        // and min keeps all 11.
        field.name = std::string(name.substr(0, std::min(name.find('\0'), name.size())));
        field.type = bytes[at + 11];
        field.width = std::uint8_t(bytes[at + 16]);
        field.decimals = std::uint8_t(bytes[at + 17]);
        if (field.name.empty())
            corrupt("field " + std::to_string(header.fields.size() + 1) + " has no name");
        if (field.width == 0)
            corrupt("the field " + field.name + " has width 0");
        header.fields.push_back(field);
        at += kDescriptorSize;
    }
    if (header.fields.empty())
        corrupt("the table has no fields");
    header.statedHeaderLength = header.headerLength;
    const std::size_t listEnd = at + 1;
    // Records are taken to start right after the marker when the marker lies past the stated
    // length or the gap holds more than padding. Two fields put the marker at byte 96; a stated
    // length of 96 gives listEnd 97, so headerLength becomes 97.
    if (listEnd > header.headerLength ||
        !isPaddingAfterFieldList(header.version, bytes.substr(listEnd, header.headerLength - listEnd)))
        header.headerLength = static_cast<std::uint16_t>(listEnd);

    const std::uint16_t statedLength = header.recordLength;
    computeLayout(header);
    // The stated record length must equal the sum of the widths plus the deletion mark.
    if (statedLength != header.recordLength)
        corrupt("the record length " + std::to_string(statedLength) + " does not match the fields, which need " +
                std::to_string(header.recordLength));
    // Integer division drops a trailing partial record or end mark: headerLength 97, recordLength
    // 16 and a 150-byte file give room for 3.
    const std::uint64_t room = (fileSize - header.headerLength) / header.recordLength;
    header.statedRecordCount = header.recordCount;
    // The count is clamped to whole records, while statedRecordCount keeps the file's value for
    // countsMissingRecords.
    header.recordCount = static_cast<std::uint32_t>(std::min<std::uint64_t>(header.recordCount, room));
    return header;
}

std::string TableHeader::missingRecordsText() const
{
    return "the header counts " + std::to_string(statedRecordCount) + " records, but the file holds only " +
           std::to_string(recordCount);
}

std::string TableHeader::headerLengthText() const
{
    return "the header length " + std::to_string(statedHeaderLength) + " disagrees with the field list, after which " +
           "the records start at byte " + std::to_string(headerLength);
}

std::string TableHeader::encodeCountPrefix() const
{
    std::string bytes(8, '\0');
    bytes[0] = char(version);
    if (lastUpdate.ok()) {
        // The year is stored as years since 1900 and wrapped into one byte; an invalid date leaves
        // bytes 1 to 3 zero.
        bytes[1] = char((int(lastUpdate.year()) - 1900) % 256);
        bytes[2] = char(unsigned(lastUpdate.month()));
        bytes[3] = char(unsigned(lastUpdate.day()));
    }
    bytes::putLittle32(bytes.data() + 4, recordCount);
    return bytes;
}

std::string TableHeader::encode() const
{
    // The buffer is zero-filled to headerLength, so any gap after the end marker is written as
    // zeros.
    std::string bytes(headerLength, '\0');
    bytes.replace(0, 8, encodeCountPrefix());
    bytes::putLittle16(bytes.data() + 8, headerLength);
    bytes::putLittle16(bytes.data() + 10, recordLength);
    bytes[28] = char(flags);
    bytes[29] = char(codePage);
    std::size_t at = kFixedSize;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const FieldDefinition& field = fields[i];
        bytes.replace(at, field.name.size(), field.name);
        bytes[at + 11] = field.type;
        // Each descriptor also stores the field's offset inside the record, taken from
        // fieldOffsets.
        bytes::putLittle32(bytes.data() + at + 12, static_cast<std::uint32_t>(fieldOffsets[i]));
        bytes[at + 16] = char(field.width);
        bytes[at + 17] = char(field.decimals);
        at += kDescriptorSize;
    }
    // The marker lands at 32 plus 32 per field, which both construction paths keep inside
    // headerLength.
    bytes[at] = 0x0D;
    return bytes;
}

bool TableHeader::hasMemoFields() const
{
    return std::any_of(fields.begin(), fields.end(), [](const FieldDefinition& field) { return field.type == 'M'; });
}

}  // namespace dayvell::engine
