/*
 * Reads, writes and clears the encryption settings kept in the reserved area of a memo file
 * header, using fixed offsets. readFrom treats a header without the marker as a plain table. It
 * rejects an unknown version or a cost outside MemoCipher's accepted range, naming the memo file.
 * writeTo refuses incomplete settings, and eraseFrom zeroes every byte the layout uses.
 */
#include "store/engine/crypto/EncryptionSettings.h"

#include "store/engine/ByteCoding.h"
#include "store/engine/EngineError.h"

#include <string_view>

namespace dayvell::engine {
namespace {

// Offsets inside MemoFileHeader::reserved, which starts at byte 8 of the file.
constexpr std::string_view kMarker = "DVEN";
constexpr unsigned char kFormatVersion = 1;
constexpr std::size_t kVersionAt = 4;
constexpr std::size_t kPassesAt = 5;
constexpr std::size_t kMemoryAt = 9;
constexpr std::size_t kSaltAt = 13;
constexpr std::size_t kKeyCheckAt = kSaltAt + MemoCipher::kSaltSize;
constexpr std::size_t kEnd = kKeyCheckAt + MemoCipher::kKeyCheckSize;
// kKeyCheckAt is 13 + 16 = 29 and the key check takes 62 bytes, so kEnd is 91. It must fit in the
// reserved area, which starts 8 bytes into a header of MemoFileHeader::kSize bytes.
static_assert(kEnd <= MemoFileHeader::kSize - 8);

}  // namespace

std::optional<EncryptionSettings> EncryptionSettings::readFrom(const MemoFileHeader& header,
                                                               const std::filesystem::path& memoFile)
{
    const std::string_view area = header.reserved;
    if (area.substr(0, kMarker.size()) != kMarker)
        return std::nullopt;
    // Every error below carries this prefix, so it says which table's file is affected.
    const std::string where = memoFile.string() + ": the table is encrypted, but ";
    const auto version = static_cast<unsigned char>(area[kVersionAt]);
    if (version != kFormatVersion)
        throw EngineError(where + "in the unknown format version " + std::to_string(version) +
                          "; a newer program may have written it");
    EncryptionSettings settings;
    settings.cost.opsLimit = bytes::readBig32(area.data() + kPassesAt);
    // Memory is stored in KiB. A stored 262144 becomes 262144 << 10 = 268435456 bytes, the 256 MiB
    // of kStandardCost.
    settings.cost.memLimit = std::size_t{bytes::readBig32(area.data() + kMemoryAt)} << 10;
    // A damaged cost is refused here with the file's name, before derive could be asked for
    // extreme memory or passes.
    if (!MemoCipher::isAcceptedCost(settings.cost))
        throw EngineError(where + "its key settings are damaged (" + std::to_string(settings.cost.opsLimit) +
                          " passes, " + std::to_string(settings.cost.memLimit >> 10) + " KiB)");
    settings.salt = std::string(area.substr(kSaltAt, MemoCipher::kSaltSize));
    settings.keyCheck = std::string(area.substr(kKeyCheckAt, MemoCipher::kKeyCheckSize));
    return settings;
}

void EncryptionSettings::writeTo(MemoFileHeader& header) const
{
    // memLimit must be a whole number of KiB, because only memLimit >> 10 is stored. 8192 stores
    // as 8 and reads back exactly; 8193 would come back as 8192.
    if (salt.size() != MemoCipher::kSaltSize || keyCheck.size() != MemoCipher::kKeyCheckSize ||
        cost.memLimit % 1024 != 0)
        throw EngineError("The encryption settings of a table are incomplete and cannot be stored");
    std::string& area = header.reserved;
    // Marker and version come first because readFrom checks them before reading any other field.
    area.replace(0, kMarker.size(), kMarker);
    area[kVersionAt] = static_cast<char>(kFormatVersion);
    bytes::putBig32(area.data() + kPassesAt, static_cast<std::uint32_t>(cost.opsLimit));
    bytes::putBig32(area.data() + kMemoryAt, static_cast<std::uint32_t>(cost.memLimit >> 10));
    area.replace(kSaltAt, MemoCipher::kSaltSize, salt);
    area.replace(kKeyCheckAt, MemoCipher::kKeyCheckSize, keyCheck);
}

void EncryptionSettings::eraseFrom(MemoFileHeader& header)
{
    // Zeroes the first kEnd (91) bytes of the reserved area. This removes the marker, so the
    // header reads as a plain table, and wipes the salt and key check along with it.
    header.reserved.replace(0, kEnd, kEnd, '\0');
}

}  // namespace dayvell::engine
