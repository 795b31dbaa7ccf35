/*
 * Table tests for standingChanges, which takes the changes made to one date and returns the
 * indices of those that still stand, newest first, and for seenAfter. The helpers edit and erase
 * build a DateChange from a computer, a clock value and the versions that computer had seen, and
 * erase also marks the change as a delete.
 */
#include "store/sync/EntryMerge.h"

#include <gtest/gtest.h>

using namespace dayvell::sync;

namespace {

constexpr ComputerId kA = 1;
constexpr ComputerId kB = 2;

DateChange edit(ComputerId computer, std::uint64_t clock, SeenVersions seen = {})
{
    // The version is {clock, computer}; the last field is false for an edit and true for a delete.
    return {{clock, computer}, std::move(seen), false};
}

DateChange erase(ComputerId computer, std::uint64_t clock, SeenVersions seen = {})
{
    return {{clock, computer}, std::move(seen), true};
}

struct MergeCase {
    const char* name;
    std::vector<DateChange> changes;
    // Indices into changes.
    std::vector<std::size_t> standing;  // newest first
};

}  // namespace

TEST(EntryMerge, StandingChangesFollowTheRule)
{
    // In the second case, kB's change at clock 20 had seen kA's version {30, kA}, so only index 1
    // stands even though its clock is lower.
    const std::vector<MergeCase> cases = {
        {"a computer's later change replaces its earlier one", {edit(kA, 10), edit(kA, 20)}, {1}},
        {"a change made after seeing another replaces it", {edit(kA, 30), edit(kB, 20, {{30, kA}})}, {1}},
        {"changes made apart both stand, newest first", {edit(kA, 10), edit(kB, 20)}, {1, 0}},
        {"an older change made apart still stands", {edit(kA, 50), edit(kB, 20, {{10, kA}})}, {0, 1}},
        {"an edit wins over a delete made apart, even a newer one", {edit(kA, 10), erase(kB, 20)}, {0}},
        {"a delete made after seeing the edit stands", {edit(kA, 10), erase(kB, 20, {{10, kA}})}, {1}},
        {"deletes made apart stand together", {erase(kA, 10), erase(kB, 20)}, {1, 0}},
        {"one change read from a journal and its copy stands once", {edit(kA, 10), edit(kA, 10)}, {0}},
        {"no changes, nothing stands", {}, {}},
    };
    for (const MergeCase& each : cases)
        EXPECT_EQ(standingChanges(each.changes), each.standing) << each.name;
}

TEST(EntryMerge, AChangeAfterApplyingReplacesEverythingApplied)
{
    std::vector<DateChange> changes = {edit(kA, 10), edit(kB, 20), erase(kA, 5)};
    const SeenVersions seen = seenAfter(changes);
    // Computer 3 at clock 1 replaces all three changes, because the versions it had seen come from
    // seenAfter over them, whatever its clock says.
    changes.push_back(edit(3, 1, seen));  // a computer whose clock lags far behind
    EXPECT_EQ(standingChanges(changes), std::vector<std::size_t>{3});
}
