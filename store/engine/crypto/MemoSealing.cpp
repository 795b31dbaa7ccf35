/*
 * Connects one table's encryption settings and password to MemoCipher. key fetches or derives the
 * key of the set password through the cache and checks it once against the stored key check.
 * newKey makes settings with a fresh salt. seal and open bind each memo to the trimmed binding
 * field of its record. keyChecked_ is reset whenever the password or settings change, so the next
 * key call checks again.
 */
#include "store/engine/crypto/MemoSealing.h"

#include "store/engine/EngineError.h"

namespace dayvell::engine {

std::string MemoSealing::bindingText(std::string_view record) const
{
    if (!binding_)
        return {};
    const std::string_view text = record.substr(binding_->offset, binding_->width);
    // Trailing spaces are trimmed: "ABC  " binds as "ABC". An all-space field binds as empty,
    // because find_last_not_of returns npos and npos + 1 is 0.
    return std::string(text.substr(0, text.find_last_not_of(' ') + 1));
}

void MemoSealing::setPassword(std::string_view password)
{
    // Cached keys of the same password survive, so setting it again costs no derivation.
    keys_.keepOnly(password);
    password_ = Secret(password);
    keyChecked_ = false;
}

const MemoCipher& MemoSealing::key(const std::string& purpose) const
{
    if (password_.empty())
        throw EngineError(table_.string() + ": cannot " + purpose + ": the table is encrypted and no password is set");
    // Settings must be present here: salt and cost are read from settings_ without a check.
    const MemoCipher& key = keys_.keyFor(password_.view(), settings_->salt, settings_->cost);
    // After one passing check, later calls skip it, so reading many memos does not decrypt the key
    // check each time.
    if (!keyChecked_ && !key.verifyKeyCheck(settings_->keyCheck))
        throw EngineError(table_.string() + ": cannot " + purpose +
                          ": the password set is not the password of this encrypted table");
    keyChecked_ = true;
    return key;
}

std::pair<EncryptionSettings, MemoCipher> MemoSealing::newKey(std::string_view password) const
{
    EncryptionSettings settings;
    settings.salt = MemoCipher::makeSalt();
    settings.cost = newKeyCost_;
    // The fresh key is cached as well; the returned pair holds a copy.
    const MemoCipher key = keys_.keyFor(password, settings.salt, settings.cost);
    settings.keyCheck = key.makeKeyCheck();
    return {std::move(settings), key};
}

bool MemoSealing::checkPassword(std::string_view candidate) const
{
    if (!settings_)
        return true;
    // An empty candidate never opens an encrypted table, matching key, which treats an empty
    // password as none set.
    if (candidate.empty())
        return false;
    const bool opens = keys_.keyFor(candidate, settings_->salt, settings_->cost).verifyKeyCheck(settings_->keyCheck);
    // A wrong candidate's key is dropped, so repeated wrong guesses do not push useful keys out of
    // the four kept.
    if (!opens)
        keys_.forget(candidate);
    return opens;
}

std::string MemoSealing::seal(const MemoCipher& key, std::string_view text, std::string_view record) const
{
    return key.seal(text, bindingText(record));
}

std::string MemoSealing::open(const MemoCipher& key, std::string_view sealed, std::string_view record,
                              const std::string& where) const
{
    try {
        return key.open(sealed, bindingText(record));
    } catch (const EngineError& error) {
        // The prefix says which memo failed, since MemoCipher's message names only the binding
        // text.
        throw EngineError(where + ": " + error.what());
    }
}

}  // namespace dayvell::engine
