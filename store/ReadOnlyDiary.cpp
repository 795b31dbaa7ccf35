/*
 * Opens a diary's table and memo files read-only, lists the live dated entries once from the
 * table, and reads an entry's memo text on demand, opening sealed blocks with the key set through
 * useKey or usePassword. The constructor decodes the memo header for the block size, first data
 * block and any encryption settings, then readRecords keeps one reference per date. entryText
 * reads the block the listing recorded; when the file layer fails, it rereads that entry's table
 * record to tell a removed entry from one moved to a new block.
 */
#include "store/ReadOnlyDiary.h"

#include "store/DiaryStorage.h"
#include "store/engine/ByteCoding.h"
#include "store/engine/EngineError.h"
#include "store/engine/TableFileNames.h"
#include "store/engine/dbf/TableHeader.h"
#include "store/engine/memo/MemoBlockRead.h"
#include "store/engine/memo/MemoFileHeader.h"
#include "store/engine/memo/MemoReference.h"

#include <algorithm>
#include <cctype>

namespace dayvell {
namespace {

bool sameName(const std::string& name, std::string_view wanted)
{
    // Only name is upper-cased, so wanted must already be upper case; the four-iterator equal
    // makes names of different lengths unequal.
    return std::equal(name.begin(), name.end(), wanted.begin(), wanted.end(),
                      [](char a, char b) { return std::toupper(static_cast<unsigned char>(a)) == b; });
}

// The date a key "yyyymmdd" names; an invalid date when it names none.
QDate dateOfKey(std::string_view key)
{
    // "20240229" gives 29 February 2024; "20230229" passes the digit check but gives an invalid
    // QDate, and readRecords then drops the record.
    if (key.size() != 8 || !std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return {};
    auto number = [key](std::size_t at, std::size_t length) {
        int value = 0;
        for (std::size_t i = at; i < at + length; ++i)
            value = value * 10 + (key[i] - '0');
        return value;
    };
    return QDate(number(0, 4), number(4, 2), number(6, 2));
}

std::string keyOf(const QDate& date)
{
    return DiaryStorage::DateKey(date).toStdString();
}

}  // namespace

ReadOnlyDiary::ReadOnlyDiary(const std::filesystem::path& tableFile, platform::FileSystem& files)
    : tablePath_(engine::TableFileNames::find(files, tableFile).table),
      memoPath_(engine::TableFileNames::find(files, tableFile).memo)
{
    table_ = files.open(tablePath_, platform::OpenMode::ReadOnly);
    memo_ = files.open(memoPath_, platform::OpenMode::ReadOnly);

    const std::uint64_t memoSize = memo_->size();
    // A memo file shorter than the header yields a shorter head; decode is given the real file
    // size to judge it by.
    std::string head(std::min<std::uint64_t>(memoSize, engine::MemoFileHeader::kSize), '\0');
    memo_->readAt(0, head.data(), head.size());
    const engine::MemoFileHeader memoHeader = engine::MemoFileHeader::decode(memoPath_, head, memoSize);
    blockSize_ = memoHeader.blockSize;
    firstDataBlock_ = memoHeader.firstDataBlock();
    settings_ = engine::EncryptionSettings::readFrom(memoHeader, memoPath_);

    readRecords();
}

ReadOnlyDiary::~ReadOnlyDiary() = default;

void ReadOnlyDiary::readRecords()
{
    const std::string bytes = table_->readAll();
    const engine::TableHeader header = engine::TableHeader::decode(tablePath_, bytes, bytes.size());
    const auto field = [&](std::string_view name, char type) -> std::size_t {
        for (std::size_t i = 0; i < header.fields.size(); ++i)
            if (sameName(header.fields[i].name, name) && header.fields[i].type == type)
                return i;
        // A field counts only with both the right name and the right type letter.
        throw engine::EngineError(tablePath_.string() + ": not a diary table: it has no field " + std::string(name));
    };
    const std::size_t date = field(DiaryStorage::kDateField, 'C');
    const std::size_t entry = field(DiaryStorage::kEntryField, 'M');
    headerLength_ = header.headerLength;
    recordLength_ = header.recordLength;
    dateOffset_ = header.fieldOffsets[date];
    entryOffset_ = header.fieldOffsets[entry];
    entryWidth_ = header.fields[entry].width;
    const std::size_t dateWidth = header.fields[date].width;

    // A header that counts more records than the file holds has been cut to the whole ones.
    entries_.reserve(header.recordCount);
    for (std::uint32_t recno = 1; recno <= header.recordCount; ++recno) {
        const std::string_view record(bytes.data() + header.recordOffset(recno), recordLength_);
        // Records without the live mark are deleted ones.
        if (record[0] != engine::TableHeader::kLiveMark)
            continue;
        std::string_view key = record.substr(dateOffset_, dateWidth);
        // Trailing spaces are trimmed; an all-space key gives npos + 1, which is 0, an empty key
        // and so an invalid date.
        key = key.substr(0, key.find_last_not_of(' ') + 1);
        const QDate day = dateOfKey(key);
        const auto block = engine::parseMemoReference(record.substr(entryOffset_, entryWidth_));
        if (!day.isValid() || !block)
            continue;
        entries_.push_back({day, recno, *block});
    }
    // Record order within a date, as the date index keeps equal keys: the first is the one shown.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const DiaryEntryRef& a, const DiaryEntryRef& b) { return a.date < b.date; });
    // unique keeps the first of each run of equal dates, and the stable sort left that as the
    // lowest record number: records 3 and 7 both dated 1 March keep record 3.
    entries_.erase(std::unique(entries_.begin(), entries_.end(),
                               [](const DiaryEntryRef& a, const DiaryEntryRef& b) { return a.date == b.date; }),
                   entries_.end());
}

bool ReadOnlyDiary::useKey(const engine::MemoCipher& key)
{
    // A plain diary accepts any key without storing it.
    if (!settings_)
        return true;
    // A failed check leaves key_ as it was.
    if (!key.verifyKeyCheck(settings_->keyCheck))
        return false;
    key_ = key;
    return true;
}

bool ReadOnlyDiary::usePassword(std::string_view password)
{
    if (!settings_)
        return true;
    // An empty password or an unaccepted cost is refused before the costly derivation runs.
    if (password.empty() || !engine::MemoCipher::isAcceptedCost(settings_->cost))
        return false;
    return useKey(engine::MemoCipher::derive(password, settings_->salt, settings_->cost));
}

std::string ReadOnlyDiary::where(const DiaryEntryRef& entry) const
{
    return memoPath_.string() + ": the entry of " + entry.date.toString(Qt::ISODate).toStdString();
}

// Where the record points now; the program may have replaced or removed the entry since the
// records were read.
ReadOnlyDiary::MemoPlace ReadOnlyDiary::currentPlace(const DiaryEntryRef& entry) const
{
    std::string record(recordLength_, '\0');
    // Records follow the header back to back: with a 200-byte header and 20-byte records, record 3
    // starts at 240.
    table_->readAt(headerLength_ + std::uint64_t(entry.record - 1) * recordLength_, record.data(), record.size());
    std::string_view key = std::string_view(record).substr(dateOffset_, 8);
    const auto block = engine::parseMemoReference(std::string_view(record).substr(entryOffset_, entryWidth_));
    // The record counts as the same entry only if it is not deleted, still holds this date's key
    // and points to a nonzero block.
    const bool live = record[0] == engine::TableHeader::kLiveMark && key == keyOf(entry.date) && block && *block != 0;
    return {live, live ? *block : 0};
}

std::string ReadOnlyDiary::readMemo(const DiaryEntryRef& entry, std::uint32_t block) const
{
    // A block below the first data block would be read from the file header.
    if (block < firstDataBlock_)
        throw engine::EngineError(where(entry) + " points to block " + std::to_string(block) +
                                  ", inside the file header");
    // Block numbers are in units of blockSize_: block 10 of 512-byte blocks starts at byte 5120.
    const std::uint64_t offset = std::uint64_t(block) * blockSize_;
    const std::uint64_t size = memo_->size();
    if (offset + engine::kMemoBlockHeaderSize > size)
        throw engine::EngineError(where(entry) + " lies past the end of the file");
    engine::MemoBlockRead read(*memo_, offset);
    const engine::MemoBlockHead head = read.head();
    if (head.length == 0)
        throw engine::EngineError(where(entry) + " is empty: its block was cleared");
    // Written as a subtraction, which the check above keeps from going below zero, so a huge
    // length cannot wrap the sum.
    if (head.length > size - offset - engine::kMemoBlockHeaderSize)
        throw engine::EngineError(where(entry) + " runs past the end of the file");
    const auto type = static_cast<engine::MemoBlockType>(head.type);
    if (type == engine::MemoBlockType::Text)
        return std::move(read).takeData();
    if (type != engine::MemoBlockType::Sealed)
        throw engine::EngineError(where(entry) + " holds no text (block type " + std::to_string(head.type) + ")");
    if (!settings_)
        throw engine::EngineError(where(entry) + " is encrypted, but the diary keeps no key check");
    if (!key_)
        throw engine::EngineError(where(entry) + " is encrypted and no password was given");
    // The block is opened with the entry's date key, and a failure is rethrown with where() so the
    // message names the file and the date.
    try {
        return key_->open(std::move(read).takeData(), keyOf(entry.date));
    } catch (const engine::EngineError& error) {
        throw engine::EngineError(where(entry) + ": " + error.what());
    }
}

std::optional<std::string> ReadOnlyDiary::entryText(const DiaryEntryRef& entry) const
{
    // Block 0 means an entry without text: an empty string, with nothing read.
    if (entry.memoBlock == 0)
        return std::string();
    try {
        return readMemo(entry, entry.memoBlock);
    } catch (const platform::FileError&) {
        // A save moves a changed entry to a new block and clears the old one; a removal marks the
        // record. Only a record that still points where it did has a damaged memo.
        const MemoPlace now = currentPlace(entry);
        if (!now.live)
            return std::nullopt;
        // Still pointing at the same block: the memo itself failed, and the original error goes
        // on.
        if (now.block == entry.memoBlock)
            throw;
        // The entry moved: its new block is read once, and a failure there reaches the caller.
        return readMemo(entry, now.block);
    }
}

}  // namespace dayvell
