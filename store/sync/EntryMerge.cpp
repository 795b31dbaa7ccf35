/*
 * Decides which recorded changes of one date still count. A change drops out when another replaces
 * it, a version read twice counts only at its first reading, and deletes give way to any edit that
 * survives.
 */
#include "store/sync/EntryMerge.h"

#include <algorithm>

namespace dayvell::sync {
namespace {

bool replaces(const DateChange& later, const DateChange& earlier)
{
    // Within one computer the clock only grows, so the higher clock is the later change, whatever
    // either change lists as seen.
    if (later.version.computer == earlier.version.computer)
        return earlier.version.clock < later.version.clock;
    return hasSeen(later.seen, earlier.version);
}

}  // namespace

std::vector<std::size_t> standingChanges(const std::vector<DateChange>& changes)
{
    std::vector<std::size_t> standing;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        // Every change is compared with every other, so the work grows with the square of the
        // number of changes of the date.
        const bool replaced = std::any_of(changes.begin(), changes.end(), [&](const DateChange& other) {
            return &other != &changes[i] && replaces(other, changes[i]);
        });
        // The same change read twice (a journal and a copy of it) stands once.
        const bool repeated = std::any_of(changes.begin(), changes.begin() + static_cast<std::ptrdiff_t>(i),
                                          [&](const DateChange& other) { return other.version == changes[i].version; });
        if (!replaced && !repeated)
            standing.push_back(i);
    }
    // For example, an edit and a delete made without seeing it both survive the loop; here the
    // delete is dropped and only the edit stands.
    const bool anyEdit =
        std::any_of(standing.begin(), standing.end(), [&](std::size_t i) { return !changes[i].deleted; });
    if (anyEdit)
        std::erase_if(standing, [&](std::size_t i) { return changes[i].deleted; });
    // The comparison is reversed (b before a), so the highest version comes first and index 0 is
    // the newest change.
    std::sort(standing.begin(), standing.end(),
              [&](std::size_t a, std::size_t b) { return changes[b].version < changes[a].version; });
    return standing;
}

SeenVersions seenAfter(const std::vector<DateChange>& changes)
{
    SeenVersions seen;
    for (const DateChange& change : changes)
        noteSeen(seen, change.version);
    return seen;
}

}  // namespace dayvell::sync
