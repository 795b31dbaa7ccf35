#pragma once

#include "store/engine/crypto/DerivedKeyCache.h"
#include "store/engine/crypto/EncryptionSettings.h"
#include "store/engine/crypto/MemoCipher.h"
#include "store/engine/crypto/Secret.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace dayvell::engine {

// The encryption state of one open table: its settings (none for a plain
// table), the password set, and the keys derived from it. Memos are sealed
// bound to the text of the record's binding field (the table's first
// character field: the diary's date key), so a memo moved to another record
// does not open.
class MemoSealing {
public:
    struct BindingField {
        std::size_t offset = 0;
        std::size_t width = 0;
    };

    MemoSealing(std::filesystem::path table, MemoCipher::KeyDerivationCost newKeyCost)
        : table_(std::move(table)), newKeyCost_(newKeyCost)
    {}

    void setBindingField(std::optional<BindingField> field) { binding_ = field; }
    // The settings read from the memo file; nothing for a plain table.
    void setSettings(std::optional<EncryptionSettings> settings)
    {
        settings_ = std::move(settings);
        keyChecked_ = false;
    }
    const std::optional<EncryptionSettings>& settings() const { return settings_; }
    bool isEncrypted() const { return settings_.has_value(); }

    // Empty for none. Checks nothing. The keys of every other password are
    // dropped, and the password set before is wiped.
    void setPassword(std::string_view password);
    bool hasPassword() const { return !password_.empty(); }
    // Whether `candidate` opens the table; any password opens a plain table.
    // The key of a candidate that does not is not kept.
    bool checkPassword(std::string_view candidate) const;
    // The key of the password set; throws EngineError "cannot <purpose>: ..."
    // when none is set or it is not the table's password.
    const MemoCipher& key(const std::string& purpose) const;
    // Settings with a fresh salt for `password`, and their key.
    std::pair<EncryptionSettings, MemoCipher> newKey(std::string_view password) const;
    std::string_view password() const { return password_.view(); }
    // How many derived keys are kept.
    std::size_t keptKeys() const { return keys_.size(); }

    std::string bindingText(std::string_view record) const;
    std::string seal(const MemoCipher& key, std::string_view text, std::string_view record) const;
    // Opens a sealed memo of `record`; a failure names `where`.
    std::string open(const MemoCipher& key, std::string_view sealed, std::string_view record,
                     const std::string& where) const;

private:
    std::filesystem::path table_;
    MemoCipher::KeyDerivationCost newKeyCost_;
    std::optional<BindingField> binding_;
    std::optional<EncryptionSettings> settings_;
    Secret password_;
    mutable DerivedKeyCache keys_;
    // The key of the password set passed the key check of the settings; a read of every memo need
    // not open the key check again.
    mutable bool keyChecked_ = false;
};

}  // namespace dayvell::engine
