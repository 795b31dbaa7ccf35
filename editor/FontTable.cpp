/*
 * Keeps the ordered list of font names whose positions are the font numbers: entry 0 is the
 * constructor's default, and names are only appended, so a number once handed out keeps naming the
 * same font. Lookups ignore case, and the first spelling added is the one kept. numberOf and
 * tryAdd apply the same limits, numberOf by throwing and tryAdd by returning false.
 */
#include "editor/FontTable.h"

#include "editor/EditorError.h"

namespace dayvell::editor {

FontTable::FontTable(const QString& defaultFont) : names_{defaultFont} {}

int FontTable::indexOf(const QString& name) const
{
    // Linear scan; the table never holds more than kMaxFonts (99) names.
    for (int i = 0; i < names_.size(); ++i)
        if (names_[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int FontTable::numberOf(const QString& name)
{
    // A name already present is returned before any limit is checked, so it is accepted even when
    // the table is full.
    if (const int found = indexOf(name); found >= 0)
        return found;
    if (name.trimmed().isEmpty())
        throw EditorError(QStringLiteral("Font table: a font name cannot be empty"));
    if (name.size() > kMaxNameLength)
        throw EditorError(QStringLiteral("Font table: the font name \"%1\" is longer than %2 characters")
                              .arg(name)
                              .arg(kMaxNameLength));
    // Allows at most 99 names, numbered 0 to 98.
    if (names_.size() >= kMaxFonts)
        throw EditorError(
            QStringLiteral("Font table: cannot add \"%1\", the table already holds %2 fonts").arg(name).arg(kMaxFonts));
    names_.append(name);
    return int(names_.size()) - 1;
}

bool FontTable::tryAdd(const QString& name)
{
    if (indexOf(name) >= 0)
        return true;
    if (name.trimmed().isEmpty() || name.size() > kMaxNameLength || names_.size() >= kMaxFonts)
        return false;
    names_.append(name);
    return true;
}

QString FontTable::nameAt(int number) const
{
    if (number < 0 || number >= names_.size())
        throw EditorError(QStringLiteral("Font table: there is no font number %1 (the table holds %2)")
                              .arg(number)
                              .arg(names_.size()));
    return names_[number];
}

}  // namespace dayvell::editor
