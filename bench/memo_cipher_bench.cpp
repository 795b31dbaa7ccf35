/*
 * Times deriving the memo cipher's key, and sealing and opening 36,500 memos of 2 KB, each under
 * its own eight-digit key. Both memo benchmarks share one cipher, derived once from a fixed
 * password and a fresh salt, so derivation stays out of their timings. Keys, and for opening the
 * sealed bytes, are built before the timed loop.
 */
#include "store/engine/crypto/MemoCipher.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

using dayvell::engine::MemoCipher;

namespace {

constexpr int kEntries = 36'500;  // a hundred years of daily entries
constexpr std::size_t kMemoSize = 2048;

std::string dateKey(int day)
{
    char key[9];
    // The result is a number, not a date: day 0 gives "19000101" and day 36,499 gives "19036600".
    // Nine bytes hold the eight digits and the terminator.
    std::snprintf(key, sizeof key, "%08d", 19000101 + day);
    return key;
}

const MemoCipher& benchCipher()
{
    // The function-local static is derived on the first call, which each benchmark makes before
    // its timed loop.
    static const MemoCipher cipher = MemoCipher::derive("Bench pw", MemoCipher::makeSalt());
    return cipher;
}

void BM_DeriveKey(benchmark::State& state)
{
    const std::string salt = MemoCipher::makeSalt();
    for (auto _ : state)
        benchmark::DoNotOptimize(MemoCipher::derive("Diary 42", salt));
}
BENCHMARK(BM_DeriveKey)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SealAllMemos(benchmark::State& state)
{
    const MemoCipher& cipher = benchCipher();
    const std::string memo(kMemoSize, 'x');
    std::vector<std::string> keys;
    for (int day = 0; day < kEntries; ++day)
        keys.push_back(dateKey(day));
    for (auto _ : state)
        for (const std::string& key : keys)
            benchmark::DoNotOptimize(cipher.seal(memo, key));
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_SealAllMemos)->Unit(benchmark::kMillisecond);

void BM_OpenAllMemos(benchmark::State& state)
{
    const MemoCipher& cipher = benchCipher();
    const std::string memo(kMemoSize, 'x');
    std::vector<std::pair<std::string, std::string>> sealed;
    for (int day = 0; day < kEntries; ++day) {
        std::string key = dateKey(day);
        // Sealing happens here, outside the loop, so only open is timed.
        sealed.emplace_back(key, cipher.seal(memo, key));
    }
    for (auto _ : state)
        for (const auto& [key, bytes] : sealed)
            benchmark::DoNotOptimize(cipher.open(bytes, key));
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_OpenAllMemos)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
