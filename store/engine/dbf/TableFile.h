#pragma once

#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "store/engine/dbf/TableHeader.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace dayvell::engine {

// The table file (.DBF), opened for exclusive use, with every record held in
// memory. Writes go to the file first and to memory after they succeeded.
class TableFile {
public:
    // Takes over the locked table file; throws EngineError when it is damaged.
    // Appends stamp the header with `clock`'s date.
    TableFile(std::unique_ptr<platform::File> lockedFile, bool syncWrites,
              const platform::Clock& clock = platform::systemClock());

    // Writes the complete image of a table with `records` (recordCount of them)
    // to `path`, which must not exist yet, and flushes it to disk.
    static void writeImage(platform::FileSystem& files, const std::filesystem::path& path, const TableHeader& header,
                           std::string_view records);

    const std::filesystem::path& path() const { return file_->path(); }
    const TableHeader& header() const { return header_; }
    std::uint32_t recordCount() const { return header_.recordCount; }
    std::uint64_t fileSize() const { return fileSize_; }
    // How many whole records the file holds after its header, whatever it counts.
    std::uint32_t wholeRecordsInFile() const;
    // A header that counts more records than the file holds marks a damaged
    // table, which is never written to.
    bool countsMissingRecords() const { return header_.countsMissingRecords(); }
    // The bytes of record `recno` (1-based), its deletion mark first.
    std::string_view record(std::uint32_t recno) const;
    std::string_view allRecords() const { return records_; }
    bool isDeleted(std::uint32_t recno) const { return record(recno)[0] == TableHeader::kDeletedMark; }

    // A failed write leaves the file as it was (as far as the disk lets it),
    // so that the file keeps agreeing with the records held in memory.
    void rewriteRecord(std::uint32_t recno, std::string_view bytes);
    std::uint32_t appendRecord(std::string_view bytes);
    void setFlags(std::uint8_t flags);
    // Reads the records again from the file.
    void reload();
    // Cuts off the bytes an interrupted append left after the last counted
    // record (up to one record and the end mark), which other xBase readers
    // would count as a record. True when there were any.
    bool cutUncountedTail();
    // The one whole record past the count that an append stopped before its
    // count was written leaves; empty when the file holds no such record.
    std::optional<std::string> uncountedRecord() const;
    // Counts that record in, as the append would have.
    void countUncountedRecord();
    // Refuses every later write, and counts every whole record the file
    // holds, in memory only, so that records a count too low hides can be read.
    void makeReadOnly();

    platform::File& file() { return *file_; }

private:
    void load();
    void syncIfWanted();
    void putBack(std::uint64_t offset, std::string_view bytes) noexcept;
    void cutBackTo(std::uint32_t recordCount) noexcept;
    void requireWritable() const;

    std::unique_ptr<platform::File> file_;
    bool syncWrites_;
    const platform::Clock& clock_;
    TableHeader header_;
    std::string records_;
    std::uint64_t fileSize_ = 0;
    bool readOnly_ = false;
};

// Opens `path` and locks it. When a pack swapped another file in under that
// name between the open and the lock, the new file is opened and locked instead.
std::unique_ptr<platform::File> openLockedTableFile(platform::FileSystem& files, const std::filesystem::path& path);

}  // namespace dayvell::engine
