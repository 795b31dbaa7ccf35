/*
 * Keeps a short most-recently-used list of derived keys. keyFor looks one up by password, salt and
 * cost and moves a hit to the front; a miss derives a new entry at the front and drops the oldest
 * once the list exceeds kCapacity. forget and keepOnly prune entries by password.
 */
#include "store/engine/crypto/DerivedKeyCache.h"

namespace dayvell::engine {

DerivedKeyCache::Entry::Entry(std::string_view forPassword, std::string_view withSalt,
                              MemoCipher::KeyDerivationCost atCost)
    : password(forPassword), salt(withSalt), cost(atCost), key(MemoCipher::derive(forPassword, withSalt, atCost))
{}

const MemoCipher& DerivedKeyCache::keyFor(std::string_view password, std::string_view salt,
                                          MemoCipher::KeyDerivationCost cost)
{
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        // All three values must match, because the same password under another salt or cost gives
        // a different key. The password is compared through Secret::equals.
        if (it->password.equals(password) && it->salt == salt && it->cost == cost) {
            // splice relinks the node without copying it, so the key stays where it is and becomes
            // the most recent.
            entries_.splice(entries_.begin(), entries_, it);
            return entries_.front().key;
        }
    }
    entries_.emplace_front(password, salt, cost);
    // With kCapacity 4, a fifth distinct entry pushes out the least recently used one.
    if (entries_.size() > kCapacity)
        entries_.pop_back();
    return entries_.front().key;
}

void DerivedKeyCache::forget(std::string_view password)
{
    entries_.remove_if([&](const Entry& entry) { return entry.password.equals(password); });
}

void DerivedKeyCache::keepOnly(std::string_view password)
{
    entries_.remove_if([&](const Entry& entry) { return !entry.password.equals(password); });
}

}  // namespace dayvell::engine
