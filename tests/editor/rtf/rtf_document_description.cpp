/*
 * Turns a QTextDocument into a line-based description for tests to compare. Each block becomes a
 * "P" line with its paragraph format, followed by one indented line for each fragment. Tables
 * become TABLE, CELL and END TABLE lines, and groups kept on the root frame close the text as KEPT
 * lines. Describer walks frames, tables and blocks recursively in document order, and one flag
 * chooses between two views. describeReadDocument shows lengths exactly, marks unset fonts and
 * brushes and numbers pictures. describeDocument rounds lengths to whole twips and fills in unset
 * fonts from the document default.
 */
#include "rtf_document_description.h"

#include "editor/rtf/RtfFormatProperties.h"

#include <QCryptographicHash>
#include <QHash>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <cmath>

namespace dayvell::rtf::testing {

namespace {

long twips(double pixels)
{
    // 15 twips per pixel is 1440 twips per inch at 96 pixels per inch; lround rounds halves away
    // from zero, so 1.5 pixels becomes 22.5 and then 23.
    return std::lround(pixels * 15);
}

QString quoted(QStringView text)
{
    // The text goes through visibleText before it is quoted, so control and format characters
    // appear as escapes; a quote inside the text is left as it is.
    return u'"' + visibleText(text) + u'"';
}

QString propertyName(int property)
{
    // Names the reader's own properties. Any other user property shows as its offset from
    // UserProperty, so UserProperty + 20 prints as own-20.
    switch (property) {
    case ListStartProperty:
        return QStringLiteral("list-start");
    case DoubleUnderlineProperty:
        return QStringLiteral("double-underline");
    case ThickUnderlineProperty:
        return QStringLiteral("thick-underline");
    case OutlineProperty:
        return QStringLiteral("outline");
    case RightToLeftRunProperty:
        return QStringLiteral("rtl-run");
    case AssociatedBoldProperty:
        return QStringLiteral("associated-bold");
    case AssociatedItalicProperty:
        return QStringLiteral("associated-italic");
    case HiddenTextProperty:
        return QStringLiteral("hidden-text");
    case NoteRtfProperty:
        return QStringLiteral("note");
    case NoteNumberProperty:
        return QStringLiteral("note-number");
    case NoteMarkProperty:
        return QStringLiteral("note-mark");
    case KeptGroupsProperty:
        return QStringLiteral("kept-groups");
    default:
        return QStringLiteral("own-%1").arg(property - QTextFormat::UserProperty);
    }
}

QString propertyValue(const QVariant& value)
{
    // Numbers and booleans print bare. A byte-array list is joined so that each item gets its own
    // quotes, ["a","b"] giving "a" "b". Anything else is converted to a string and quoted.
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::Double:
        return value.toString();
    case QMetaType::QByteArrayList:
        return quoted(QString::fromLatin1(value.value<QByteArrayList>().join("\" \"")));
    default:
        return quoted(value.toString());
    }
}

// The properties the reader keeps for what Qt's formats cannot say, as " name=value".
QString ownProperties(const QTextFormat& format)
{
    QString text;
    // QMap iterates in key order, so equal formats always list their properties in the same order;
    // keys below UserProperty are skipped here.
    const QMap<int, QVariant> properties = format.properties();
    for (auto it = properties.begin(); it != properties.end(); ++it) {
        if (it.key() >= QTextFormat::UserProperty)
            text += u' ' + propertyName(it.key()) + u'=' + propertyValue(it.value());
    }
    return text;
}

QString underlineName(QTextCharFormat::UnderlineStyle style)
{
    // The only caller skips NoUnderline; styles without a name print as their number.
    switch (style) {
    case QTextCharFormat::SingleUnderline:
        return QStringLiteral("single");
    case QTextCharFormat::DashUnderline:
        return QStringLiteral("dash");
    case QTextCharFormat::DotLine:
        return QStringLiteral("dot");
    case QTextCharFormat::DashDotLine:
        return QStringLiteral("dash-dot");
    case QTextCharFormat::DashDotDotLine:
        return QStringLiteral("dash-dot-dot");
    case QTextCharFormat::WaveUnderline:
        return QStringLiteral("wave");
    default:
        return QString::number(int(style));
    }
}

QString capitalizationName(QFont::Capitalization capitalization)
{
    switch (capitalization) {
    case QFont::AllUppercase:
        return QStringLiteral("upper");
    case QFont::AllLowercase:
        return QStringLiteral("lower");
    case QFont::SmallCaps:
        return QStringLiteral("small");
    case QFont::Capitalize:
        return QStringLiteral("words");
    default:
        return QString::number(int(capitalization));
    }
}

QString listStyleName(QTextListFormat::Style style)
{
    switch (style) {
    case QTextListFormat::ListDisc:
        return QStringLiteral("disc");
    case QTextListFormat::ListCircle:
        return QStringLiteral("circle");
    case QTextListFormat::ListSquare:
        return QStringLiteral("square");
    case QTextListFormat::ListDecimal:
        return QStringLiteral("decimal");
    case QTextListFormat::ListLowerAlpha:
        return QStringLiteral("lower-alpha");
    case QTextListFormat::ListUpperAlpha:
        return QStringLiteral("upper-alpha");
    case QTextListFormat::ListLowerRoman:
        return QStringLiteral("lower-roman");
    case QTextListFormat::ListUpperRoman:
        return QStringLiteral("upper-roman");
    default:
        return QString::number(int(style));
    }
}

QString tabName(QTextOption::TabType type)
{
    switch (type) {
    case QTextOption::LeftTab:
        return QStringLiteral("left");
    case QTextOption::RightTab:
        return QStringLiteral("right");
    case QTextOption::CenterTab:
        return QStringLiteral("centre");
    case QTextOption::DelimiterTab:
        return QStringLiteral("delimiter");
    }
    // The switch has no default, so any value outside the four types falls out here and prints as
    // its number.
    return QString::number(int(type));
}

QString alignment(Qt::Alignment alignment)
{
    // Whole flag sets are compared, so any vertical flag falls through to the hex form: AlignLeft
    // with AlignVCenter, 0x1 and 0x80, prints " align=0x81". Plain left prints nothing.
    if (alignment == Qt::AlignLeft)
        return QString();
    if (alignment == Qt::AlignHCenter)
        return QStringLiteral(" centre");
    if (alignment == Qt::AlignRight)
        return QStringLiteral(" right");
    if (alignment == Qt::AlignJustify)
        return QStringLiteral(" justify");
    return QStringLiteral(" align=0x%1").arg(int(alignment), 0, 16);
}

// Holds the document and the view flag for one description; the picture numbering lives in the
// object, so names already seen keep their numbers across calls to describe.
class Describer {
public:
    Describer(const QTextDocument& document, bool asRead) : document_(document), asRead_(asRead) {}

