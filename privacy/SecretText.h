#pragma once

#include "store/engine/crypto/Secret.h"

#include <QString>

class QLineEdit;

namespace dayvell {

// A password's UTF-8 bytes, as the table takes them; the temporary copy made
// on the way is wiped.
engine::Secret secretOf(const QString& text);

// Takes the password out of the box, once: the box is emptied, its undo
// history with it.
engine::Secret takeSecretText(QLineEdit& box);

}  // namespace dayvell
