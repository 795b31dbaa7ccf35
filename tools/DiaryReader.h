#pragma once

#include "store/engine/crypto/MemoCipher.h"
#include "tools/DiaryFiles.h"
#include "tools/MemoScan.h"
#include "tools/TableScan.h"

#include <optional>
#include <string>
#include <vector>

namespace dayvell::tools {

// A diary's entries read straight from its files, read only and without
// trusting them: faults are collected as problems, and every entry that can
// still be read can be had. Takes no lock; the caller holds the diary's.
class DiaryReader {
public:
    explicit DiaryReader(const DiaryFiles& files);

    bool isEncrypted() const { return encryption().has_value(); }
    // The key settings the entries are sealed under: the memo file's own,
    // or those found elsewhere and taken by useFoundKeySettings.
    const std::optional<engine::EncryptionSettings>& encryption() const
    {
        return memo_.encryption() ? memo_.encryption() : foundSettings_;
    }
    // Checks the password of an encrypted diary and keeps it for entryText;
    // false when it is not the diary's. Any password opens a plain diary.
    bool usePassword(std::string_view password);
    bool hasKey() const { return key_.has_value(); }
    // For a diary whose key settings are lost: takes `settings` found
    // elsewhere (a backup copy) when `password` passes their key check and
    // opens a sealed entry of this diary, or there is none to open. After
    // that the diary reads as encrypted, with that password.
    bool useFoundKeySettings(const engine::EncryptionSettings& settings, std::string_view password);
    // The entries are sealed, but the key settings that open them were not
    // found (in the memo file, nor taken from elsewhere): the diary is
    // encrypted all the same, and nothing may be written plain from it.
    bool keySettingsLost() const;

    // The live records with a date, in date order, one per date: the record
    // the program shows for that date (the first one).
    const std::vector<DiaryRecord>& entries() const { return entries_; }
    // The live records for a date that has an earlier one, in record order;
    // the program shows only the first.
    const std::vector<DiaryRecord>& secondRecords() const { return secondRecords_; }
    // Every readable record, deleted ones too, in record order.
    const std::vector<DiaryRecord>& records() const { return table_.records(); }
    // Records marked deleted, waiting for a rebuild.
    std::size_t deletedCount() const { return deleted_; }
    bool tableIntact() const { return table_.headerIntact() && table_.recordsIntact(); }
    bool memoHeaderIntact() const { return memo_.headerIntact(); }
    const std::vector<DamagedRecord>& damagedRecords() const { return table_.damagedRecords(); }

    // Faults of the table and memo headers and records, second records for
    // a date, and records sharing a memo.
    std::vector<DiaryProblem> structureProblems() const;

    // The entry's RTF. Throws std::runtime_error saying what is wrong with
    // it; an encrypted entry without the password raises MissingPassword.
    std::string entryText(const DiaryRecord& entry) const;
    // The RTF of the memo at `block`, opened for `dateKey` when it is sealed;
    // throws as entryText.
    std::string textAt(std::uint32_t block, const std::string& dateKey) const;

    struct MissingPassword : std::runtime_error {
        MissingPassword() : std::runtime_error("the entry is encrypted and no password was given") {}
    };

    const DiaryFiles& files() const { return files_; }
    const MemoScan& memoScan() const { return memo_; }

private:
    std::vector<DiaryProblem> nextFreeProblems() const;
    std::vector<DiaryProblem> sharedMemoProblems() const;

    DiaryFiles files_;
    TableScan table_;
    MemoScan memo_;
    std::vector<DiaryRecord> entries_;
    std::vector<DiaryRecord> secondRecords_;
    std::vector<DiaryProblem> duplicates_;
    std::size_t deleted_ = 0;
    std::optional<engine::MemoCipher> key_;
    std::optional<engine::EncryptionSettings> foundSettings_;
};

}  // namespace dayvell::tools
