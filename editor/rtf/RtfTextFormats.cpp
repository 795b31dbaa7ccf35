/*
 * Turns the reader's character and paragraph states and its list levels into Qt's char, block and
 * list formats. Twips become pixels through pixels(), and font and colour numbers are looked up in
 * RtfTables. Features Qt has no setting for, such as thick or double underlines, outline,
 * associated bold and italic, and list start numbers, are kept as custom properties.
 */
#include "editor/rtf/RtfTextFormats.h"

#include "editor/rtf/RtfFormatProperties.h"

namespace dayvell::rtf {

namespace {

Qt::Alignment qtAlignment(RtfAlignment alignment)
{
    switch (alignment) {
    case RtfAlignment::Centre:
        return Qt::AlignHCenter;
    case RtfAlignment::Right:
        return Qt::AlignRight;
    case RtfAlignment::Justified:
        return Qt::AlignJustify;
    case RtfAlignment::Left:
        break;
    }
    // Left, and any value outside the listed cases, gives Qt::AlignLeft.
    return Qt::AlignLeft;
}

QTextOption::TabType qtTabType(RtfTabKind kind)
{
    switch (kind) {
    case RtfTabKind::Centre:
        return QTextOption::CenterTab;
    case RtfTabKind::Right:
        return QTextOption::RightTab;
    case RtfTabKind::Decimal:
        // A decimal tab becomes Qt's delimiter tab; the delimiter character is left at the Tab
        // constructor's default where the tabs are built below.
        return QTextOption::DelimiterTab;
    case RtfTabKind::Left:
        break;
    }
    return QTextOption::LeftTab;
}

void setUnderline(QTextCharFormat& format, RtfUnderline underline)
{
    switch (underline) {
    case RtfUnderline::None:
        break;
    case RtfUnderline::Single:
    case RtfUnderline::Words:
        format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
        break;
    case RtfUnderline::Dotted:
        format.setUnderlineStyle(QTextCharFormat::DotLine);
        break;
    case RtfUnderline::Dash:
        format.setUnderlineStyle(QTextCharFormat::DashUnderline);
        break;
    case RtfUnderline::DashDot:
        format.setUnderlineStyle(QTextCharFormat::DashDotLine);
        break;
    case RtfUnderline::DashDotDot:
        format.setUnderlineStyle(QTextCharFormat::DashDotDotLine);
        break;
    case RtfUnderline::Wave:
        format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
        break;
    // Qt has no thick or double underline style, so both draw as a single underline and keep their
    // kind in a custom property.
    case RtfUnderline::Thick:
        format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
        format.setProperty(ThickUnderlineProperty, true);
        break;
    case RtfUnderline::Double:
        format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
        format.setProperty(DoubleUnderlineProperty, true);
        break;
    }
    // None sets the underline to false explicitly, so the format states "no underline" instead of
    // leaving the property unset.
    if (underline == RtfUnderline::None)
        format.setFontUnderline(false);
}

QTextListFormat::Style bulletStyle(const QString& bullet)
{
    // Only a one-character bullet chooses the style: the circle characters give ListCircle and the
    // square ones give ListSquare. Anything else, including empty or longer text, gives ListDisc.
    static const QString circles = QStringLiteral("o\u25cb\u25e6");
    static const QString squares = QStringLiteral("\u25a0\u25aa\u00a7\uf0a7");
    if (bullet.size() == 1 && circles.contains(bullet.front()))
        return QTextListFormat::ListCircle;
    if (bullet.size() == 1 && squares.contains(bullet.front()))
        return QTextListFormat::ListSquare;
    return QTextListFormat::ListDisc;
}

}  // namespace

QTextCharFormat textCharFormat(const RtfCharacterState& character, const RtfTables& tables)
{
    QTextCharFormat format;
    // The font is null when neither its number nor the default font is declared; the default
    // family is then used.
    const RtfFont* font = tables.font(character.fontNumber);
    // Text of Symbol and Wingdings is read as the Unicode characters it shows; kept in that font, it
    // would be read as the font's pictures once more after writing.
    const bool readAsUnicode =
        font && (font->symbols == RtfSymbolFont::Symbol || font->symbols == RtfSymbolFont::Wingdings);
    const QString family = font && !font->name.isEmpty() && !readAsUnicode ? font->name : kDefaultFontFamily;
    format.setFontFamilies(QStringList{family});
    // The size is counted in half-points, so 24 gives 12 pt; 0 or less gives kDefaultPointSize.
    format.setFontPointSize(character.halfPoints > 0 ? character.halfPoints / 2.0 : kDefaultPointSize);
    // A complex-script run is bold and italic by its own words.
    const bool bold = character.rightToLeft ? character.associatedBold : character.bold;
    const bool italic = character.rightToLeft ? character.associatedItalic : character.italic;
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(italic);
    setUnderline(format, character.underline);
    format.setFontStrikeOut(character.strikeOut);
    if (character.baselineHalfPoints != 0) {
        const int halfPoints = character.halfPoints > 0 ? character.halfPoints : int(kDefaultPointSize * 2);
        // Qt takes the baseline offset as a percentage of the font size. A raise of 6 half-points
        // on 24-half-point text gives 100 × 6 / 24 = 25. With no size given, 10 pt counts as 20
        // half-points.
        format.setBaselineOffset(100.0 * character.baselineHalfPoints / halfPoints);
    }
    if (character.capitals == RtfCapitals::All)
        format.setFontCapitalization(QFont::AllUppercase);
    else if (character.capitals == RtfCapitals::Small)
        format.setFontCapitalization(QFont::SmallCaps);
    if (character.letterSpacingTwips != 0) {
        format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
        // The twips become a fixed pixel amount added between letters, not a percentage of the
        // font's spacing.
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
    // colour() gives an invalid QColor for automatic and undeclared indexes, so such text keeps
    // Qt's default foreground.
    const QColor foreground = tables.colour(character.foregroundColour);
    if (foreground.isValid())
        format.setForeground(foreground);
    // A background of colour 0 paints nothing, even where a colour table lacks the automatic first
    // entry and colour 0 is black: a black background would hide the (black) text.
    const QColor background = character.backgroundColour > 0 ? tables.colour(character.backgroundColour) : QColor();
    if (background.isValid())
        format.setBackground(background);
    // A negative link means no link. Any other value indexes the links that RtfTables::addLink
    // recorded.
    if (character.link >= 0) {
        format.setAnchor(true);
        format.setAnchorHref(tables.linkTarget(character.link));
    }
    return format;
}

QTextBlockFormat textBlockFormat(const RtfParagraphState& paragraph, bool pageBreakBefore)
{
    // Only what differs from Qt's defaults is set: the cells of a new table row have the default format,
    // and most paragraphs of a table keep it.
    QTextBlockFormat format;
    if (paragraph.alignment != RtfAlignment::Left)
        format.setAlignment(qtAlignment(paragraph.alignment));
    if (paragraph.leftIndent != 0)
        format.setLeftMargin(pixels(paragraph.leftIndent));
    if (paragraph.rightIndent != 0)
        format.setRightMargin(pixels(paragraph.rightIndent));
    if (paragraph.firstLineIndent != 0)
        format.setTextIndent(pixels(paragraph.firstLineIndent));
    if (paragraph.spaceBefore != 0)
        format.setTopMargin(pixels(paragraph.spaceBefore));
    if (paragraph.spaceAfter != 0)
        format.setBottomMargin(pixels(paragraph.spaceAfter));
    // Line spacing is in twips. As a multiple, 240 is single spacing, so 360 gives 150 %
    // proportional height. Otherwise, a positive value sets a minimum height and a negative one an
    // exact height: -300 fixes lines at pixels(300). Zero sets nothing.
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
    if (pageBreakBefore)
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    return format;
}

QTextListFormat textListFormat(const RtfListLevel& listLevel, int level)
{
    QTextListFormat format;
    // RTF levels count from 0 and Qt's list indents from 1, so level 0 gets indent 1.
    format.setIndent(level + 1);
    switch (listLevel.numbering) {
    case RtfNumbering::Bullet:
        // Bullets return before the prefix and suffix are set, so the bullet text only picks the
        // style and is never shown as a number prefix.
        format.setStyle(bulletStyle(listLevel.prefix.trimmed()));
        return format;
    case RtfNumbering::UpperRoman:
        format.setStyle(QTextListFormat::ListUpperRoman);
        break;
    case RtfNumbering::LowerRoman:
        format.setStyle(QTextListFormat::ListLowerRoman);
        break;
    case RtfNumbering::UpperLetter:
        format.setStyle(QTextListFormat::ListUpperAlpha);
        break;
    case RtfNumbering::LowerLetter:
        format.setStyle(QTextListFormat::ListLowerAlpha);
        break;
    case RtfNumbering::Decimal:
    // A level without numbering is still shown as a decimal list.
    case RtfNumbering::None:
        format.setStyle(QTextListFormat::ListDecimal);
        break;
    }
    format.setNumberPrefix(listLevel.prefix);
    format.setNumberSuffix(listLevel.suffix);
    // A start other than 1 is kept in the custom ListStartProperty; a start of 1 sets nothing.
    if (listLevel.start != 1)
        format.setProperty(ListStartProperty, listLevel.start);
    return format;
}

}  // namespace dayvell::rtf
