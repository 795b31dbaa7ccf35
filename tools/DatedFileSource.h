#pragma once

#include "tools/ImportedEntry.h"

#include <filesystem>
#include <vector>

namespace dayvell::tools {

// Files named YYYY-MM-DD.txt, .md or .rtf: the date comes from the name,
// the text (UTF-8) or RTF from the file.
class DatedFileSource final : public ImportSource {
public:
    explicit DatedFileSource(std::vector<std::filesystem::path> files) : files_(std::move(files)) {}

    // The files of a folder whose names fit; raises ToolError when none does.
    static std::vector<std::filesystem::path> filesIn(const std::filesystem::path& folder);
    // The date a file name gives, invalid when it gives none.
    static QDate dateOfName(const std::filesystem::path& file);

    void read(const ImportedEntrySink& sink) const override;

private:
    std::vector<std::filesystem::path> files_;
};

}  // namespace dayvell::tools
