#pragma once

#include "editor/rtf/RtfSink.h"

#include <QString>

#include <functional>

namespace dayvell::rtf {

// Cuts the text the interpreter reads into the paragraphs the document builder makes of it: a
// paragraph end, a page break after text, every move into, between or out of table cells ends one.
// Cells beyond the builder's last column share the last cell's paragraph, joined by tabs, as there.
class RtfParagraphSink final : public RtfSink {
public:
    using Accept = std::function<bool(QStringView paragraph)>;

    explicit RtfParagraphSink(const Accept& accept) : accept_(accept) {}

    bool accepted() const { return accepted_; }

    void text(QStringView text, const RtfCharacterState& character, const RtfParagraphState& paragraph) override;
    void hiddenText(QStringView text, const RtfCharacterState& character, const RtfParagraphState& paragraph) override;
    void note(QStringView mark, QByteArrayView rtf, const RtfCharacterState& character,
              const RtfParagraphState& paragraph) override;
    void keptGroup(QByteArrayView) override {}
    void picture(const RtfPicture& picture, const RtfCharacterState& character,
                 const RtfParagraphState& paragraph) override;
    void paragraphEnd(const RtfCharacterState& character, const RtfParagraphState& paragraph) override;
    void pageBreak(const RtfCharacterState& character, const RtfParagraphState& paragraph) override;
    void cellEnd(const RtfCharacterState& character, const RtfParagraphState& paragraph) override;
    void rowEnd() override;
    void nestedCellEnd(const RtfCharacterState& character, const RtfParagraphState& paragraph) override;
    // A row end outside a nested table ends nothing, as in the document.
    void nestedRowEnd() override
    {
        if (inNestedTable_)
            endParagraph();
    }
    void documentEnd(const RtfCharacterState& character, const RtfParagraphState& paragraph) override;

private:
    void enterTableMode(bool inTable, bool nested = false);
    void endParagraph();

    const Accept& accept_;
    QString paragraph_;
    bool accepted_ = false;
    bool inTable_ = false;
    bool inNestedTable_ = false;
    bool cellPending_ = false;
    bool joinPending_ = false;
    int column_ = 0;
};

}  // namespace dayvell::rtf
