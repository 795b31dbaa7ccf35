#include "editor/TextPattern.h"

#include <unicode/casemap.h>
#include <unicode/edits.h>
#include <unicode/stringoptions.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dayvell::editor {

namespace {

const UChar* icuText(QStringView text)
{
    return reinterpret_cast<const UChar*>(text.utf16());
}

// Four characters at a time: a text is ASCII when no character has a bit above the lowest seven.
bool isAscii(QStringView text)
{
    const char16_t* const characters = text.utf16();
    const qsizetype size = text.size();
    std::uint64_t bits = 0;
    qsizetype i = 0;
    for (; i + 4 <= size; i += 4) {
        std::uint64_t four;
        std::memcpy(&four, characters + i, sizeof four);
        bits |= four;
    }
    for (; i < size; ++i)
        bits |= characters[i];
    return (bits & 0xFF80FF80FF80FF80) == 0;
}

bool allAscii(const QStringList& texts)
{
    return std::all_of(texts.begin(), texts.end(), [](const QString& text) { return isAscii(text); });
}

// The first position from `from` on, before `end`, that holds `lower` or `upper`; `end` when none
// does. Eight characters at a time where the processor can.
qsizetype nextOfEither(const char16_t* text, qsizetype from, qsizetype end, char16_t lower, char16_t upper)
{
#if defined(__SSE2__)
    const __m128i lowers = _mm_set1_epi16(static_cast<short>(lower));
    const __m128i uppers = _mm_set1_epi16(static_cast<short>(upper));
    for (; from + 8 <= end; from += 8) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + from));
        const int mask = _mm_movemask_epi8(_mm_cmpeq_epi16(chunk, lowers) | _mm_cmpeq_epi16(chunk, uppers));
        if (mask != 0)
            return from + std::countr_zero(static_cast<unsigned>(mask)) / 2;
    }
#endif
    while (from < end && text[from] != lower && text[from] != upper)
        ++from;
    return from;
}

// Folds `text` into `folded`, keeping its capacity. ASCII, by far the most common text, folds by
// lowering A-Z; the rest goes through ICU.
void foldInto(QStringView text, QString& folded, icu::Edits* edits = nullptr)
{
    if (!edits && isAscii(text)) {
        folded.resize(text.size());
        QChar* out = folded.data();
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            out[i] = (c >= u'A' && c <= u'Z') ? QChar(char16_t(c + 32)) : QChar(c);
        }
        return;
    }
    // Full folding at most triples the length of a text (ΐ becomes three characters).
    folded.resize(text.size() * 3 + 1);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length =
        icu::CaseMap::fold(U_FOLD_CASE_DEFAULT, icuText(text), int32_t(text.size()),
                           reinterpret_cast<UChar*>(folded.data()), int32_t(folded.size()), edits, status);
    if (U_FAILURE(status))
        throw std::runtime_error(std::string("Cannot fold the case of a text: ") + u_errorName(status));
    folded.resize(length);
}

// The characters of the source text that folded into position `at` of the folded text: one
// character, or the whole character whose folding is several (ß into ss).
std::pair<qsizetype, qsizetype> sourceOf(icu::Edits::Iterator& edits, qsizetype at, UErrorCode& status)
{
    edits.findDestinationIndex(int32_t(at), status);
    if (edits.hasChange())
        return {edits.sourceIndex(), edits.sourceIndex() + edits.oldLength()};
    const qsizetype source = edits.sourceIndex() + (at - edits.destinationIndex());
    return {source, source + 1};
}

char16_t asciiLower(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
}

char16_t asciiUpper(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
}

}  // namespace

