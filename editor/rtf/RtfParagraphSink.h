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

    explicit RtfParagraphSink(const Accept& accept) : m_accept(accept) {}

    bool accepted() const { return m_accepted; }

    void text(QStringView text, const RtfCharacterState& character, const RtfParagraphState& paragraph) override;
    void hiddenText(QStringView text, const RtfCharacterState& character,
                    const RtfParagraphState& paragraph) override;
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
        if (m_inNestedTable)
            endParagraph();
    }
    void documentEnd(const RtfCharacterState& character, const RtfParagraphState& paragraph) override;

private:
    void enterTableMode(bool inTable, bool nested = false);
    void endParagraph();

    const Accept& m_accept;
    QString m_paragraph;
    bool m_accepted = false;
    bool m_inTable = false;
    bool m_inNestedTable = false;
    bool m_cellPending = false;
    bool m_joinPending = false;
    int m_column = 0;
};

}
