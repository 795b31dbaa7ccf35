#include "privacy/PasswordPreferences.h"

#include "privacy/IniDocument.h"
#include "privacy/PasswordCipher.h"

#include "platform/FileReplacement.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <stdexcept>

namespace dayvell {
namespace {

constexpr QByteArrayView kSection = "Security";
constexpr QByteArrayView kKey = "Password";

}  // namespace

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
    if (!files_.exists(path))
        return {};
    try {
        // It holds the password: a file an older version left readable by
        // others is made private.
        platform::keepPrivate(files_, path);
        const std::string bytes = files_.open(path, platform::OpenMode::ReadOnly)->readAll();
        return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
    } catch (const std::exception& error) {
        throw std::runtime_error(
            QStringLiteral("Unable to read %1: %2").arg(filePath_, QString::fromLocal8Bit(error.what())).toStdString());
    }
}

QString PasswordPreferences::LoadPreferences() const
{
    const QByteArray stored = IniDocument(readFile()).value(kSection, kKey).value_or(QByteArray());
    return QString::fromLatin1(Decryptstring(stored));
}

void PasswordPreferences::SavePreferences(const QString& diaryPassword) const
{
    const bool fitsInBytes = std::none_of(diaryPassword.cbegin(), diaryPassword.cend(),
                                          [](QChar character) { return character.unicode() > 0xFF; });
    const QByteArray scrambled = EncryptString(diaryPassword.toLatin1());
    IniDocument document(readFile());
    document.setValue(kSection, kKey, scrambled);
    const QByteArray content = document.toBytes();

    // Some characters scramble to line ends or edge spaces, which would not read back.
    if (!fitsInBytes || IniDocument(content).value(kSection, kKey) != scrambled)
        throw std::runtime_error(
            QStringLiteral("The password holds a character that cannot be stored in %1").arg(filePath_).toStdString());
    try {
        platform::replaceFileContents(files_, QFile::encodeName(filePath_).toStdString(),
                                      std::string_view(content.constData(), static_cast<std::size_t>(content.size())),
                                      platform::FileSync::Yes);
    } catch (const std::exception&) {
        throw std::runtime_error(QStringLiteral("Unable to write to %1").arg(filePath_).toStdString());
    }
}

}  // namespace dayvell
