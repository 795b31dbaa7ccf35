/*
 * Adapts the open DiaryStorage to the exchange's EntryTarget interface. It holds only a reference
 * to the storage, which must outlive it.
 */
#pragma once

#include "store/DiaryStorage.h"
#include "store/sync/SyncExchange.h"

namespace dayvell::sync {

// The open diary as an exchange reads and writes it.
class DiarySyncTarget final : public EntryTarget {
public:
    explicit DiarySyncTarget(DiaryStorage& storage) : storage_(storage) {}

    std::optional<std::string> storedEntry(const std::string& dateKey) override;
    void storeEntry(const std::string& dateKey, const std::optional<std::string>& rtf) override;
    void storeEntries(const std::vector<std::pair<std::string, std::optional<std::string>>>& entries) override;
    std::vector<std::string> storedDates() override;

private:
    // Throws SyncError for a key that does not parse as a yyyyMMdd date.
    QDate dateOf(const std::string& dateKey) const;

    DiaryStorage& storage_;
};

}  // namespace dayvell::sync
