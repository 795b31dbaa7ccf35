#pragma once

#include <QByteArray>
#include <QString>

#include <filesystem>
#include <string>
#include <vector>

namespace dayvell::tools {

// A Markdown file made into the RTF the diary stores. A picture it links to
// is taken only from a regular file inside the folder being imported, no
// larger than an entry may be; any other link (outside the folder, absolute,
// through a symbolic link leading out, to a device, a FIFO or a folder, over
// the network, too large) is left out and named in `leftOut`.
struct MarkdownEntry {
    QByteArray rtf;
    std::vector<std::string> leftOut;
};

MarkdownEntry markdownToRtf(const QString& markdown, const std::filesystem::path& importedFolder);

}  // namespace dayvell::tools