    QString describe()
    {
        // The root frame's blocks and frames come first, then one KEPT line for each group stored
        // under KeptGroupsProperty on the root frame format; without that property the list is
        // empty and no KEPT lines follow.
        QString text = describeFrame(document_.rootFrame());
        const QVariant keptGroups = document_.rootFrame()->frameFormat().property(KeptGroupsProperty);
        for (const QByteArray& group : keptGroups.value<QByteArrayList>())
            text += QStringLiteral("KEPT ") + quoted(QString::fromLatin1(group)) + u'\n';
        return text;
    }

private:
    // Lengths in twips: whole in the account the editor compares, as exact as they are in a read document.
    QString length(double pixels) const
    {
        // In a read document the value is not rounded, so 1.5 pixels prints 22.5; in the other
        // view the same value prints 23.
        return asRead_ ? QString::number(pixels * 15) : QString::number(twips(pixels));
    }

    // Decides whether a margin is shown at all. A read document shows any nonzero value; the other
    // view shows only values that round to at least one twip, so 0.03 pixels, which is 0.45 twips,
    // is left out.
    bool isLength(double pixels) const { return asRead_ ? pixels != 0 : twips(pixels) != 0; }

    QString lineHeight(const QTextBlockFormat& format) const
    {
        // Proportional heights print as a percentage, for example 150%, while fixed, minimum and
        // distance heights print as lengths; an unknown type prints as value/type.
        switch (format.lineHeightType()) {
        case QTextBlockFormat::ProportionalHeight:
            return QStringLiteral("%1%").arg(format.lineHeight());
        case QTextBlockFormat::FixedHeight:
            return QStringLiteral("fixed-%1").arg(length(format.lineHeight()));
        case QTextBlockFormat::MinimumHeight:
            return QStringLiteral("minimum-%1").arg(length(format.lineHeight()));
        case QTextBlockFormat::LineDistanceHeight:
            return QStringLiteral("distance-%1").arg(length(format.lineHeight()));
        default:
            return QStringLiteral("%1/%2").arg(format.lineHeight()).arg(format.lineHeightType());
        }
    }

