/*
 * Reads a diary's table and memo file through TableScan and MemoScan and sorts the live records by
 * date key into the entries the program shows and the extra records it hides. The checks gather
 * DiaryProblem values and do not stop at a damaged memo. Entry text is fetched on demand by
 * textAt, which opens sealed memos with the key that usePassword or useFoundKeySettings keeps.
 * Until one of them has accepted a password, a sealed entry raises MissingPassword.
 */
#include "tools/DiaryReader.h"

#include "store/engine/EngineError.h"

#include <algorithm>
#include <map>

namespace dayvell::tools {

DiaryReader::DiaryReader(const DiaryFiles& files) : files_(files), table_(files.table), memo_(files.memo)
{
    // Keyed by dateKey, so entries_ comes out sorted by that key, and emplace keeps the first
    // record seen for a key, which is the earliest in record order. It holds pointers into
    // table_'s records, which stay put while the constructor runs.
    std::map<std::string, const DiaryRecord*> byDate;
    for (const DiaryRecord& record : table_.records()) {
        if (record.deleted) {
            ++deleted_;
            continue;
        }
        // When the key is already taken, `at` points to the earlier record, whose recno goes into
        // the problem text. Example: records 4 and 9 share a date, so 4 is an entry, 9 is a second
        // record, and the problem names both.
        const auto [at, inserted] = byDate.emplace(record.dateKey, &record);
        if (inserted)
            continue;
        secondRecords_.push_back(record);
        duplicates_.push_back({files.table.filename().string(), isoDateOfKey(record.dateKey),
                               "record " + std::to_string(record.recno) + " is a second entry for this date; " +
                                   "the program shows record " + std::to_string(at->second->recno)});
    }
    entries_.reserve(byDate.size());
    for (const auto& [date, record] : byDate)
        entries_.push_back(*record);
}

// New memos go to the next free block: it must lie past every memo a live
// record points to, and within the file. Asked only for a check: it reads the
// head of every memo.
std::vector<DiaryProblem> DiaryReader::nextFreeProblems() const
{
    std::vector<DiaryProblem> problems;
    // Without an intact header no next-free check is made here.
    if (!memo_.headerIntact())
        return problems;
    const std::string memoName = files_.memo.filename().string();
    std::uint64_t endOfMemos = 0;
    std::uint32_t lastRecno = 0;
    for (const DiaryRecord& record : table_.records()) {
        // A memo block of 0 is treated like no memo at all.
        if (record.deleted || !record.memoBlock || *record.memoBlock == 0)
            continue;
        try {
            const std::uint64_t end = memo_.endBlock(*record.memoBlock);
            if (end > endOfMemos) {
                endOfMemos = end;
                lastRecno = record.recno;
            }
        } catch (const std::runtime_error&) {
            // Reported with the entry it belongs to.
        }
    }
    const std::uint32_t nextFree = memo_.nextFreeBlock();
    // Example: the furthest memo ends at block 12 and the next free block is 10, so new text would
    // overwrite it. A file of 30 blocks with next free 40 is reported by the second check. Both
    // can apply at once.
    if (nextFree < endOfMemos)
        problems.push_back({memoName,
                            {},
                            "the next free block " + std::to_string(nextFree) + " lies inside the memo of record " +
                                std::to_string(lastRecno) + ", which ends at block " + std::to_string(endOfMemos)});
    if (nextFree > memo_.blocksInFile())
        problems.push_back({memoName,
                            {},
                            "the next free block " + std::to_string(nextFree) +
                                " lies past the end of the file, which has " + std::to_string(memo_.blocksInFile()) +
                                " blocks"});
    return problems;
}

bool DiaryReader::usePassword(std::string_view password)
{
    const auto& settings = encryption();
    if (!settings)
        return true;
    // The cost is checked before derive, so a cost outside the accepted range never reaches key
    // derivation.
    if (password.empty() || !engine::MemoCipher::isAcceptedCost(settings->cost))
        return false;
    engine::MemoCipher key = engine::MemoCipher::derive(password, settings->salt, settings->cost);
    // key_ is set only after the key check matches, so a wrong password leaves any earlier key in
    // place.
    if (!key.verifyKeyCheck(settings->keyCheck))
        return false;
    key_ = key;
    return true;
}

bool DiaryReader::useFoundKeySettings(const engine::EncryptionSettings& settings, std::string_view password)
{
    // Refused when the memo file has settings of its own; these are only for a diary that has lost
    // them.
    if (memo_.encryption() || password.empty() || !engine::MemoCipher::isAcceptedCost(settings.cost))
        return false;
    engine::MemoCipher key = engine::MemoCipher::derive(password, settings.salt, settings.cost);
    if (!key.verifyKeyCheck(settings.keyCheck))
        return false;
    bool anySealed = false;
    for (const DiaryRecord& record : table_.records()) {
        if (record.deleted || !record.memoBlock || *record.memoBlock == 0)
            continue;
        try {
            const engine::Memo memo = memo_.memo(*record.memoBlock);
            if (memo.type != engine::MemoBlockType::Sealed)
                continue;
            anySealed = true;
            // The first sealed memo that opens settles it. A memo that cannot be read or opened is
            // skipped, and the next sealed one is tried.
            key.open(memo.data, record.dateKey);
        } catch (const std::exception&) {
            continue;
        }
        foundSettings_ = settings;
        key_ = std::move(key);
        return true;
    }
    // Sealed memos exist but none opened under this key, so the settings are refused. With no
    // sealed memo at all, the key check alone decides.
    if (anySealed)
        return false;
    foundSettings_ = settings;
    key_ = std::move(key);
    return true;
}

bool DiaryReader::keySettingsLost() const
{
    // Settings known, either the memo file's or found ones, so nothing is lost.
    if (encryption())
        return false;
    if (memo_.encryptionLost())
        return true;
    // Deleted records count too: any sealed memo left in the file means the diary was encrypted.
    for (const DiaryRecord& entry : table_.records()) {
        if (!entry.memoBlock || *entry.memoBlock == 0)
            continue;
        try {
            if (memo_.memo(*entry.memoBlock).type == engine::MemoBlockType::Sealed)
                return true;
        } catch (const std::runtime_error&) {
        }
    }
    return false;
}

// Two live records sharing a memo: a change to one would clear the other's text.
std::vector<DiaryProblem> DiaryReader::sharedMemoProblems() const
{
    std::vector<DiaryProblem> problems;
    std::map<std::uint32_t, const DiaryRecord*> owners;
    for (const DiaryRecord& record : table_.records()) {
        if (record.deleted || !record.memoBlock || *record.memoBlock == 0)
            continue;
        // The first record in record order owns the block, and each later one pointing to it is
        // reported against it.
        const auto [owner, first] = owners.emplace(*record.memoBlock, &record);
        if (!first)
            problems.push_back({files_.table.filename().string(), isoDateOfKey(record.dateKey),
                                "record " + std::to_string(record.recno) + " points to the memo of record " +
                                    std::to_string(owner->second->recno) + " (block " +
                                    std::to_string(*record.memoBlock) + "); saving either would clear the other"});
    }
    return problems;
}

std::vector<DiaryProblem> DiaryReader::structureProblems() const
{
    // Order of the report: table faults, shared memos, memo file faults, second records for a
    // date, next free block.
    std::vector<DiaryProblem> problems = table_.problems();
    const std::vector<DiaryProblem> shared = sharedMemoProblems();
    problems.insert(problems.end(), shared.begin(), shared.end());
    problems.insert(problems.end(), memo_.problems().begin(), memo_.problems().end());
    problems.insert(problems.end(), duplicates_.begin(), duplicates_.end());
    const std::vector<DiaryProblem> nextFree = nextFreeProblems();
    problems.insert(problems.end(), nextFree.begin(), nextFree.end());
    return problems;
}

std::string DiaryReader::entryText(const DiaryRecord& entry) const
{
    if (!entry.memoBlock || *entry.memoBlock == 0)
        throw std::runtime_error("the record has no entry text");
    return textAt(*entry.memoBlock, entry.dateKey);
}

std::string DiaryReader::textAt(std::uint32_t block, const std::string& dateKey) const
{
    engine::Memo memo = memo_.memo(block);
    if (memo.type != engine::MemoBlockType::Sealed)
        return std::move(memo.data);
    // Sealed data with no key settings at all is a fault of the file, not a missing password, so
    // no password is asked for.
    if (!encryption())
        throw std::runtime_error("memo block " + std::to_string(block) +
                                 " is encrypted but the memo file keeps no key check");
    if (!key_)
        throw MissingPassword();
    try {
        // The record's dateKey is passed to open along with the sealed data.
        return key_->open(memo.data, dateKey);
    } catch (const platform::FileError& error) {
        throw std::runtime_error("memo block " + std::to_string(block) + " cannot be decrypted: " + error.what());
    }
}

}  // namespace dayvell::tools
