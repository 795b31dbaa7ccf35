#include "store/engine/crypto/MemoSealing.h"

#include <gtest/gtest.h>

using dayvell::engine::MemoCipher;
using dayvell::engine::MemoSealing;

// The keys a table keeps: those of its password only, so that a password
// changed or cleared leaves no key, and no copy of itself, behind.
TEST(MemoSealingKeys, OnlyThePasswordSetKeepsItsKey)
{
    MemoSealing sealing("DAYVELL.DBF", MemoCipher::kQuickTestCost);
    sealing.setSettings(sealing.newKey("first").first);
    sealing.setPassword("first");
    ASSERT_TRUE(sealing.checkPassword("first"));
    EXPECT_EQ(sealing.keptKeys(), 1u);

    EXPECT_FALSE(sealing.checkPassword("wrong guess"));
    EXPECT_EQ(sealing.keptKeys(), 1u) << "the key of a wrong guess is not kept";

    // A password change: the new key is made under a new salt, then set.
    const auto [settings, key] = sealing.newKey("second");
    EXPECT_EQ(sealing.keptKeys(), 2u);
    sealing.setSettings(settings);
    sealing.setPassword("second");
    EXPECT_EQ(sealing.keptKeys(), 1u) << "the old password's key is dropped";
    EXPECT_EQ(sealing.password(), "second");
    EXPECT_TRUE(sealing.checkPassword("second"));
    EXPECT_EQ(sealing.keptKeys(), 1u) << "and the new one serves again";

    sealing.setPassword({});
    EXPECT_EQ(sealing.keptKeys(), 0u) << "a cleared password leaves no key";
    EXPECT_FALSE(sealing.hasPassword());
}
