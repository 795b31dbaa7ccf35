/*
 * Splits RTF bytes into tokens on demand. Each token's bytes are views into the input, so the
 * input must outlive the tokens. next() dispatches on the byte at pos_, and readControl sorts
 * control words, symbols and \'hh escapes. skipGroup counts braces and calls readControl, so
 * escaped braces and \bin data do not disturb the count.
 */
#include "editor/rtf/RtfTokenizer.h"

#include <bit>
#include <climits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dayvell::rtf {

namespace {

RtfToken tokenOf(RtfTokenType type)
{
    RtfToken token;
    token.type = type;
    return token;
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The position of the first of the given bytes from `pos` on, or `size` when none follows. Text runs
// are most of an entry's bytes, so they are scanned sixteen bytes at a time where the processor can.
template <char... Wanted>
qsizetype nextOf(const char* data, qsizetype pos, qsizetype size)
{
#if defined(__SSE2__)
    // Each 16-byte chunk is compared against every wanted byte and the results are ORed.
    // countr_zero of the byte mask gives the first hit, and fewer than 16 remaining bytes fall to
    // the byte loop below.
    for (; pos + 16 <= size; pos += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos));
        const __m128i hits = (_mm_cmpeq_epi8(chunk, _mm_set1_epi8(Wanted)) | ...);
        if (const int mask = _mm_movemask_epi8(hits); mask != 0)
            return pos + std::countr_zero(static_cast<unsigned>(mask));
    }
#endif
    while (pos < size && ((data[pos] != Wanted) && ...))
        ++pos;
    return pos;
}

}  // namespace

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

RtfToken RtfTokenizer::next()
{
    const char* const data = rtf_.data();
    const qsizetype size = rtf_.size();
    while (pos_ < size) {
        switch (data[pos_]) {
        // Unescaped line breaks are dropped; a backslash before a line break becomes \par in
        // readControl.
        case '\r':
        case '\n':
            ++pos_;
            continue;
        case '{':
            ++pos_;
            return tokenOf(RtfTokenType::GroupStart);
        case '}':
            ++pos_;
            return tokenOf(RtfTokenType::GroupEnd);
        case '\\': {
            RtfToken token = readControl();
            // An escape that means nothing comes back as End, and the loop moves on instead of
            // ending the token stream.
            if (token.type != RtfTokenType::End)
                return token;
            continue;
        }
        default: {
            const qsizetype start = pos_;
            // The search starts one past the run's first byte, which is already known not to begin
            // another token.
            pos_ = nextOf<'\\', '{', '}', '\r', '\n'>(data, start + 1, size);
            RtfToken token = tokenOf(RtfTokenType::Text);
            token.bytes = rtf_.sliced(start, pos_ - start);
            return token;
        }
        }
    }
    return {};
}

bool RtfTokenizer::skipGroup()
{
    const char* const data = rtf_.data();
    const qsizetype size = rtf_.size();
    int depth = 1;
    while (depth > 0) {
        pos_ = nextOf<'\\', '{', '}'>(data, pos_, size);
        if (pos_ >= size)
            return false;
        switch (data[pos_]) {
        case '{':
            ++depth;
            ++pos_;
            break;
        case '}':
            --depth;
            ++pos_;
            break;
        default:
            readControl();  // an escaped brace opens no group, and \\bin data may hold any byte
            break;
        }
    }
    return true;
}

// Returns an End token for an escape that means nothing (a lone backslash at the end, a broken \'),
// which the caller skips.
RtfToken RtfTokenizer::readControl()
{
    ++pos_;
    if (pos_ >= rtf_.size())
        return {};
    const char c = rtf_[pos_];
    if (isLetter(c))
        return readControlWord();
    if (c == '\'')
        return readHexByte();
    ++pos_;
    if (c == '\r' || c == '\n') {
        RtfToken token = tokenOf(RtfTokenType::ControlWord);
        token.bytes = "par";
        return token;
    }
    RtfToken token = tokenOf(RtfTokenType::ControlSymbol);
    token.symbol = static_cast<unsigned char>(c);
    return token;
}

RtfToken RtfTokenizer::readControlWord()
{
    const char* const data = rtf_.data();
    const qsizetype size = rtf_.size();
    qsizetype pos = pos_;
    while (pos < size && isLetter(data[pos]))
        ++pos;
    RtfToken token = tokenOf(RtfTokenType::ControlWord);
    token.bytes = rtf_.sliced(pos_, pos - pos_);
    pos_ = pos;
    token.parameter = readParameter(token.hasParameter);
    // One space after a control word is its delimiter, not text.
    if (pos_ < size && data[pos_] == ' ')
        ++pos_;

    if (token.hasParameter && token.bytes == "bin") {
        // The parameter of \bin is a byte count: a negative count gives 0, and a count past the
        // input's end is cut to the bytes left. A \bin without a parameter stays a control word.
        const qsizetype length = qMin<qsizetype>(qMax(token.parameter, 0), size - pos_);
        token.type = RtfTokenType::Binary;
        token.bytes = rtf_.sliced(pos_, length);
        pos_ += length;
    }
    return token;
}

int RtfTokenizer::readParameter(bool& hasParameter)
{
    const char* const data = rtf_.data();
    const qsizetype size = rtf_.size();
    qsizetype pos = pos_;
    bool negative = false;
    // A minus starts a negative parameter only when a digit follows; otherwise there is no
    // parameter and the minus is left for the next token.
    if (pos + 1 < size && data[pos] == '-' && isDigit(data[pos + 1])) {
        negative = true;
        ++pos;
    }
    hasParameter = pos < size && isDigit(data[pos]);
    long long value = 0;
    while (pos < size && isDigit(data[pos])) {
        // Once the value passes INT_MAX, further digits are consumed but not added, so the long
        // long cannot overflow. The clamp then turns 99999999999 into INT_MAX.
        if (value <= INT_MAX)
            value = value * 10 + (data[pos] - '0');
        ++pos;
    }
    pos_ = pos;
    if (negative)
        value = -value;
    return static_cast<int>(qBound(static_cast<long long>(INT_MIN), value, static_cast<long long>(INT_MAX)));
}

RtfToken RtfTokenizer::readHexByte()
{
    ++pos_;
    const qsizetype size = rtf_.size();
    int value = 0;
    int digits = 0;
    // At most two hex digits are read, so \'4 followed by a non-digit gives 0x4. No digit at all
    // gives End, and the escape is skipped.
    while (digits < 2 && pos_ < size) {
        const int nibble = hexDigitValue(rtf_[pos_]);
        if (nibble < 0)
            break;
        value = value * 16 + nibble;
        ++digits;
        ++pos_;
    }
    if (digits == 0)
        return {};
    RtfToken token = tokenOf(RtfTokenType::HexByte);
    token.symbol = static_cast<unsigned char>(value);
    return token;
}

}  // namespace dayvell::rtf
