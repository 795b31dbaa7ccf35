/*
 * Keeps the password stored in DV.INI in step with the encryption of the diary table. change
 * writes the new verifier first. rewriteTable then moves the entries from the old key to the new
 * one through TableEncryption, calling refresh after each key change. If the rewrite fails, the
 * old password is written back to both before the error is raised. hasPassword and
 * isCurrentPassword go by the table's own state before DV.INI whenever the entries are encrypted.
 */
#include "privacy/PasswordChange.h"

#include <exception>
#include <string>

namespace dayvell {

PasswordChange::PasswordChange(const PasswordPreferences& preferences, TableEncryption& table)
    : preferences_(preferences), table_(table)
{}

bool PasswordChange::hasPassword() const
{
    return table_.isEncrypted() || !preferences_.LoadPreferences().isEmpty();
}

bool PasswordChange::isCurrentPassword(std::string_view typed) const
{
    if (table_.isEncrypted())
        return table_.checkPassword(typed);
    const StoredPassword stored = preferences_.LoadPreferences();
    return stored.isEmpty() || stored.matches(typed);
}

bool PasswordChange::rewritesEntries(std::string_view oldPassword, std::string_view newPassword) const
{
    // A rewrite is needed when the passwords differ, or when the table's state does not match the
    // new one: "a" to "a" on a plain table gives true (false == false), on an encrypted table
    // false; "" to "" on an encrypted table gives true and decrypts.
    return oldPassword != newPassword || table_.isEncrypted() == newPassword.empty();
}

void PasswordChange::change(std::string_view oldPassword, std::string_view newPassword,
                            const TableEncryption::Progress& progress)
{
    try {
        // DV.INI is written first, so a failure here leaves both the file and the table untouched.
        preferences_.SavePreferences(newPassword, table_.keyCost());
    } catch (const std::exception& error) {
        throw PasswordChangeError(error.what());
    }
    if (!rewritesEntries(oldPassword, newPassword))
        return;
    try {
        rewriteTable(oldPassword, newPassword, progress);
    } catch (const std::exception& error) {
        std::string report = "The diary could not be re-encrypted: " + std::string(error.what());
        try {
            // The old verifier is written back, then the table is given the old key and read
            // again, so the diary opens with the old password once more.
            preferences_.SavePreferences(oldPassword, table_.keyCost());
            table_.setPassword(oldPassword);
            table_.refresh();
            report += "\nThe password was not changed.";
        } catch (const std::exception& restoreError) {
            report += "\nThe previous password could not be restored: " + std::string(restoreError.what());
        }
        throw PasswordChangeError(report);
    }
}

void PasswordChange::rewriteTable(std::string_view oldPassword, std::string_view newPassword,
                                  const TableEncryption::Progress& progress)
{
    if (!oldPassword.empty() && !newPassword.empty() && table_.isEncrypted()) {
        // One pass from the old key to the new: the entries never lie on
        // disk in plain text between a decryption and an encryption.
        table_.setPassword(oldPassword);
        table_.refresh();
        table_.reencryptAll(newPassword, progress);
    } else {
        // Clearing or setting a password goes through plain text: an encrypted table is first
        // decrypted with the old key, then encrypted with the new one when there is one.
        if (table_.isEncrypted()) {
            table_.setPassword(oldPassword);
            table_.refresh();
            table_.decryptAll(progress);
        }
        table_.refresh();
        if (!newPassword.empty()) {
            table_.setPassword(newPassword);
            table_.refresh();
            table_.encryptAll(progress);
        }
    }
    table_.refresh();
}

}  // namespace dayvell
