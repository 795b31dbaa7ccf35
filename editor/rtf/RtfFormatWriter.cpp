#include "editor/rtf/RtfFormatWriter.h"

#include "editor/rtf/RtfFormatProperties.h"
#include "editor/rtf/RtfOutput.h"
#include "editor/rtf/RtfWriterTables.h"
#include "editor/rtf/RtfWriterUnits.h"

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

}

RtfFormatWriter::RtfFormatWriter(RtfOutput& out, RtfWriterTables& tables, const QTextDocument& document)
    : m_out(out), m_tables(tables), m_indentWidth(document.indentWidth())
{
    const QFont defaultFont = document.defaultFont();
    m_defaultFamily = defaultFont.family();
    if (defaultFont.pointSizeF() > 0)
        m_defaultPointSize = defaultFont.pointSizeF();
}

QString RtfFormatWriter::familyOf(const QTextCharFormat& format) const
{
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        return families.first();
    // The single-family property of older formats.
    const QString family = format.stringProperty(QTextFormat::FontFamily);
    if (!family.isEmpty())
        return family;
    return m_defaultFamily;
}

int RtfFormatWriter::halfPointsOf(const QTextCharFormat& format) const
{
    constexpr double pointsPerPixel = 0.75;   // 96 pixels to the inch
    double points = m_defaultPointSize;
    if (format.hasProperty(QTextFormat::FontPointSize) && format.fontPointSize() > 0)
        points = format.fontPointSize();
    else if (format.hasProperty(QTextFormat::FontPixelSize) && format.intProperty(QTextFormat::FontPixelSize) > 0)
        points = format.intProperty(QTextFormat::FontPixelSize) * pointsPerPixel;
    return static_cast<int>(std::lround(points * 2));
}

void RtfFormatWriter::paragraph(const QTextBlockFormat& format, int tableDepth)
{
    m_out.controlWord("pard");
    m_out.controlWord("plain");
    const bool inTable = tableDepth > 0;
    if (inTable)
        m_out.controlWord("intbl");
    if (tableDepth > 1)
        m_out.controlWord("itap", tableDepth);
    const Qt::Alignment alignment = format.alignment() & Qt::AlignHorizontal_Mask;
    if (alignment & Qt::AlignHCenter)
        m_out.controlWord("qc");
    else if (alignment & Qt::AlignRight)
        m_out.controlWord("qr");
    else if (alignment & Qt::AlignJustify)
        m_out.controlWord("qj");

    const double leftMargin = format.leftMargin() + format.indent() * m_indentWidth;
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

void RtfFormatWriter::character(const QTextCharFormat& format)
{
    m_out.controlWord("f", m_tables.fontIndex(familyOf(format)));
    m_out.controlWord("fs", halfPointsOf(format));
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
    if (const int up = static_cast<int>(std::lround(format.baselineOffset() * halfPointsOf(format) / 100.0)); up > 0)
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

}
