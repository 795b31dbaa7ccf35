#pragma once

#include "store/engine/crypto/Secret.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace dayvell::engine {

// Encrypts memo texts of a password-protected table.
//
// The key comes from the password by Argon2id over a random per-table salt
// that the table keeps. Every memo is sealed with XChaCha20-Poly1305 under a
// fresh random nonce, with the record's date key as associated data, so a
// sealed text only opens for the date it was written for. A sealed memo is
//
//     magic "\x89DVM" | version 1 | 24-byte nonce | ciphertext + 16-byte tag
//
// The magic starts with a non-text byte, so no RTF or plain memo is taken for
// a sealed one. The key check is a sealed fixed text that the table stores
// beside the salt; it tells a wrong password before any memo is touched.
//
// All failures raise EngineError; a wrong key or altered bytes never yield text.
//
// What the encryption protects, and what it does not:
// - Protected: the text of every entry against anyone who reads the diary's
//   files (a copied folder, a backup, a lost disk). Altered sealed bytes, a
//   memo moved to another date, and a record pointing to an older version
//   (replaced memos are cleared from the file) fail with an error, never
//   showing text that is not the entry's current one.
// - Not hidden: which dates have entries, how many there are and roughly how
//   long each is; the table file and the index are plain.
// - Not prevented: whoever can write the files can delete or empty entries,
//   or put back an older copy of all the files (a backup), with the versions
//   it holds: a memo is bound to its date, not to a version.
// - Guessing: with the files, anyone can try passwords against the key check
//   at Argon2id's cost per guess. DV.INI keeps a one-way verifier of the
//   password made at the same cost, so it is no easier a target; the
//   password itself is kept nowhere.
// - Not protected: the running program's memory, to anyone who can read it
//   (a debugger, a core dump). Passwords and keys live in Secret, kept out of
//   swap where the system allows and wiped as soon as they are dropped.
class MemoCipher {
public:
    static constexpr std::size_t kSaltSize = 16;
    static constexpr std::size_t kKeySize = 32;
    static constexpr std::size_t kNonceSize = 24;
    static constexpr std::size_t kTagSize = 16;
    static constexpr std::string_view kMagic{"\x89"
                                             "DVM",
                                             4};
    static constexpr unsigned char kVersion = 1;
    static constexpr std::size_t kHeaderSize = kMagic.size() + 1 + kNonceSize;
    // Every key check has this size, so a table can reserve a fixed place for it.
    static constexpr std::size_t kKeyCheckSize = kHeaderSize + 17 + kTagSize;

    // Argon2id work factors. A table records the cost its key was derived
    // with, so a key is always derived again with the same cost.
    struct KeyDerivationCost {
        unsigned long long opsLimit;
        std::size_t memLimit;  // bytes
        bool operator==(const KeyDerivationCost&) const = default;
    };
    // About half a second on a small two-core machine.
    static constexpr KeyDerivationCost kStandardCost{3, std::size_t{256} << 20};
    // The cheapest cost the library accepts: for tests and benchmarks that
    // must not wait for the derivation, never for a real diary.
    static constexpr KeyDerivationCost kQuickTestCost{1, std::size_t{8} << 10};

    // A fresh random salt for a table that gets a password.
    static std::string makeSalt();

    // Derives the table key; the salt must be kSaltSize bytes.
    static MemoCipher derive(std::string_view password, std::string_view salt, KeyDerivationCost cost = kStandardCost);
    // Whether the library accepts the cost; a cost read from a file is checked
    // with it before anything is derived.
    static bool isAcceptedCost(KeyDerivationCost cost);

    std::string seal(std::string_view plain, std::string_view dateKey) const;
    std::string open(std::string_view sealed, std::string_view dateKey) const;

    // True when the bytes carry the sealed-memo magic (they may still be damaged).
    static bool isSealed(std::string_view bytes);

    std::string makeKeyCheck() const;
    // False when the key check was made under another password.
    bool verifyKeyCheck(std::string_view keyCheck) const;

private:
    explicit MemoCipher(Secret key) : key_(std::move(key)) {}

    Secret key_;
};

}  // namespace dayvell::engine
