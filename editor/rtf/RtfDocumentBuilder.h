#pragma once

#include "editor/rtf/RtfNestedTableBuilder.h"
#include "editor/rtf/RtfSink.h"
#include "editor/rtf/RtfTableBuilder.h"
#include "editor/rtf/RtfTables.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextListFormat>

#include <array>
#include <map>
#include <utility>

class QTextDocument;
class QTextList;

namespace dayvell::rtf {

// Builds a QTextDocument from what the interpreter reads: formatted text runs, paragraphs with their
// formats, images as document resources and tables as QTextTables.
class RtfDocumentBuilder final : public RtfSink {
public:
    // Clears the document; the tables are filled by the interpreter while it reads. The rows of each
    // table, counted before reading (countTableRows), let the builder make each table whole at once.
    RtfDocumentBuilder(QTextDocument& document, const RtfTables& tables, const QList<int>& rowsOfTables);

    void text(QStringView text, const RtfCharacterState& character, const RtfParagraphState& paragraph) override;
    void hiddenText(QStringView text, const RtfCharacterState& character, const RtfParagraphState& paragraph) override;
    void note(QStringView mark, QByteArrayView rtf, const RtfCharacterState& character,
              const RtfParagraphState& paragraph) override;
    void keptGroup(QByteArrayView rtf) override { keptGroups_.append(rtf.toByteArray()); }
    void picture(const RtfPicture& picture, const RtfCharacterState& character,
                 const RtfParagraphState& paragraph) override;
    void paragraphEnd(const RtfCharacterState& character, const RtfParagraphState& paragraph) override;
    void pageBreak(const RtfCharacterState& character, const RtfParagraphState& paragraph) override;
    void cellEnd(const RtfCharacterState& character, const RtfParagraphState& paragraph) override;
    void rowEnd() override;
    void nestedCellEnd(const RtfCharacterState& character, const RtfParagraphState& paragraph) override;
    void nestedRowEnd() override;
    void documentEnd(const RtfCharacterState& character, const RtfParagraphState& paragraph) override;

private:
    const QTextCharFormat& charFormat(const RtfCharacterState& character);
    const QTextBlockFormat& blockFormat(const RtfParagraphState& paragraph);
    void finishBlock(const RtfCharacterState& character, const RtfParagraphState& paragraph);
    const RtfListLevel* listLevelOf(const RtfParagraphState& paragraph, int& list, int& level) const;
    void addToList(const RtfListLevel& listLevel, int list, int level);
    void enterTableMode(bool inTable, bool nested = false);

    QTextDocument& document_;
    const RtfTables& tables_;
    QTextCursor cursor_;

    struct CachedCharFormat {
        RtfCharacterState character;
        QTextCharFormat format;
    };
    std::array<CachedCharFormat, 4> charFormats_;
    std::size_t charFormatsKept_ = 0;
    unsigned charFormatsMadeAt_ = 0;  // the tables' count of font and colour changes when they were made
    std::size_t nextCharFormatReplaced_ = 0;

    bool pageBreakBeforeBlock_ = false;
    QByteArrayList keptGroups_;
    int notes_ = 0;

    RtfParagraphState cachedParagraph_;
    bool cachedPageBreakBeforeBlock_ = false;
    QTextBlockFormat cachedBlockFormat_;
    bool hasCachedBlockFormat_ = false;

    // The lists items are added to, by list (\\ls, 0 for the older \\pn form) and level.
    std::map<std::pair<int, int>, QTextList*> lists_;

    RtfTableBuilder table_;
    RtfNestedTableBuilder nested_{cursor_, tables_};
};

}  // namespace dayvell::rtf
