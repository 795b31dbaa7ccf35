/*
 * Removes characters that must not enter the document as text and turns paragraph separators into
 * line separators. Text that needs no change returns without being copied.
 */
#include "editor/rtf/RtfTextCleanup.h"

namespace dayvell::rtf {

bool needsCleanUp(char16_t c)
{
    // U+FDD0 and U+FDD1 are also the document's frame markers; U+FEFF is a byte-order mark, no text.
    return (c < 0x20 && c != u'\t') || c == 0x2029 || (c >= 0xFDD0 && c <= 0xFDEF) || c == 0xFFFC || c == 0xFEFF ||
           c == 0xFFFE || c == 0xFFFF;
}

void cleanUpText(QString& text)
{
    const char16_t* begin = reinterpret_cast<const char16_t*>(text.constData());
    const char16_t* end = begin + text.size();
    const char16_t* first = begin;
    while (first != end && !needsCleanUp(*first))
        ++first;
    if (first == end)
        return;

    QString cleaned;
    cleaned.reserve(text.size());
    cleaned.append(QStringView(begin, first));
    for (const char16_t* c = first; c != end; ++c) {
        // This test comes first because needsCleanUp also matches the paragraph separator, which
        // would otherwise be dropped instead of replaced.
        if (*c == 0x2029)
            cleaned.append(QChar(0x2028));
        else if (!needsCleanUp(*c))
            cleaned.append(QChar(*c));
    }
    text = std::move(cleaned);
}

}  // namespace dayvell::rtf
