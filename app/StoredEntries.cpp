/*
 * Adapts DiaryStorage to the EntryStore interface the main window uses, and privately to
 * PasswordProtection for the password dialog. Most methods pass straight through to the storage,
 * which keeps the current date and record as its own state. The search selects the date order
 * before walking the table and reads the date field of the record it stops on. OpenReadOnly gives
 * a second view of the same files with the key the window's table already holds. The index methods
 * switch the table between record order (0) and the order (1) that the index file restores.
 */
#include "app/StoredEntries.h"

#include "store/DiarySearch.h"
#include "store/ReadOnlyDiary.h"

#include <QDir>

#include <stdexcept>

namespace dayvell {

StoredEntries::StoredEntries(const QString& programFolder, engine::TableOptions options)
    : folder_(programFolder), storage_(programFolder, options)
{}

bool StoredEntries::OpenDiaryFile()
{
    return storage_.OpenDiaryFile();
}

QString StoredEntries::lastError() const
{
    return storage_.lastError();
}

// The storage holds the date as state: FindDateRecord searches for the date set just before it,
// and EntryFound reports what that search found.
bool StoredEntries::FindDateRecord(const QDate& date)
{
    storage_.SetDiaryDate(date);
    storage_.FindDateRecord();
    return storage_.EntryFound();
}

QByteArray StoredEntries::LoadRichText()
{
    return storage_.LoadRichText();
}

void StoredEntries::SaveRichText(const QByteArray& rtf, bool documentIsEmpty)
{
    storage_.SaveRichText(rtf, documentIsEmpty);
}

QDate StoredEntries::FirstEntryDate()
{
    return storage_.FirstEntryDate();
}

QDate StoredEntries::LastEntryDate()
{
    return storage_.LastEntryDate();
}

std::optional<QDate> StoredEntries::FindEntryContaining(const QString& text, SearchStart start)
{
    // The search walks the table in date order, so that order is selected first; on a hit the
    // table stands on the matching record, and its date field, passed through STOD, is the answer.
    storage_.selectDateOrder();
    engine::Table& table = storage_.DiaryTable();
    if (!DiarySearch(table, text).find(start))
        return std::nullopt;
    return storage_.STOD(QString::fromStdString(table.fieldText(DiaryStorage::kDateField)));
}

std::unique_ptr<ReadOnlyDiary> StoredEntries::OpenReadOnly()
{
    engine::Table& table = storage_.DiaryTable();
    auto diary = std::make_unique<ReadOnlyDiary>(table.path(), table.files());
    // The window's table holds the key already: deriving it again would cost a second or so.
    if (const std::optional<engine::MemoCipher> key = table.memoKey(); key && !diary->useKey(*key))
        throw std::runtime_error(table.path().string() +
                                 ": the diary's files were replaced while it was open; open the program again");
    return diary;
}

QList<QDate> StoredEntries::EntryDatesOfMonth(int year, int month)
{
    return storage_.EntryDatesOfMonth(year, month);
}

void StoredEntries::setPassword(engine::Secret password)
{
    storage_.setPassword(std::move(password));
}

bool StoredEntries::isEncrypted() const
{
    return storage_.isEncrypted();
}

bool StoredEntries::checkPassword(std::string_view candidate) const
{
    // A table that is not open answers false for every candidate, and the encryption is never
    // asked.
    return storage_.isOpen() && encryption_.checkPassword(candidate);
}

void StoredEntries::closeIndexes()
{
    engine::Table& table = storage_.DiaryTable();
    // Record order is selected before the indexes close, because the whole table is then encrypted
    // or decrypted record by record without them.
    table.setOrder(0);
    table.closeIndexes();
}

void StoredEntries::reopenIndexes()
{
    engine::Table& table = storage_.DiaryTable();
    // The index file is opened from the folder given at construction; order 1 brings back the date
    // order that the date lookups and the search use.
    table.openIndex(QDir(folder_).filePath(QStringLiteral("dayvell.cdx")).toStdString());
    table.setOrder(1);
}

}  // namespace dayvell