    QString describeCharFormat(const QTextCharFormat& format) const
    {
        const QStringList families = format.fontFamilies().toStringList();
        const QString unset = QStringLiteral("(default)");
        // value(0) gives an empty string when the list is empty, and the next line then replaces
        // it.
        QString family = families.value(0);
        if (families.isEmpty())
            family = asRead_ ? unset : document_.defaultFont().family();
        QString size = QString::number(format.fontPointSize());
        if (!format.hasProperty(QTextFormat::FontPointSize))
            size = asRead_ ? unset : QString::number(document_.defaultFont().pointSizeF());
        QString text = family + u' ' + size;
        // Both views print bold at exactly QFont::Bold. The other view also treats anything
        // heavier than Medium as bold, so DemiBold (600) prints bold there, while a read document
        // prints weight=600.
        if (format.fontWeight() == QFont::Bold || (!asRead_ && format.fontWeight() > QFont::Medium))
            text += QStringLiteral(" bold");
        else if (asRead_ && format.fontWeight() != QFont::Normal)
            text += QStringLiteral(" weight=%1").arg(format.fontWeight());
        if (format.fontItalic())
            text += QStringLiteral(" italic");
        if (format.underlineStyle() != QTextCharFormat::NoUnderline)
            text += QStringLiteral(" underline=") + underlineName(format.underlineStyle());
        if (format.baselineOffset() != 0)
            text += QStringLiteral(" baseline=%1%").arg(format.baselineOffset());
        if (format.fontCapitalization() != QFont::MixedCase)
            text += QStringLiteral(" caps=") + capitalizationName(format.fontCapitalization());
        // Only absolute letter spacing is shown, in twips.
        if (format.fontLetterSpacingType() == QFont::AbsoluteSpacing && format.fontLetterSpacing() != 0)
            text += QStringLiteral(" spacing=%1").arg(length(format.fontLetterSpacing()));
        if (format.fontStrikeOut())
            text += QStringLiteral(" strike");
        if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
            text += QStringLiteral(" super");
        if (format.verticalAlignment() == QTextCharFormat::AlignSubScript)
            text += QStringLiteral(" sub");
        text += colour(format, QTextFormat::ForegroundBrush, QStringLiteral(" fg="));
        text += colour(format, QTextFormat::BackgroundBrush, QStringLiteral(" bg="));
        if (format.isAnchor())
            text += QStringLiteral(" href=") + quoted(format.anchorHref());
        // The reader's hidden-text and note objects are flagged so they can be told apart from
        // plain text.
        if (format.objectType() == HiddenTextObject)
            text += QStringLiteral(" hidden");
        else if (format.objectType() == NoteObject)
            text += QStringLiteral(" unseen-note");
        return text + ownProperties(format);
    }

    // A colour the format sets; read documents also show a brush that sets none.
    QString colour(const QTextCharFormat& format, int property, const QString& label) const
    {
        // A brush the format does not set prints nothing in either view.
        if (!format.hasProperty(property))
            return QString();
        // A brush with a style prints its colour by name, in the #rrggbb form.
        if (format.brushProperty(property).style() != Qt::NoBrush)
            return label + format.brushProperty(property).color().name();
        // A brush that is set but has NoBrush shows as "none" only in a read document.
        return asRead_ ? label + QStringLiteral("none") : QString();
    }

