/*
 * Converts the 1024-byte header of a compact index to and from CompactIndexHeader. encodeHeader
 * writes the fixed fields into caller-zeroed space, then the key and filter expressions back to
 * back in the pool from byte 512. decodeHeader reads the same fields, rejects a header without the
 * compact bit or with an out-of-range key length or order, and pulls the two texts out of the
 * pool. expressionsFitHeader is the check a writer makes before encodeHeader, which copies without
 * bounds checks.
 */
#include "store/engine/index/CompactIndexHeader.h"

#include "store/engine/EngineError.h"

#include <algorithm>

namespace dayvell::engine::cdx {

namespace {

[[noreturn]] void fail(std::string_view context, const std::string& what)
{
    throw EngineError(std::string(context) + ": " + what);
}

// Reads the NUL-terminated text at `at` in the pool; throws when unterminated.
std::string poolText(ConstHeaderBytes bytes, std::size_t at, std::string_view context, std::string_view what)
{
    const auto begin = bytes.begin() + static_cast<std::ptrdiff_t>(at);
    const auto end = std::find(begin, bytes.end(), std::uint8_t{0});
    if (end == bytes.end())
        fail(context, std::string(what) + " is not terminated within the header");
    return std::string(begin, end);
}

}  // namespace

// Each text needs room for its NUL: a 300-byte expression with an empty filter uses 302 of 512
// bytes. Embedded NULs are refused because decodeHeader would cut the text there.
bool expressionsFitHeader(std::string_view expression, std::string_view filter)
{
    const auto hasNul = [](std::string_view text) { return text.find('\0') != std::string_view::npos; };
    return !hasNul(expression) && !hasNul(filter) && expression.size() + 1 + filter.size() + 1 <= kExpressionPoolSize;
}

void encodeHeader(const CompactIndexHeader& header, HeaderBytes out)
{
    putLittle32(out, kHeaderRoot, header.root);
    // The free list is always written empty.
    putLittle32(out, kHeaderFreeList, kNoNode);
    putLittle16(out, kHeaderKeyLength, header.keyLength);
    out[kHeaderOptions] = header.options;
    out[kHeaderSignature] = kSignature;
    putLittle16(out, kHeaderOrder, header.descending ? 1 : 0);

    // Both lengths count the terminating NUL, and the total stored is their sum.
    const auto expressionLength = static_cast<std::uint16_t>(header.expression.size() + 1);
    const auto filterLength = static_cast<std::uint16_t>(header.filter.size() + 1);
    putLittle16(out, kHeaderTotalExpressionLength, static_cast<std::uint16_t>(expressionLength + filterLength));
    putLittle16(out, kHeaderFilterLength, filterLength);
    putLittle16(out, kHeaderKeyExpressionLength, expressionLength);

    auto pool = out.subspan(kHeaderExpressionPool);
    // The NULs come from the zeroed buffer: an expression "NAME" fills bytes 512 to 515, its NUL
    // is at 516, and the filter starts at 517.
    std::copy(header.expression.begin(), header.expression.end(), pool.begin());
    std::copy(header.filter.begin(), header.filter.end(), pool.begin() + expressionLength);
}

CompactIndexHeader decodeHeader(ConstHeaderBytes bytes, std::string_view context)
{
    CompactIndexHeader header;
    header.root = readLittle32(bytes, kHeaderRoot);
    header.keyLength = readLittle16(bytes, kHeaderKeyLength);
    header.options = bytes[kHeaderOptions];

    // Only the compact bit is required; the unique, compound and filter bits are taken as they
    // are.
    if ((header.options & kOptionCompact) == 0)
        fail(context, "header is not that of a compact index");
    if (header.keyLength < 1 || header.keyLength > kMaxKeyLength)
        fail(context,
             "key length " + std::to_string(header.keyLength) + " is outside 1 to " + std::to_string(kMaxKeyLength));

    const std::uint16_t order = readLittle16(bytes, kHeaderOrder);
    if (order > 1)
        fail(context, "sort order " + std::to_string(order) + " is neither ascending nor descending");
    header.descending = order == 1;

    header.expression = poolText(bytes, kHeaderExpressionPool, context, "key expression");
    // The filter starts right after the expression's NUL; the stored length fields are not read,
    // and an empty filter is just that NUL.
    header.filter = poolText(bytes, kHeaderExpressionPool + header.expression.size() + 1, context, "filter expression");
    return header;
}

}  // namespace dayvell::engine::cdx
