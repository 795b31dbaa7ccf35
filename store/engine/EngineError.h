#pragma once

#include "platform/FileError.h"

#include <string>

namespace dayvell::engine {

// Every failure of the table engine: the message names the file and what failed.
// A file the engine reads or writes is wrong, where a FileError says that the
// operating system refused a call; code that handles any failure of a diary
// file catches FileError, which takes both.
class EngineError : public platform::FileError {
public:
    explicit EngineError(const std::string& message) : platform::FileError(message) {}
};

}  // namespace dayvell::engine
