#pragma once

#include <QList>
#include <QString>

namespace dayvell::rtf {

// Lengths read from RTF are kept within 22 inches, the widest page word processors allow.
inline constexpr int kMaxLengthTwips = 31680;

enum class RtfVerticalPosition { Normal, Superscript, Subscript };
enum class RtfUnderline { None, Single, Words, Dotted, Dash, DashDot, DashDotDot, Wave, Thick, Double };
enum class RtfCapitals { None, All, Small };

// Character formatting as the RTF states it; numbers refer to the font, colour and link tables.
struct RtfCharacterState {
    int fontNumber = -1;  // -1: the document's default font (\deff)
    int halfPoints = 0;  // 0: the default size
    int foregroundColour = 0;  // colour table index; unknown indexes and the automatic entry are automatic
    int backgroundColour = 0;  // colour table index; 0 and unknown indexes paint no background
    int link = -1;  // index of the hyperlink this text belongs to
    bool bold = false;
    bool italic = false;
    RtfUnderline underline = RtfUnderline::None;
    bool strikeOut = false;
    bool hidden = false;
    RtfVerticalPosition verticalPosition = RtfVerticalPosition::Normal;
    int baselineHalfPoints = 0;  // \\up N, or -N for \\dn N
    RtfCapitals capitals = RtfCapitals::None;
    int letterSpacingTwips = 0;  // \\expndtw
    bool outline = false;
    bool rightToLeft = false;  // \\rtlch: a complex-script run, bold and italic by \\ab and \\ai
    bool associatedBold = false;
    bool associatedItalic = false;

    bool operator==(const RtfCharacterState&) const = default;
};

enum class RtfAlignment { Left, Centre, Right, Justified };
enum class RtfTabKind { Left, Centre, Right, Decimal };

struct RtfTabStop {
    int positionTwips = 0;
    RtfTabKind kind = RtfTabKind::Left;

    bool operator==(const RtfTabStop&) const = default;
};

enum class RtfNumbering { None, Bullet, Decimal, UpperRoman, LowerRoman, UpperLetter, LowerLetter };

// One level of a list: how its items are numbered and the text around the number (or the bullet).
struct RtfListLevel {
    RtfNumbering numbering = RtfNumbering::None;
    int start = 1;
    QString prefix;
    QString suffix;

    bool operator==(const RtfListLevel&) const = default;
};

// Paragraph formatting; lengths in twips.
struct RtfParagraphState {
    RtfAlignment alignment = RtfAlignment::Left;
    int leftIndent = 0;
    int rightIndent = 0;
    int firstLineIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    int lineSpacing = 0;  // \\sl: at least N, exactly -N, or N/240 lines with \\slmult1
    bool lineSpacingMultiple = false;
    bool rightToLeft = false;  // \\rtlpar
    QList<RtfTabStop> tabStops;
    RtfTabKind nextTabKind = RtfTabKind::Left;
    bool inTable = false;
    bool inNestedTable = false;  // \\itap2 and deeper: in a table inside a table's cell
    int listOverride = 0;  // \\ls: the list of the list override table, 0 for none
    int listLevel = 0;  // \\ilvl
    RtfListLevel paragraphList;  // the older \\pn form, numbering None when absent
    int paragraphListLevel = 0;  // \\pnlvlN, 0 for \\pnlvlbody and \\pnlvlblt

    bool operator==(const RtfParagraphState&) const = default;
};

// Where the text of a group goes.
enum class RtfDestination {
    Text,
    Skip,
    FontTable,
    ColourTable,
    Picture,
    FieldInstruction,
    UnicodePair,
    ListText,
    ListTable,
    LevelText,
    ListOverrideTable,
    ParagraphList,
    ParagraphListTextBefore,
    ParagraphListTextAfter,
};

struct RtfGroupState {
    RtfCharacterState character;
    RtfParagraphState paragraph;
    RtfDestination destination = RtfDestination::Text;
    RtfDestination destinationAroundUnicodePair = RtfDestination::Text;
    int unicodeSkip = 1;
    int field = -1;
    bool ignorableDestination = false;
    bool nestedTableProperties = false;  // inside \\nesttableprops: the row definition is a nested table's
};

}  // namespace dayvell::rtf
