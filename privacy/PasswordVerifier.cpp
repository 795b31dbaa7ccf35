/*
 * Wraps libsodium's Argon2id string hashing. makePasswordVerifier turns a password and a cost into
 * a self-describing hash string. verifiesPassword checks a candidate against such a string after
 * copying it into a buffer ended by a zero. Both start the library first, while isPasswordVerifier
 * only checks the prefix.
 */
#include "privacy/PasswordVerifier.h"

#include <sodium.h>

#include <stdexcept>

namespace dayvell {
namespace {

constexpr std::string_view kPrefix = crypto_pwhash_argon2id_STRPREFIX;

void requireLibrary()
{
    // sodium_init may be called more than once; only a negative result means the library could not
    // start.
    if (sodium_init() < 0)
        throw std::runtime_error("The cryptography library could not be started");
}

}  // namespace

std::string makePasswordVerifier(std::string_view password, PasswordHashCost cost)
{
    requireLibrary();
    char verifier[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(verifier, password.data(), password.size(), cost.passes, cost.memoryBytes,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("The password could not be hashed (not enough memory)");
    return std::string(verifier);
}

bool isPasswordVerifier(std::string_view stored)
{
    return stored.starts_with(kPrefix);
}

bool verifiesPassword(std::string_view verifier, std::string_view candidate)
{
    // A verifier of STRBYTES or more leaves no room for the ending zero, so it is refused before
    // the copy.
    if (!isPasswordVerifier(verifier) || verifier.size() >= crypto_pwhash_STRBYTES)
        return false;
    requireLibrary();
    // The library wants the verifier ended by a zero.
    char terminated[crypto_pwhash_STRBYTES] = {};
    verifier.copy(terminated, verifier.size());
    return crypto_pwhash_str_verify(terminated, candidate.data(), candidate.size()) == 0;
}

}  // namespace dayvell
