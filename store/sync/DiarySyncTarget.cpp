/*
 * Converts between the exchange's string date keys and text and the diary storage's QDate and
 * QByteArray. Each key is converted before storage is called, so a key that is not a date throws
 * without touching the diary.
 */
#include "store/sync/DiarySyncTarget.h"

#include "store/sync/JournalFormat.h"

namespace dayvell::sync {

QDate DiarySyncTarget::dateOf(const std::string& dateKey) const
{
    // The key must parse under the pattern yyyyMMdd. Anything else gives an invalid QDate and
    // throws, so storage never sees a bad date.
    const QDate date = QDate::fromString(QString::fromStdString(dateKey), QStringLiteral("yyyyMMdd"));
    if (!date.isValid())
        throw SyncError("A journal names the date \"" + dateKey + "\", which is no date; it was left alone.");
    return date;
}

std::optional<std::string> DiarySyncTarget::storedEntry(const std::string& dateKey)
{
    const std::optional<QByteArray> entry = storage_.entryOf(dateOf(dateKey));
    if (!entry)
        return std::nullopt;
    return entry->toStdString();
}

void DiarySyncTarget::storeEntry(const std::string& dateKey, const std::optional<std::string>& rtf)
{
    // An absent text is passed on as an empty optional, not as an empty byte array, so storage can
    // tell a delete from an empty entry.
    storage_.storeEntry(dateOf(dateKey),
                        rtf ? std::optional<QByteArray>(QByteArray::fromStdString(*rtf)) : std::optional<QByteArray>());
}

void DiarySyncTarget::storeEntries(const std::vector<std::pair<std::string, std::optional<std::string>>>& entries)
{
    std::vector<std::pair<QDate, std::optional<QByteArray>>> dated;
    dated.reserve(entries.size());
    // Every key is converted before storeEntries runs, so one bad key throws and nothing of the
    // batch is stored.
    for (const auto& [dateKey, rtf] : entries)
        dated.emplace_back(dateOf(dateKey), rtf ? std::optional<QByteArray>(QByteArray::fromStdString(*rtf))
                                                : std::optional<QByteArray>());
    storage_.storeEntries(dated);
}

std::vector<std::string> DiarySyncTarget::storedDates()
{
    std::vector<std::string> dates;
    for (const QDate& date : storage_.entryDates())
        dates.push_back(DiaryStorage::DateKey(date).toStdString());
    return dates;
}

}  // namespace dayvell::sync
