#pragma once

#include <QByteArrayView>

namespace dayvell::rtf {

// The control words the reader acts on. Everything else is ignored.
enum class RtfKeyword {
    Unknown,
    // Destinations read for their content
    Rtf, FontTable, ColourTable, Picture, Field, FieldInstruction, FieldResult, ListText, ShapePicture,
    UnicodePair, UnicodeAlternative, ListTable, ListOverrideTable, ParagraphList,
    NestedTableProperties,
    // Destinations kept as they are written: notes, and headers and footers
    Footnote, HeaderOrFooter,
    // Destinations whose content is not part of the text
    SkippedDestination,
    // Document
    AnsiCodePage, Ansi, Mac, Pc, Pca, DefaultFont, UnicodeSkip, Unicode,
    // Font and colour tables
    Font, FontCharset, FontCodePage, Red, Green, Blue,
    // Character formatting
    Plain, Bold, Italic, Underline, UnderlineNone, StrikeOut, FontSize, ForegroundColour, BackgroundColour,
    Superscript, Subscript, NoSuperSub, Hidden, UnderlineWords, UnderlineDotted, UnderlineDash, UnderlineDashDot,
    UnderlineDashDotDot, UnderlineWave, UnderlineThick, UnderlineDouble, RaiseBaseline, LowerBaseline, AllCapitals,
    SmallCapitals, LetterSpacing, Outline, RightToLeftRun, LeftToRightRun, AssociatedBold, AssociatedItalic,
    // Paragraph formatting
    ParagraphDefault, AlignLeft, AlignCentre, AlignRight, AlignJustified, LeftIndent, RightIndent,
    FirstLineIndent, SpaceBefore, SpaceAfter, TabPosition, BarTabPosition, TabRight, TabCentre, TabDecimal,
    InTable, TableDepth, LineSpacing, LineSpacingMultiple, RightToLeftParagraph, LeftToRightParagraph,
    // Breaks and special characters
    Paragraph, Line, Tab, Page, Cell, NestedCell, Row, NestedRow, RowDefaults, CellBoundary,
    CellMergeFirst, CellMergeContinued, CellVerticalMergeFirst, CellVerticalMergeContinued,
    EmDash, EnDash, EmSpace, EnSpace, QuarterEmSpace, Bullet, LeftQuote, RightQuote, LeftDoubleQuote,
    RightDoubleQuote, ZeroWidthJoiner, ZeroWidthNonJoiner, LeftToRightMark, RightToLeftMark, NoteMark,
    // Lists: the list table, the override table, the paragraph's list and the older \\pn form
    List, ListId, ListLevel, LevelNumbering, LevelStart, LevelText, ListOverride, ListOverrideNumber,
    ListLevelNumber, ParagraphListBody, ParagraphListBullet, ParagraphListLevel, ParagraphListDecimal,
    ParagraphListUpperRoman, ParagraphListLowerRoman, ParagraphListUpperLetter, ParagraphListLowerLetter,
    ParagraphListStart, ParagraphListTextBefore, ParagraphListTextAfter,
    // Pictures
    PngBlip, JpegBlip, DeviceIndependentBitmap, WindowsMetafile, OtherPictureFormat, PictureWidth, PictureHeight, PictureGoalWidth, PictureGoalHeight,
    PictureScaleX, PictureScaleY,

    Count   // the number of keywords above, for tables indexed by keyword
};

RtfKeyword lookUpKeyword(QByteArrayView word);

}
