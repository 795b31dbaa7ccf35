/*
 * Converts RTF text bytes to Unicode. An RTF charset number leads to a Windows code page, and a
 * code page to a name QStringDecoder accepts; RtfTextDecoder keeps one decoder per code page, made
 * on first use, and uses a built-in 1252 table for 1252 and for any code page without a decoder.
 * 1252 differs from Latin-1 only at bytes 0x80 to 0x9F, which is all that table stores.
 */
#include "editor/rtf/RtfCodePage.h"

#include <QStringDecoder>

#include <array>
#include <cstdint>
#include <cstring>

namespace dayvell::rtf {

namespace {

constexpr char16_t kHighHalfOf1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Whether a name gives a usable decoder depends on the Qt build, which decoderFor checks.
const char* codecName(int codePage)
{
    switch (codePage) {
    case 437:
        return "IBM437";
    case 850:
        return "IBM850";
    case 866:
        return "IBM866";
    case 874:
        return "windows-874";
    case 932:
        return "Shift_JIS";
    case 936:
        return "GBK";
    case 949:
        return "windows-949";
    case 950:
        return "Big5";
    case 1250:
        return "windows-1250";
    case 1251:
        return "windows-1251";
    case 1253:
        return "windows-1253";
    case 1254:
        return "windows-1254";
    case 1255:
        return "windows-1255";
    case 1256:
        return "windows-1256";
    case 1257:
        return "windows-1257";
    case 1258:
        return "windows-1258";
    case 1361:
        return "johab";
    case 10000:
        return "macintosh";
    case 20866:
        return "KOI8-R";
    case 65001:
        return "UTF-8";
    default:
        return nullptr;
    }
}

// Whether every byte is printable ASCII (0x20 to 0x7F), which 1252 maps to itself; eight bytes at a
// time: a byte is outside when its high bit is set or adding 0x60 leaves its high bit clear.
bool isPrintableAscii(QByteArrayView bytes)
{
    constexpr std::uint64_t highBits = 0x8080808080808080;
    constexpr std::uint64_t lift = 0x6060606060606060;
    const char* const data = bytes.data();
    const qsizetype size = bytes.size();
    std::uint64_t outside = 0;
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, data + i, sizeof word);
        // 'A' (0x41) plus 0x60 is 0xA1, high bit set, so it is inside; a tab (0x09) gives 0x69,
        // high bit clear, so it is outside; 0xC3 is outside by its own high bit. A carry into the
        // next byte comes only from a byte that is already outside.
        outside |= (word | ~(word + lift)) & highBits;
    }
    for (; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(data[i]);
        outside |= byte < 0x20 || byte >= 0x80;
    }
    return outside == 0;
}

}  // namespace

// Unlisted charsets, the symbol charset 2 among them, give 0.
int codePageOfCharset(int charset)
{
    switch (charset) {
    case 0:
        return 1252;
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 130:
        return 1361;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 254:
        return 437;
    case 255:
        return 850;
    default:
        return 0;
    }
}

char16_t windows1252ToUnicode(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return kHighHalfOf1252[byte - 0x80];
    return byte;
}

unsigned char unicodeToWindows1252(char16_t character)
{
    // Below 0x80 and from 0xA0 to 0xFF a character is its own byte, so é (0xE9) gives 0xE9; any
    // other character is looked for among the 32 special bytes.
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF))
        return static_cast<unsigned char>(character);
    for (int i = 0; i < 32; ++i) {
        if (kHighHalfOf1252[i] == character)
            return static_cast<unsigned char>(0x80 + i);
    }
    return 0;
}

RtfTextDecoder::RtfTextDecoder() = default;
RtfTextDecoder::~RtfTextDecoder() = default;

bool RtfTextDecoder::decode(QByteArrayView bytes, int codePage, QString& out)
{
    if (codePage != 1252) {
        if (QStringDecoder* decoder = decoderFor(codePage)) {
            // Moving to another code page clears the waiting lead byte of the decoder used before,
            // so that byte cannot pair with one that arrives much later.
            if (lastUsed_ && lastUsed_ != decoder)
                lastUsed_->resetState();
            lastUsed_ = decoder;
            out += decoder->decode(bytes);
            // Decoded text is not checked for control characters, so the answer here is always
            // true.
            return true;
        }
    }
    // Printable ASCII is the same in 1252, so it is appended as it is and holds no control
    // character.
    if (isPrintableAscii(bytes)) {
        out.append(QLatin1StringView(bytes));
        return false;
    }
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> characters{};
        for (int byte = 0; byte < 256; ++byte)
            characters[byte] = windows1252ToUnicode(static_cast<unsigned char>(byte));
        return characters;
    }();
    const qsizetype start = out.size();
    out.resize(start + bytes.size());
    char16_t* target = reinterpret_cast<char16_t*>(out.data()) + start;
    bool controlCharacters = false;
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        // Any byte below 0x20 except tab makes the answer true.
        controlCharacters |= value < 0x20 && value != '\t';
        *target++ = table[value];
    }
    return controlCharacters;
}

void RtfTextDecoder::reset()
{
    if (lastUsed_) {
        lastUsed_->resetState();
        lastUsed_ = nullptr;
    }
}

QStringDecoder* RtfTextDecoder::decoderFor(int codePage)
{
    // Code pages without a usable decoder are cached as null too, so each name is tried only once.
    // The map owns every decoder and its entries do not move, which lastUsed_ relies on.
    const auto found = decoders_.find(codePage);
    if (found != decoders_.end())
        return found->second.get();
    std::unique_ptr<QStringDecoder> decoder;
    if (const char* name = codecName(codePage)) {
        decoder = std::make_unique<QStringDecoder>(name);
        if (!decoder->isValid())
            decoder.reset();
    }
    QStringDecoder* result = decoder.get();
    decoders_.emplace(codePage, std::move(decoder));
    return result;
}

}  // namespace dayvell::rtf
