#pragma once

#include <filesystem>

namespace dayvell::platform {
class FileSystem;
}

namespace dayvell::engine {

// The files that belong to one table, all named after the table file. The
// companions take the extension in the case the table's own extension uses, so
// "DAYVELL.DBF" goes with "DAYVELL.FPT" and "diary.dbf" with "diary.fpt".
struct TableFileNames {
    explicit TableFileNames(const std::filesystem::path& tableFile);

    // The names of the files as they are on disk: the table, its memo file
    // and its index are each matched without regard to case ("dayvell.fpt"
    // beside "DAYVELL.DBF"), so that whoever reads, rewrites or copies the
    // table reaches the very files the engine opens. A missing file keeps the
    // name the table's own would give it. The program, the engine, the
    // backups and the tool all find a diary's files through this one lookup.
    static TableFileNames find(platform::FileSystem& files, const std::filesystem::path& tableFile);

    std::filesystem::path table;
    std::filesystem::path memo;
    std::filesystem::path structuralIndex;
    // A pack or a re-encryption writes these beside the live files and swaps them in.
    std::filesystem::path newTable;
    std::filesystem::path newMemo;
    // Present only between "both new files are complete" and "both are in place".
    std::filesystem::path commitMarker;

    std::filesystem::path folder() const;
};

}  // namespace dayvell::engine
