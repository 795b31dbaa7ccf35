#pragma once

#include "tools/ImportedEntry.h"

#include <QString>

#include <filesystem>

namespace dayvell::tools {

// A RedNotebook data folder: one YAML file per month, named YYYY-MM.txt, that
// maps each day of the month to its content, whose "text" is the entry in
// RedNotebook's markup (**bold**, //italic//, __underline__, --struck--,
// "= heading =", "- " and "+ " list items).
class RedNotebookSource final : public ImportSource {
public:
    explicit RedNotebookSource(std::filesystem::path folder) : folder_(std::move(folder)) {}

    // Whether the folder holds month files.
    static bool isDataFolder(const std::filesystem::path& folder);

    void read(const ImportedEntrySink& sink) const override;

private:
    std::filesystem::path folder_;
};

// The entry text in RedNotebook's markup as RTF with its formatting.
QByteArray redNotebookMarkupToRtf(const QString& text);

}  // namespace dayvell::tools
