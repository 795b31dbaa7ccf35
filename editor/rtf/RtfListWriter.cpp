/*
 * Writes the RTF list table, the list override table, and each list paragraph's membership and
 * label from a text document's lists. writeListTables emits one \list and one \listoverride for
 * each list number from 1 to listCount, and override i points at list i, so the \ls that
 * writeListMembership writes uses the same number. Each list gets nine levels built from its one
 * format, indented 360 twips per level. writeListMarker adds a \listtext label for readers without
 * lists, which this package's reader drops again for list paragraphs.
 */
#include "editor/rtf/RtfListWriter.h"

#include "editor/rtf/RtfFormatProperties.h"
#include "editor/rtf/RtfOutput.h"
#include "editor/rtf/RtfWriterTables.h"

#include <QTextBlock>
#include <QTextList>

namespace dayvell::rtf {

namespace {

// The step in twips per list level, also used as the hanging indent of an item's first line.
constexpr int kListIndentTwips = 360;
constexpr int kListLevels = 9;

// \\levelnfc of a list style; bullets are 23.
int levelNumbering(QTextListFormat::Style style)
{
    switch (style) {
    case QTextListFormat::ListUpperRoman:
        return 1;
    case QTextListFormat::ListLowerRoman:
        return 2;
    case QTextListFormat::ListUpperAlpha:
        return 3;
    case QTextListFormat::ListLowerAlpha:
        return 4;
    case QTextListFormat::ListDisc:
    case QTextListFormat::ListCircle:
    case QTextListFormat::ListSquare:
        return 23;
    default:
        return 0;
    }
}

QString bulletText(QTextListFormat::Style style)
{
    switch (style) {
    case QTextListFormat::ListCircle:
        return QStringLiteral("\u25e6");
    case QTextListFormat::ListSquare:
        return QStringLiteral("\u25aa");
    default:
        return QStringLiteral("\u2022");
    }
}

// \\leveltext holds its length, then the text with the level's number as the character of the level's
// index; \\levelnumbers the position of that character.
void writeListLevel(RtfOutput& out, const QTextListFormat& format, int level)
{
    const int numbering = levelNumbering(format.style());
    // Per levelNumbering, 23 is the value for the three bullet styles.
    const bool bullet = numbering == 23;
    const QString prefix = bullet ? bulletText(format.style()) : format.numberPrefix();
    // Qt shows a '.' after the number of a format that sets no suffix.
    const QString suffix = bullet                                              ? QString()
                           : format.hasProperty(QTextFormat::ListNumberSuffix) ? format.numberSuffix()
                                                                               : QStringLiteral(".");
    out.openGroup();
    out.controlWord("listlevel");
    out.controlWord("levelnfc", numbering);
    out.controlWord("levelnfcn", numbering);
    out.controlWord("leveljc", 0);
    out.controlWord("levelfollow", 0);
    out.controlWord("levelstartat", format.hasProperty(ListStartProperty) ? format.intProperty(ListStartProperty) : 1);
    out.openGroup();
    out.controlWord("leveltext");
    // The length byte counts the prefix, the suffix and one placeholder for the number; e.g.
    // prefix "(" and suffix ")" give 3. It is clamped to 255 because it must fit in one byte.
    out.escapedByte(static_cast<unsigned char>(qMin<qsizetype>(prefix.size() + suffix.size() + (bullet ? 0 : 1), 255)));
    out.text(prefix);
    if (!bullet)
        out.escapedByte(static_cast<unsigned char>(level));
    out.text(suffix);
    out.text(u";");
    out.closeGroup();
    out.openGroup();
    out.controlWord("levelnumbers");
    if (!bullet)
        out.escapedByte(static_cast<unsigned char>(qMin<qsizetype>(prefix.size() + 1, 255)));
    out.text(u";");
    out.closeGroup();
    out.controlWord("fi", -kListIndentTwips);
    // Level 0 indents 360 twips and level 8 indents 3240, with the first line hanging 360 twips to
    // the left.
    out.controlWord("li", kListIndentTwips * (level + 1));
    out.closeGroup();
}

}  // namespace

void writeListTables(RtfOutput& out, const RtfWriterTables& tables)
{
    if (tables.listCount() == 0)
        return;
    out.openGroup();
    out.controlSymbol('*');
    out.controlWord("listtable");
    for (int number = 1; number <= tables.listCount(); ++number) {
        out.openGroup();
        out.controlWord("list");
        out.controlWord("listtemplateid", number);
        // All nine levels share the list's one format and differ only in the placeholder's index
        // and the indent.
        for (int level = 0; level < kListLevels; ++level)
            writeListLevel(out, tables.listFormat(number), level);
        out.openGroup();
        out.controlWord("listname");
        out.text(u";");
        out.closeGroup();
        out.controlWord("listid", number);
        out.closeGroup();
        out.newLine();
    }
    out.closeGroup();
    out.newLine();

    out.openGroup();
    out.controlSymbol('*');
    out.controlWord("listoverridetable");
    for (int number = 1; number <= tables.listCount(); ++number) {
        out.openGroup();
        out.controlWord("listoverride");
        out.controlWord("listid", number);
        // With no level overrides, each override points at its list unchanged.
        out.controlWord("listoverridecount", 0);
        out.controlWord("ls", number);
        out.closeGroup();
    }
    out.closeGroup();
    out.newLine();
}

void writeListMembership(RtfOutput& out, int listNumber, const QTextBlock& block)
{
    // The block must belong to a list. Indent 1 is level 0, and the level is clamped to 0–8; e.g.
    // indent 12 gives level 8.
    const int level = qBound(0, block.textList()->format().indent() - 1, kListLevels - 1);
    out.controlWord("ls", listNumber);
    out.controlWord("ilvl", level);
    out.controlWord("fi", -kListIndentTwips);
    out.controlWord("li", kListIndentTwips * (level + 1));
}

void writeListMarker(RtfOutput& out, const QTextBlock& block)
{
    const QTextList* list = block.textList();
    if (!list)
        return;
    out.openGroup();
    out.controlWord("listtext");
    out.text(listItemLabel(block));
    // The tab after the label separates it from the item's text, as a list's hanging indent would.
    out.controlWord("tab");
    out.closeGroup();
}

QString listItemLabel(const QTextBlock& block)
{
    const QTextList* list = block.textList();
    if (!list)
        return {};
    switch (list->format().style()) {
    case QTextListFormat::ListDisc:
        return QStringLiteral("\u2022");
    case QTextListFormat::ListCircle:
        return QStringLiteral("\u25e6");
    case QTextListFormat::ListSquare:
        return QStringLiteral("\u25aa");
    default:
        break;
    }
    // Qt numbers every list from 1; a list read with another start number keeps it as a property.
    const QTextListFormat format = list->format();
    // Only decimal lists use the stored start number. itemNumber counts from 0, so start 5 gives
    // the first item "5".
    if (format.hasProperty(ListStartProperty) && format.style() == QTextListFormat::ListDecimal)
        return format.numberPrefix() +
               QString::number(format.intProperty(ListStartProperty) + list->itemNumber(block)) + format.numberSuffix();
    // Other styles use the list's own itemText, which numbers from 1.
    return list->itemText(block);
}

}  // namespace dayvell::rtf
