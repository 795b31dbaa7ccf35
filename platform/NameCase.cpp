/*
 * Case handling for xBase names: upper and lower copies, a byte-by-byte equality test that ignores
 * ASCII case, and a file lookup. The lookup tries the exact path first and then scans its folder
 * through the FileSystem interface, comparing names with that same test.
 */
#include "platform/NameCase.h"

#include <algorithm>
#include <cctype>

namespace dayvell::platform {

std::string upperCase(std::string text)
{
    // The lambda takes unsigned char, so bytes above 127 never reach toupper or tolower as
    // negative values.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool sameNameIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::toupper(x) == std::toupper(y);
           });
}

std::filesystem::path findIgnoringCase(FileSystem& files, const std::filesystem::path& path)
{
    if (files.exists(path))
        return path;
    const std::string wanted = path.filename().string();
    // The first matching name in list order is used; if none matches, `path` comes back unchanged.
    for (const std::string& name : files.list(folderOf(path))) {
        if (sameNameIgnoringCase(name, wanted))
            return path.parent_path() / name;
    }
    return path;
}

}  // namespace dayvell::platform
