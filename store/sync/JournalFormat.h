#pragma once

#include "store/engine/crypto/MemoCipher.h"
#include "store/sync/SyncVersion.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace dayvell::sync {

// A problem with a sync folder or a file in it; the message names the file.
class SyncError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The journal of one computer: a header, then records appended one after
// another, each ending in a checksum, so that a reader takes every whole
// record and leaves a torn tail for later.
//
//     header  "DVSYNCJ\n" | format version u16 | body length u32 | body | checksum (16)
//     body    computer id u64 | incarnation u64 | name length u16 | name (UTF-8)
//             | sealed u8 [ | passes u32 | memory KiB u32 | salt (16) | key check length u16 | key check ]
//             [ | copied end u64 ]
//     record  length u32 (of what follows) | kind u8 | date key (8) | clock u64 | computer u64
//             | seen count u16 | (clock u64 | computer u64) per seen | payload length u32 | payload
//             | checksum (16)
//
// Numbers are big-endian; checksums are BLAKE2b-128 over every byte before
// them in the header or record. The incarnation changes whenever the file is
// written anew, so a reader knows that the offsets it kept no longer hold.
// The payload is the entry's RTF (format 1: kind Entry), or since format 2
// the RTF packed (kind PackedEntry, EntryPacking), sealed by the sync key
// bound to the date key when the journal is sealed; a delete has none.
// Readers take every format up to their own; a journal of the first format
// that its writer goes on appending to stays in that format (so that
// computers not updated yet read it on) until it is written anew.
//
// A journal written anew (compacted, or resealed under a new password)
// starts with the records it kept, and its header gives where they end: a
// reader takes the new file in place of the old one only once all of them
// have arrived, so it never goes back to knowing less. Journals without that
// field (started empty, or written before it existed) end nowhere in
// particular; readers that predate the field skip it.
struct JournalHeader {
    static constexpr std::uint16_t kFormatVersion = 2;

    std::uint16_t format = kFormatVersion;
    ComputerId computer = 0;
    std::uint64_t incarnation = 0;
    std::string computerName;
    // Present when the records are sealed.
    struct Sealing {
        engine::MemoCipher::KeyDerivationCost cost{};
        std::string salt;
        std::string keyCheck;
    };
    std::optional<Sealing> sealing;
    // Where the records kept from the journal this one replaced end; 0 for none.
    std::uint64_t copiedEnd = 0;

    std::string encode() const;
};

enum class RecordKind : std::uint8_t { Entry = 1, Delete = 2, PackedEntry = 3 };

struct JournalRecord {
    RecordKind kind = RecordKind::Entry;
    std::string dateKey;  // "yyyymmdd"
    Version version;
    SeenVersions seen;
    std::string payload;

    std::string encode() const;
};

// What a reader found at an offset.
enum class ReadStatus {
    Whole,
    // The bytes end inside it: a file still arriving, or torn by a crash.
    Incomplete,
    // Whole by its length, but its checksum or contents are wrong.
    Damaged,
};

struct HeaderRead {
    ReadStatus status = ReadStatus::Incomplete;
    JournalHeader header;
    std::size_t size = 0;  // bytes the header takes
    // Set when the journal was written in a newer format than this program reads.
    std::uint16_t newerFormat = 0;
};

// Reads a header from the start of `bytes`.
HeaderRead decodeHeader(std::string_view bytes);

struct RecordRead {
    ReadStatus status = ReadStatus::Incomplete;
    JournalRecord record;
    std::size_t size = 0;  // bytes the record takes
};

// Reads one record from the start of `bytes`. With `withPayload` false the
// payload is left out (its checksum is still checked).
RecordRead decodeRecord(std::string_view bytes, bool withPayload = true);

// The record's length field says how many bytes follow it; nothing larger is
// taken for a record.
inline constexpr std::size_t kMaxRecordSize = std::size_t{1} << 30;

}  // namespace dayvell::sync
