#pragma once

#include "editor/rtf/RtfSink.h"

#include <QString>

namespace dayvell::rtf {

// Collects the text alone: paragraphs and line breaks become '\n', table cells are separated by '\t'
// and rows end with '\n'. Pictures, headers, footers and the text of notes leave nothing; a note's mark is text.
class RtfPlainTextSink final : public RtfSink {
public:
    void text(QStringView text, const RtfCharacterState& character, const RtfParagraphState& paragraph) override;
    void hiddenText(QStringView, const RtfCharacterState&, const RtfParagraphState&) override {}
    void note(QStringView mark, QByteArrayView, const RtfCharacterState& character,
              const RtfParagraphState& paragraph) override
    {
        if (!mark.isEmpty())
            text(mark, character, paragraph);
    }
    void keptGroup(QByteArrayView) override {}
    void picture(const RtfPicture& picture, const RtfCharacterState& character,
                 const RtfParagraphState& paragraph) override;
    void paragraphEnd(const RtfCharacterState& character, const RtfParagraphState& paragraph) override;
    void pageBreak(const RtfCharacterState& character, const RtfParagraphState& paragraph) override;
    void cellEnd(const RtfCharacterState& character, const RtfParagraphState& paragraph) override;
    void rowEnd() override;
    // A nested table's cells are separated by tabs and its rows are lines, inside the outer cell's text.
    void nestedCellEnd(const RtfCharacterState&, const RtfParagraphState&) override
    {
        startContent();
        text_.append(u'\t');
    }
    void nestedRowEnd() override
    {
        if (text_.endsWith(u'\t'))
            text_.chop(1);
        paragraphEnd({}, {});
    }
    void documentEnd(const RtfCharacterState& character, const RtfParagraphState& paragraph) override;

    void reserve(qsizetype characters) { text_.reserve(characters); }
    QString takeText() { return std::move(text_); }

private:
    void startContent();

    QString text_;
    bool lineHasContent_ = false;
    bool cellSeparatorPending_ = false;
};

}  // namespace dayvell::rtf
