/*
 * Holds one xBase table file under an exclusive lock, with its header and all counted records in
 * memory, and writes each change straight to the file. Appends write the record before the count,
 * so a crash leaves at most one uncounted record past the end. uncountedRecord,
 * countUncountedRecord and cutUncountedTail let the next open take that record in or cut it off. A
 * failed write is undone as far as possible by putBack or cutBackTo before the error goes on.
 * requireWritable guards every method that writes.
 */
#include "store/engine/dbf/TableFile.h"

#include "store/engine/ByteCoding.h"
#include "store/engine/EngineError.h"

#include <algorithm>

namespace dayvell::engine {

std::unique_ptr<platform::File> openLockedTableFile(platform::FileSystem& files, const std::filesystem::path& path)
{
    // The name is checked after locking because the file may have been replaced in between. The
    // lock would then hold a file no longer at the path, so the handle is dropped and the path
    // opened again, up to 20 times.
    constexpr int kAttempts = 20;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::unique_ptr<platform::File> file = files.open(path, platform::OpenMode::ReadWrite);
        // A lock held elsewhere fails at once rather than waiting.
        if (!file->tryLockExclusive())
            throw EngineError(path.string() + ": the table is already open, in this or another program");
        if (file->isStillNamed())
            return file;
    }
    throw EngineError(path.string() + ": the table file keeps being replaced; cannot lock it");
}

TableFile::TableFile(std::unique_ptr<platform::File> lockedFile, bool syncWrites, const platform::Clock& clock)
    : file_(std::move(lockedFile)), syncWrites_(syncWrites), clock_(clock)
{
    load();
}

void TableFile::load()
{
    const std::string image = file_->readAll();
    fileSize_ = image.size();
    header_ = TableHeader::decode(file_->path(), image, fileSize_);
    // Only counted records are kept; any tail past recordCount * recordLength, including the end
    // mark, stays out of records_.
    records_ = image.substr(header_.headerLength, std::size_t(header_.recordCount) * header_.recordLength);
}

void TableFile::reload()
{
    load();
    // Read-only mode survives a reload, taking in again any whole records past the count.
    if (readOnly_)
        makeReadOnly();
}

std::uint32_t TableFile::wholeRecordsInFile() const
{
    // Whole records that fit after the header, capped at 32 bits: with header 97, record 50 and a
    // 248-byte file, (248 - 97) / 50 = 3.
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>((fileSize_ - header_.headerLength) / header_.recordLength, 0xFFFFFFFFu));
}

void TableFile::makeReadOnly()
{
    readOnly_ = true;
    const std::uint32_t whole = wholeRecordsInFile();
    // Read-only mode also shows whole records past the count, read from the file again, without
    // changing the header on disk.
    if (whole <= header_.recordCount)
        return;
    const std::string image = file_->readAll();
    header_.recordCount = whole;
    records_ = image.substr(header_.headerLength, std::size_t(whole) * header_.recordLength);
}

void TableFile::requireWritable() const
{
    if (readOnly_)
        throw EngineError(path().string() + ": the table file is open read-only; nothing is written to it");
    if (countsMissingRecords())
        throw EngineError(path().string() + ": " + header_.missingRecordsText() + "; nothing is written to it");
}

void TableFile::writeImage(platform::FileSystem& files, const std::filesystem::path& path, const TableHeader& header,
                           std::string_view records)
{
    std::string image = header.encode();
    image.append(records);
    image.push_back(TableHeader::kEndOfFile);
    // A new file is written whole once, so it is synced whatever syncWrites_ says.
    const std::unique_ptr<platform::File> file = files.open(path, platform::OpenMode::CreateNew);
    file->writeAt(0, image);
    file->sync();
}

bool TableFile::cutUncountedTail()
{
    requireWritable();
    const std::uint64_t end = header_.recordOffset(header_.recordCount + 1);
    // Only a tail longer than the end mark and at most one record plus the mark is cut. With
    // record length 50 and counted end E, a size of E + 1 is already clean, and anything above E +
    // 51 is left alone.
    if (fileSize_ <= end + 1 || fileSize_ > end + header_.recordLength + 1)
        return false;
    // Truncating removes the old mark with the tail, so the mark is written again at the new end.
    file_->truncate(end);
    file_->writeAt(end, std::string(1, TableHeader::kEndOfFile));
    syncIfWanted();
    fileSize_ = end + 1;
    return true;
}

std::optional<std::string> TableFile::uncountedRecord() const
{
    const std::uint64_t start = header_.recordOffset(header_.recordCount + 1);
    const std::uint64_t tail = fileSize_ > start ? fileSize_ - start : 0;
    // A record past the count is accepted only as exactly recordLength bytes, or recordLength + 1
    // with the end mark.
    if (tail != header_.recordLength && tail != header_.recordLength + 1u)
        return std::nullopt;
    std::string bytes(tail, '\0');
    file_->readAt(start, bytes.data(), bytes.size());
    // When the extra byte is there it must be the end mark; anything else is not a record followed
    // by its mark.
    if (bytes.size() > header_.recordLength && bytes.back() != TableHeader::kEndOfFile)
        return std::nullopt;
    bytes.resize(header_.recordLength);
    return bytes;
}

