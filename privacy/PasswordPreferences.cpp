/*
 * Reads and writes the diary password entry of DV.INI and checks typed passwords against it.
 * PasswordPreferences reads the whole file through the FileSystem it was given and parses it with
 * IniDocument. On save it changes only the Security/Password value and writes the file back in one
 * synced replacement. StoredPassword holds the raw value, tells an Argon2id verifier from an older
 * scrambled password, and checks each kind in its own way.
 */
#include "privacy/PasswordPreferences.h"

#include "privacy/IniDocument.h"
#include "privacy/PasswordCipher.h"

#include "platform/FileReplacement.h"

#include <QDir>
#include <QFile>

#include <sodium.h>

#include <stdexcept>

namespace dayvell {
namespace {

constexpr QByteArrayView kSection = "Security";
constexpr QByteArrayView kKey = "Password";

// The view borrows the array's bytes, so it is valid only while `bytes` lives unchanged.
std::string_view viewOf(const QByteArray& bytes)
{
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

}  // namespace

bool StoredPassword::isScrambled() const
{
    // Any non-empty value without the verifier prefix is taken as the older scrambled form.
    return !isEmpty() && !isPasswordVerifier(viewOf(value_));
}

bool StoredPassword::matches(std::string_view candidate) const
{
    if (isEmpty())
        return false;
    if (!isScrambled())
        return verifiesPassword(viewOf(value_), candidate);
    QByteArray plain = Decryptstring(value_);
    // Lengths are compared first because sodium_memcmp compares a fixed count; its comparison
    // takes the same time whichever bytes differ.
    const bool same = static_cast<std::size_t>(plain.size()) == candidate.size() &&
                      sodium_memcmp(plain.constData(), candidate.data(), candidate.size()) == 0;
    // The unscrambled password is wiped from memory before returning, whatever the result.
    sodium_memzero(plain.data(), static_cast<std::size_t>(plain.size()));
    return same;
}

PasswordPreferences::PasswordPreferences(const QString& programFolder, platform::FileSystem& files)
    : filePath_(QDir(programFolder).filePath(QStringLiteral("DV.INI"))), files_(files)
{}

QString PasswordPreferences::filePath() const
{
    return filePath_;
}

QByteArray PasswordPreferences::readFile() const
{
    const std::filesystem::path path = QFile::encodeName(filePath_).toStdString();
    // A missing file reads as empty, so it means no password, and a save then writes a file
    // holding only the new section.
    if (!files_.exists(path))
        return {};
    try {
        // A file an older version left readable by others is made private.
        platform::keepPrivate(files_, path);
        const std::string bytes = files_.open(path, platform::OpenMode::ReadOnly)->readAll();
        return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
    } catch (const std::exception& error) {
        throw std::runtime_error(
            QStringLiteral("Unable to read %1: %2").arg(filePath_, QString::fromLocal8Bit(error.what())).toStdString());
    }
}

StoredPassword PasswordPreferences::LoadPreferences() const
{
    // A missing key and an empty value both give an empty StoredPassword.
    return StoredPassword(IniDocument(readFile()).value(kSection, kKey).value_or(QByteArray()));
}

void PasswordPreferences::SavePreferences(std::string_view password, PasswordHashCost cost) const
{
    // An empty password is stored as an empty value; the key itself stays in the file.
    const QByteArray stored =
        password.empty() ? QByteArray() : QByteArray::fromStdString(makePasswordVerifier(password, cost));
    // The file is read again on each save, so changes made to other sections since the last load
    // are kept.
    IniDocument document(readFile());
    document.setValue(kSection, kKey, stored);
    const QByteArray content = document.toBytes();
    try {
        platform::replaceFileContents(files_, QFile::encodeName(filePath_).toStdString(), viewOf(content),
                                      platform::FileSync::Yes);
    } catch (const std::exception&) {
        throw std::runtime_error(QStringLiteral("Unable to write to %1").arg(filePath_).toStdString());
    }
}

}  // namespace dayvell
