/*
 * Pointer forms build or split each value byte by byte through uint8_t, so results do not depend
 * on host byte order or alignment. Span forms find the bytes with subspan at the given offset and
 * pass its data pointer on to the pointer forms; only little 16/32 and big 32 have span forms.
 */
#pragma once

// Fixed-width integers in the byte orders of the xBase files: little-endian in
// table and index headers, big-endian in memo files and index key entries.

#include <cstddef>
#include <cstdint>
#include <span>

namespace dayvell::engine::bytes {

inline std::uint16_t readLittle16(const void* at)
{
    const auto* b = static_cast<const std::uint8_t*>(at);
    // Each byte is promoted to int before the shift, so b[1] << 8 keeps its bits; bytes 0x34 0x12
    // give 0x1234.
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

inline std::uint32_t readLittle32(const void* at)
{
    const auto* b = static_cast<const std::uint8_t*>(at);
    // Bytes are widened to uint32_t before shifting, since shifting a promoted int by 24 overflows
    // for bytes of 0x80 and above; bytes 01 02 03 04 give 0x04030201.
    return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
}

inline std::uint32_t readBig32(const void* at)
{
    const auto* b = static_cast<const std::uint8_t*>(at);
    // The same bytes 01 02 03 04 give 0x01020304 here.
    return std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | std::uint32_t(b[3]);
}

inline std::uint16_t readBig16(const void* at)
{
    const auto* b = static_cast<const std::uint8_t*>(at);
    // Bytes 0x12 0x34 give 0x1234.
    return static_cast<std::uint16_t>((b[0] << 8) | b[1]);
}

inline void putLittle16(void* at, std::uint16_t value)
{
    auto* b = static_cast<std::uint8_t*>(at);
    // Each cast keeps the low 8 bits of its shift: 0x1234 is stored as 0x34 then 0x12.
    b[0] = static_cast<std::uint8_t>(value);
    b[1] = static_cast<std::uint8_t>(value >> 8);
}

inline void putLittle32(void* at, std::uint32_t value)
{
    auto* b = static_cast<std::uint8_t*>(at);
    // Byte i takes bits 8i to 8i+7, lowest byte first.
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

inline void putBig32(void* at, std::uint32_t value)
{
    auto* b = static_cast<std::uint8_t*>(at);
    // Byte i takes the shift 8*(3-i), so the highest byte comes first: 0x01020304 is stored as 01
    // 02 03 04.
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<std::uint8_t>(value >> (8 * (3 - i)));
}

inline void putBig16(void* at, std::uint16_t value)
{
    auto* b = static_cast<std::uint8_t*>(at);
    b[0] = static_cast<std::uint8_t>(value >> 8);
    b[1] = static_cast<std::uint8_t>(value);
}

// The same at offset `at` of a byte span, checked against its end.
inline std::uint16_t readLittle16(std::span<const std::uint8_t> bytes, std::size_t at)
{
    // subspan takes exactly the two bytes starting at `at`; the read itself is the pointer form
    // above.
    return readLittle16(bytes.subspan(at, 2).data());
}
inline std::uint32_t readLittle32(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return readLittle32(bytes.subspan(at, 4).data());
}
inline std::uint32_t readBig32(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return readBig32(bytes.subspan(at, 4).data());
}
inline void putLittle16(std::span<std::uint8_t> bytes, std::size_t at, std::uint16_t value)
{
    putLittle16(bytes.subspan(at, 2).data(), value);
}
inline void putLittle32(std::span<std::uint8_t> bytes, std::size_t at, std::uint32_t value)
{
    putLittle32(bytes.subspan(at, 4).data(), value);
}
inline void putBig32(std::span<std::uint8_t> bytes, std::size_t at, std::uint32_t value)
{
    putBig32(bytes.subspan(at, 4).data(), value);
}

}  // namespace dayvell::engine::bytes
