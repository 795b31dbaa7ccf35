#include "store/MatchContext.h"

#include <QList>

#include <algorithm>

namespace dayvell {
namespace {

constexpr QChar kEllipsis(0x2026);
constexpr QChar kObject(0xFFFC);

// The paragraph's characters from `from` to `to` with blanks folded into single spaces, and for
// each character kept the paragraph position it came from.
struct Folded {
    QString text;
    QList<qsizetype> source;
};

Folded foldBlanks(QStringView paragraph, qsizetype from, qsizetype to)
{
    Folded folded;
    folded.text.reserve(to - from);
    folded.source.reserve(to - from);
    bool pendingBlank = false;
    qsizetype blankAt = 0;
    for (qsizetype i = from; i < to; ++i) {
        const QChar c = paragraph[i];
        if (isBlankOnOneLine(c)) {
            if (!pendingBlank)
                blankAt = i;
            pendingBlank = true;
            continue;
        }
        if (pendingBlank && !folded.text.isEmpty()) {
            folded.text.append(QLatin1Char(' '));
            folded.source.append(blankAt);
        }
        pendingBlank = false;
        folded.text.append(c);
        folded.source.append(i);
    }
    return folded;
}

// The first position of the folded text that came from `at` or later in the paragraph.
qsizetype foldedPosition(const Folded& folded, qsizetype at)
{
    return std::lower_bound(folded.source.begin(), folded.source.end(), at) - folded.source.begin();
}

// Where the first word that starts at or a little after `at` begins, so that a line cut there does
// not begin inside a word; `at` itself when no word starts soon enough, or only at `limit` or later.
qsizetype wordStartFrom(const QString& text, qsizetype at, qsizetype limit)
{
    constexpr qsizetype kLongestSkip = 15;
    if (at == 0 || text[at - 1] == QLatin1Char(' '))
        return at;
    const qsizetype space = text.indexOf(QLatin1Char(' '), at);
    return space >= 0 && space + 1 < limit && space - at < kLongestSkip ? space + 1 : at;
}

}  // namespace

bool isBlankOnOneLine(QChar c)
{
    return c.isSpace() || c == kObject || c.category() == QChar::Other_Control;
}

ContextLine ContextLine::around(QStringView paragraph, int start, int length, int width)
{
    start = std::clamp(start, 0, int(paragraph.size()));
    length = std::clamp(length, 0, int(paragraph.size()) - start);
    // Only a stretch around the match is looked at, so that a huge paragraph costs no more than a
    // short one; it is wide enough to fill the line even where blanks fold away.
    const qsizetype reach = 2 * qsizetype(width);
    const qsizetype from = std::max<qsizetype>(0, start - reach);
    const qsizetype to = std::min<qsizetype>(paragraph.size(), start + std::min<qsizetype>(length, reach) + reach);
    const Folded folded = foldBlanks(paragraph, from, to);
    const QString& text = folded.text;

    const qsizetype markStart = foldedPosition(folded, start);
    const qsizetype markEnd = std::max(markStart, foldedPosition(folded, start + length));
    qsizetype begin = 0;
    qsizetype end = text.size();
    if (text.size() > width) {
        // The lead gives way to the match on a narrow line; near the end of the paragraph the line
        // takes in more words before the match instead.
        const qsizetype lead = std::min<qsizetype>(kLead, std::max<qsizetype>(0, (width - (markEnd - markStart)) / 2));
        if (markStart > lead) {
            begin = std::min(markStart - lead, std::max<qsizetype>(0, text.size() - width));
            begin = wordStartFrom(text, begin, markStart);
        }
        end = std::min<qsizetype>(text.size(), begin + width);
        // To the end of a word, unless that would cut the match short.
        if (end < text.size()) {
            const qsizetype space = text.lastIndexOf(QLatin1Char(' '), end);
            if (space > markEnd && space > begin + width / 2)
                end = space;
        }
    }
    if (begin > 0 && begin < text.size() && text[begin].isLowSurrogate())
        ++begin;
    if (end < text.size() && end > begin && text[end - 1].isHighSurrogate())
        --end;
    const bool cutBefore = begin > 0 || from > 0;
    const bool cutAfter = end < text.size() || to < paragraph.size();
    while (begin < end && text[begin] == QLatin1Char(' '))
        ++begin;
    while (end > begin && text[end - 1] == QLatin1Char(' '))
        --end;

    ContextLine line;
    if (cutBefore)
        line.text.append(kEllipsis);
    const qsizetype offset = line.text.size() - begin;
    line.text.append(QStringView(text).mid(begin, end - begin));
    if (cutAfter)
        line.text.append(kEllipsis);
    const qsizetype shownEnd = line.text.size() - (cutAfter ? 1 : 0);
    const qsizetype shownStart = cutBefore ? 1 : 0;
    line.markStart = int(std::clamp(markStart + offset, shownStart, shownEnd));
    line.markLength = int(std::clamp(markEnd + offset, qsizetype(line.markStart), shownEnd) - line.markStart);
    return line;
}

}  // namespace dayvell
