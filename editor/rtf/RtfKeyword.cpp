/*
 * Maps RTF control word names to the RtfKeyword values the interpreter acts on. The map is built
 * on the first lookup and kept in a function-local static; lookUpKeyword hashes the word with an
 * inline FNV-1a hash and returns Unknown for any word not listed. Several spellings share one
 * keyword where the reader treats them alike, such as \par, \sect and \column, or the many
 * underline styles. Headers and footers map to HeaderOrFooter, and destinations whose content is
 * dropped map to SkippedDestination.
 */
#include "editor/rtf/RtfKeyword.h"

#include <cstdint>
#include <string_view>
#include <unordered_map>

namespace dayvell::rtf {

namespace {

// Control words are short: an inline FNV-1a hash costs a fraction of the library's general one.
struct ControlWordHash {
    // The constants are FNV-1a's 64-bit offset basis and prime; each byte is XORed in and then
    // multiplied, wrapping modulo 2^64.
    std::size_t operator()(std::string_view word) const noexcept
    {
        std::uint64_t hash = 0xcbf29ce484222325;
        // The cast to unsigned char keeps bytes above 127 hashing alike whether char is signed or
        // not.
        for (const char c : word)
            hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3;
        // Where size_t is 32 bits, only the low half of the hash is kept, which is still a valid
        // hash.
        return static_cast<std::size_t>(hash);
    }
};

using KeywordMap = std::unordered_map<std::string_view, RtfKeyword, ControlWordHash>;

// Every key is a view of a string literal, which lives as long as the program, so the map's views
// never outlive their text.
KeywordMap makeKeywordMap()
{
    using K = RtfKeyword;
    // Lookups compare bytes exactly, so a word in another case, such as "Par", finds nothing and
    // becomes Unknown.
    KeywordMap map{
        {"rtf", K::Rtf},
        {"fonttbl", K::FontTable},
        {"colortbl", K::ColourTable},
        {"pict", K::Picture},
        {"field", K::Field},
        {"fldinst", K::FieldInstruction},
        {"fldrslt", K::FieldResult},
        {"listtext", K::ListText},
        {"pntext", K::ListText},
        {"shppict", K::ShapePicture},
        {"upr", K::UnicodePair},
        {"ud", K::UnicodeAlternative},
        {"listtable", K::ListTable},
        {"listoverridetable", K::ListOverrideTable},
        {"pn", K::ParagraphList},
        {"nesttableprops", K::NestedTableProperties},
        {"footnote", K::Footnote},
        {"chftn", K::NoteMark},

        {"list", K::List},
        {"listid", K::ListId},
        {"listlevel", K::ListLevel},
        {"levelnfc", K::LevelNumbering},
        {"levelnfcn", K::LevelNumbering},
        {"levelstartat", K::LevelStart},
        {"leveltext", K::LevelText},
        {"listoverride", K::ListOverride},
        {"ls", K::ListOverrideNumber},
        {"ilvl", K::ListLevelNumber},
        {"pnlvlbody", K::ParagraphListBody},
        {"pnlvlblt", K::ParagraphListBullet},
        {"pnlvl", K::ParagraphListLevel},
        {"pndec", K::ParagraphListDecimal},
        {"pnucrm", K::ParagraphListUpperRoman},
        {"pnlcrm", K::ParagraphListLowerRoman},
        {"pnucltr", K::ParagraphListUpperLetter},
        {"pnlcltr", K::ParagraphListLowerLetter},
        {"pnstart", K::ParagraphListStart},
        {"pntxtb", K::ParagraphListTextBefore},
        {"pntxta", K::ParagraphListTextAfter},

        {"ansicpg", K::AnsiCodePage},
        {"ansi", K::Ansi},
        {"mac", K::Mac},
        {"pc", K::Pc},
        {"pca", K::Pca},
        {"deff", K::DefaultFont},
        {"uc", K::UnicodeSkip},
        {"u", K::Unicode},

        {"f", K::Font},
        {"fcharset", K::FontCharset},
        {"cpg", K::FontCodePage},
        {"red", K::Red},
        {"green", K::Green},
        {"blue", K::Blue},

        {"plain", K::Plain},
        {"b", K::Bold},
        {"i", K::Italic},
        {"ulnone", K::UnderlineNone},
        {"strike", K::StrikeOut},
        {"striked", K::StrikeOut},
        {"fs", K::FontSize},
        {"cf", K::ForegroundColour},
        {"cb", K::BackgroundColour},
        {"highlight", K::BackgroundColour},
        {"chcbpat", K::BackgroundColour},
        {"super", K::Superscript},
        {"sub", K::Subscript},
        {"nosupersub", K::NoSuperSub},
        {"v", K::Hidden},

        {"pard", K::ParagraphDefault},
        {"ql", K::AlignLeft},
        {"qc", K::AlignCentre},
        {"qr", K::AlignRight},
        {"qj", K::AlignJustified},
        {"qd", K::AlignJustified},
        {"li", K::LeftIndent},
        {"lin", K::LeftIndent},
        {"ri", K::RightIndent},
        {"rin", K::RightIndent},
        {"fi", K::FirstLineIndent},
        {"sb", K::SpaceBefore},
        {"sa", K::SpaceAfter},
        {"tx", K::TabPosition},
        {"tb", K::BarTabPosition},
        {"tqr", K::TabRight},
        {"tqc", K::TabCentre},
        {"tqdec", K::TabDecimal},
        {"intbl", K::InTable},
        {"itap", K::TableDepth},

        {"par", K::Paragraph},
        {"sect", K::Paragraph},
        {"column", K::Paragraph},
        {"line", K::Line},
        {"softline", K::Line},
        {"tab", K::Tab},
        {"page", K::Page},
        {"cell", K::Cell},
        {"nestcell", K::NestedCell},
        {"row", K::Row},
        {"nestrow", K::NestedRow},
        {"trowd", K::RowDefaults},
        {"cellx", K::CellBoundary},
        {"clmgf", K::CellMergeFirst},
        {"clmrg", K::CellMergeContinued},
        {"clvmgf", K::CellVerticalMergeFirst},
        {"clvmrg", K::CellVerticalMergeContinued},
        {"emdash", K::EmDash},
        {"endash", K::EnDash},
        {"emspace", K::EmSpace},
        {"enspace", K::EnSpace},
        {"qmspace", K::QuarterEmSpace},
        {"bullet", K::Bullet},
        {"lquote", K::LeftQuote},
        {"rquote", K::RightQuote},
        {"ldblquote", K::LeftDoubleQuote},
        {"rdblquote", K::RightDoubleQuote},
        {"zwj", K::ZeroWidthJoiner},
        {"zwnj", K::ZeroWidthNonJoiner},
        {"ltrmark", K::LeftToRightMark},
        {"rtlmark", K::RightToLeftMark},

        {"pngblip", K::PngBlip},
        {"jpegblip", K::JpegBlip},
        {"emfblip", K::OtherPictureFormat},
        {"wmetafile", K::WindowsMetafile},
        {"macpict", K::OtherPictureFormat},
        {"pmmetafile", K::OtherPictureFormat},
        {"dibitmap", K::DeviceIndependentBitmap},
        {"wbitmap", K::OtherPictureFormat},
        {"picw", K::PictureWidth},
        {"pich", K::PictureHeight},
        {"picwgoal", K::PictureGoalWidth},
        {"pichgoal", K::PictureGoalHeight},
        {"picscalex", K::PictureScaleX},
        {"picscaley", K::PictureScaleY},
    };

    // Underlines by their look; the thick variants of dotted and dashed lines are kept as thick.
    const std::pair<const char*, RtfKeyword> underlines[] = {{"ul", K::Underline},
                                                             {"ulw", K::UnderlineWords},
                                                             {"uld", K::UnderlineDotted},
                                                             {"uldash", K::UnderlineDash},
                                                             {"ulldash", K::UnderlineDash},
                                                             {"uldashd", K::UnderlineDashDot},
                                                             {"uldashdd", K::UnderlineDashDotDot},
                                                             {"ulwave", K::UnderlineWave},
                                                             {"ulhwave", K::UnderlineWave},
                                                             {"ululdbwave", K::UnderlineWave},
                                                             {"ulth", K::UnderlineThick},
                                                             {"ulthd", K::UnderlineThick},
                                                             {"ulthdash", K::UnderlineThick},
                                                             {"ulthdashd", K::UnderlineThick},
                                                             {"ulthdashdd", K::UnderlineThick},
                                                             {"ulthldash", K::UnderlineThick},
                                                             {"uldb", K::UnderlineDouble}};
    // emplace leaves an existing entry in place, so a word also listed above keeps its first
    // mapping.
    for (const auto& [word, keyword] : underlines)
        map.emplace(word, keyword);
    // Further character words and a few paragraph words, such as line spacing and direction, are
    // added the same way.
    const std::pair<const char*, RtfKeyword> characterWords[] = {{"up", K::RaiseBaseline},
                                                                 {"dn", K::LowerBaseline},
                                                                 {"caps", K::AllCapitals},
                                                                 {"scaps", K::SmallCapitals},
                                                                 {"expndtw", K::LetterSpacing},
                                                                 {"outl", K::Outline},
                                                                 {"rtlch", K::RightToLeftRun},
                                                                 {"ltrch", K::LeftToRightRun},
                                                                 {"ab", K::AssociatedBold},
                                                                 {"ai", K::AssociatedItalic},
                                                                 {"sl", K::LineSpacing},
                                                                 {"slmult", K::LineSpacingMultiple},
                                                                 {"rtlpar", K::RightToLeftParagraph},
                                                                 {"ltrpar", K::LeftToRightParagraph}};
    // Each pair's word is a literal, so the view the map stores stays valid.
    for (const auto& [word, keyword] : characterWords)
        map.emplace(word, keyword);

    // Left, right and first-page headers and footers all map to one keyword, which has the
    // interpreter keep their group as written.
    for (const char* kept : {"header", "headerl", "headerr", "headerf", "footer", "footerl", "footerr", "footerf"})
        map.emplace(kept, K::HeaderOrFooter);
    // Each of these destinations maps to SkippedDestination, whose group the interpreter passes
    // over without reading its content.
    for (const char* skipped :
         {"stylesheet",   "info",      "annotation", "nonshppict",   "ftnsep",    "ftnsepc",
          "aftnsep",      "aftnsepc",  "xe",         "tc",           "txe",       "rxe",
          "bkmkstart",    "bkmkend",   "template",   "nonesttables", "listname",  "levelnumbers",
          "listpicture",  "revtbl",    "rsidtbl",    "generator",    "themedata", "colorschememapping",
          "latentstyles", "datastore", "xmlnstbl",   "objdata",      "objclass"})
        map.emplace(skipped, K::SkippedDestination);
    // The map is returned by value into the static below, which keeps it for the program's life.
    return map;
}

}  // namespace

RtfKeyword lookUpKeyword(QByteArrayView word)
{
    // C++ initialises a function-local static once, even when the first calls come from several
    // threads.
    static const KeywordMap map = makeKeywordMap();
    // The view points into the caller's bytes only for this find; the map stores nothing from it.
    const auto found = map.find(std::string_view(word.data(), static_cast<size_t>(word.size())));
    // Words missing from the map become Unknown, which the interpreter ignores.
    return found == map.end() ? RtfKeyword::Unknown : found->second;
}

}  // namespace dayvell::rtf