    // Pictures of a read document are numbered by their resource in the order they first appear, so that
    // a picture given twice is seen to be one.
    QString describeImage(const QTextImageFormat& format)
    {
        // The resource may be stored as an image or as encoded bytes; the bytes are decoded only
        // when the stored value is not an image.
        const QVariant resource = document_.resource(QTextDocument::ImageResource, QUrl(format.name()));
        QImage image = resource.value<QImage>();
        if (image.isNull())
            image = QImage::fromData(resource.toByteArray());
        // Converting to ARGB32 makes the hash depend on the pixels and not on the format the
        // picture was stored in.
        image = image.convertToFormat(QImage::Format_ARGB32);
        const QByteArray pixels(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
        // A width or height of zero or less in the format means the picture's own pixel size is
        // used as the shown size.
        const double width = format.width() > 0 ? format.width() : image.width();
        const double height = format.height() > 0 ? format.height() : image.height();
        // Numbers start at 1 and grow with the number of distinct names met: the first new name
        // gets 1, the second gets 2, and a repeated name keeps its number. Both views count, but
        // only a read document prints the number.
        if (!imageNumbers_.contains(format.name()))
            imageNumbers_.insert(format.name(), int(imageNumbers_.size()) + 1);
        const QString number = asRead_ ? QStringLiteral("#%1").arg(imageNumbers_.value(format.name())) : QString();
        // The pixel content is summed up as the first eight hex digits of the MD5 of the pixel
        // bytes.
        return QStringLiteral("image%1 %2x%3 shown %4x%5 pixels %6")
            .arg(number)
            .arg(image.width())
            .arg(image.height())
            .arg(length(width))
            .arg(length(height))
            .arg(QString::fromLatin1(QCryptographicHash::hash(pixels, QCryptographicHash::Md5).toHex().left(8)));
    }

    QString describeBlock(const QTextBlock& block)
    {
        const QTextBlockFormat format = block.blockFormat();
        QString text = QStringLiteral("P");
        if (asRead_) {
            // A read document prints the exact alignment flags.
            text += alignment(format.alignment());
        } else {
            // The other view keeps only the horizontal part and tests centre, then right, then
            // justify, so vertical flags never show.
            const Qt::Alignment horizontal = format.alignment() & Qt::AlignHorizontal_Mask;
            if (horizontal & Qt::AlignHCenter)
                text += QStringLiteral(" centre");
            else if (horizontal & Qt::AlignRight)
                text += QStringLiteral(" right");
            else if (horizontal & Qt::AlignJustify)
                text += QStringLiteral(" justify");
        }
        // Margins and indents under the RTF control word names for left, right, first line, space
        // before and space after.
        const std::pair<const char*, double> lengths[] = {
            {"li", format.leftMargin()}, {"ri", format.rightMargin()},  {"fi", format.textIndent()},
            {"sb", format.topMargin()},  {"sa", format.bottomMargin()},
        };
        for (const auto& [name, pixels] : lengths) {
            if (isLength(pixels))
                text += QStringLiteral(" %1=%2").arg(QLatin1String(name)).arg(length(pixels));
        }
        // Each tab stop prints as position-type; in the other view, a right tab at 48 pixels
        // prints tab=720-right.
        for (const QTextOption::Tab& tab : format.tabPositions())
            text += QStringLiteral(" tab=%1-%2").arg(length(tab.position)).arg(tabName(tab.type));
        if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            text += QStringLiteral(" page-break");
        if (format.lineHeightType() != QTextBlockFormat::SingleHeight)
            text += QStringLiteral(" line-height=") + lineHeight(format);
        if (format.layoutDirection() == Qt::RightToLeft)
            text += QStringLiteral(" rtl");
        if (const QTextList* list = block.textList()) {
            // Lists are told apart by their first item, so that items of one list are seen to share it.
            const QTextListFormat listFormat = list->format();
            // The label is the text the list gives this block, and item is the block's number
            // within the list; the list's reader-specific properties follow.
            text += QStringLiteral(" list@%1 %2 indent=%3 label=%4 item=%5")
                        .arg(list->item(0).blockNumber())
                        .arg(listStyleName(listFormat.style()))
                        .arg(listFormat.indent())
                        .arg(quoted(list->itemText(block)))
                        .arg(list->itemNumber(block));
            text += ownProperties(listFormat);
        }
        text += ownProperties(format);
        // A block of length 1 holds only its separator and has no fragments, so its own character
        // format is printed in brackets instead.
        if (block.length() == 1)
            text += QStringLiteral(" empty[") + describeCharFormat(block.charFormat()) + u']';
        text += u'\n';
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat charFormat = fragment.charFormat();
            text += QStringLiteral("  [") + describeCharFormat(charFormat) + QStringLiteral("] ");
            // One fragment can hold several image characters that share a format, so the image
            // description is repeated once for each character.
            if (charFormat.isImageFormat())
                text += describeImage(charFormat.toImageFormat()).repeated(fragment.length());
            else
                text += quoted(fragment.text());
            text += u'\n';
        }
        return text;
    }

