/*
 * Derives the files that go with a table from its path: the memo and index names take the table's
 * extension case, and the rewrite copies and commit marker add fixed suffixes. find() then
 * replaces each derived name with the one actually on disk, matched without regard to case.
 */
#include "store/engine/TableFileNames.h"

#include "platform/FileSystem.h"
#include "platform/NameCase.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace dayvell::engine {

TableFileNames::TableFileNames(const std::filesystem::path& tableFile) : table(tableFile)
{
    const std::string extension = tableFile.extension().string();
    // One lowercase letter in the extension is enough to choose lower case: ".Dbf" gives ".fpt",
    // ".DBF" gives ".FPT", and a table with no extension gets upper-case companions.
    const bool lower =
        std::any_of(extension.begin(), extension.end(), [](unsigned char c) { return std::islower(c) != 0; });
    auto withExtension = [&](const char* upperCaseExtension) {
        std::filesystem::path result = tableFile;
        result.replace_extension(lower ? platform::lowerCase(upperCaseExtension) : std::string(upperCaseExtension));
        return result;
    };
    memo = withExtension(".FPT");
    structuralIndex = withExtension(".CDX");
    newTable = table;
    newTable += ".new";
    newMemo = memo;
    newMemo += ".new";
    commitMarker = table;
    commitMarker += ".packed";
}

TableFileNames TableFileNames::find(platform::FileSystem& files, const std::filesystem::path& tableFile)
{
    TableFileNames names(platform::findIgnoringCase(files, tableFile));
    names.memo = platform::findIgnoringCase(files, names.memo);
    names.structuralIndex = platform::findIgnoringCase(files, names.structuralIndex);
    // newMemo is rebuilt from the memo name found on disk, which may differ in case from the one
    // the constructor derived.
    names.newMemo = names.memo;
    names.newMemo += ".new";
    return names;
}

std::filesystem::path TableFileNames::folder() const
{
    return platform::folderOf(table);
}

}  // namespace dayvell::engine
