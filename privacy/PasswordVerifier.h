#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dayvell {

// The Argon2id work factors of a password hash: the same numbers the diary
// table derives its key with, so that the stored hash is no cheaper to guess
// against than the table itself.
struct PasswordHashCost {
    unsigned long long passes = 0;
    std::size_t memoryBytes = 0;
};

// A one-way verifier of a password (libsodium's crypto_pwhash_str, Argon2id):
// it tells whether a password is the one it was made from, and nothing lets
// the password be read back from it. Raises std::runtime_error when the
// library cannot make one (out of memory, a cost it refuses).
std::string makePasswordVerifier(std::string_view password, PasswordHashCost cost);

// Whether `stored` has the form of a verifier (and not of an older file's
// scrambled password).
bool isPasswordVerifier(std::string_view stored);

// Whether `candidate` is the password `verifier` was made from; false for
// anything that is not a verifier.
bool verifiesPassword(std::string_view verifier, std::string_view candidate);

}  // namespace dayvell
