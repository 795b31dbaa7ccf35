/*
 * Keeps the lists of versions a change has seen, and turns computer ids into text and back.
 * noteSeen raises a computer's entry instead of adding a second one, so hasSeen need only find the
 * first entry for a computer.
 */
#include "store/sync/SyncVersion.h"

#include <cstdio>

namespace dayvell::sync {

// A computer the list does not name has not been seen.
bool hasSeen(const SeenVersions& seen, const Version& other)
{
    for (const Version& version : seen) {
        if (version.computer == other.computer)
            return other.clock <= version.clock;
    }
    return false;
}

void noteSeen(SeenVersions& seen, const Version& version)
{
    for (Version& known : seen) {
        if (known.computer == version.computer) {
            if (known.clock < version.clock)
                known.clock = version.clock;
            return;
        }
    }
    seen.push_back(version);
}

std::string computerIdText(ComputerId id)
{
    char text[17];
    // Zero-padded lowercase hex, the only form parseComputerId takes back.
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(id));
    return text;
}

bool parseComputerId(const std::string& text, ComputerId& id)
{
    if (text.size() != 16)
        return false;
    ComputerId value = 0;
    for (const char c : text) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            return false;
        value = value << 4 | static_cast<ComputerId>(digit);
    }
    id = value;
    return true;
}

}  // namespace dayvell::sync
