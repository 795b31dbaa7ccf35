#pragma once

#include "privacy/PasswordVerifier.h"

#include <functional>
#include <string_view>

namespace dayvell {

// What a password change needs of the open diary table. Passwords are their
// UTF-8 bytes. Every call may raise an exception with a message for the user;
// a failed encryptAll or decryptAll must leave every record readable under
// the password last set before it.
class TableEncryption {
public:
    using Progress = std::function<void(int percent)>;

    virtual ~TableEncryption() = default;

    // Whether the stored entries are encrypted; known without a password.
    virtual bool isEncrypted() const = 0;
    // Whether `candidate` opens the entries by the table's own key check.
    virtual bool checkPassword(std::string_view candidate) const = 0;
    // The cost the table derives its key with.
    virtual PasswordHashCost keyCost() const = 0;
    // The password used for later reads and writes; empty for none.
    virtual void setPassword(std::string_view password) = 0;
    // Reads the current records again after the password or the records changed.
    virtual void refresh() = 0;
    // Rewrites every record in plain text, reporting 0 to 100 as it goes;
    // the password set is dropped afterwards.
    virtual void decryptAll(const Progress& progress) = 0;
    // Rewrites every record encrypted under the password last set.
    virtual void encryptAll(const Progress& progress) = 0;
    // Rewrites every record, encrypted under the password last set, encrypted
    // under `newPassword` in one pass that never stores a record in plain
    // text; `newPassword` is the password set afterwards.
    virtual void reencryptAll(std::string_view newPassword, const Progress& progress) = 0;
};

}  // namespace dayvell
