#include "editor/rtf/RtfInterpreter.h"

#include <cctype>
#include <utility>

namespace dayvell::rtf {

namespace {

// Endnotes are numbered i, ii, iii apart from footnotes, as word processors number them by default.
QString lowerRoman(int number)
{
    static const std::pair<int, const char*> numerals[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"},
                                                          {100, "c"},  {90, "xc"},  {50, "l"},  {40, "xl"},
                                                          {10, "x"},   {9, "ix"},   {5, "v"},   {4, "iv"}, {1, "i"}};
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

}

void RtfInterpreter::keepGroup(RtfKeyword keyword)
{
    m_keptGroup = keyword;
    m_keptGroupStart = m_groupStart;
    enterSkippedDestination();
}

void RtfInterpreter::finishKeptGroup()
{
    const RtfKeyword kept = std::exchange(m_keptGroup, RtfKeyword::Unknown);
    if (kept == RtfKeyword::Unknown)
        return;
    const QByteArrayView rtf = m_rtf.sliced(m_keptGroupStart, m_tokenEnd - m_keptGroupStart);
    if (kept == RtfKeyword::HeaderOrFooter) {
        m_sink.keptGroup(rtf);
        return;
    }
    const bool marked = std::exchange(m_noteMarkPending, false);
    flushText();
    // A note with a mark of its own takes no number.
    QString mark;
    if (marked && isEndnote(rtf))
        mark = lowerRoman(++m_endnotes);
    else if (marked)
        mark = QString::number(++m_footnotes);
    m_sink.note(mark, rtf, marked ? m_noteMarkCharacter : state().character,
                marked ? m_noteMarkParagraph : state().paragraph);
}

// A mark no note follows shows the number the next footnote would have.
void RtfInterpreter::releaseNoteMark()
{
    m_noteMarkPending = false;
    m_sink.text(QString::number(m_footnotes + 1), m_noteMarkCharacter, m_noteMarkParagraph);
}

}