    QString describeTable(const QTextTable* table)
    {
        // Read documents also list the column widths: fixed ones in twips, percentages with %, and
        // any other kind as "any".
        QString text = QStringLiteral("TABLE %1x%2").arg(table->rows()).arg(table->columns());
        if (asRead_) {
            QStringList widths;
            for (const QTextLength& width : table->format().columnWidthConstraints()) {
                if (width.type() == QTextLength::FixedLength)
                    widths.append(length(width.rawValue()));
                else if (width.type() == QTextLength::PercentageLength)
                    widths.append(QStringLiteral("%1%").arg(width.rawValue()));
                else
                    widths.append(QStringLiteral("any"));
            }
            if (!widths.isEmpty())
                text += QStringLiteral(" widths=") + widths.join(u',');
        }
        text += u'\n';
        for (int row = 0; row < table->rows(); ++row) {
            for (int column = 0; column < table->columns(); ++column) {
                const QTextTableCell cell = table->cellAt(row, column);
                // At a position covered by a span, cellAt returns the spanning cell, whose own row
                // or column differs; that position prints as covered, so the cell's content is not
                // described twice.
                if (cell.row() != row || cell.column() != column) {
                    text += QStringLiteral("CELL %1,%2 covered\n").arg(row).arg(column);
                    continue;
                }
                text += QStringLiteral("CELL %1,%2").arg(row).arg(column);
                if (cell.rowSpan() > 1 || cell.columnSpan() > 1)
                    text += QStringLiteral(" span %1x%2").arg(cell.rowSpan()).arg(cell.columnSpan());
                text += u'\n';
                // A cell's content is walked like a frame, so nested tables are described too.
                for (auto cellIt = cell.begin(); !cellIt.atEnd(); ++cellIt) {
                    if (const QTextFrame* child = cellIt.currentFrame())
                        text += describeChildFrame(child);
                    else
                        text += describeBlock(cellIt.currentBlock());
                }
            }
        }
        return text + QStringLiteral("END TABLE\n");
    }

    QString describeChildFrame(const QTextFrame* frame)
    {
        // Tables get the grid description; any other frame is written out as its contents, with no
        // line of its own.
        const auto* table = qobject_cast<const QTextTable*>(frame);
        return table ? describeTable(table) : describeFrame(frame);
    }

    QString describeFrame(const QTextFrame* frame)
    {
        QString text;
        // Frames and blocks arrive in document order, so the description follows the text.
        for (auto it = frame->begin(); !it.atEnd(); ++it) {
            if (const QTextFrame* child = it.currentFrame())
                text += describeChildFrame(child);
            else
                text += describeBlock(it.currentBlock());
        }
        return text;
    }

    // Only a reference is kept, so the document must outlive the Describer.
    const QTextDocument& document_;
    const bool asRead_;
    // Maps image resource names to the numbers describeImage gives them.
    QHash<QString, int> imageNumbers_;
};

bool isVisible(char32_t character)
{
    // The plain space counts as visible, while other space separators such as U+00A0 are escaped.
    if (character == U' ')
        return true;
    switch (QChar::category(character)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return false;
    default:
        // U+FFFC, which marks an object such as a picture in the document, is escaped as well.
        return character != QChar::ObjectReplacementCharacter;
    }
}

}  // namespace

QString describeDocument(const QTextDocument& document)
{
    // The editor-side view: lengths rounded to twips and unset fonts filled in from the document
    // default.
    return Describer(document, false).describe();
}

QString describeReadDocument(const QTextDocument& document)
{
    // The read view: exact lengths, unset values marked, and pictures numbered.
    return Describer(document, true).describe();
}

QString visibleText(QStringView text)
{
    QString visible;
    // Works on code points, so a character outside the BMP is a single unit here.
    for (const char32_t character : text.toUcs4()) {
        if (character == U'\\')
            visible += QStringLiteral("\\\\");
        else if (character == U'\t')
            visible += QStringLiteral("\\t");
        else if (isVisible(character))
            visible += QString::fromUcs4(&character, 1);
        else
            visible += QStringLiteral("\\u{%1}").arg(quint32(character), 0, 16);
    }
    return visible;
}

}  // namespace dayvell::rtf::testing
