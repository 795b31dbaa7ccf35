/*
 * Turns one character or paragraph control word into a change to the RtfGroupState of the group it
 * appears in. kFormattingWords pairs each keyword with a captureless lambda. setterTable() spreads
 * these at compile time into kSetters, an array indexed by the keyword's number, so
 * applyFormattingWord needs one lookup and one call. A keyword with no entry keeps a null setter,
 * and that is how a word that formats nothing is reported. Each setter that stores a number bounds
 * it first.
 */
#include "editor/rtf/RtfFormattingWords.h"

#include <QtGlobal>

#include <array>
#include <cstddef>

namespace dayvell::rtf {

namespace {

// A paragraph holds at most this many stops; a \tx beyond them is dropped.
constexpr int kMaxTabStops = 64;

// A control word's number as the tokenizer gave it. `given` is false for a bare word such as \b,
// and its `value` then does not affect on().
struct Parameter {
    bool given;
    int value;

    // \b and \b1 switch on, \b0 off.
    bool on() const { return !given || value != 0; }
    // Indents and line spacing may be negative but stay within ±kMaxLengthTwips. spacing() also
    // turns negative values into 0, for space before and after and for tab positions.
    int length() const { return qBound(-kMaxLengthTwips, value, kMaxLengthTwips); }
    int spacing() const { return qBound(0, value, kMaxLengthTwips); }
};

using Setter = void (*)(RtfGroupState&, Parameter);

struct FormattingWord {
    RtfKeyword keyword;
    Setter set;
};

using K = RtfKeyword;
using V = RtfVerticalPosition;
using G = RtfGroupState;
using P = Parameter;
using U = RtfUnderline;

// The lambdas bound their numbers before storing them. FontSize keeps 2 to 3276 half-points and
// stores 0 otherwise, so 24 stays 24 while 1 or 4000 become 0. Raise and lower keep ±3276, so
// LowerBaseline with 4 stores -4. LetterSpacing keeps ±1440 twips, ListLevelNumber keeps 0 to 8,
// and ListOverrideNumber turns negatives into 0. LineSpacing without a number stores 0, and
// LineSpacingMultiple is true only for an explicit 1.
constexpr FormattingWord kFormattingWords[] = {
    // Character formatting
    {K::Plain, [](G& g, P) {
         const int link = g.character.link;   // a field's result stays a link through \plain
         g.character = RtfCharacterState();
         g.character.link = link;
     }},
    {K::Font, [](G& g, P p) { g.character.fontNumber = p.value; }},
    {K::FontSize, [](G& g, P p) { g.character.halfPoints = p.value >= 2 && p.value <= 3276 ? p.value : 0; }},
    {K::Bold, [](G& g, P p) { g.character.bold = p.on(); }},
    {K::Italic, [](G& g, P p) { g.character.italic = p.on(); }},
    {K::Underline, [](G& g, P p) { g.character.underline = p.on() ? U::Single : U::None; }},
    {K::UnderlineWords, [](G& g, P p) { g.character.underline = p.on() ? U::Words : U::None; }},
    {K::UnderlineDotted, [](G& g, P p) { g.character.underline = p.on() ? U::Dotted : U::None; }},
    {K::UnderlineDash, [](G& g, P p) { g.character.underline = p.on() ? U::Dash : U::None; }},
    {K::UnderlineDashDot, [](G& g, P p) { g.character.underline = p.on() ? U::DashDot : U::None; }},
    {K::UnderlineDashDotDot, [](G& g, P p) { g.character.underline = p.on() ? U::DashDotDot : U::None; }},
    {K::UnderlineWave, [](G& g, P p) { g.character.underline = p.on() ? U::Wave : U::None; }},
    {K::UnderlineThick, [](G& g, P p) { g.character.underline = p.on() ? U::Thick : U::None; }},
    {K::UnderlineDouble, [](G& g, P p) { g.character.underline = p.on() ? U::Double : U::None; }},
    {K::UnderlineNone, [](G& g, P) { g.character.underline = U::None; }},
    // \\up and \\dn without a number raise or lower by 3 points.
    {K::RaiseBaseline, [](G& g, P p) { g.character.baselineHalfPoints = p.given ? qBound(-3276, p.value, 3276) : 6; }},
    {K::LowerBaseline, [](G& g, P p) { g.character.baselineHalfPoints = p.given ? -qBound(-3276, p.value, 3276) : -6; }},
    {K::AllCapitals, [](G& g, P p) { g.character.capitals = p.on() ? RtfCapitals::All : RtfCapitals::None; }},
    {K::SmallCapitals, [](G& g, P p) { g.character.capitals = p.on() ? RtfCapitals::Small : RtfCapitals::None; }},
    {K::LetterSpacing, [](G& g, P p) { g.character.letterSpacingTwips = qBound(-1440, p.value, 1440); }},
    {K::Outline, [](G& g, P p) { g.character.outline = p.on(); }},
    {K::RightToLeftRun, [](G& g, P) { g.character.rightToLeft = true; }},
    {K::LeftToRightRun, [](G& g, P) { g.character.rightToLeft = false; }},
    {K::AssociatedBold, [](G& g, P p) { g.character.associatedBold = p.on(); }},
    {K::AssociatedItalic, [](G& g, P p) { g.character.associatedItalic = p.on(); }},
    {K::StrikeOut, [](G& g, P p) { g.character.strikeOut = p.on(); }},
    {K::Hidden, [](G& g, P p) { g.character.hidden = p.on(); }},
    {K::ForegroundColour, [](G& g, P p) { g.character.foregroundColour = p.value; }},
    {K::BackgroundColour, [](G& g, P p) { g.character.backgroundColour = p.value; }},
    {K::Superscript, [](G& g, P p) { g.character.verticalPosition = p.on() ? V::Superscript : V::Normal; }},
    {K::Subscript, [](G& g, P p) { g.character.verticalPosition = p.on() ? V::Subscript : V::Normal; }},
    {K::NoSuperSub, [](G& g, P) { g.character.verticalPosition = V::Normal; }},

    // Paragraph formatting
    {K::ParagraphDefault, [](G& g, P) { g.paragraph = RtfParagraphState(); }},
    {K::AlignLeft, [](G& g, P) { g.paragraph.alignment = RtfAlignment::Left; }},
    {K::AlignCentre, [](G& g, P) { g.paragraph.alignment = RtfAlignment::Centre; }},
    {K::AlignRight, [](G& g, P) { g.paragraph.alignment = RtfAlignment::Right; }},
    {K::AlignJustified, [](G& g, P) { g.paragraph.alignment = RtfAlignment::Justified; }},
    {K::LeftIndent, [](G& g, P p) { g.paragraph.leftIndent = p.length(); }},
    {K::RightIndent, [](G& g, P p) { g.paragraph.rightIndent = p.length(); }},
    {K::FirstLineIndent, [](G& g, P p) { g.paragraph.firstLineIndent = p.length(); }},
    {K::SpaceBefore, [](G& g, P p) { g.paragraph.spaceBefore = p.spacing(); }},
    {K::SpaceAfter, [](G& g, P p) { g.paragraph.spaceAfter = p.spacing(); }},
    // A tab stop's kind comes before its position: \tqr\tx720.
    {K::TabPosition, [](G& g, P p) {
         // Stops past kMaxTabStops are dropped, but the kind is still reset. So a dropped
         // \tqr\tx720 cannot turn the next stop into a right tab.
         if (g.paragraph.tabStops.size() < kMaxTabStops)
             g.paragraph.tabStops.append({p.spacing(), g.paragraph.nextTabKind});
         g.paragraph.nextTabKind = RtfTabKind::Left;
     }},
    {K::BarTabPosition, [](G& g, P) { g.paragraph.nextTabKind = RtfTabKind::Left; }},
    {K::TabRight, [](G& g, P) { g.paragraph.nextTabKind = RtfTabKind::Right; }},
    {K::TabCentre, [](G& g, P) { g.paragraph.nextTabKind = RtfTabKind::Centre; }},
    {K::TabDecimal, [](G& g, P) { g.paragraph.nextTabKind = RtfTabKind::Decimal; }},
    {K::InTable, [](G& g, P p) { g.paragraph.inTable = p.on(); }},
    {K::LineSpacing, [](G& g, P p) { g.paragraph.lineSpacing = p.given ? p.length() : 0; }},
    {K::LineSpacingMultiple, [](G& g, P p) { g.paragraph.lineSpacingMultiple = p.given && p.value == 1; }},
    {K::RightToLeftParagraph, [](G& g, P) { g.paragraph.rightToLeft = true; }},
    {K::LeftToRightParagraph, [](G& g, P) { g.paragraph.rightToLeft = false; }},
    {K::TableDepth, [](G& g, P p) {
         // The depth sets both flags: 0 leaves tables, 1 marks an outer table's cell, and 2 or
         // more a nested one.
         g.paragraph.inTable = p.value > 0;
         g.paragraph.inNestedTable = p.value > 1;
     }},
    {K::ListOverrideNumber, [](G& g, P p) { g.paragraph.listOverride = qMax(0, p.value); }},
    {K::ListLevelNumber, [](G& g, P p) { g.paragraph.listLevel = qBound(0, p.value, 8); }},
};

// RtfKeyword::Count sizes the table, so every keyword has a slot.
constexpr std::size_t kKeywordCount = static_cast<std::size_t>(RtfKeyword::Count);

constexpr std::array<Setter, kKeywordCount> setterTable()
{
    // The table is value-initialised, so every keyword without an entry keeps a null setter. If a
    // keyword were listed twice, the later entry would win.
    std::array<Setter, kKeywordCount> table{};
    for (const FormattingWord& word : kFormattingWords)
        table[static_cast<std::size_t>(word.keyword)] = word.set;
    return table;
}

constexpr std::array<Setter, kKeywordCount> kSetters = setterTable();

}  // namespace

// The keyword must be below RtfKeyword::Count, because it indexes kSetters without a check.
bool applyFormattingWord(RtfKeyword keyword, bool hasParameter, int parameter, RtfGroupState& group)
{
    const Setter set = kSetters[static_cast<std::size_t>(keyword)];
    // A null setter means the word formats neither characters nor paragraphs, and the group is
    // left untouched.
    if (!set)
        return false;
    set(group, Parameter{hasParameter, parameter});
    return true;
}

}  // namespace dayvell::rtf
