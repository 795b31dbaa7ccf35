#pragma once

#include "platform/DiaryFileNames.h"
#include "store/engine/Table.h"
#include "store/engine/crypto/Secret.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace dayvell {

// The diary table DAYVELL.DBF (fields DATE C 8 and ENTRY M 10, index tag
// "DATE" on "date") in the program folder, and the current date with its
// entry. One record per date that has an entry; entries are RTF documents.
class DiaryStorage {
public:
    // Told of each change a save is about to write, after every check and
    // before the table is written: the date key, and the new text or nothing
    // for a delete. When it throws, nothing is written.
    using ChangeRecorder = std::function<void(const QString& dateKey, const std::optional<QByteArray>& rtf)>;

    static constexpr const char* kTableName = platform::kDiaryTableName;
    static constexpr const char* kIndexName = "DAYVELL.CDX";
    static constexpr const char* kDateTag = "DATE";
    static constexpr const char* kDateField = "DATE";
    static constexpr const char* kEntryField = "ENTRY";

    // `programFolder` holds the table; the clock of `options` tells today's
    // date. The current date starts as today.
    explicit DiaryStorage(const QString& programFolder, engine::TableOptions options = {});

    // Opens the table for exclusive use, creating the table and its index
    // when missing. False on failure; lastError() then says why.
    bool OpenDiaryFile();
    bool CreateDiaryTable();
    void CreateDiaryIndex();
    QString lastError() const { return lastError_; }
    bool isOpen() const { return table_ != nullptr; }
    const engine::TableOptions& tableOptions() const { return options_; }
    // Why the open table is read-only (its damage, one line per fault);
    // empty when it can be changed. A read-only diary is read, searched and
    // printed as usual, and every save fails before anything is written.
    QString readOnlyReason() const;

    QDate DiaryDate() const { return diaryDate_; }
    void SetDiaryDate(const QDate& date) { diaryDate_ = date; }
    bool EntryFound() const { return entryFound_; }

    // The table password for later loads and saves, empty for none; kept
    // for a table opened later too. The password set before is wiped, with
    // the keys derived from it.
    void setPassword(const QString& password);
    void setPassword(engine::Secret password);
    // The password set, for what must be sealed under the same password
    // (the sync folder's journal); empty for none.
    const engine::Secret& password() const { return password_; }
    // A password's UTF-8 bytes, as the table takes them, leaving no other copy.
    static engine::Secret passwordBytes(const QString& password);
    // Whether the entries are stored encrypted; known without a password.
    bool isEncrypted() const;
    // Whether `candidate` opens the open table (any password opens a plain
    // one); false when no table is open. Changes nothing.
    bool checkPassword(const QString& candidate) const;

    // Looks up the live record of DiaryDate and stands on it; sets EntryFound.
    void FindDateRecord();
    // The RTF of the current date's entry; empty when EntryFound is false.
    // An entry the password set cannot decrypt raises an error, never garbage.
    QByteArray LoadRichText();
    // Stores the editor's document as the entry of DiaryDate: an emptied
    // entry is blanked and deleted, a first text appends a record, and an
    // empty document on a date without an entry writes nothing, and neither
    // does a document equal to the stored entry. A stored entry that the
    // password set cannot decrypt is neither replaced nor deleted: the save
    // raises an error before anything is written. A save that fails part way
    // leaves the table as it was, and usable.
    void SaveRichText(const QByteArray& rtf, bool documentIsEmpty);

    // Told of every save's change from now on; empty for none. Entries stored
    // by storeEntry are not told.
    void setChangeRecorder(ChangeRecorder recorder) { recorder_ = std::move(recorder); }
    // The stored entry of `date`, nothing when it has none; the current date
    // and its record stay.
    std::optional<QByteArray> entryOf(const QDate& date);
    // Stores `rtf` as the entry of `date`, or deletes it (nothing), through
    // the same save as SaveRichText, without telling the change recorder;
    // the current date stays, and its record is found again.
    void storeEntry(const QDate& date, const std::optional<QByteArray>& rtf);
    // Stores many entries at once (nothing: a delete), as storeEntry does
    // each; from kBatchedFrom on in one rewrite of the table, crash-safe as a
    // whole, instead of a flushed save per entry. The current date stays.
    static constexpr std::size_t kBatchedFrom = 32;
    void storeEntries(const std::vector<std::pair<QDate, std::optional<QByteArray>>>& entries);
    // Every date with a live entry, in date order.
    QList<QDate> entryDates();

    // The date of the first (last) live entry in date order, or today when
    // there is none; the table is left on that record.
    QDate FirstEntryDate();
    QDate LastEntryDate();

    // The dates of a month that hold a live entry, read from the DATE index
    // and the records' date fields: no entry is read or decrypted. The table
    // is left on the record of DiaryDate again, where loads and saves expect it.
    QList<QDate> EntryDatesOfMonth(int year, int month);

    // "yyyymmdd".
    static QString DateKey(const QDate& date);
    // The date a key names, or today when it names none.
    QDate STOD(const QString& key) const;

    // The open table, for the commands that walk or rebuild it. They end
    // with FindDateRecord before the next save.
    engine::Table& DiaryTable();
    // Makes the tag DATE the active order, keeping the position; returns the
    // previous order. Fails when the tag is not open.
    int selectDateOrder();

private:
    QDate today() const;
    QString tablePath() const;
    bool tableExists() const;
    void retireDatelessRecords();
    QDate entryDateAtCurrentRecord() const;
    std::string storedEntryText(const char* failure) const;
    void saveCurrentDate(const QByteArray& rtf, bool documentIsEmpty, bool recorded);
    // Runs work with date as the diary's date, then positions on the page's
    // date again, whether the work succeeds or throws.
    void onDate(const QDate& date, const std::function<void()>& work);

    QString folder_;
    engine::TableOptions options_;
    engine::Secret password_;
    std::unique_ptr<engine::Table> table_;
    QDate diaryDate_;
    bool entryFound_ = false;
    QString lastError_;
    ChangeRecorder recorder_;
};

}  // namespace dayvell
