#pragma once

#include "tools/ImportedEntry.h"

#include <QString>

#include <filesystem>

namespace dayvell::tools {

// An unencrypted Almanah database (diary.db, SQLite): table "entries" with
// year, month, day and content. Content of version 1 is plain text; of
// version 2 a GTK text buffer serialisation ("GTKTEXTBUFFERCONTENTS-0001",
// a 4-byte length, then XML of tags and text) whose bold, italic, underline
// and strikethrough tags are carried over.
class AlmanahSource final : public ImportSource {
public:
    explicit AlmanahSource(std::filesystem::path database) : database_(std::move(database)) {}

    // Whether the file starts like an SQLite database.
    static bool isDatabase(const std::filesystem::path& file);

    void read(const ImportedEntrySink& sink) const override;

private:
    std::filesystem::path database_;
};

// Almanah's stored content as RTF; raises std::runtime_error when the
// serialised form is damaged.
QByteArray almanahContentToRtf(const QByteArray& content, int version);

}  // namespace dayvell::tools
