#pragma once

#include "privacy/PasswordPreferences.h"
#include "privacy/TableEncryption.h"

#include <stdexcept>
#include <string_view>

namespace dayvell {

// A password change that could not be completed. The message says why and
// whether the previous password still opens the diary.
class PasswordChangeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Sets, changes or clears the diary password: DV.INI and the table
// together, without a window. Passwords are their UTF-8 bytes.
class PasswordChange {
public:
    PasswordChange(const PasswordPreferences& preferences, TableEncryption& table);

    // Whether a password is set now: DV.INI holds one, or the entries are
    // encrypted (DV.INI may have been lost).
    bool hasPassword() const;
    // Whether `typed` is the password set now; true when none is. Encrypted
    // entries are asked by their own key check, since DV.INI may be lost or
    // stale; otherwise DV.INI's verifier answers (a change cut short).
    bool isCurrentPassword(std::string_view typed) const;

    // Whether changing from `oldPassword` to `newPassword` rewrites the
    // entries (it always writes DV.INI).
    bool rewritesEntries(std::string_view oldPassword, std::string_view newPassword) const;

    // Makes `newPassword` (empty: none) the password in place of
    // `oldPassword`, which must be the current one. DV.INI takes the new
    // password first, so that a change cut short is finished at the next
    // unlock; then every entry is rewritten, reporting 0..100 to `progress`.
    // Raises PasswordChangeError: when DV.INI cannot be written (nothing
    // changed), or when the rewrite fails, after DV.INI and the table were
    // given the old password back (the message says whether that worked).
    void change(std::string_view oldPassword, std::string_view newPassword, const TableEncryption::Progress& progress);

private:
    void rewriteTable(std::string_view oldPassword, std::string_view newPassword,
                      const TableEncryption::Progress& progress);

    const PasswordPreferences& preferences_;
    TableEncryption& table_;
};

}  // namespace dayvell
