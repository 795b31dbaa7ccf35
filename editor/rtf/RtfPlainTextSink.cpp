/*
 * Collects plain text from the reader's events. Paragraph ends and row ends become '\n', and cells
 * are joined by tabs. lineHasContent_ and cellSeparatorPending_ carry the state of the current
 * line between calls.
 */
#include "editor/rtf/RtfPlainTextSink.h"

namespace dayvell::rtf {

void RtfPlainTextSink::text(QStringView text, const RtfCharacterState&, const RtfParagraphState&)
{
    startContent();
    const qsizetype start = text_.size();
    text_.append(text);
    if (text.contains(QChar(0x2028))) {
        QChar* data = text_.data();
        for (qsizetype i = start; i < text_.size(); ++i) {
            if (data[i] == QChar(0x2028))
                data[i] = u'\n';
        }
    }
}

// A picture adds no character, but it counts as content: a pending cell tab is written, and a
// later page break ends the line.
void RtfPlainTextSink::picture(const RtfPicture&, const RtfCharacterState&, const RtfParagraphState&)
{
    startContent();
}

void RtfPlainTextSink::paragraphEnd(const RtfCharacterState&, const RtfParagraphState&)
{
    text_.append(u'\n');
    lineHasContent_ = false;
    cellSeparatorPending_ = false;
}

void RtfPlainTextSink::pageBreak(const RtfCharacterState& character, const RtfParagraphState& paragraph)
{
    if (lineHasContent_)
        paragraphEnd(character, paragraph);
}

// The tab between cells is deferred: a cell end only arms it, and the next cell end or content
// writes it, so a row's last cell leaves no trailing tab.
void RtfPlainTextSink::cellEnd(const RtfCharacterState&, const RtfParagraphState&)
{
    if (cellSeparatorPending_)
        text_.append(u'\t');
    cellSeparatorPending_ = true;
    lineHasContent_ = true;
}

void RtfPlainTextSink::rowEnd()
{
    text_.append(u'\n');
    lineHasContent_ = false;
    cellSeparatorPending_ = false;
}

void RtfPlainTextSink::documentEnd(const RtfCharacterState&, const RtfParagraphState&) {}

void RtfPlainTextSink::startContent()
{
    if (cellSeparatorPending_) {
        text_.append(u'\t');
        cellSeparatorPending_ = false;
    }
    lineHasContent_ = true;
}

}  // namespace dayvell::rtf
