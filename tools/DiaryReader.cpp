#include "tools/DiaryReader.h"

#include "store/engine/EngineError.h"

#include <algorithm>
#include <map>

namespace dayvell::tools {

DiaryReader::DiaryReader(const DiaryFiles& files) : files_(files), table_(files.table), memo_(files.memo)
{
    std::map<std::string, const DiaryRecord*> byDate;
    for (const DiaryRecord& record : table_.records()) {
        if (record.deleted) {
            ++deleted_;
            continue;
        }
        const auto [at, inserted] = byDate.emplace(record.dateKey, &record);
        if (!inserted)
            duplicates_.push_back({files.table.filename().string(), isoDateOfKey(record.dateKey),
                                   "record " + std::to_string(record.recno) + " is a second entry for this date; " +
                                       "the program shows record " + std::to_string(at->second->recno)});
    }
    entries_.reserve(byDate.size());
    for (const auto& [date, record] : byDate)
        entries_.push_back(*record);
}

bool DiaryReader::usePassword(const std::string& password)
{
    const auto& settings = memo_.encryption();
    if (!settings)
        return true;
    if (password.empty() || !engine::MemoCipher::isAcceptedCost(settings->cost))
        return false;
    engine::MemoCipher key = engine::MemoCipher::derive(password, settings->salt, settings->cost);
    if (!key.verifyKeyCheck(settings->keyCheck))
        return false;
    key_ = key;
    return true;
}

std::vector<DiaryProblem> DiaryReader::structureProblems() const
{
    std::vector<DiaryProblem> problems = table_.problems();
    problems.insert(problems.end(), memo_.problems().begin(), memo_.problems().end());
    problems.insert(problems.end(), duplicates_.begin(), duplicates_.end());
    return problems;
}

std::string DiaryReader::entryText(const DiaryRecord& entry) const
{
    if (!entry.memoBlock || *entry.memoBlock == 0)
        throw std::runtime_error("the record has no entry text");
    const engine::MemoBlockType type = memo_.blockType(*entry.memoBlock);
    std::string data = memo_.blockData(*entry.memoBlock);
    if (type == engine::MemoBlockType::Text)
        return data;
    if (!memo_.encryption())
        throw std::runtime_error("memo block " + std::to_string(*entry.memoBlock) +
                                 " is encrypted but the memo file keeps no key check");
    if (!key_)
        throw MissingPassword();
    try {
        return key_->open(data, entry.dateKey);
    } catch (const engine::EngineError& error) {
        throw std::runtime_error("memo block " + std::to_string(*entry.memoBlock) + " cannot be decrypted: " +
                                 error.what());
    }
}

}  // namespace dayvell::tools
