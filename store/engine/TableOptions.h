#pragma once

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

    platform::FileSystem& files() const { return fileSystem != nullptr ? *fileSystem : platform::FileSystem::posix(); }
};

}  // namespace dayvell::engine
