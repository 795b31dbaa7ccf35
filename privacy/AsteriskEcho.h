#pragma once

class QLineEdit;

namespace dayvell {

// Makes a password box show "*" for each character typed, whatever mark the
// style would choose. The box must already echo as a password box.
void showAsterisks(QLineEdit& box);

}  // namespace dayvell
