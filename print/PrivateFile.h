#pragma once

#include <QString>

namespace dayvell::print {

// Makes `path` a file only its owner may read, before a printer writes the
// text of entries into it: created empty with that mode when missing, its
// permissions narrowed when it exists. Raises std::runtime_error naming the
// file when neither can be done.
void makePrivateFile(const QString& path);

}  // namespace dayvell::print
