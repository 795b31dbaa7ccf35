/*
 * Turns a password's text into a Secret of its UTF-8 bytes; takeSecretText also empties the box
 * the text came from.
 */
#include "privacy/SecretText.h"

#include <QLineEdit>

#include <sodium.h>

namespace dayvell {

engine::Secret secretOf(const QString& text)
{
    QByteArray utf8 = text.toUtf8();
    engine::Secret bytes(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    // Wipes the temporary UTF-8 copy before it is freed.
    sodium_memzero(utf8.data(), static_cast<std::size_t>(utf8.size()));
    return bytes;
}

engine::Secret takeSecretText(QLineEdit& box)
{
    engine::Secret bytes = secretOf(box.text());
    // setText, unlike clear, also drops the undo history.
    box.setText(QString());
    return bytes;
}

}  // namespace dayvell
