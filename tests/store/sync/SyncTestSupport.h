/*
 * Test helpers for the sync exchange. MapDiary is an in-memory EntryTarget keyed by date string
 * that counts its stores, joinKeptApart is a ConflictComposer that joins kept-apart texts visibly,
 * and Computer bundles the SyncOptions, diary and composer of one computer. Computer::open builds
 * a SyncExchange from these and opens it with a password before returning it.
 */
#pragma once

#include "platform/FileSystem.h"
#include "store/sync/SyncExchange.h"
#include "support/FixedClock.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dayvell::sync::testing {

// A diary kept in a map, by date key.
class MapDiary final : public EntryTarget {
public:
    // A std::map, so storedDates returns the date keys in ascending order.
    std::map<std::string, std::string> entries;
    // Counts every storeEntry call, deletions included; tests reset it to 0 and later expect 0 to
    // prove nothing was written.
    int stores = 0;

    std::optional<std::string> storedEntry(const std::string& dateKey) override
    {
        const auto found = entries.find(dateKey);
        return found == entries.end() ? std::nullopt : std::optional<std::string>(found->second);
    }
    void storeEntry(const std::string& dateKey, const std::optional<std::string>& rtf) override
    {
        ++stores;
        // An empty optional deletes the date; erasing a date that is not there changes nothing,
        // but it is still counted.
        if (rtf)
            entries[dateKey] = *rtf;
        else
            entries.erase(dateKey);
    }
    std::vector<std::string> storedDates() override
    {
        std::vector<std::string> dates;
        for (const auto& [date, text] : entries)
            dates.push_back(date);
        return dates;
    }
};

// Texts written apart joined plainly, so that tests can see both.
inline std::string joinKeptApart(const std::vector<StandingText>& texts)
{
    // Expects at least one text, because front() on an empty vector is undefined; the first text's
    // computerName is not used.
    std::string joined = texts.front().rtf;
    for (std::size_t i = 1; i < texts.size(); ++i)
        joined += "|Also written on " + texts[i].computerName + ":" + texts[i].rtf;
    return joined;
}

// One computer: its exchange over a sync folder, its own state file and clock.
struct Computer {
    Computer(platform::FileSystem& files, const std::string& name, const platform::Clock& clock,
             const std::filesystem::path& syncFolder = "/sync")
        : options{syncFolder, "/state-" + name + "/sync.state",   name,
                  &files,     engine::MemoCipher::kQuickTestCost, &clock}
    {}

    std::unique_ptr<SyncExchange> open(const std::string& password = {})
    {
        auto exchange = std::make_unique<SyncExchange>(options, composer);
        // Opens the exchange before returning it; an empty password is the default.
        exchange->open(password);
        return exchange;
    }

    SyncOptions options;
    MapDiary diary;
    ConflictComposer composer = joinKeptApart;
};

}  // namespace dayvell::sync::testing