void TableFile::countUncountedRecord()
{
    requireWritable();
    const std::optional<std::string> bytes = uncountedRecord();
    if (!bytes)
        throw EngineError(path().string() + ": there is no whole record past the counted ones");
    TableHeader grown = header_;
    grown.recordCount = header_.recordCount + 1;
    grown.lastUpdate = clock_.today();
    // A tail without its end mark ends the file exactly after the record, so the mark is added
    // before the count is raised.
    if (fileSize_ == header_.recordOffset(grown.recordCount + 1)) {
        file_->writeAt(fileSize_, std::string(1, TableHeader::kEndOfFile));
        fileSize_ += 1;
    }
    // Only the count prefix is rewritten. A crash before this leaves the record uncounted, as it
    // was.
    file_->writeAt(0, grown.encodeCountPrefix());
    syncIfWanted();
    // Memory changes only after the disk writes succeed, so a throwing write leaves header_ and
    // records_ at the last state written.
    header_.recordCount = grown.recordCount;
    header_.lastUpdate = grown.lastUpdate;
    records_.append(*bytes);
}

std::string_view TableFile::record(std::uint32_t recno) const
{
    // recno is 1-based and must lie within the counted records; record 1 starts at byte 0.
    return std::string_view(records_).substr(std::size_t(recno - 1) * header_.recordLength, header_.recordLength);
}

void TableFile::syncIfWanted()
{
    if (syncWrites_)
        file_->sync();
}

void TableFile::rewriteRecord(std::uint32_t recno, std::string_view bytes)
{
    requireWritable();
    const std::uint64_t offset = header_.recordOffset(recno);
    try {
        file_->writeAt(offset, bytes);
        syncIfWanted();
    } catch (const platform::FileError&) {
        putBack(offset, record(recno));
        throw;
    }
    records_.replace(std::size_t(recno - 1) * header_.recordLength, bytes.size(), bytes);
}

std::uint32_t TableFile::appendRecord(std::string_view bytes)
{
    // The record goes in before the count that makes it part of the table, so
    // a crash in between leaves one record past the count, which the next
    // open counts in or cuts off.
    requireWritable();
    std::string withEnd(bytes);
    withEnd.push_back(TableHeader::kEndOfFile);
    // The end mark travels in the same write, since the new record takes the place of the old
    // mark.
    const std::uint32_t recno = header_.recordCount + 1;
    TableHeader grown = header_;
    grown.recordCount = recno;
    grown.lastUpdate = clock_.today();
    try {
        file_->writeAt(header_.recordOffset(recno), withEnd);
        syncIfWanted();
        file_->writeAt(0, grown.encodeCountPrefix());
        syncIfWanted();
    } catch (const platform::FileError&) {
        // header_ still holds the old count, because it is raised only after both writes succeed.
        cutBackTo(header_.recordCount);
        throw;
    }
    header_.recordCount = recno;
    header_.lastUpdate = grown.lastUpdate;
    records_.append(bytes);
    return recno;
}

// After a failed write, best effort: the error that made it fail is the one
// to report.
void TableFile::putBack(std::uint64_t offset, std::string_view bytes) noexcept
{
    try {
        file_->writeAt(offset, bytes);
        syncIfWanted();
    } catch (const platform::FileError&) {
        // The next open reads whatever the disk kept.
    }
}

// After a failed append: the count first, so that the new record is no part
// of the table even when cutting it off fails.
void TableFile::cutBackTo(std::uint32_t recordCount) noexcept
{
    // The count sits at header bytes 4 to 7, little-endian, so restoring it needs no full header
    // encode.
    std::string count(4, '\0');
    bytes::putLittle32(count.data(), recordCount);
    putBack(4, count);
    try {
        // The file is cut right after the last counted record, and the end mark is written back
        // there.
        const std::uint64_t end = header_.recordOffset(recordCount + 1);
        file_->truncate(end);
        putBack(end, std::string(1, TableHeader::kEndOfFile));
    } catch (const platform::FileError&) {
        // Bytes past the counted records are cut off at the next open.
    }
}

void TableFile::setFlags(std::uint8_t flags)
{
    if (header_.flags == flags)
        return;
    requireWritable();
    // The flags byte sits at offset 28. It is written only when it changes, so setting an
    // unchanged value succeeds even on a read-only table.
    file_->writeAt(28, std::string(1, char(flags)));
    syncIfWanted();
    header_.flags = flags;
}

}  // namespace dayvell::engine
