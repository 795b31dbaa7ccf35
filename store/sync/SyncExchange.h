#pragma once

#include "platform/FileSystem.h"
#include "store/engine/crypto/DerivedKeyCache.h"
#include "store/engine/crypto/MemoCipher.h"
#include "store/sync/EntryMerge.h"
#include "store/sync/HybridClock.h"
#include "store/sync/JournalFormat.h"
#include "store/sync/SyncState.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dayvell::sync {

// The diary an exchange reads and writes, by date key.
class EntryTarget {
public:
    virtual ~EntryTarget() = default;
    virtual std::optional<std::string> storedEntry(const std::string& dateKey) = 0;
    // Stores the text as the date's entry, or deletes it (nothing), through the
    // diary's crash-safe save.
    virtual void storeEntry(const std::string& dateKey, const std::optional<std::string>& rtf) = 0;
    // Stores several at once; a diary that can, does it in one write.
    virtual void storeEntries(const std::vector<std::pair<std::string, std::optional<std::string>>>& entries)
    {
        for (const auto& [dateKey, rtf] : entries)
            storeEntry(dateKey, rtf);
    }
    virtual std::vector<std::string> storedDates() = 0;
};

// A text that stands for a date, as shown when several do.
struct StandingText {
    std::string computerName;
    std::int64_t milliseconds = 0;  // when it was written
    std::string rtf;
};
// Makes one entry of texts written apart, newest first: the first shows, each
// other below a line naming where and when it was written (the first alone,
// as it was, when the others add nothing to it).
using ConflictComposer = std::function<std::string(const std::vector<StandingText>&)>;

struct SyncOptions {
    std::filesystem::path syncFolder;
    // This computer's state file (SyncState::fileFor).
    std::filesystem::path stateFile;
    std::string computerName;
    platform::FileSystem* fileSystem = nullptr;
    // The cost of a sync key that the first computer sets.
    engine::MemoCipher::KeyDerivationCost keyCost = engine::MemoCipher::kStandardCost;
    const platform::Clock* wallClock = &platform::systemClock();
};

struct ExchangeReport {
    std::vector<std::string> stored;  // dates written to the diary
    std::vector<std::string> keptApart;  // dates now showing texts written apart
    std::vector<std::string> waiting;  // dates whose change waits for the page
    std::vector<std::string> problems;  // one message per journal that could not be used
    int computers = 0;  // computers with a journal in the folder, this one included
};

// This computer's side of a sync folder: it records every change of the
// diary in its own journal there, and applies the changes of every journal
// (its own included) to the diary, per date by the newest version, keeping
// texts written apart side by side. Nothing else in the folder is written,
// apart from the key file that the first computer with a password writes.
class SyncExchange {
public:
    SyncExchange(SyncOptions options, ConflictComposer composer);
    ~SyncExchange();
    SyncExchange(const SyncExchange&) = delete;
    SyncExchange& operator=(const SyncExchange&) = delete;

    // Reads the state and every journal, creating this computer's journal
    // when it has none. `password` is the diary's, empty for none: with one,
    // the journal is sealed under the sync key it gives. Throws SyncError when
    // the folder cannot be used (missing, read-only, a newer format).
    void open(std::string_view password);

    // Records a change made on this computer (an entry's RTF, or nothing for a
    // delete). Call it before the diary is written, so that a crash between
    // the two leaves the change in the journal, to be applied at the next open.
    void recordChange(const std::string& dateKey, const std::optional<std::string>& rtf);

    // Reads what arrived and applies it. Dates for which `mustWait` is true
    // are left for a later exchange.
    ExchangeReport exchange(EntryTarget& diary, const std::function<bool(const std::string&)>& mustWait = {});
    // Joining with entries on both sides: every stored entry that no journal
    // holds is recorded as written apart, so that nothing of either side is
    // lost, and then the exchange runs.
    ExchangeReport join(EntryTarget& diary);
    // After the diary changed outside the window (restore, repair, import):
    // each stored entry that differs from what the diary held by the journals
    // applied to it is recorded as a newer change, and each such date the
    // diary lost as a delete, so that the other computers follow. Changes
    // not applied yet are not read first, so they stay beside these.
    void recordDiary(EntryTarget& diary);

