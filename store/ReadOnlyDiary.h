#pragma once

#include "platform/FileSystem.h"
#include "store/engine/crypto/EncryptionSettings.h"
#include "store/engine/crypto/MemoCipher.h"

#include <QDate>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dayvell {

// One entry of the diary as its table file lists it.
struct DiaryEntryRef {
    QDate date;
    std::uint32_t record = 0;  // 1-based record number
    std::uint32_t memoBlock = 0;  // 0 for none
};

// The diary's table and memo files read through handles of their own, opened read-only and never
// locked, so that a scan can run on other threads beside the window's table, or in another process
// while the program has the diary open. The records are read once, when it opens: the entries
// are those of that moment. An entry's text is read when asked for, an encrypted one opened in
// memory only. entryText may be called from several threads at once.
class ReadOnlyDiary {
public:
    // Opens `tableFile` (DAYVELL.DBF) and its memo file. Throws EngineError naming the file when
    // either cannot be opened or its header is damaged, or when the table is not a diary table.
    explicit ReadOnlyDiary(const std::filesystem::path& tableFile,
                           platform::FileSystem& files = platform::FileSystem::posix());
    ~ReadOnlyDiary();
    ReadOnlyDiary(const ReadOnlyDiary&) = delete;
    ReadOnlyDiary& operator=(const ReadOnlyDiary&) = delete;

    bool isEncrypted() const { return settings_.has_value(); }
    // Takes the key of an encrypted diary, as the window's table holds it; false, keeping no key,
    // when it is not this diary's. A plain diary takes any key and ignores it.
    bool useKey(const engine::MemoCipher& key);
    // Derives the key from the password (slow: the key derivation's full cost); false when it is
    // not the diary's password. Any password opens a plain diary.
    bool usePassword(std::string_view password);

    // The live entries, in date order, one per date: for a date held by several records, the
    // first record, the one the program shows. Records without a valid date are left out.
    const std::vector<DiaryEntryRef>& entries() const { return entries_; }

    // The entry's RTF; nothing when the entry has been removed since the diary was opened. A memo
    // that was replaced since is read from where the record points now. Throws EngineError naming
    // the file and the date when the text cannot be read or opened.
    std::optional<std::string> entryText(const DiaryEntryRef& entry) const;

private:
    struct MemoPlace {
        bool live = false;
        std::uint32_t block = 0;
    };
    void readRecords();
    MemoPlace currentPlace(const DiaryEntryRef& entry) const;
    std::string readMemo(const DiaryEntryRef& entry, std::uint32_t block) const;
    std::string where(const DiaryEntryRef& entry) const;

    std::filesystem::path tablePath_;
    std::filesystem::path memoPath_;
    std::unique_ptr<platform::File> table_;
    std::unique_ptr<platform::File> memo_;
    std::uint16_t headerLength_ = 0;
    std::uint16_t recordLength_ = 0;
    std::size_t dateOffset_ = 0;
    std::size_t entryOffset_ = 0;
    std::size_t entryWidth_ = 0;
    std::uint16_t blockSize_ = 0;
    std::uint32_t firstDataBlock_ = 0;
    std::optional<engine::EncryptionSettings> settings_;
    std::optional<engine::MemoCipher> key_;
    std::vector<DiaryEntryRef> entries_;
};

}  // namespace dayvell
