#pragma once

#include <stdexcept>
#include <string>

namespace dayvell::platform {

// Every failure of the file-system layer: the message names the file and what failed.
class FileError : public std::runtime_error {
public:
    explicit FileError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace dayvell::platform
