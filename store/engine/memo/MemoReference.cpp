/*
 * Converts a record's memo field to and from a block number. The field's width picks the form: a
 * 4-byte field holds a little-endian number, and any other width holds decimal digits
 * right-aligned in blanks.
 */
#include "store/engine/memo/MemoReference.h"

#include "store/engine/ByteCoding.h"

namespace dayvell::engine {

std::optional<std::uint32_t> parseMemoReference(std::string_view field)
{
    if (field.size() == 4)
        return bytes::readLittle32(field.data());
    std::uint64_t block = 0;
    bool inDigits = false;
    bool afterDigits = false;
    for (const char c : field) {
        // Blanks and NULs may surround the digits, but once a digit has been seen a blank ends the
        // number. So "  12  " gives 12 and "1 2" gives nothing.
        if (c == ' ' || c == '\0') {
            afterDigits = inDigits;
            continue;
        }
        if (c < '0' || c > '9' || afterDigits)
            return std::nullopt;
        inDigits = true;
        block = block * 10 + std::uint64_t(c - '0');
        // The check after each digit rejects a number over 32 bits long before the 64-bit value
        // could overflow.
        if (block > 0xFFFFFFFFu)
            return std::nullopt;
    }
    // A field with no digits gives 0, meaning no memo.
    return static_cast<std::uint32_t>(block);
}

std::string formatMemoReference(std::uint32_t block, std::size_t width)
{
    if (width == 4) {
        std::string bytes(4, '\0');
        bytes::putLittle32(bytes.data(), block);
        return bytes;
    }
    if (block == 0)
        return std::string(width, ' ');
    const std::string digits = std::to_string(block);
    // Example: block 37 in a width of 10 gives eight blanks followed by "37".
    return std::string(width - digits.size(), ' ') + digits;
}

}  // namespace dayvell::engine
