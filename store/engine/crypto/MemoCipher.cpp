/*
 * Implements MemoCipher on libsodium. A password becomes a key through Argon2id, and each text is
 * sealed as magic, version, random nonce, then XChaCha20-Poly1305 ciphertext and tag. The
 * associated data is the magic, the version and a label: the record's date key for memos, a fixed
 * label for the key check. sealUnder and tryOpen serve both paths. open turns a failed
 * authentication into EngineError, while verifyKeyCheck turns it into false.
 */
#include "store/engine/crypto/MemoCipher.h"

#include "store/engine/EngineError.h"

#include <sodium.h>

#include <optional>
#include <string>

namespace dayvell::engine {

// These tie the header's sizes to the library's, so a mismatch stops the build instead of
// producing unreadable data.
static_assert(MemoCipher::kSaltSize == crypto_pwhash_SALTBYTES);
static_assert(MemoCipher::kKeySize == crypto_aead_xchacha20poly1305_ietf_KEYBYTES);
static_assert(MemoCipher::kNonceSize == crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
static_assert(MemoCipher::kTagSize == crypto_aead_xchacha20poly1305_ietf_ABYTES);

namespace {

constexpr std::string_view kKeyCheckLabel = "key check";
constexpr std::string_view kKeyCheckText = "Dayvell table key";
// The fixed text is 17 bytes, which is where the 17 in kKeyCheckSize comes from: 29 + 17 + 16 = 62
// bytes.
static_assert(MemoCipher::kKeyCheckSize == MemoCipher::kHeaderSize + kKeyCheckText.size() + MemoCipher::kTagSize);

void initSodium()
{
    // sodium_init returns a negative value only on failure and may be called again after success,
    // so each entry point calls it first.
    if (sodium_init() < 0)
        throw EngineError("The encryption library could not be initialised");
}

const unsigned char* bytes(std::string_view text)
{
    return reinterpret_cast<const unsigned char*>(text.data());
}

unsigned char* bytes(std::string& text)
{
    return reinterpret_cast<unsigned char*>(text.data());
}

// The header's magic and version are authenticated together with the date key,
// so neither can be altered without the memo failing to open.
std::string associatedData(std::string_view label)
{
    // The result is 4 magic bytes, 1 version byte, then the label. Changing any of them makes
    // authentication fail.
    std::string data(MemoCipher::kMagic);
    data.push_back(static_cast<char>(MemoCipher::kVersion));
    data.append(label);
    return data;
}

std::string describe(std::string_view label)
{
    return label == kKeyCheckLabel ? std::string("The table's password check value")
                                   : "The encrypted memo of " + std::string(label);
}

std::string sealUnder(const unsigned char* key, std::string_view plain, std::string_view label)
{
    // The size is 29 header bytes, plus the text, plus 16 tag bytes; a 100-byte memo seals to 145
    // bytes.
    std::string sealed(MemoCipher::kHeaderSize + plain.size() + MemoCipher::kTagSize, '\0');
    sealed.replace(0, MemoCipher::kMagic.size(), MemoCipher::kMagic);
    sealed[MemoCipher::kMagic.size()] = static_cast<char>(MemoCipher::kVersion);
    unsigned char* nonce = bytes(sealed) + MemoCipher::kMagic.size() + 1;
    // Each seal gets a fresh random 24-byte nonce. XChaCha20 nonces are long enough for random
    // choice, so one key can seal every memo.
    randombytes_buf(nonce, MemoCipher::kNonceSize);

    const std::string ad = associatedData(label);
    unsigned long long written = 0;
    // Ciphertext and tag go right after the header, into space already sized for them; written is
    // not needed afterwards.
    crypto_aead_xchacha20poly1305_ietf_encrypt(bytes(sealed) + MemoCipher::kHeaderSize, &written, bytes(plain),
                                               plain.size(), bytes(ad), ad.size(), nullptr, nonce, key);
    return sealed;
}

void checkHeader(std::string_view sealed, std::string_view label)
{
    // Checks run in order: magic, then the minimum length (header plus tag, 45 bytes, an empty
    // text sealed), then version. Each kind of damage gets its own message.
    if (!MemoCipher::isSealed(sealed))
        throw EngineError(describe(label) + " is not encrypted data");
    if (sealed.size() < MemoCipher::kHeaderSize + MemoCipher::kTagSize)
        throw EngineError(describe(label) + " is truncated (" + std::to_string(sealed.size()) + " bytes)");
    const auto version = static_cast<unsigned char>(sealed[MemoCipher::kMagic.size()]);
    if (version != MemoCipher::kVersion)
        throw EngineError(describe(label) + " has the unknown format version " + std::to_string(version));
}

// Empty when the bytes do not authenticate under the key.
std::optional<std::string> tryOpen(const unsigned char* key, std::string_view sealed, std::string_view label)
{
    checkHeader(sealed, label);
    const unsigned char* nonce = bytes(sealed) + MemoCipher::kMagic.size() + 1;
    const std::string_view cipher = sealed.substr(MemoCipher::kHeaderSize);
    // checkHeader guaranteed at least 45 bytes, so cipher.size() - kTagSize cannot underflow; an
    // empty memo gives an empty plain.
    std::string plain(cipher.size() - MemoCipher::kTagSize, '\0');
    const std::string ad = associatedData(label);
    unsigned long long written = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(bytes(plain), &written, nullptr, bytes(cipher), cipher.size(),
                                                   bytes(ad), ad.size(), nonce, key) != 0) {
        // The output buffer is zeroed before the empty result is returned, so no bytes from a
        // failed opening stay behind.
        sodium_memzero(plain.data(), plain.size());
        return std::nullopt;
    }
    return plain;
}

}  // namespace

std::string MemoCipher::makeSalt()
{
    initSodium();
    std::string salt(kSaltSize, '\0');
    randombytes_buf(salt.data(), salt.size());
    return salt;
}

bool MemoCipher::isAcceptedCost(KeyDerivationCost cost)
{
    // The upper bounds keep a damaged file from asking for more memory or
    // time than any real table was ever given.
    constexpr unsigned long long kMaxOps = 16;
    // kMaxMemory is 1 GiB. kStandardCost (3 passes, 256 MiB) falls inside, and kQuickTestCost (1
    // pass, 8 KiB) sits at the library minimum.
    constexpr std::size_t kMaxMemory = std::size_t{1} << 30;
    return cost.opsLimit >= crypto_pwhash_OPSLIMIT_MIN && cost.opsLimit <= kMaxOps &&
           cost.memLimit >= crypto_pwhash_MEMLIMIT_MIN && cost.memLimit <= kMaxMemory;
}

MemoCipher MemoCipher::derive(std::string_view password, std::string_view salt, KeyDerivationCost cost)
{
    initSodium();
    // Both checks run before crypto_pwhash, so a wrong salt length or an out-of-range cost gets a
    // readable message.
    if (salt.size() != kSaltSize)
        throw EngineError("The table's password salt has " + std::to_string(salt.size()) + " bytes instead of " +
                          std::to_string(kSaltSize));
    if (!isAcceptedCost(cost))
        throw EngineError("The key derivation cost (" + std::to_string(cost.opsLimit) + " passes, " +
                          std::to_string(cost.memLimit) + " bytes) is outside the accepted range");
    // The key is created inside a Secret, so the derived bytes are never held in an ordinary
    // string.
    Secret key = Secret::zeros(kKeySize);
    // A nonzero result is reported as lack of memory, since the requested memLimit has to be
    // allocated for the derivation.
    if (crypto_pwhash(key.data(), key.size(), password.data(), password.size(), bytes(salt), cost.opsLimit,
                      cost.memLimit, crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw EngineError("Not enough memory to derive the table key from the password");
    return MemoCipher(std::move(key));
}

std::string MemoCipher::seal(std::string_view plain, std::string_view dateKey) const
{
    // The date key is the label, so it enters the associated data. A memo sealed for one date
    // fails to open under another.
    return sealUnder(key_.data(), plain, dateKey);
}

std::string MemoCipher::open(std::string_view sealed, std::string_view dateKey) const
{
    // tryOpen throws by itself for a bad header. An empty result means only that authentication
    // failed: wrong key, altered bytes and a different date key look alike.
    auto plain = tryOpen(key_.data(), sealed, dateKey);
    if (!plain)
        throw EngineError(describe(dateKey) + " cannot be decrypted: wrong password, or the data was altered or "
                                              "belongs to another date");
    return std::move(*plain);
}

bool MemoCipher::isSealed(std::string_view bytes)
{
    // Only the magic is compared. Input shorter than 4 bytes compares a shorter prefix and so
    // never matches.
    return bytes.substr(0, kMagic.size()) == kMagic;
}

std::string MemoCipher::makeKeyCheck() const
{
    return sealUnder(key_.data(), kKeyCheckText, kKeyCheckLabel);
}

bool MemoCipher::verifyKeyCheck(std::string_view keyCheck) const
{
    const auto text = tryOpen(key_.data(), keyCheck, kKeyCheckLabel);
    // Authentication proves key and label. Comparing the text as well also rejects a value sealed
    // under the same key and label with other content.
    return text && *text == kKeyCheckText;
}

}  // namespace dayvell::engine
