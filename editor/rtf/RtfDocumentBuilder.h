#pragma once

#include "editor/rtf/RtfSink.h"
#include "editor/rtf/RtfTableGrid.h"
#include "editor/rtf/RtfTables.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextListFormat>

#include <map>
#include <utility>

class QTextDocument;
class QTextList;
class QTextTable;

namespace dayvell::rtf {

// Builds a QTextDocument from what the interpreter reads: formatted text runs, paragraphs with their
// formats, images as document resources and tables as QTextTables.
class RtfDocumentBuilder final : public RtfSink {
public:
    static inline const QString defaultFontFamily = QStringLiteral("Arial");
    static constexpr double defaultPointSize = 10.0;

    // Clears the document; the tables are filled by the interpreter while it reads.
    RtfDocumentBuilder(QTextDocument& document, const RtfTables& tables);

    void text(QStringView text, const RtfCharacterState& character, const RtfParagraphState& paragraph) override;
    void hiddenText(QStringView text, const RtfCharacterState& character,
                    const RtfParagraphState& paragraph) override;
    void note(QStringView mark, QByteArrayView rtf, const RtfCharacterState& character,
              const RtfParagraphState& paragraph) override;
    void keptGroup(QByteArrayView rtf) override { m_keptGroups.append(rtf.toByteArray()); }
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
    QTextBlockFormat newBlockFormat(const RtfParagraphState& paragraph) const;
    void finishBlock(const RtfCharacterState& character, const RtfParagraphState& paragraph);
    const RtfListLevel* listLevelOf(const RtfParagraphState& paragraph, int& list, int& level) const;
    void addToList(const RtfListLevel& listLevel, int list, int level);
    QTextTable* insertTable(int columns);
    void enterTableMode(bool inTable, bool nested = false);
    void enterNestedTable();
    void closeNestedTable();
    void applyNestedColumnWidths();
    void moveToCurrentCell();
    void startRow();
    void removeUnusedRows();
    void mergeCells();
    void closeTable();
    void applyColumnWidths();

    QTextDocument& m_document;
    const RtfTables& m_tables;
    QTextCursor m_cursor;

    RtfCharacterState m_cachedCharacter;
    QTextCharFormat m_cachedFormat;
    bool m_hasCachedFormat = false;

    bool m_pageBreakBeforeBlock = false;
    QByteArrayList m_keptGroups;
    int m_notes = 0;

    RtfParagraphState m_cachedParagraph;
    bool m_cachedPageBreakBeforeBlock = false;
    QTextBlockFormat m_cachedBlockFormat;
    bool m_hasCachedBlockFormat = false;

    // The lists items are added to, by list (\\ls, 0 for the older \\pn form) and level.
    std::map<std::pair<int, int>, QTextList*> m_lists;

    QTextTable* m_table = nullptr;
    int m_allocatedRows = 0;   // rows of m_table, used or not yet
    int m_usedRows = 0;
    RtfTableGrid m_grid;
    int m_row = 0;
    int m_column = 0;         // the cell of the row, counted as the RTF gives them
    bool m_rowStarted = false;
    int m_rowCells = 0;       // cells of the current row that received content or ended
    // The next content goes to the cell at m_row, m_column, which may not exist yet.
    bool m_cellPending = false;
    bool m_columnWidthsSet = false;

    QTextTable* m_nested = nullptr;   // the table in a cell of m_table being read
    int m_nestedRows = 0;
    int m_nestedColumns = 0;
    int m_nestedRow = 0;
    int m_nestedColumn = 0;
    bool m_nestedCellPending = false;
    bool m_nestedWidthsSet = false;
};

}
