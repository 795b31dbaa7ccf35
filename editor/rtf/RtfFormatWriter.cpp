/*
 * Writes a Qt document's block and character formats as RTF control words through RtfOutput,
 * taking font and colour numbers from RtfWriterTables. The constructor reads the document's indent
 * width, default family and default point size once, and familyOf and halfPointsOf fall back to
 * them for what a format leaves unset. paragraph() begins with \pard\plain, so each paragraph
 * starts from RTF's defaults and only the differences follow. character() always writes a font and
 * a size, then only the effects the format turns on.
 */
#include "editor/rtf/RtfFormatWriter.h"

#include "editor/rtf/RtfFormatProperties.h"
#include "editor/rtf/RtfOutput.h"
#include "editor/rtf/RtfUnits.h"
#include "editor/rtf/RtfWriterTables.h"

#include <QTextDocument>
#include <QTextFormat>

#include <cmath>

namespace dayvell::rtf {

namespace {

// The solid colour a brush property of the format paints, or an invalid colour.
QColor brushColour(const QTextCharFormat& format, int property)
{
    if (!format.hasProperty(property))
        return {};
    const QBrush brush = format.brushProperty(property);
    return brush.style() == Qt::NoBrush ? QColor() : brush.color();
}

const char* underlineWord(const QTextCharFormat& format)
{
    // fontUnderline() is true for a single line only.
    if (!format.fontUnderline() && format.underlineStyle() == QTextCharFormat::NoUnderline)
        return nullptr;
    // This is checked before the style because Qt draws double and thick underlines as a single
    // line, so only these properties tell them apart.
    if (format.boolProperty(DoubleUnderlineProperty))
        return "uldb";
    if (format.boolProperty(ThickUnderlineProperty))
        return "ulth";
    switch (format.underlineStyle()) {
    case QTextCharFormat::DotLine:
        return "uld";
    case QTextCharFormat::DashUnderline:
        return "uldash";
    case QTextCharFormat::DashDotLine:
        return "uldashd";
    case QTextCharFormat::DashDotDotLine:
        return "uldashdd";
    case QTextCharFormat::WaveUnderline:
    case QTextCharFormat::SpellCheckUnderline:
        return "ulwave";
    default:
        return "ul";
    }
}

}  // namespace

RtfFormatWriter::RtfFormatWriter(RtfOutput& out, RtfWriterTables& tables, const QTextDocument& document)
    : out_(out), tables_(tables), indentWidth_(document.indentWidth())
{
    // A font sized in pixels reports a pointSizeF() of -1, so the 10-point default is kept.
    const QFont defaultFont = document.defaultFont();
    defaultFamily_ = defaultFont.family();
    if (defaultFont.pointSizeF() > 0)
        defaultPointSize_ = defaultFont.pointSizeF();
}

QString RtfFormatWriter::familyOf(const QTextCharFormat& format) const
{
    // An empty first family falls through to the older single-family property, then to the
    // document's default.
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        return families.first();
    // The single-family property of older formats.
    const QString family = format.stringProperty(QTextFormat::FontFamily);
    if (!family.isEmpty())
        return family;
    return defaultFamily_;
}

int RtfFormatWriter::halfPointsOf(const QTextCharFormat& format) const
{
    // A point size takes precedence over a pixel size. For example, a 16-pixel font gives 16 ×
    // 0.75 = 12 points, written \fs24. A format with neither size uses the document default, so 10
    // points gives 20.
    constexpr double pointsPerPixel = 0.75;  // 96 pixels to the inch
    double points = defaultPointSize_;
    if (format.hasProperty(QTextFormat::FontPointSize) && format.fontPointSize() > 0)
        points = format.fontPointSize();
    else if (format.hasProperty(QTextFormat::FontPixelSize) && format.intProperty(QTextFormat::FontPixelSize) > 0)
        points = format.intProperty(QTextFormat::FontPixelSize) * pointsPerPixel;
    return static_cast<int>(std::lround(points * 2));
}

void RtfFormatWriter::paragraph(const QTextBlockFormat& format, int tableDepth)
{
    out_.controlWord("pard");
    out_.controlWord("plain");
    const bool inTable = tableDepth > 0;
    if (inTable)
        out_.controlWord("intbl");
    if (tableDepth > 1)
        out_.controlWord("itap", tableDepth);
    const Qt::Alignment alignment = format.alignment() & Qt::AlignHorizontal_Mask;
    if (alignment & Qt::AlignHCenter)
        out_.controlWord("qc");
    else if (alignment & Qt::AlignRight)
        out_.controlWord("qr");
    else if (alignment & Qt::AlignJustify)
        out_.controlWord("qj");

    // The indent level becomes extra left margin: indent 2 with a 40-pixel step adds 80 pixels
    // before the conversion to twips.
    const double leftMargin = format.leftMargin() + format.indent() * indentWidth_;
    const std::pair<const char*, double> lengths[] = {
        {"li", leftMargin},         {"ri", format.rightMargin()},  {"fi", format.textIndent()},
        {"sb", format.topMargin()}, {"sa", format.bottomMargin()},
    };
    // Lengths that round to 0 twips are left out, because \pard has already reset them to 0.
    for (const auto& [word, pixels] : lengths) {
        if (twips(pixels) != 0)
            out_.controlWord(word, twips(pixels));
    }
    switch (format.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        // A proportional height in percent becomes 240ths of a line, so 150% gives \sl360\slmult1.
        // 100% gives 240, which is single spacing, and is not written.
        if (const int lines = static_cast<int>(std::lround(format.lineHeight() * 240 / 100)); lines != 240) {
            out_.controlWord("sl", lines);
            out_.controlWord("slmult", 1);
        }
        break;
    case QTextBlockFormat::MinimumHeight:
        out_.controlWord("sl", twips(format.lineHeight()));
        out_.controlWord("slmult", 0);
        break;
    case QTextBlockFormat::FixedHeight:
        // RTF reads a negative \sl with \slmult0 as an exact height, and a positive one as a
        // minimum.
        out_.controlWord("sl", -twips(format.lineHeight()));
        out_.controlWord("slmult", 0);
        break;
    default:
        break;
    }
    if (format.layoutDirection() == Qt::RightToLeft)
        out_.controlWord("rtlpar");
    for (const QTextOption::Tab& tab : format.tabPositions()) {
        // The kind word must come before its \tx. A left tab writes \tx alone.
        if (tab.type == QTextOption::RightTab)
            out_.controlWord("tqr");
        else if (tab.type == QTextOption::CenterTab)
            out_.controlWord("tqc");
        else if (tab.type == QTextOption::DelimiterTab)
            out_.controlWord("tqdec");
        out_.controlWord("tx", twips(tab.position));
    }
    // Paragraphs in table cells never write \page, even when their format asks for a break before.
    if (!inTable && (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore))
        out_.controlWord("page");
}

void RtfFormatWriter::character(const QTextCharFormat& format)
{
    out_.controlWord("f", tables_.fontIndex(familyOf(format)));
    out_.controlWord("fs", halfPointsOf(format));
    // Weights above Medium, from DemiBold up, count as bold. The same flag drives \ab for a
    // right-to-left run.
    const bool bold = format.fontWeight() > QFont::Medium;
    if (bold)
        out_.controlWord("b");
    if (format.fontItalic())
        out_.controlWord("i");
    // For a right-to-left run, the associated bold and italic follow the run's own bold and
    // italic. For other runs they come only from the properties the reader stored.
    if (format.boolProperty(RightToLeftRunProperty)) {
        out_.controlWord("rtlch");
        if (bold)
            out_.controlWord("ab");
        if (format.fontItalic())
            out_.controlWord("ai");
    } else {
        if (format.boolProperty(AssociatedBoldProperty))
            out_.controlWord("ab");
        if (format.boolProperty(AssociatedItalicProperty))
            out_.controlWord("ai");
    }
    if (const char* underline = underlineWord(format))
        out_.controlWord(underline);
    if (format.fontStrikeOut())
        out_.controlWord("strike");
    if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        out_.controlWord("super");
    else if (format.verticalAlignment() == QTextCharFormat::AlignSubScript)
        out_.controlWord("sub");
    if (const int up = static_cast<int>(std::lround(format.baselineOffset() * halfPointsOf(format) / 100.0)); up > 0)
        out_.controlWord("up", up);
    else if (up < 0)
        out_.controlWord("dn", -up);
    if (format.fontCapitalization() == QFont::AllUppercase)
        out_.controlWord("caps");
    else if (format.fontCapitalization() == QFont::SmallCaps)
        out_.controlWord("scaps");
    // Only absolute spacing, given in pixels, becomes \expndtw twips. Percentage spacing is not
    // written.
    if (format.fontLetterSpacingType() == QFont::AbsoluteSpacing && twips(format.fontLetterSpacing()) != 0)
        out_.controlWord("expndtw", twips(format.fontLetterSpacing()));
    if (format.boolProperty(OutlineProperty))
        out_.controlWord("outl");
    const int foreground = tables_.colourIndex(brushColour(format, QTextFormat::ForegroundBrush));
    // Index 0 is the colour table's empty first entry, which writeColourTable opens with a lone
    // ';'. So index 0 is never written.
    if (foreground != 0)
        out_.controlWord("cf", foreground);
    const int background = tables_.colourIndex(brushColour(format, QTextFormat::BackgroundBrush));
    if (background != 0) {
        out_.controlWord("highlight", background);
        out_.controlWord("cb", background);
    }
}

}  // namespace dayvell::rtf
