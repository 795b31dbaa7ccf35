#include "editor/rtf/RtfDocumentBuilder.h"

#include "editor/rtf/RtfFormatProperties.h"
#include "editor/rtf/RtfPictureDecoder.h"

#include <QCryptographicHash>
#include <QImage>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextImageFormat>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

namespace dayvell::rtf {

namespace {

constexpr double twipsPerPixel = 15.0;   // 96 pixels to the inch

double pixels(int twips)
{
    return twips / twipsPerPixel;
}

Qt::Alignment qtAlignment(RtfAlignment alignment)
{
    switch (alignment) {
    case RtfAlignment::Centre: return Qt::AlignHCenter;
    case RtfAlignment::Right: return Qt::AlignRight;
    case RtfAlignment::Justified: return Qt::AlignJustify;
    case RtfAlignment::Left: break;
    }
    return Qt::AlignLeft;
}

QTextOption::TabType qtTabType(RtfTabKind kind)
{
    switch (kind) {
    case RtfTabKind::Centre: return QTextOption::CenterTab;
    case RtfTabKind::Right: return QTextOption::RightTab;
    case RtfTabKind::Decimal: return QTextOption::DelimiterTab;
    case RtfTabKind::Left: break;
    }
    return QTextOption::LeftTab;
}

void setUnderline(QTextCharFormat& format, RtfUnderline underline)
{
    switch (underline) {
    case RtfUnderline::None: break;
    case RtfUnderline::Single:
    case RtfUnderline::Words: format.setUnderlineStyle(QTextCharFormat::SingleUnderline); break;
    case RtfUnderline::Dotted: format.setUnderlineStyle(QTextCharFormat::DotLine); break;
    case RtfUnderline::Dash: format.setUnderlineStyle(QTextCharFormat::DashUnderline); break;
    case RtfUnderline::DashDot: format.setUnderlineStyle(QTextCharFormat::DashDotLine); break;
    case RtfUnderline::DashDotDot: format.setUnderlineStyle(QTextCharFormat::DashDotDotLine); break;
    case RtfUnderline::Wave: format.setUnderlineStyle(QTextCharFormat::WaveUnderline); break;
    case RtfUnderline::Thick:
        format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
        format.setProperty(ThickUnderlineProperty, true);
        break;
    case RtfUnderline::Double:
        format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
        format.setProperty(DoubleUnderlineProperty, true);
        break;
    }
    if (underline == RtfUnderline::None)
        format.setFontUnderline(false);
}

QTextListFormat::Style bulletStyle(const QString& bullet)
{
    static const QString circles = QStringLiteral("o\u25cb\u25e6");
    static const QString squares = QStringLiteral("\u25a0\u25aa\u00a7\uf0a7");
    if (bullet.size() == 1 && circles.contains(bullet.front()))
        return QTextListFormat::ListCircle;
    if (bullet.size() == 1 && squares.contains(bullet.front()))
        return QTextListFormat::ListSquare;
    return QTextListFormat::ListDisc;
}

QTextListFormat listFormat(const RtfListLevel& listLevel, int level)
{
    QTextListFormat format;
    format.setIndent(level + 1);
    switch (listLevel.numbering) {
    case RtfNumbering::Bullet:
        format.setStyle(bulletStyle(listLevel.prefix.trimmed()));
        return format;
    case RtfNumbering::UpperRoman: format.setStyle(QTextListFormat::ListUpperRoman); break;
    case RtfNumbering::LowerRoman: format.setStyle(QTextListFormat::ListLowerRoman); break;
    case RtfNumbering::UpperLetter: format.setStyle(QTextListFormat::ListUpperAlpha); break;
    case RtfNumbering::LowerLetter: format.setStyle(QTextListFormat::ListLowerAlpha); break;
    case RtfNumbering::Decimal:
    case RtfNumbering::None: format.setStyle(QTextListFormat::ListDecimal); break;
    }
    format.setNumberPrefix(listLevel.prefix);
    format.setNumberSuffix(listLevel.suffix);
    if (listLevel.start != 1)
        format.setProperty(ListStartProperty, listLevel.start);
    return format;
}

}

RtfDocumentBuilder::RtfDocumentBuilder(QTextDocument& document, const RtfTables& tables)
    : m_document(document), m_tables(tables)
{
    m_document.clear();
    m_cursor = QTextCursor(&m_document);
}

void RtfDocumentBuilder::text(QStringView text, const RtfCharacterState& character,
                              const RtfParagraphState& paragraph)
{
    enterTableMode(paragraph.inTable, paragraph.inNestedTable);
    m_cursor.insertText(text.toString(), charFormat(character));
}

void RtfDocumentBuilder::hiddenText(QStringView text, const RtfCharacterState& character,
                                    const RtfParagraphState& paragraph)
{
    enterTableMode(paragraph.inTable, paragraph.inNestedTable);
    QTextCharFormat format = charFormat(character);
    format.setObjectType(HiddenTextObject);
    // Hidden runs side by side that look the same are one run, as they are written back.
    if (m_cursor.position() > m_cursor.block().position()) {
        QTextCharFormat before = m_cursor.charFormat();
        const QString textBefore = before.stringProperty(HiddenTextProperty);
        before.clearProperty(HiddenTextProperty);
        if (before.objectType() == HiddenTextObject && before == format) {
            format.setProperty(HiddenTextProperty, textBefore + text.toString());
            QTextCursor object = m_cursor;
            object.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
            object.setCharFormat(format);
            return;
        }
    }
    format.setProperty(HiddenTextProperty, text.toString());
    m_cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
}

void RtfDocumentBuilder::note(QStringView mark, QByteArrayView rtf, const RtfCharacterState& character,
                              const RtfParagraphState& paragraph)
{
    enterTableMode(paragraph.inTable, paragraph.inNestedTable);
    QTextCharFormat format = charFormat(character);
    format.setProperty(NoteRtfProperty, rtf.toByteArray());
    format.setProperty(NoteNumberProperty, ++m_notes);
    format.setProperty(NoteMarkProperty, mark.toString());
    if (mark.isEmpty()) {
        format.setObjectType(NoteObject);
        m_cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
    } else {
        m_cursor.insertText(mark.toString(), format);
    }
}

void RtfDocumentBuilder::picture(const RtfPicture& picture, const RtfCharacterState& character,
                                 const RtfParagraphState& paragraph)
{
    const QImage image = RtfPictureDecoder::decode(picture);
    if (image.isNull())
        return;
    enterTableMode(paragraph.inTable, paragraph.inNestedTable);

    const QByteArray digest = QCryptographicHash::hash(picture.data, QCryptographicHash::Sha1).toHex();
    const QUrl name(QStringLiteral("rtf-image:") + QString::fromLatin1(digest));
    m_document.addResource(QTextDocument::ImageResource, name, image);

    QTextImageFormat imageFormat;
    imageFormat.merge(charFormat(character));
    imageFormat.setName(name.toString());
    const double width = picture.goalWidthTwips > 0 ? pixels(picture.goalWidthTwips) : image.width();
    const double height = picture.goalHeightTwips > 0 ? pixels(picture.goalHeightTwips) : image.height();
    imageFormat.setWidth(width * picture.scaleXPercent / 100.0);
    imageFormat.setHeight(height * picture.scaleYPercent / 100.0);
    m_cursor.insertImage(imageFormat);
}

void RtfDocumentBuilder::paragraphEnd(const RtfCharacterState& character, const RtfParagraphState& paragraph)
{
    enterTableMode(paragraph.inTable, paragraph.inNestedTable);
    finishBlock(character, paragraph);
    m_cursor.insertBlock();
}

// A page break at the start of a paragraph breaks before it; inside a paragraph it ends the paragraph
// and breaks before the next.
void RtfDocumentBuilder::pageBreak(const RtfCharacterState& character, const RtfParagraphState& paragraph)
{
    if (paragraph.inTable)
        return;
    enterTableMode(false);
    if (m_cursor.block().length() > 1)
        paragraphEnd(character, paragraph);
    m_pageBreakBeforeBlock = true;
}

void RtfDocumentBuilder::cellEnd(const RtfCharacterState& character, const RtfParagraphState& paragraph)
{
    RtfParagraphState inCell = paragraph;
    inCell.inTable = true;
    enterTableMode(true);
    finishBlock(character, inCell);
    if (m_column + 1 < RtfTables::maxCellsPerRow) {
        ++m_column;
        m_cellPending = true;
    } else {
        m_cursor.insertText(QStringLiteral("\t"));
    }
}

void RtfDocumentBuilder::nestedCellEnd(const RtfCharacterState& character, const RtfParagraphState& paragraph)
{
    RtfParagraphState inCell = paragraph;
    inCell.inTable = true;
    inCell.inNestedTable = true;
    enterTableMode(true, true);
    finishBlock(character, inCell);
    if (m_nestedColumn + 1 < RtfTables::maxCellsPerRow) {
        ++m_nestedColumn;
        m_nestedCellPending = true;
    } else {
        m_cursor.insertText(QStringLiteral("\t"));
    }
}

void RtfDocumentBuilder::nestedRowEnd()
{
    if (!m_nested)
        return;
    applyNestedColumnWidths();
    ++m_nestedRow;
    m_nestedColumn = 0;
    m_nestedCellPending = true;
}

void RtfDocumentBuilder::rowEnd()
{
    if (!m_table)
        return;
    m_grid.finishRow(m_rowCells, m_tables.rowCells());
    applyColumnWidths();
    ++m_row;
    m_column = 0;
    m_rowStarted = false;
    m_rowCells = 0;
    m_cellPending = true;
}

void RtfDocumentBuilder::documentEnd(const RtfCharacterState& character, const RtfParagraphState& paragraph)
{
    if (m_nested)
        closeNestedTable();
    if (!m_keptGroups.isEmpty()) {
        QTextFrameFormat format = m_document.rootFrame()->frameFormat();
        format.setProperty(KeptGroupsProperty, QVariant::fromValue(m_keptGroups));
        m_document.rootFrame()->setFrameFormat(format);
    }
    if (m_table && (!paragraph.inTable || m_cellPending))
        closeTable();
    else if (m_table) {
        removeUnusedRows();
        mergeCells();
    }
    finishBlock(character, paragraph);
}

const QTextCharFormat& RtfDocumentBuilder::charFormat(const RtfCharacterState& character)
{
    if (m_hasCachedFormat && character == m_cachedCharacter)
        return m_cachedFormat;

    QTextCharFormat format;
    const RtfFont* font = m_tables.font(character.fontNumber);
    // Text of Symbol and Wingdings is read as the Unicode characters it shows; kept in that font, it
    // would be read as the font's pictures once more after writing.
    const bool readAsUnicode = font && (font->symbols == RtfSymbolFont::Symbol || font->symbols == RtfSymbolFont::Wingdings);
    const QString family = font && !font->name.isEmpty() && !readAsUnicode ? font->name : defaultFontFamily;
    format.setFontFamilies(QStringList{family});
    format.setFontPointSize(character.halfPoints > 0 ? character.halfPoints / 2.0 : defaultPointSize);
    // A complex-script run is bold and italic by its own words.
    const bool bold = character.rightToLeft ? character.associatedBold : character.bold;
    const bool italic = character.rightToLeft ? character.associatedItalic : character.italic;
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(italic);
    setUnderline(format, character.underline);
    format.setFontStrikeOut(character.strikeOut);
    if (character.baselineHalfPoints != 0) {
        const int halfPoints = character.halfPoints > 0 ? character.halfPoints : int(defaultPointSize * 2);
        format.setBaselineOffset(100.0 * character.baselineHalfPoints / halfPoints);
    }
    if (character.capitals == RtfCapitals::All)
        format.setFontCapitalization(QFont::AllUppercase);
    else if (character.capitals == RtfCapitals::Small)
        format.setFontCapitalization(QFont::SmallCaps);
    if (character.letterSpacingTwips != 0) {
        format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
        format.setFontLetterSpacing(pixels(character.letterSpacingTwips));
    }
    if (character.outline)
        format.setProperty(OutlineProperty, true);
    // The associated bold and italic of other runs apply to the complex-script text word processors may
    // put in them; they are kept for writing.
    if (character.rightToLeft)
        format.setProperty(RightToLeftRunProperty, true);
    else if (character.associatedBold)
        format.setProperty(AssociatedBoldProperty, true);
    if (!character.rightToLeft && character.associatedItalic)
        format.setProperty(AssociatedItalicProperty, true);
    if (character.verticalPosition == RtfVerticalPosition::Superscript)
        format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (character.verticalPosition == RtfVerticalPosition::Subscript)
        format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    const QColor foreground = m_tables.colour(character.foregroundColour);
    if (foreground.isValid())
        format.setForeground(foreground);
    const QColor background = m_tables.colour(character.backgroundColour);
    if (background.isValid())
        format.setBackground(background);
    if (character.link >= 0) {
        format.setAnchor(true);
        format.setAnchorHref(m_tables.linkTarget(character.link));
    }

    m_cachedCharacter = character;
    m_cachedFormat = format;
    m_hasCachedFormat = true;
    return m_cachedFormat;
}

// Paragraphs in a row, and the cells of a table above all, mostly share one formatting.
const QTextBlockFormat& RtfDocumentBuilder::blockFormat(const RtfParagraphState& paragraph)
{
    if (!m_hasCachedBlockFormat || paragraph != m_cachedParagraph
        || m_pageBreakBeforeBlock != m_cachedPageBreakBeforeBlock) {
        m_cachedBlockFormat = newBlockFormat(paragraph);
        m_cachedParagraph = paragraph;
        m_cachedPageBreakBeforeBlock = m_pageBreakBeforeBlock;
        m_hasCachedBlockFormat = true;
    }
    return m_cachedBlockFormat;
}

QTextBlockFormat RtfDocumentBuilder::newBlockFormat(const RtfParagraphState& paragraph) const
{
    QTextBlockFormat format;
    format.setAlignment(qtAlignment(paragraph.alignment));
    format.setLeftMargin(pixels(paragraph.leftIndent));
    format.setRightMargin(pixels(paragraph.rightIndent));
    format.setTextIndent(pixels(paragraph.firstLineIndent));
    format.setTopMargin(pixels(paragraph.spaceBefore));
    format.setBottomMargin(pixels(paragraph.spaceAfter));
    if (paragraph.lineSpacingMultiple && paragraph.lineSpacing > 0)
        format.setLineHeight(100.0 * paragraph.lineSpacing / 240, QTextBlockFormat::ProportionalHeight);
    else if (!paragraph.lineSpacingMultiple && paragraph.lineSpacing > 0)
        format.setLineHeight(pixels(paragraph.lineSpacing), QTextBlockFormat::MinimumHeight);
    else if (!paragraph.lineSpacingMultiple && paragraph.lineSpacing < 0)
        format.setLineHeight(pixels(-paragraph.lineSpacing), QTextBlockFormat::FixedHeight);
    if (paragraph.rightToLeft)
        format.setLayoutDirection(Qt::RightToLeft);
    if (!paragraph.tabStops.isEmpty()) {
        QList<QTextOption::Tab> tabs;
        tabs.reserve(paragraph.tabStops.size());
        for (const RtfTabStop& stop : paragraph.tabStops)
            tabs.append(QTextOption::Tab(pixels(stop.positionTwips), qtTabType(stop.kind)));
        format.setTabPositions(tabs);
    }
    if (m_pageBreakBeforeBlock)
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    return format;
}

// Setting a format costs a look-up in the document's format collection; most blocks already have it.
void RtfDocumentBuilder::finishBlock(const RtfCharacterState& character, const RtfParagraphState& paragraph)
{
    int list = 0;
    int level = 0;
    const RtfListLevel* listLevel = listLevelOf(paragraph, list, level);
    QTextBlockFormat format = blockFormat(paragraph);
    if (listLevel) {
        // The list's indent takes the place of the indents word processors give list items.
        format.setLeftMargin(0);
        format.setTextIndent(0);
    }
    if (m_cursor.blockFormat() != format)
        m_cursor.setBlockFormat(format);
    const QTextCharFormat& charFormatOfBlock = charFormat(character);
    if (m_cursor.blockCharFormat() != charFormatOfBlock)
        m_cursor.setBlockCharFormat(charFormatOfBlock);
    if (listLevel)
        addToList(*listLevel, list, level);
    m_pageBreakBeforeBlock = false;
}

const RtfListLevel* RtfDocumentBuilder::listLevelOf(const RtfParagraphState& paragraph, int& list, int& level) const
{
    const RtfListLevel* listLevel = nullptr;
    if (paragraph.listOverride > 0) {
        list = paragraph.listOverride;
        level = paragraph.listLevel;
        listLevel = m_tables.listLevel(list, level);
    } else {
        list = 0;
        level = paragraph.paragraphListLevel;
        listLevel = &paragraph.paragraphList;
    }
    return listLevel && listLevel->numbering != RtfNumbering::None ? listLevel : nullptr;
}

// Items of one list and level share a QTextList, so that they number on; an item of a higher level ends
// the lists of the levels below it, which number afresh after it.
void RtfDocumentBuilder::addToList(const RtfListLevel& listLevel, int list, int level)
{
    for (auto it = m_lists.upper_bound({list, level}); it != m_lists.end() && it->first.first == list;)
        it = m_lists.erase(it);
    const QTextListFormat format = listFormat(listLevel, level);
    QTextList*& textList = m_lists[{list, level}];
    if (textList && textList->format() == format)
        textList->add(m_cursor.block());
    else
        textList = m_cursor.createList(format);
}

namespace {

// Columns as wide as the distances between the cells' right boundaries, in twips.
void setColumnWidths(QTextTable& table, const QList<int>& boundaries)
{
    QList<QTextLength> widths;
    int left = 0;
    for (const int boundary : boundaries) {
        widths.append(QTextLength(QTextLength::FixedLength, pixels(qMax(boundary - left, 0))));
        left = boundary;
    }
    QTextTableFormat format = table.format();
    format.setColumnWidthConstraints(widths);
    table.setFormat(format);
}

QTextTableFormat tableFormat()
{
    QTextTableFormat format;
    format.setBorder(1);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setCellSpacing(0);
    format.setCellPadding(3);
    return format;
}

}

// A table inserted into an empty paragraph keeps that paragraph before it; the paragraph that ended
// before the table takes its place instead.
QTextTable* RtfDocumentBuilder::insertTable(int columns)
{
    const int position = m_cursor.position();
    if (m_cursor.block().length() == 1 && position > 0
        && m_document.characterAt(position - 1) == QChar(QChar::ParagraphSeparator))
        m_cursor.deletePreviousChar();
    return m_cursor.insertTable(1, columns, tableFormat());
}

void RtfDocumentBuilder::enterTableMode(bool inTable, bool nested)
{
    if (m_nested && !(inTable && nested))
        closeNestedTable();
    if (inTable && !m_table) {
        const int columns = m_grid.start(m_tables.rowCells());
        m_table = insertTable(columns);
        m_allocatedRows = 1;
        m_usedRows = 1;
        m_row = 0;
        m_column = 0;
        m_rowStarted = false;
        m_rowCells = 0;
        m_columnWidthsSet = false;
        m_pageBreakBeforeBlock = false;
        m_cellPending = false;
    } else if (inTable && m_cellPending) {
        moveToCurrentCell();
    } else if (!inTable && m_table) {
        closeTable();
    }
    if (inTable && nested)
        enterNestedTable();
}

// A table in a cell of the open table gets its rows and columns as its cells come; its row definition
// comes after each row's cells. Tables nested deeper share its cells.
void RtfDocumentBuilder::enterNestedTable()
{
    if (!m_nested) {
        m_nested = insertTable(1);
        m_nestedRows = 1;
        m_nestedColumns = 1;
        m_nestedRow = 0;
        m_nestedColumn = 0;
        m_nestedCellPending = false;
        m_nestedWidthsSet = false;
        return;
    }
    if (!m_nestedCellPending)
        return;
    if (m_nestedRow >= m_nestedRows) {
        m_nested->appendRows(m_nestedRow + 1 - m_nestedRows);
        m_nestedRows = m_nestedRow + 1;
    }
    if (m_nestedColumn >= m_nestedColumns) {
        m_nested->appendColumns(m_nestedColumn + 1 - m_nestedColumns);
        m_nestedColumns = m_nestedColumn + 1;
    }
    m_cursor = m_nested->cellAt(m_nestedRow, m_nestedColumn).lastCursorPosition();
    m_nestedCellPending = false;
}

void RtfDocumentBuilder::closeNestedTable()
{
    applyNestedColumnWidths();
    m_cursor = m_nested->lastCursorPosition();
    m_cursor.movePosition(QTextCursor::NextBlock);
    m_nested = nullptr;
    m_nestedCellPending = false;
}

void RtfDocumentBuilder::applyNestedColumnWidths()
{
    const QList<int>& boundaries = m_tables.nestedRowBoundaries();
    if (m_nestedWidthsSet || boundaries.size() != m_nestedColumns)
        return;
    setColumnWidths(*m_nested, boundaries);
    m_nestedWidthsSet = true;
}

// Every change to a table's rows or columns makes the next look-up rebuild the table's whole grid of
// cells, so rows are added in batches and the sizes are counted here instead of being asked of the
// table. A batch is as large as the rows the rest of the document announces, within limits: the rows
// not used are removed when the table closes, and removing rows takes time in the square of their number.
void RtfDocumentBuilder::moveToCurrentCell()
{
    if (!m_rowStarted)
        startRow();
    if (m_row >= m_allocatedRows) {
        const int batch = qBound(1, m_tables.rowsAhead(), qBound(16, m_allocatedRows, 1024));
        const int rows = qMax(m_row + 1, m_row + batch);
        m_table->appendRows(rows - m_allocatedRows);
        m_allocatedRows = rows;
    }
    const int column = m_grid.columnOfCell(m_column);
    if (column >= m_grid.columns()) {
        m_table->appendColumns(column + 1 - m_grid.columns());
        m_grid.ensureColumns(column + 1);
    }
    m_usedRows = qMax(m_usedRows, m_row + 1);
    m_rowCells = qMax(m_rowCells, m_column + 1);
    m_cursor = m_table->cellAt(m_row, column).lastCursorPosition();
    m_cellPending = false;
}

// A row's cells go to the columns its definition gives them, once that is known before the cells.
void RtfDocumentBuilder::startRow()
{
    m_rowStarted = true;
    m_grid.startRow(m_tables.rowCells(), m_tables.rowDefinedAhead(), [this](int column) {
        m_table->insertColumns(column, 1);
        m_columnWidthsSet = false;
    });
}

void RtfDocumentBuilder::removeUnusedRows()
{
    if (m_usedRows < m_allocatedRows)
        m_table->removeRows(m_usedRows, m_allocatedRows - m_usedRows);
    m_allocatedRows = m_usedRows;
}

void RtfDocumentBuilder::mergeCells()
{
    for (const RtfTableGrid::Merge& merge : m_grid.merges(m_usedRows))
        m_table->mergeCells(merge.row, merge.column, merge.rows, merge.columns);
}

void RtfDocumentBuilder::closeTable()
{
    if (m_nested)
        closeNestedTable();
    removeUnusedRows();
    mergeCells();
    applyColumnWidths();
    m_cursor = m_table->lastCursorPosition();
    m_cursor.movePosition(QTextCursor::NextBlock);
    m_table = nullptr;
    m_cellPending = false;
}

// Widths come from the columns' boundaries, or else from the first row definition whose cell count
// matches the table's columns.
void RtfDocumentBuilder::applyColumnWidths()
{
    if (m_columnWidthsSet)
        return;
    QList<int> boundaries = m_grid.boundaries();
    if (boundaries.size() != m_grid.columns()) {
        boundaries.clear();
        for (const RtfCellDefinition& cell : m_tables.rowCells())
            boundaries.append(cell.right);
    }
    if (boundaries.size() != m_grid.columns())
        return;
    setColumnWidths(*m_table, boundaries);
    m_columnWidthsSet = true;
}

}
