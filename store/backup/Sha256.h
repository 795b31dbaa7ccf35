#pragma once

#include <sodium.h>

#include <string>
#include <string_view>

namespace dayvell::backup {

// A SHA-256 digest taken over bytes handed in pieces.
class Sha256 {
public:
    Sha256();
    void add(std::string_view bytes);
    // The digest in lower-case hexadecimal; the object is used up.
    std::string hexDigest();

private:
    crypto_hash_sha256_state state_;
};

}  // namespace dayvell::backup
