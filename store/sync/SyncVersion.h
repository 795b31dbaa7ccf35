#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <vector>

namespace dayvell::sync {

// A computer's id, chosen at random when it joins a sync folder.
using ComputerId = std::uint64_t;

// The version of one change: a hybrid logical clock reading (milliseconds
// since 1970 in the high 48 bits, a counter in the low 16) and the computer
// that made it. Versions order changes across computers whose clocks differ;
// the computer id breaks ties, so no two computers' versions are equal.
struct Version {
    std::uint64_t clock = 0;
    ComputerId computer = 0;

    auto operator<=>(const Version&) const = default;
    // The wall time the version was made at, in milliseconds since 1970.
    std::int64_t milliseconds() const { return static_cast<std::int64_t>(clock >> 16); }
};

// For one date, the newest change of each computer that the writer of a
// change had seen when it made it. A change has seen another when that one's
// clock is at most what it names for that computer.
using SeenVersions = std::vector<Version>;

bool hasSeen(const SeenVersions& seen, const Version& other);
// Adds `version`, or raises what is named for its computer.
void noteSeen(SeenVersions& seen, const Version& version);

std::string computerIdText(ComputerId id);
// Nothing when `text` is not 16 hexadecimal digits.
bool parseComputerId(const std::string& text, ComputerId& id);

}  // namespace dayvell::sync
