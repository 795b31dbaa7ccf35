#pragma once

#include "store/sync/SyncVersion.h"

#include <cstddef>
#include <vector>

namespace dayvell::sync {

// One change of a date as the merge sees it.
struct DateChange {
    Version version;
    SeenVersions seen;
    bool deleted = false;
};

// The changes of one date that stand: those no other change has seen or
// replaced (a computer's later change replaces its earlier ones), newest
// first. An edit wins over a delete made without seeing it, so deletes stand
// only when no edit does. The answer holds indexes into `changes`.
std::vector<std::size_t> standingChanges(const std::vector<DateChange>& changes);

// What a computer that has applied `changes` has seen of the date: what a
// new change made on it names as seen.
SeenVersions seenAfter(const std::vector<DateChange>& changes);

}  // namespace dayvell::sync
