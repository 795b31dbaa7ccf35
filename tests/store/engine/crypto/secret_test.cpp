/*
 * Tests Secret, a holder for password and key bytes: copies own separate storage, moves hand over
 * the storage pointer and leave the source empty, zeros gives writable room of a given size, and,
 * where the limits allow, the bytes are counted in the process's VmLck while a Secret is alive.
 */
#include "store/engine/crypto/Secret.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <fstream>
#include <string>
#include <utility>

using dayvell::engine::Secret;

namespace {

constexpr std::string_view kPassword = "Lilac 7";

TEST(Secret, CopiesAreIndependentAndCompareByTheirBytes)
{
    const Secret original(kPassword);
    Secret copy = original;
    EXPECT_EQ(copy.view(), kPassword);
    // Different data pointers show the copy has storage of its own, so clearing it leaves the
    // original untouched.
    EXPECT_NE(copy.data(), original.data());
    copy.clear();
    EXPECT_TRUE(copy.empty());
    EXPECT_EQ(original.view(), kPassword);

    const struct {
        std::string_view other;
        bool equal;
    } cases[] = {{kPassword, true}, {"Lilac 8", false}, {"Lilac", false}, {"Lilac 77", false}, {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(original.equals(c.other), c.equal) << c.other;
    EXPECT_TRUE(Secret().equals(""));
}

TEST(Secret, AMovedFromSecretHoldsNothingAndAnAssignedOneDropsItsOldBytes)
{
    Secret source(kPassword);
    const unsigned char* bytes = source.data();
    Secret moved = std::move(source);
    EXPECT_TRUE(source.empty());  // NOLINT(bugprone-use-after-move): what a move leaves is the point
    EXPECT_EQ(source.data(), nullptr);
    EXPECT_EQ(source.view(), "");
    // The same pointer shows the bytes were handed over, not copied.
    EXPECT_EQ(moved.data(), bytes) << "moved, not copied";
    EXPECT_EQ(moved.view(), kPassword);

    Secret assigned("older password");
    assigned = std::move(moved);
    EXPECT_EQ(assigned.view(), kPassword);
    EXPECT_TRUE(moved.empty());  // NOLINT(bugprone-use-after-move)
    assigned = Secret();
    EXPECT_TRUE(assigned.empty());
}

TEST(Secret, ZerosGivesRoomToFill)
{
    Secret key = Secret::zeros(32);
    ASSERT_EQ(key.size(), 32u);
    EXPECT_EQ(key.view(), std::string(32, '\0'));
    key.data()[0] = 'k';
    EXPECT_EQ(key.view()[0], 'k');
    EXPECT_TRUE(Secret::zeros(0).empty());
}

// Kilobytes of this process's memory locked out of swap.
long lockedKilobytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        // rfind at position 0 is a prefix test; stol skips the spaces after "VmLck:" and stops at
        // " kB", and -1 means the line was not found.
        if (line.rfind("VmLck:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return -1;
}

TEST(Secret, IsKeptOutOfSwapWhereTheSystemAllowsItUntilItIsDropped)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer turns mlock into a no-op, so nothing can be seen locked";
#endif
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_MEMLOCK, &limit), 0);
    // With under 64 KiB of lockable memory, or no VmLck line to read, the test skips instead of
    // failing.
    if (limit.rlim_cur < 64 * 1024 || lockedKilobytes() < 0)
        GTEST_SKIP() << "this system lets the process lock too little memory to tell";
    const long before = lockedKilobytes();
    {
        const Secret secret(kPassword);
        // The locked amount must rise while the Secret lives and fall back to the earlier value
        // once it is destroyed.
        EXPECT_GT(lockedKilobytes(), before);
    }
    EXPECT_EQ(lockedKilobytes(), before);
}

}  // namespace
