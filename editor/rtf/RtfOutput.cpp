#include "editor/rtf/RtfOutput.h"

#include "editor/rtf/RtfCodePage.h"

#include <cstdint>
#include <cstring>

namespace dayvell::rtf {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";
constexpr int kHexCharactersPerLine = 128;

// Printable ASCII other than the characters RTF escapes.
bool isPlainCharacter(char16_t character)
{
    return character >= 0x20 && character < 0x80 && character != u'\\' && character != u'{' && character != u'}';
}

// Characters a reader would take as part of a control word just before them, or as its delimiter.
bool continuesControlWord(char16_t character)
{
    return (character >= u'a' && character <= u'z') || (character >= u'A' && character <= u'Z') ||
           (character >= u'0' && character <= u'9') || character == u'-' || character == u' ';
}

}  // namespace

void RtfOutput::controlWord(const char* word)
{
    startToken(static_cast<qsizetype>(std::strlen(word)) + 1);
    rtf_.append('\\').append(word);
    needsDelimiter_ = true;
}

void RtfOutput::controlWord(const char* word, int parameter)
{
    const QByteArray number = QByteArray::number(parameter);
    startToken(static_cast<qsizetype>(std::strlen(word)) + 1 + number.size());
    rtf_.append('\\').append(word).append(number);
    needsDelimiter_ = true;
}

void RtfOutput::controlSymbol(char symbol)
{
    startToken(2);
    ensureDelimited();
    rtf_.append('\\').append(symbol);
}

void RtfOutput::escapedByte(unsigned char byte)
{
    startToken(4);
    rtf_.append("\\'").append(kHexDigits[byte >> 4]).append(kHexDigits[byte & 0x0F]);
    needsDelimiter_ = false;
}

void RtfOutput::openGroup()
{
    startToken(1);
    rtf_.append('{');
    needsDelimiter_ = false;
}

void RtfOutput::closeGroup()
{
    startToken(1);
    rtf_.append('}');
    needsDelimiter_ = false;
}

void RtfOutput::group(QByteArrayView rtf)
{
    rtf_.append(rtf);
    if (const qsizetype lineEnd = rtf.lastIndexOf('\n'); lineEnd >= 0)
        lineStart_ = rtf_.size() - rtf.size() + lineEnd + 1;
    needsDelimiter_ = false;
}

void RtfOutput::text(QStringView text)
{
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && isPlainCharacter(text[end].unicode()))
            ++end;
        if (end > start) {
            writePlainRun(text.sliced(start, end - start));
            start = end;
        } else {
            writeTextCharacter(text[start++].unicode());
        }
    }
}

// Characters written as they are. Short of the preferred line length no character breaks the line, so
// such a run goes in whole up to there; the rules for a line's end apply to one character at a time.
void RtfOutput::writePlainRun(QStringView run)
{
    char bytes[kPreferredLineLength];
    for (qsizetype i = 0; i < run.size();) {
        writeTextCharacter(run[i++].unicode());
        const qsizetype room = kPreferredLineLength - (rtf_.size() - lineStart_);
        const qsizetype count = qMin(room, run.size() - i);
        if (count <= 0)
            continue;
        for (qsizetype k = 0; k < count; ++k)
            bytes[k] = static_cast<char>(run[i + k].unicode());
        rtf_.append(bytes, count);
        i += count;
    }
}

void RtfOutput::hexData(QByteArrayView data)
{
    ensureDelimited();
    for (qsizetype i = 0; i < data.size(); ++i) {
        if (i % (kHexCharactersPerLine / 2) == 0)
            newLine();
        const auto byte = static_cast<unsigned char>(data[i]);
        rtf_.append(kHexDigits[byte >> 4]).append(kHexDigits[byte & 0x0F]);
    }
    newLine();
}

void RtfOutput::newLine()
{
    ensureDelimited();
    rtf_.append("\r\n");
    lineStart_ = rtf_.size();
    if (spill_ && rtf_.size() >= kSpillSize) {
        spill_(rtf_);
        rtf_.resize(0);  // keeps its room for the next lines
        lineStart_ = 0;
    }
}

QByteArray RtfOutput::take()
{
    QByteArray rtf = std::move(rtf_);
    rtf_ = QByteArray();
    lineStart_ -= rtf.size();
    return rtf;
}

// A line that grew long enough is broken before the next token. A control word that still waits for
// its delimiter gets it first, as a line break alone would leave the next space to the text.
void RtfOutput::startToken(qsizetype length)
{
    if (rtf_.size() - lineStart_ + length > kPreferredLineLength)
        newLine();
}

void RtfOutput::ensureDelimited()
{
    if (needsDelimiter_) {
        rtf_.append(' ');
        needsDelimiter_ = false;
    }
}

void RtfOutput::writeTextCharacter(char16_t character)
{
    switch (character) {
    case u'\\':
    case u'{':
    case u'}':
        startToken(2);
        ensureDelimited();
        rtf_.append('\\').append(static_cast<char>(character));
        return;
    case u'\t':
        controlWord("tab");
        return;
    case 0x2028:
        controlWord("line");
        return;
    case 0x00A0:
        startToken(2);
        ensureDelimited();
        rtf_.append("\\~");
        return;
    default:
        break;
    }
    if (character < 0x20)
        return;
    if (character >= 0x80) {
        writeUnicode(character);
        return;
    }
    const qsizetype lineLength = rtf_.size() - lineStart_;
    if ((character == u' ' && lineLength >= kPreferredLineLength) || lineLength >= kMaxLineLength)
        newLine();
    if (continuesControlWord(character))
        ensureDelimited();
    needsDelimiter_ = false;
    rtf_.append(static_cast<char>(character));
}

// \uN takes a signed 16-bit N; the fallback after it is the 1252 byte where there is one.
void RtfOutput::writeUnicode(char16_t character)
{
    controlWord("u", static_cast<int>(static_cast<int16_t>(character)));
    const unsigned char fallback = unicodeToWindows1252(character);
    if (fallback >= 0x80) {
        rtf_.append("\\'").append(kHexDigits[fallback >> 4]).append(kHexDigits[fallback & 0x0F]);
    } else {
        rtf_.append('?');
    }
    needsDelimiter_ = false;
}

}  // namespace dayvell::rtf
