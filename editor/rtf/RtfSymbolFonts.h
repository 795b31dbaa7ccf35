#pragma once

#include <QString>

namespace dayvell::rtf {

// Fonts whose bytes are pictures of their own rather than letters of a code page.
enum class RtfSymbolFont { None, Symbol, Wingdings, OtherSymbols };

// The kind of a font by its name and whether the font table declared it with the symbol character set.
RtfSymbolFont symbolFontOf(const QString& name, bool symbolCharset);

// The Unicode character a byte of a symbol font shows: Symbol's Greek letters and signs, Wingdings'
// bullets, boxes and arrows where Unicode has a look-alike. Other bytes keep the private-use character
// word processors give them (U+F000 + byte), which a writer may give back in the same font.
char16_t symbolFontCharacter(RtfSymbolFont font, unsigned char byte);

// Word processors also write a symbol font's bytes as \u escapes from U+F020 to U+F0FF.
inline bool isSymbolFontPrivateUse(char16_t character)
{
    return character >= 0xF020 && character <= 0xF0FF;
}

}  // namespace dayvell::rtf
