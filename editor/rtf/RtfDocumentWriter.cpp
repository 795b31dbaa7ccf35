#include "editor/rtf/RtfDocumentWriter.h"

#include "editor/rtf/RtfFormatProperties.h"

#include <QBuffer>
#include <QImage>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <cmath>

namespace dayvell::rtf {

namespace {

constexpr double twipsPerPixel = 15.0;   // 96 pixels to the inch
constexpr int tableWidthTwips = 9360;    // 6.5 inches, a letter page inside one-inch margins

int twips(double pixels)
{
    return static_cast<int>(std::lround(pixels * twipsPerPixel));
}

// The picture's bytes as stored when they already are PNG or JPEG, otherwise the image encoded as PNG.
struct EncodedPicture {
    QByteArray data;
    bool jpeg = false;
    QSize size;
};

bool isPng(const QByteArray& data)
{
    return data.startsWith("\x89PNG\r\n\x1a\n");
}

bool isJpeg(const QByteArray& data)
{
    return data.startsWith("\xff\xd8\xff");
}

EncodedPicture encodePicture(const QVariant& resource)
{
    EncodedPicture picture;
    QImage image;
    if (resource.typeId() == QMetaType::QByteArray) {
        const QByteArray data = resource.toByteArray();
        image = QImage::fromData(data);
        if (!image.isNull() && (isPng(data) || isJpeg(data))) {
            picture.data = data;
            picture.jpeg = isJpeg(data);
            picture.size = image.size();
            return picture;
        }
    } else if (resource.typeId() == QMetaType::QImage) {
        image = resource.value<QImage>();
    } else if (resource.typeId() == QMetaType::QPixmap) {
        image = resource.value<QPixmap>().toImage();
    }
    if (image.isNull())
        return picture;
    QBuffer buffer(&picture.data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    picture.size = image.size();
    return picture;
}

QString listMarker(const QTextList* list, const QTextBlock& block)
{
    switch (list->format().style()) {
    case QTextListFormat::ListDisc: return QStringLiteral("\u2022");
    case QTextListFormat::ListCircle: return QStringLiteral("\u25e6");
    case QTextListFormat::ListSquare: return QStringLiteral("\u25aa");
    default:
        break;
    }
    // Qt numbers every list from 1; a list read with another start number keeps it as a property.
    const QTextListFormat format = list->format();
    if (format.hasProperty(ListStartProperty) && format.style() == QTextListFormat::ListDecimal)
        return format.numberPrefix() + QString::number(format.intProperty(ListStartProperty) + list->itemNumber(block))
               + format.numberSuffix();
    return list->itemText(block);
}

// \\levelnfc of a list style; bullets are 23.
int levelNumbering(QTextListFormat::Style style)
{
    switch (style) {
    case QTextListFormat::ListUpperRoman: return 1;
    case QTextListFormat::ListLowerRoman: return 2;
    case QTextListFormat::ListUpperAlpha: return 3;
    case QTextListFormat::ListLowerAlpha: return 4;
    case QTextListFormat::ListDisc:
    case QTextListFormat::ListCircle:
    case QTextListFormat::ListSquare: return 23;
    default: return 0;
    }
}

QString bulletText(QTextListFormat::Style style)
{
    switch (style) {
    case QTextListFormat::ListCircle: return QStringLiteral("\u25e6");
    case QTextListFormat::ListSquare: return QStringLiteral("\u25aa");
    default: return QStringLiteral("\u2022");
    }
}

constexpr int listIndentTwips = 360;

const char* underlineWord(const QTextCharFormat& format)
{
    // fontUnderline() is true for a single line only.
    if (!format.fontUnderline() && format.underlineStyle() == QTextCharFormat::NoUnderline)
        return nullptr;
    if (format.boolProperty(DoubleUnderlineProperty))
        return "uldb";
    if (format.boolProperty(ThickUnderlineProperty))
        return "ulth";
    switch (format.underlineStyle()) {
    case QTextCharFormat::DotLine: return "uld";
    case QTextCharFormat::DashUnderline: return "uldash";
    case QTextCharFormat::DashDotLine: return "uldashd";
    case QTextCharFormat::DashDotDotLine: return "uldashdd";
    case QTextCharFormat::WaveUnderline:
    case QTextCharFormat::SpellCheckUnderline: return "ulwave";
    default: return "ul";
    }
}

QString fieldArgument(const QString& target)
{
    QString argument = target;
    argument.replace(u'\\', QLatin1String("\\\\"));
    argument.replace(u'"', QLatin1String("\\\""));
    return argument;
}

}

RtfDocumentWriter::RtfDocumentWriter(const QTextDocument& document) : m_document(document), m_tables(document)
{
}

QByteArray RtfDocumentWriter::write()
{
    m_out.openGroup();
    m_out.controlWord("rtf", 1);
    m_out.controlWord("ansi");
    m_out.controlWord("ansicpg", 1252);
    m_out.controlWord("deff", 0);
    m_out.controlWord("uc", 1);
    writeHeader();
    writeKeptGroups();
    writeFrame(m_document.rootFrame(), false, m_document.lastBlock(), BlockEnd::None);
    m_out.closeGroup();
    m_out.newLine();
    return m_out.take();
}

void RtfDocumentWriter::writeHeader()
{
    m_out.newLine();
    m_out.openGroup();
    m_out.controlWord("fonttbl");
    const QStringList& fonts = m_tables.fonts();
    for (qsizetype i = 0; i < fonts.size(); ++i) {
        m_out.openGroup();
        m_out.controlWord("f", static_cast<int>(i));
        m_out.controlWord("fnil");
        m_out.controlWord("fcharset", 0);
        m_out.text(fonts[i]);
        m_out.text(u";");
        m_out.closeGroup();
    }
    m_out.closeGroup();
    m_out.newLine();

    m_out.openGroup();
    m_out.controlWord("colortbl");
    m_out.text(u";");
    for (const QColor& colour : m_tables.colours()) {
        m_out.controlWord("red", colour.red());
        m_out.controlWord("green", colour.green());
        m_out.controlWord("blue", colour.blue());
        m_out.text(u";");
    }
    m_out.closeGroup();
    m_out.newLine();
    writeListTables();
}

// Headers and footers of the document this one was read from, as they were written there.
void RtfDocumentWriter::writeKeptGroups()
{
    const QVariant kept = m_document.rootFrame()->frameFormat().property(KeptGroupsProperty);
    for (const QByteArray& group : kept.value<QByteArrayList>()) {
        m_out.group(group);
        m_out.newLine();
    }
}

// Every list is a list of its own with nine levels of its format; its items use the level of its indent.
void RtfDocumentWriter::writeListTables()
{
    const QList<const QTextList*>& lists = m_tables.lists();
    if (lists.isEmpty())
        return;
    m_out.openGroup();
    m_out.controlSymbol('*');
    m_out.controlWord("listtable");
    for (const QTextList* list : lists) {
        const int number = m_tables.listNumber(list);
        m_out.openGroup();
        m_out.controlWord("list");
        m_out.controlWord("listtemplateid", number);
        for (int level = 0; level < 9; ++level)
            writeListLevel(list->format(), level);
        m_out.openGroup();
        m_out.controlWord("listname");
        m_out.text(u";");
        m_out.closeGroup();
        m_out.controlWord("listid", number);
        m_out.closeGroup();
        m_out.newLine();
    }
    m_out.closeGroup();
    m_out.newLine();

    m_out.openGroup();
    m_out.controlSymbol('*');
    m_out.controlWord("listoverridetable");
    for (const QTextList* list : lists) {
        const int number = m_tables.listNumber(list);
        m_out.openGroup();
        m_out.controlWord("listoverride");
        m_out.controlWord("listid", number);
        m_out.controlWord("listoverridecount", 0);
        m_out.controlWord("ls", number);
        m_out.closeGroup();
    }
    m_out.closeGroup();
    m_out.newLine();
}

// \\leveltext holds its length, then the text with the level's number as the character of the level's
// index; \\levelnumbers the position of that character.
void RtfDocumentWriter::writeListLevel(const QTextListFormat& format, int level)
{
    const int numbering = levelNumbering(format.style());
    const bool bullet = numbering == 23;
    const QString prefix = bullet ? bulletText(format.style()) : format.numberPrefix();
    // Qt shows a '.' after the number of a format that sets no suffix.
    const QString suffix = bullet ? QString()
                                  : format.hasProperty(QTextFormat::ListNumberSuffix) ? format.numberSuffix()
                                                                                      : QStringLiteral(".");
    m_out.openGroup();
    m_out.controlWord("listlevel");
    m_out.controlWord("levelnfc", numbering);
    m_out.controlWord("levelnfcn", numbering);
    m_out.controlWord("leveljc", 0);
    m_out.controlWord("levelfollow", 0);
    m_out.controlWord("levelstartat", format.hasProperty(ListStartProperty) ? format.intProperty(ListStartProperty) : 1);
    m_out.openGroup();
    m_out.controlWord("leveltext");
    m_out.escapedByte(static_cast<unsigned char>(qMin<qsizetype>(prefix.size() + suffix.size() + (bullet ? 0 : 1), 255)));
    m_out.text(prefix);
    if (!bullet)
        m_out.escapedByte(static_cast<unsigned char>(level));
    m_out.text(suffix);
    m_out.text(u";");
    m_out.closeGroup();
    m_out.openGroup();
    m_out.controlWord("levelnumbers");
    if (!bullet)
        m_out.escapedByte(static_cast<unsigned char>(qMin<qsizetype>(prefix.size() + 1, 255)));
    m_out.text(u";");
    m_out.closeGroup();
    m_out.controlWord("fi", -listIndentTwips);
    m_out.controlWord("li", listIndentTwips * (level + 1));
    m_out.closeGroup();
}

// Paragraphs end with \\par except the last one of the document or of a table cell. A table in a cell
// is written as a nested table; one nested deeper as the paragraphs of its cells.
void RtfDocumentWriter::writeFrame(const QTextFrame* frame, bool inTable, const QTextBlock& lastBlock, BlockEnd lastEnd)
{
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        if (const QTextFrame* child = it.currentFrame()) {
            writeChildFrame(child, inTable, lastBlock, lastEnd);
            continue;
        }
        const QTextBlock block = it.currentBlock();
        writeBlock(block, inTable, block == lastBlock ? lastEnd : BlockEnd::Paragraph);
    }
}

void RtfDocumentWriter::writeChildFrame(const QTextFrame* child, bool inTable, const QTextBlock& lastBlock,
                                        BlockEnd lastEnd)
{
    const auto* table = qobject_cast<const QTextTable*>(child);
    if (table && m_tableDepth < 2)
        writeTable(table);
    else
        writeFrame(child, inTable, lastBlock, lastEnd);
}

// A nested table's cells end with \\nestcell, and each of its rows with its definition and \\nestrow in
// \\nesttableprops, followed by a plain paragraph for readers without nested tables.
void RtfDocumentWriter::writeTable(const QTextTable* table)
{
    ++m_tableDepth;
    const bool nested = m_tableDepth > 1;
    const BlockEnd cellEnd = nested ? BlockEnd::NestedCell : BlockEnd::Cell;
    for (int row = 0; row < table->rows(); ++row) {
        if (!nested)
            writeRowDefinition(table, row);
        for (int column = 0; column < table->columns(); ++column) {
            const QTextTableCell cell = table->cellAt(row, column);
            if (cell.row() != row || cell.column() != column) {
                writeParagraphFormat(QTextBlockFormat(), true);
                m_out.controlWord(nested ? "nestcell" : "cell");
                continue;
            }
            const QTextBlock lastBlock = cell.lastCursorPosition().block();
            for (auto it = cell.begin(); !it.atEnd(); ++it) {
                if (const QTextFrame* child = it.currentFrame()) {
                    writeChildFrame(child, true, lastBlock, cellEnd);
                    continue;
                }
                const QTextBlock block = it.currentBlock();
                writeBlock(block, true, block == lastBlock ? cellEnd : BlockEnd::Paragraph);
            }
        }
        if (nested) {
            m_out.openGroup();
            m_out.controlSymbol('*');
            m_out.controlWord("nesttableprops");
            writeRowDefinition(table, row);
            m_out.controlWord("nestrow");
            m_out.closeGroup();
            m_out.openGroup();
            m_out.controlWord("nonesttables");
            m_out.controlWord("par");
            m_out.closeGroup();
        } else {
            m_out.controlWord("row");
        }
        m_out.newLine();
    }
    --m_tableDepth;
}

// Merged cells are written as word processors read them: each column keeps its \\cellx, the first cell of
// a merge is marked \\clmgf (\\clvmgf in its top row) and the cells it covers \\clmrg (\\clvmrg below it).
void RtfDocumentWriter::writeRowDefinition(const QTextTable* table, int row)
{
    m_out.controlWord("trowd");
    m_out.controlWord("trgaph", 108);
    const QList<QTextLength> constraints = table->format().columnWidthConstraints();
    const int columns = table->columns();
    int fixedTotal = 0;
    int variableColumns = 0;
    for (int column = 0; column < columns; ++column) {
        const QTextLength length = constraints.value(column);
        if (length.type() == QTextLength::FixedLength)
            fixedTotal += twips(length.rawValue());
        else if (length.type() == QTextLength::PercentageLength)
            fixedTotal += static_cast<int>(tableWidthTwips * length.rawValue() / 100);
        else
            ++variableColumns;
    }
    const int variableWidth = variableColumns > 0 ? qMax(tableWidthTwips - fixedTotal, 720 * variableColumns)
                                                          / variableColumns
                                                  : 0;
    int boundary = 0;
    for (int column = 0; column < columns; ++column) {
        const QTextLength length = constraints.value(column);
        if (length.type() == QTextLength::FixedLength)
            boundary += twips(length.rawValue());
        else if (length.type() == QTextLength::PercentageLength)
            boundary += static_cast<int>(tableWidthTwips * length.rawValue() / 100);
        else
            boundary += variableWidth;
        const QTextTableCell cell = table->cellAt(row, column);
        if (cell.rowSpan() > 1)
            m_out.controlWord(cell.row() == row ? "clvmgf" : "clvmrg");
        if (cell.columnSpan() > 1)
            m_out.controlWord(cell.column() == column ? "clmgf" : "clmrg");
        m_out.controlWord("cellx", boundary);
    }
}

void RtfDocumentWriter::writeBlock(const QTextBlock& block, bool inTable, BlockEnd end)
{
    m_out.newLine();
    writeParagraphFormat(block.blockFormat(), inTable);
    writeListMembership(block);
    writeCharacterFormat(block.charFormat());
    writeListMarker(block);
    for (auto it = block.begin(); !it.atEnd(); ++it)
        writeFragment(it.fragment());
    switchLink(QString());
    if (end == BlockEnd::Paragraph)
        m_out.controlWord("par");
    else if (end == BlockEnd::Cell)
        m_out.controlWord("cell");
    else if (end == BlockEnd::NestedCell)
        m_out.controlWord("nestcell");
}

void RtfDocumentWriter::writeListMembership(const QTextBlock& block)
{
    const QTextList* list = block.textList();
    if (!list)
        return;
    const int level = qBound(0, list->format().indent() - 1, 8);
    m_out.controlWord("ls", m_tables.listNumber(list));
    m_out.controlWord("ilvl", level);
    m_out.controlWord("fi", -listIndentTwips);
    m_out.controlWord("li", listIndentTwips * (level + 1));
}

// The item's label as text, for readers without lists.
void RtfDocumentWriter::writeListMarker(const QTextBlock& block)
{
    const QTextList* list = block.textList();
    if (!list)
        return;
    m_out.openGroup();
    m_out.controlWord("listtext");
    m_out.text(listMarker(list, block));
    m_out.controlWord("tab");
    m_out.closeGroup();
}

void RtfDocumentWriter::writeParagraphFormat(const QTextBlockFormat& format, bool inTable)
{
    m_out.controlWord("pard");
    m_out.controlWord("plain");
    if (inTable)
        m_out.controlWord("intbl");
    if (inTable && m_tableDepth > 1)
        m_out.controlWord("itap", m_tableDepth);
    const Qt::Alignment alignment = format.alignment() & Qt::AlignHorizontal_Mask;
    if (alignment & Qt::AlignHCenter)
        m_out.controlWord("qc");
    else if (alignment & Qt::AlignRight)
        m_out.controlWord("qr");
    else if (alignment & Qt::AlignJustify)
        m_out.controlWord("qj");

    const double leftMargin = format.leftMargin() + format.indent() * m_document.indentWidth();
    const std::pair<const char*, double> lengths[] = {
        {"li", leftMargin}, {"ri", format.rightMargin()}, {"fi", format.textIndent()},
        {"sb", format.topMargin()}, {"sa", format.bottomMargin()},
    };
    for (const auto& [word, pixels] : lengths) {
        if (twips(pixels) != 0)
            m_out.controlWord(word, twips(pixels));
    }
    switch (format.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        if (const int lines = static_cast<int>(std::lround(format.lineHeight() * 240 / 100)); lines != 240) {
            m_out.controlWord("sl", lines);
            m_out.controlWord("slmult", 1);
        }
        break;
    case QTextBlockFormat::MinimumHeight:
        m_out.controlWord("sl", twips(format.lineHeight()));
        m_out.controlWord("slmult", 0);
        break;
    case QTextBlockFormat::FixedHeight:
        m_out.controlWord("sl", -twips(format.lineHeight()));
        m_out.controlWord("slmult", 0);
        break;
    default:
        break;
    }
    if (format.layoutDirection() == Qt::RightToLeft)
        m_out.controlWord("rtlpar");
    for (const QTextOption::Tab& tab : format.tabPositions()) {
        if (tab.type == QTextOption::RightTab)
            m_out.controlWord("tqr");
        else if (tab.type == QTextOption::CenterTab)
            m_out.controlWord("tqc");
        else if (tab.type == QTextOption::DelimiterTab)
            m_out.controlWord("tqdec");
        m_out.controlWord("tx", twips(tab.position));
    }
    if (!inTable && (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore))
        m_out.controlWord("page");
}

void RtfDocumentWriter::writeCharacterFormat(const QTextCharFormat& format)
{
    m_out.controlWord("f", m_tables.fontIndex(m_tables.familyOf(format)));
    m_out.controlWord("fs", m_tables.halfPointsOf(format));
    const bool bold = format.fontWeight() > QFont::Medium;
    if (bold)
        m_out.controlWord("b");
    if (format.fontItalic())
        m_out.controlWord("i");
    if (format.boolProperty(RightToLeftRunProperty)) {
        m_out.controlWord("rtlch");
        if (bold)
            m_out.controlWord("ab");
        if (format.fontItalic())
            m_out.controlWord("ai");
    } else {
        if (format.boolProperty(AssociatedBoldProperty))
            m_out.controlWord("ab");
        if (format.boolProperty(AssociatedItalicProperty))
            m_out.controlWord("ai");
    }
    if (const char* underline = underlineWord(format))
        m_out.controlWord(underline);
    if (format.fontStrikeOut())
        m_out.controlWord("strike");
    if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        m_out.controlWord("super");
    else if (format.verticalAlignment() == QTextCharFormat::AlignSubScript)
        m_out.controlWord("sub");
    if (const int up = static_cast<int>(std::lround(format.baselineOffset() * m_tables.halfPointsOf(format) / 100.0)); up > 0)
        m_out.controlWord("up", up);
    else if (up < 0)
        m_out.controlWord("dn", -up);
    if (format.fontCapitalization() == QFont::AllUppercase)
        m_out.controlWord("caps");
    else if (format.fontCapitalization() == QFont::SmallCaps)
        m_out.controlWord("scaps");
    if (format.fontLetterSpacingType() == QFont::AbsoluteSpacing && twips(format.fontLetterSpacing()) != 0)
        m_out.controlWord("expndtw", twips(format.fontLetterSpacing()));
    if (format.boolProperty(OutlineProperty))
        m_out.controlWord("outl");
    const int foreground = m_tables.colourIndex(brushColour(format, QTextFormat::ForegroundBrush));
    if (foreground != 0)
        m_out.controlWord("cf", foreground);
    const int background = m_tables.colourIndex(brushColour(format, QTextFormat::BackgroundBrush));
    if (background != 0) {
        m_out.controlWord("highlight", background);
        m_out.controlWord("cb", background);
    }
}

void RtfDocumentWriter::writeFragment(const QTextFragment& fragment)
{
    const QTextCharFormat format = fragment.charFormat();
    switchLink(format.isAnchor() ? format.anchorHref() : QString());
    m_out.openGroup();
    m_out.controlWord("plain");
    writeCharacterFormat(format);
    if (format.isImageFormat()) {
        for (qsizetype i = 0; i < fragment.length(); ++i)
            writeImage(format.toImageFormat());
    } else if (format.hasProperty(NoteRtfProperty)) {
        writeNote(format, fragment.text());
        return;
    } else if (format.objectType() == HiddenTextObject) {
        m_out.controlWord("v");
        for (qsizetype i = 0; i < fragment.length(); ++i)
            m_out.text(format.stringProperty(HiddenTextProperty));
    } else {
        m_out.text(fragment.text());
    }
    m_out.closeGroup();
}

// The mark numbers itself when read; a mark the document gave as text of its own is already written
// before the note. Text typed after the mark took its format and follows it as text.
void RtfDocumentWriter::writeNote(const QTextCharFormat& format, const QString& text)
{
    QString rest = text;
    if (format.objectType() == NoteObject) {
        rest.remove(0, 1);
    } else {
        const QString mark = format.stringProperty(NoteMarkProperty);
        if (rest.startsWith(mark))
            rest.remove(0, mark.size());
        m_out.controlWord("chftn");
    }
    m_out.closeGroup();
    m_out.group(format.property(NoteRtfProperty).toByteArray());
    if (rest.isEmpty())
        return;
    m_out.openGroup();
    m_out.controlWord("plain");
    writeCharacterFormat(format);
    m_out.text(rest);
    m_out.closeGroup();
}

void RtfDocumentWriter::writeImage(const QTextImageFormat& format)
{
    const EncodedPicture picture =
        encodePicture(m_document.resource(QTextDocument::ImageResource, QUrl(format.name())));
    if (picture.data.isEmpty())
        return;
    double width = format.width() > 0 ? format.width() : picture.size.width();
    double height = format.height() > 0 ? format.height() : picture.size.height();
    if (format.width() > 0 && format.height() <= 0 && picture.size.width() > 0)
        height = picture.size.height() * width / picture.size.width();
    else if (format.height() > 0 && format.width() <= 0 && picture.size.height() > 0)
        width = picture.size.width() * height / picture.size.height();

    m_out.openGroup();
    m_out.controlWord("pict");
    m_out.controlWord(picture.jpeg ? "jpegblip" : "pngblip");
    m_out.controlWord("picw", picture.size.width());
    m_out.controlWord("pich", picture.size.height());
    m_out.controlWord("picwgoal", twips(width));
    m_out.controlWord("pichgoal", twips(height));
    m_out.hexData(picture.data);
    m_out.closeGroup();
}

// Consecutive fragments with the same link target share one HYPERLINK field.
void RtfDocumentWriter::switchLink(const QString& target)
{
    if (target == m_openLink)
        return;
    if (!m_openLink.isEmpty()) {
        m_out.closeGroup();
        m_out.closeGroup();
        m_out.closeGroup();
    }
    m_openLink = target;
    if (target.isEmpty())
        return;
    m_out.openGroup();
    m_out.controlWord("field");
    m_out.openGroup();
    m_out.controlSymbol('*');
    m_out.controlWord("fldinst");
    m_out.openGroup();
    m_out.text(QStringLiteral("HYPERLINK \"") + fieldArgument(target) + u'"');
    m_out.closeGroup();
    m_out.closeGroup();
    m_out.openGroup();
    m_out.controlWord("fldrslt");
    m_out.openGroup();
}

}
