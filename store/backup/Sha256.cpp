/*
 * Wraps libsodium's incremental SHA-256: the constructor starts the state, add feeds pieces in
 * order, and hexDigest finalizes it once.
 */
#include "store/backup/Sha256.h"

#include <array>

namespace dayvell::backup {

Sha256::Sha256()
{
    crypto_hash_sha256_init(&state_);
}

void Sha256::add(std::string_view bytes)
{
    crypto_hash_sha256_update(&state_, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

std::string Sha256::hexDigest()
{
    std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
    crypto_hash_sha256_final(&state_, digest.data());
    // One extra byte for the terminator sodium_bin2hex writes, popped afterwards, so 32 digest
    // bytes give 64 hex digits.
    std::string hex(digest.size() * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), digest.data(), digest.size());
    hex.pop_back();
    return hex;
}

}  // namespace dayvell::backup
