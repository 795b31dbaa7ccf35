#include "editor/rtf/RtfInterpreter.h"

#include <cctype>
#include <utility>

namespace dayvell::rtf {

namespace {

// Endnotes are numbered i, ii, iii apart from footnotes, as word processors number them by default.
QString lowerRoman(int number)
{
    static const std::pair<int, const char*> numerals[] = {
        {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
        {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
    QString text;
    for (const auto& [value, numeral] : numerals) {
        for (; number >= value; number -= value)
            text += QLatin1String(numeral);
    }
    return text;
}

bool isEndnote(QByteArrayView note)
{
    for (qsizetype at = note.indexOf("\\ftnalt"); at >= 0; at = note.indexOf("\\ftnalt", at + 1)) {
        const qsizetype next = at + 7;
        if (next == note.size() || !std::isalpha(static_cast<unsigned char>(note[next])))
            return true;
    }
    return false;
}

}  // namespace

void RtfInterpreter::keepGroup(RtfKeyword keyword)
{
    keptGroup_ = keyword;
    keptGroupStart_ = groupStart_;
    enterSkippedDestination();
}

void RtfInterpreter::finishKeptGroup()
{
    const RtfKeyword kept = std::exchange(keptGroup_, RtfKeyword::Unknown);
    if (kept == RtfKeyword::Unknown)
        return;
    const QByteArrayView rtf = rtf_.sliced(keptGroupStart_, tokenEnd_ - keptGroupStart_);
    if (kept == RtfKeyword::HeaderOrFooter) {
        sink_.keptGroup(rtf);
        return;
    }
    const bool marked = std::exchange(noteMarkPending_, false);
    flushText();
    // A note with a mark of its own takes no number.
    QString mark;
    if (marked && isEndnote(rtf))
        mark = lowerRoman(++endnotes_);
    else if (marked)
        mark = QString::number(++footnotes_);
    sink_.note(mark, rtf, marked ? noteMarkCharacter_ : state().character,
               marked ? noteMarkParagraph_ : state().paragraph);
}

// A mark no note follows shows the number the next footnote would have.
void RtfInterpreter::releaseNoteMark()
{
    noteMarkPending_ = false;
    sink_.text(QString::number(footnotes_ + 1), noteMarkCharacter_, noteMarkParagraph_);
}

}  // namespace dayvell::rtf