// Most diaries and searches are ASCII; this finds the pieces in an ASCII paragraph without making a
// folded copy of it, as folding keeps ASCII in place. Any other character may fold into ASCII, so a
// paragraph holding one is left to the full folding.
TextPattern::AsciiAnswer TextPattern::matchAscii(QStringView paragraph) const
{
    if (!isAscii(paragraph))
        return AsciiAnswer::NotAscii;
    const char16_t* text = paragraph.utf16();
    const qsizetype size = paragraph.size();
    qsizetype from = 0;
    for (const QString& piece : pieces_) {
        const char16_t* wanted = reinterpret_cast<const char16_t*>(piece.utf16());
        const qsizetype length = piece.size();
        const qsizetype lastStart = size - length;
        qsizetype at = from;
        for (;; ++at) {
            at = nextOfEither(text, at, lastStart + 1, wanted[0], asciiUpper(wanted[0]));
            if (at > lastStart)
                return AsciiAnswer::No;
            qsizetype i = 1;
            while (i < length && asciiLower(text[at + i]) == wanted[i])
                ++i;
            if (i == length)
                break;
        }
        from = at + length;
    }
    return AsciiAnswer::Yes;
}

QString foldCase(QStringView text)
{
    QString folded;
    foldInto(text, folded);
    return folded;
}

TextPattern::TextPattern(const QString& pattern)
{
    isEmpty_ = pattern.isEmpty();
    leadingStar_ = pattern.startsWith(QLatin1Char('*'));
    trailingStar_ = pattern.endsWith(QLatin1Char('*'));
    for (const QString& piece : pattern.split(QLatin1Char('*'), Qt::SkipEmptyParts))
        pieces_.append(foldCase(piece));
    asciiPieces_ = allAscii(pieces_);
}

TextPattern TextPattern::literal(const QString& text)
{
    TextPattern pattern;
    pattern.isEmpty_ = text.isEmpty();
    if (!text.isEmpty())
        pattern.pieces_.append(foldCase(text));
    pattern.asciiPieces_ = allAscii(pattern.pieces_);
    return pattern;
}

std::pair<qsizetype, qsizetype> TextPattern::placePieces(QStringView folded) const
{
    // Placing every piece at its earliest possible place finds a match whenever one exists, and the
    // leftmost one.
    const qsizetype first = folded.indexOf(pieces_.front(), 0, Qt::CaseSensitive);
    if (first < 0)
        return {-1, -1};
    qsizetype end = first + pieces_.front().size();
    for (qsizetype i = 1; i < pieces_.size(); ++i) {
        const qsizetype at = folded.indexOf(pieces_[i], end, Qt::CaseSensitive);
        if (at < 0)
            return {-1, -1};
        end = at + pieces_[i].size();
    }
    return {first, end};
}

bool TextPattern::matches(QStringView paragraph) const
{
    if (isEmpty_ || paragraph.isEmpty())
        return false;
    if (pieces_.isEmpty())  // stars only: the whole paragraph
        return true;
    if (asciiPieces_) {
        const AsciiAnswer answer = matchAscii(paragraph);
        if (answer != AsciiAnswer::NotAscii)
            return answer == AsciiAnswer::Yes;
    }
    foldInto(paragraph, folded_);
    return placePieces(folded_).first >= 0;
}

TextPattern::Span TextPattern::find(QStringView paragraph) const
{
    if (isEmpty_ || paragraph.isEmpty())
        return {};
    if (pieces_.isEmpty())
        return {0, int(paragraph.size())};

    icu::Edits edits;
    foldInto(paragraph, folded_, &edits);
    const auto [first, last] = placePieces(folded_);
    if (first < 0)
        return {};

    // Back from folded positions to the paragraph's: a match that begins or ends inside the folding
    // of one character (the second s of ß) takes in that whole character.
    UErrorCode status = U_ZERO_ERROR;
    icu::Edits::Iterator positions = edits.getFineIterator();
    const qsizetype start = leadingStar_ ? 0 : sourceOf(positions, first, status).first;
    qsizetype end = paragraph.size();
    if (!trailingStar_) {
        end = sourceOf(positions, last - 1, status).second;
        if (end < paragraph.size() && paragraph[end - 1].isHighSurrogate())
            ++end;
    }
    if (U_FAILURE(status))
        throw std::runtime_error(std::string("Cannot map a folded text back: ") + u_errorName(status));
    return {int(start), int(end - start)};
}

}  // namespace dayvell::editor