    // Seals this computer's journal under the new password (none: plain).
    void changePassword(std::string_view newPassword);
    // Rewrites this computer's journal with only the latest record per date
    // once the records later ones replaced take more than an eighth of the
    // room the latest take (and a few KiB), so that the journal stays within
    // a little more than one record of each date it ever changed.
    void compactWhenLarge();
    void compact();
    static constexpr std::uint64_t kReplacedShare = 8;
    static constexpr std::uint64_t kReplacedFloor = 4096;

    // Writes the state file; done after each exchange.
    void saveState();

    ComputerId computer() const { return state_.computer; }
    std::filesystem::path journalPath() const;

private:
    struct KnownChange;
    struct KnownJournal;

    platform::FileSystem& files() const;
    void useOwnJournal();
    void removeOwnLeftovers();
    void createOwnJournal(std::uint64_t incarnation);
    void registerOwnJournal(const JournalHeader& header, const std::optional<engine::MemoCipher>& key);
    void splitFromSecondWriter(const std::string& why);
    std::optional<JournalHeader::Sealing> ownSealing() const;
    void readJournals(ExchangeReport* report);
    void readJournal(KnownJournal& journal);
    bool takeUpFile(KnownJournal& journal, std::size_t index, const platform::FileStatus& status);
    std::string keyFor(const KnownJournal& journal, const JournalHeader& header,
                       std::optional<engine::MemoCipher>& key) const;
    std::uint64_t appliedOffset(const KnownJournal& journal) const;
    bool sameIncarnation(const KnownJournal& journal) const;
    void forgetChangesOf(std::size_t journal);
    void addChange(std::size_t journal, std::uint64_t offset, std::uint32_t size, JournalRecord record, bool applied);
    std::string payloadText(const KnownChange& change, const std::string& dateKey) const;
    // What the journals give for the date; nothing for a delete; `keptApart` tells when several texts stand.
    std::optional<std::string> mergedEntry(const std::string& dateKey, bool* keptApart, bool appliedOnly = false) const;
    std::vector<DateChange> changesOf(const std::string& dateKey, bool appliedOnly) const;
    void appendOwn(const std::vector<JournalRecord>& records);
    JournalRecord changeRecord(const std::string& dateKey, const std::optional<std::string>& rtf);
    static void setText(JournalRecord& record, const std::string& text, const std::optional<engine::MemoCipher>& key,
                        bool packed);
    bool ownPacks() const;
    void rewriteOwnJournal(const std::optional<engine::MemoCipher>& newKey, bool reseal);
    const KnownChange* latestOwn(const std::vector<KnownChange>& changes) const;
    std::string resealed(const KnownChange& change, const std::string& dateKey,
                         const std::optional<engine::MemoCipher>& newKey) const;

    SyncOptions options_;
    ConflictComposer composer_;
    SyncState state_;
    std::unique_ptr<HybridClock> clock_;
    engine::Secret password_;
    std::optional<engine::MemoCipher> key_;
    std::optional<std::string> keySalt_;
    engine::MemoCipher::KeyDerivationCost keyCost_{};
    mutable engine::DerivedKeyCache keys_;
    std::vector<std::unique_ptr<KnownJournal>> journals_;
    std::size_t own_ = static_cast<std::size_t>(-1);  // none yet
    std::uint64_t ownEnd_ = 0;
    std::unique_ptr<platform::File> ownFile_;
    std::map<std::string, std::vector<KnownChange>> dates_;
    // The bytes the latest record of each date in this computer's journal takes.
    std::uint64_t ownLatestBytes_ = 0;
    std::vector<std::string> notices_;
};

}  // namespace dayvell::sync
