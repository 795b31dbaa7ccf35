#pragma once

#include "platform/FileSystem.h"
#include "privacy/PasswordVerifier.h"

#include <QByteArray>
#include <QString>

#include <string_view>

namespace dayvell {

// What DV.INI holds for the diary password: nothing (no password), a one-way
// verifier, or the scrambled password an older version wrote, which anyone
// can turn back and which is replaced by a verifier at the first chance.
class StoredPassword {
public:
    StoredPassword() = default;
    explicit StoredPassword(QByteArray value) : value_(std::move(value)) {}

    bool isEmpty() const { return value_.isEmpty(); }
    bool isScrambled() const;
    // Whether `candidate` (the password's UTF-8 bytes) is the password
    // stored; always false when none is. A verifier costs one key derivation.
    bool matches(std::string_view candidate) const;

private:
    QByteArray value_;
};

// The diary password between runs: key "Password" of section "Security" in
// DV.INI in the program folder. An empty value means no password. The file
// never holds the password in a form that can be turned back: it holds a
// verifier made at the table's own key cost. Other sections and keys of the
// file are kept as they are.
class PasswordPreferences {
public:
    explicit PasswordPreferences(const QString& programFolder,
                                 platform::FileSystem& files = platform::FileSystem::posix());

    QString filePath() const;

    // What the file holds; empty when the file or key is missing. Raises
    // std::runtime_error when the file exists but cannot be read.
    StoredPassword LoadPreferences() const;

    // Stores a verifier of `password` (its UTF-8 bytes), or an empty value
    // for none. Replaces the file in one step (crash-safe). Raises
    // std::runtime_error "Unable to write to <path>" when the file cannot be
    // written; the file is then unchanged.
    void SavePreferences(std::string_view password, PasswordHashCost cost) const;

private:
    QByteArray readFile() const;

    QString filePath_;
    platform::FileSystem& files_;
};

}  // namespace dayvell
