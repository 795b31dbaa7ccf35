#pragma once

#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "store/engine/crypto/MemoCipher.h"

namespace dayvell::engine {

struct TableOptions {
    // Flush every change to disk before the call returns. Benchmarks switch it
    // off to measure the engine alone; the program never does.
    bool syncWrites = true;
    // The Argon2id cost of the key a table gets when it is encrypted. A table
    // keeps the cost it was encrypted with, so any setting opens any table.
    MemoCipher::KeyDerivationCost keyCost = MemoCipher::kStandardCost;
    // Where the table's files live: the operating system's when empty; tests
    // put a simulated disk here.
    platform::FileSystem* fileSystem = nullptr;
    // The clock the table, and the diary over it, read the date from: the
    // system's when empty; tests set the day.
    const platform::Clock* timeSource = nullptr;

    platform::FileSystem& files() const { return fileSystem != nullptr ? *fileSystem : platform::FileSystem::posix(); }
    const platform::Clock& clock() const { return timeSource != nullptr ? *timeSource : platform::systemClock(); }
};

}  // namespace dayvell::engine
