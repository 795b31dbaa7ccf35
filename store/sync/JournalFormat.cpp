/*
 * Serialises journal headers and records into the big-endian, checksummed layout described with
 * JournalHeader, and parses them back. Writer appends numbers and bytes, then a checksum over all
 * of them. Reader walks a byte view, and any overrun leaves it failed for good, so the decoders
 * read every field first and check ok() once. The decoders answer Incomplete while more bytes
 * could still complete the item, and Damaged once a length, magic or checksum shows it can never
 * be read.
 */
#include "store/sync/JournalFormat.h"

#include <sodium.h>

namespace dayvell::sync {
namespace {

// The size is given explicitly, so the view covers all eight bytes, including the newline.
constexpr std::string_view kMagic{"DVSYNCJ\n", 8};
constexpr std::size_t kChecksumSize = 16;

class Writer {
public:
    void u8(std::uint8_t value) { bytes_.push_back(static_cast<char>(value)); }
    void u16(std::uint16_t value) { number(value, 2); }
    void u32(std::uint32_t value) { number(value, 4); }
    void u64(std::uint64_t value) { number(value, 8); }
    void raw(std::string_view bytes) { bytes_.append(bytes); }
    // Covers every byte written so far, so it must be the last call.
    void checksum() { bytes_.append(checksumOf(bytes_)); }
    std::string& bytes() { return bytes_; }

    static std::string checksumOf(std::string_view bytes)
    {
        std::string sum(kChecksumSize, '\0');
        // libsodium's BLAKE2b with a 16-byte output and no key gives the 128-bit checksum.
        crypto_generichash(reinterpret_cast<unsigned char*>(sum.data()), sum.size(),
                           reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), nullptr, 0);
        return sum;
    }

private:
    void number(std::uint64_t value, int width)
    {
        // Most significant byte first: a u16 of 0x0102 is written as 0x01 then 0x02.
        for (int shift = (width - 1) * 8; shift >= 0; shift -= 8)
            bytes_.push_back(static_cast<char>((value >> shift) & 0xff));
    }

    std::string bytes_;
};

// Reads numbers and runs of bytes; a read past the end leaves `ok` false.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    bool ok() const { return ok_; }
    std::size_t position() const { return position_; }
    bool atEnd() const { return position_ == bytes_.size(); }
    std::uint8_t u8() { return static_cast<std::uint8_t>(number(1)); }
    std::uint16_t u16() { return static_cast<std::uint16_t>(number(2)); }
    std::uint32_t u32() { return static_cast<std::uint32_t>(number(4)); }
    std::uint64_t u64() { return number(8); }
    std::string_view raw(std::size_t length)
    {
        // Compares the bytes remaining rather than position + length, so a huge length cannot
        // overflow. Once ok_ is false, every later read returns empty.
        if (!ok_ || bytes_.size() - position_ < length) {
            ok_ = false;
            return {};
        }
        const std::string_view run = bytes_.substr(position_, length);
        position_ += length;
        return run;
    }

private:
    std::uint64_t number(int width)
    {
        const std::string_view run = raw(static_cast<std::size_t>(width));
        std::uint64_t value = 0;
        // After a failed read the run is empty and the value stays 0.
        for (const char c : run)
            value = value << 8 | static_cast<unsigned char>(c);
        return value;
    }

    std::string_view bytes_;
    std::size_t position_ = 0;
    bool ok_ = true;
};

bool checksumHolds(std::string_view covered, std::string_view sum)
{
    // sodium_memcmp compares without stopping early. Both callers have already read a full
    // kChecksumSize bytes into `sum`.
    return sodium_memcmp(Writer::checksumOf(covered).data(), sum.data(), kChecksumSize) == 0;
}

}  // namespace

std::string JournalHeader::encode() const
{
    Writer body;
    body.u64(computer);
    body.u64(incarnation);
    body.u16(static_cast<std::uint16_t>(computerName.size()));
    body.raw(computerName);
    body.u8(sealing ? 1 : 0);
    if (sealing) {
        body.u32(static_cast<std::uint32_t>(sealing->cost.opsLimit));
        // Memory is stored in KiB: shifted down 10 bits here and shifted back up in decodeHeader.
        body.u32(static_cast<std::uint32_t>(sealing->cost.memLimit >> 10));
        body.raw(sealing->salt);
        body.u16(static_cast<std::uint16_t>(sealing->keyCheck.size()));
        body.raw(sealing->keyCheck);
    }
    // Written only when non-zero, so a header without it has the same bytes as before the field
    // existed. decodeHeader tells the two apart by whether body bytes remain.
    if (copiedEnd != 0)
        body.u64(copiedEnd);
    Writer header;
    header.raw(kMagic);
    header.u16(format);
    // The body length lets a reader find the checksum without knowing the body's fields, including
    // the optional last one.
    header.u32(static_cast<std::uint32_t>(body.bytes().size()));
    header.raw(body.bytes());
    header.checksum();
    return std::move(header.bytes());
}

