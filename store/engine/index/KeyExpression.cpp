/*
 * Turns a key expression into a byte range of the record. The expression and each field name are
 * trimmed and upper-cased the same way and compared. The first field that matches must be a
 * character field, and its offset and width become the key's place and length.
 */
#include "store/engine/index/KeyExpression.h"

#include "platform/NameCase.h"
#include "store/engine/EngineError.h"

namespace dayvell::engine {
namespace {

std::string trimmedUpperCase(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    // A text of only blanks and tabs gives an empty string, so a blank expression matches only a
    // field whose name is blank.
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return platform::upperCase(text.substr(first, last - first + 1));
}

}  // namespace

KeyExpression::KeyExpression(const TableHeader& table, const std::string& expression,
                             const std::filesystem::path& indexFile)
{
    const std::string name = trimmedUpperCase(expression);
    // Fields are searched in table order, so the first matching name decides.
    for (std::size_t i = 0; i < table.fields.size(); ++i) {
        if (trimmedUpperCase(table.fields[i].name) != name)
            continue;
        if (table.fields[i].type != 'C')
            throw EngineError(indexFile.string() + ": the key expression \"" + expression +
                              "\" names a field that is not a character field");
        offset_ = table.fieldOffsets[i];
        width_ = table.fields[i].width;
        return;
    }
    throw EngineError(indexFile.string() + ": cannot evaluate the key expression \"" + expression +
                      "\"; only the name of a character field of the table is supported");
}

}  // namespace dayvell::engine
