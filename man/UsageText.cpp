/*
 * Splits a --help text into UsageText line by line, choosing each line's part by how it starts.
 */
#include "man/UsageText.h"

#include <sstream>

namespace dayvell::man {
namespace {

bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

UsageText parseUsage(const std::string& text)
{
    UsageText usage;
    std::istringstream lines(text);
    std::string line;
    bool inSynopsis = false;
    while (std::getline(lines, line)) {
        if (startsWith(line, "Usage: ")) {
            usage.synopsis.push_back(line.substr(7));
            inSynopsis = true;
        } else if (inSynopsis && startsWith(line, " ") && startsWith(trimmed(line), "[")) {
            usage.synopsis.back() += " " + trimmed(line);
        } else if (startsWith(line, "  -")) {
            inSynopsis = false;
            const std::string option = trimmed(line);
            // The name and meaning split at the first double space. "  --quiet  less output" gives
            // "--quiet" and "less output"; with no double space the meaning is empty.
            const auto gap = option.find("  ");
            usage.options.emplace_back(option.substr(0, gap),
                                       gap == std::string::npos ? std::string() : trimmed(option.substr(gap)));
        } else if (startsWith(line, "Exit status: ")) {
            inSynopsis = false;
            usage.exitStatus = line.substr(13);
        } else if (!trimmed(line).empty()) {
            inSynopsis = false;
            usage.description.push_back(line);
        }
    }
    return usage;
}

}  // namespace dayvell::man