HeaderRead decodeHeader(std::string_view bytes)
{
    HeaderRead result;
    Reader reader(bytes);
    const std::string_view magic = reader.raw(kMagic.size());
    // Fewer than eight bytes so far: the status stays Incomplete.
    if (!reader.ok())
        return result;
    if (magic != kMagic) {
        result.status = ReadStatus::Damaged;
        return result;
    }
    const std::uint16_t format = reader.u16();
    const std::uint32_t bodyLength = reader.u32();
    if (!reader.ok())
        return result;
    // A newer format is refused before its body is read, since its layout may differ; newerFormat
    // lets the caller name the format.
    if (format > JournalHeader::kFormatVersion) {
        result.status = ReadStatus::Damaged;
        result.newerFormat = format;
        return result;
    }
    const std::string_view body = reader.raw(bodyLength);
    const std::string_view sum = reader.raw(kChecksumSize);
    if (!reader.ok())
        return result;
    // From here on every failure is Damaged, because the whole header has arrived by its length.
    result.status = ReadStatus::Damaged;
    // Format 0 is never written. The checksum covers the magic, format, length and body, that is,
    // everything before the sum.
    if (format == 0 || !checksumHolds(bytes.substr(0, reader.position() - kChecksumSize), sum))
        return result;
    Reader fields(body);
    JournalHeader& header = result.header;
    header.format = format;
    header.computer = fields.u64();
    header.incarnation = fields.u64();
    header.computerName = std::string(fields.raw(fields.u16()));
    if (fields.u8() != 0) {
        JournalHeader::Sealing sealing;
        sealing.cost.opsLimit = fields.u32();
        sealing.cost.memLimit = std::size_t{fields.u32()} << 10;
        // The salt's length is not stored; it is fixed at MemoCipher::kSaltSize.
        sealing.salt = std::string(fields.raw(engine::MemoCipher::kSaltSize));
        sealing.keyCheck = std::string(fields.raw(fields.u16()));
        header.sealing = std::move(sealing);
    }
    // Bytes left after the sealing fields can only be the copied-end field.
    if (!fields.atEnd())
        header.copiedEnd = fields.u64();
    if (!fields.ok())
        return result;
    result.status = ReadStatus::Whole;
    // `size` is the offset just past the checksum, where the first record starts.
    result.size = reader.position();
    return result;
}

std::string JournalRecord::encode() const
{
    Writer content;
    content.u8(static_cast<std::uint8_t>(kind));
    // The date key is written without a length; decodeRecord reads exactly 8 bytes back.
    content.raw(dateKey);
    content.u64(version.clock);
    content.u64(version.computer);
    content.u16(static_cast<std::uint16_t>(seen.size()));
    for (const Version& each : seen) {
        content.u64(each.clock);
        content.u64(each.computer);
    }
    content.u32(static_cast<std::uint32_t>(payload.size()));
    content.raw(payload);
    Writer record;
    // The length counts the content and checksum but not itself, so a record takes 4 + length
    // bytes.
    record.u32(static_cast<std::uint32_t>(content.bytes().size() + kChecksumSize));
    record.raw(content.bytes());
    record.checksum();
    return std::move(record.bytes());
}

RecordRead decodeRecord(std::string_view bytes, bool withPayload)
{
    RecordRead result;
    Reader reader(bytes);
    const std::uint32_t length = reader.u32();
    if (!reader.ok())
        return result;
    // The smallest record is 47 bytes: checksum 16 + kind 1 + date 8 + version 16 + seen count 2 +
    // payload length 4. A length outside that range and kMaxRecordSize is Damaged at once, rather
    // than waiting for bytes that could never make a record.
    if (length > kMaxRecordSize || length < kChecksumSize + 1 + 8 + 16 + 2 + 4) {
        result.status = ReadStatus::Damaged;
        return result;
    }
    // Fewer than `length` bytes follow the prefix, so the record may still be arriving.
    if (bytes.size() - 4 < length)
        return result;
    result.status = ReadStatus::Damaged;
    const std::size_t size = 4 + std::size_t{length};
    if (!checksumHolds(bytes.substr(0, size - kChecksumSize), bytes.substr(size - kChecksumSize, kChecksumSize)))
        return result;
    // This view leaves out the length prefix and the checksum.
    Reader fields(bytes.substr(4, length - kChecksumSize));
    JournalRecord& record = result.record;
    const std::uint8_t kind = fields.u8();
    // Kinds outside Entry..PackedEntry leave the status Damaged, as set above.
    if (kind < static_cast<std::uint8_t>(RecordKind::Entry) ||
        kind > static_cast<std::uint8_t>(RecordKind::PackedEntry))
        return result;
    record.kind = static_cast<RecordKind>(kind);
    record.dateKey = std::string(fields.raw(8));
    record.version.clock = fields.u64();
    record.version.computer = fields.u64();
    const std::uint16_t seenCount = fields.u16();
    // The loop stops as soon as a read fails, so a large seen count on short content ends early.
    for (std::uint16_t i = 0; i < seenCount && fields.ok(); ++i) {
        Version seen;
        seen.clock = fields.u64();
        seen.computer = fields.u64();
        record.seen.push_back(seen);
    }
    const std::string_view payload = fields.raw(fields.u32());
    // The content must end exactly where the payload ends; any extra bytes make the record
    // Damaged.
    if (!fields.ok() || fields.position() != length - kChecksumSize)
        return result;
    // Without the payload, the checksum above was still checked over it, and record.payload stays
    // empty.
    if (withPayload)
        record.payload = std::string(payload);
    result.status = ReadStatus::Whole;
    result.size = size;
    return result;
}

}  // namespace dayvell::sync
