#pragma once

// xBase names (fields, tags, files) compare without regard to ASCII case.

#include "platform/FileSystem.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace dayvell::platform {

std::string upperCase(std::string text);
std::string lowerCase(std::string text);
bool sameNameIgnoringCase(std::string_view a, std::string_view b);

// `path` itself when it exists, else the one file in its folder whose name
// matches it without regard to case, else `path` unchanged.
std::filesystem::path findIgnoringCase(FileSystem& files, const std::filesystem::path& path);

}  // namespace dayvell::platform
