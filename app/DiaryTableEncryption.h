#pragma once

#include "privacy/TableEncryption.h"
#include "store/DiaryStorage.h"

namespace dayvell {

// Encrypts and decrypts the open diary table for the change-password dialog.
// Each step is crash-safe and refuses, before writing, a password that is not
// the table's own.
class DiaryTableEncryption final : public TableEncryption {
public:
    explicit DiaryTableEncryption(DiaryStorage& storage) : storage_(storage) {}

    bool isEncrypted() const override;
    bool checkPassword(std::string_view candidate) const override;
    PasswordHashCost keyCost() const override;
    void setPassword(std::string_view password) override;
    void refresh() override;
    void decryptAll(const Progress& progress) override;
    void encryptAll(const Progress& progress) override;
    void reencryptAll(std::string_view newPassword, const Progress& progress) override;

private:
    DiaryStorage& storage_;
};

}  // namespace dayvell
