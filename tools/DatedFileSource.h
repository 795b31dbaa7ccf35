#pragma once

#include "tools/ImportedEntry.h"

#include <filesystem>
#include <vector>

namespace dayvell::tools {

// Files named YYYY-MM-DD.txt, .md or .rtf: the date comes from the name,
// the text (UTF-8) or RTF from the file, read as the extension says or as
// the format given says. A file that cannot be taken does not stop the
// others from being read: read raises one ToolError naming every such file.
class DatedFileSource final : public ImportSource {
public:
    enum class Format { ByExtension, Text, Markdown, Rtf };

    explicit DatedFileSource(std::vector<std::filesystem::path> files, Format format = Format::ByExtension)
        : files_(std::move(files)), format_(format)
    {}

    // The files of a folder named YYYY-MM-DD.txt, .md or .rtf; raises ToolError when none is.
    static std::vector<std::filesystem::path> filesIn(const std::filesystem::path& folder);
    // The date a file name gives, invalid when it gives none; with
    // `anyExtension` the name may end in any extension.
    static QDate dateOfName(const std::filesystem::path& file, bool anyExtension = false);

    void read(const ImportedEntrySink& sink) const override;

private:
    ImportedEntry entryOf(const QDate& date, const std::filesystem::path& file, const QByteArray& bytes) const;

    std::vector<std::filesystem::path> files_;
    Format format_;
};

}  // namespace dayvell::tools
