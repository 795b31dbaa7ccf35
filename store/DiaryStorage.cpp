#include "store/DiaryStorage.h"

#include "platform/ClockDates.h"
#include "store/engine/EngineError.h"
#include "store/engine/TableFileNames.h"

#include <QDir>
#include <QStringList>

#include <sodium.h>

#include <exception>

namespace dayvell {
namespace {

std::string toBytes(const QString& text)
{
    return text.toStdString();
}

}  // namespace

DiaryStorage::DiaryStorage(const QString& programFolder, engine::TableOptions options)
    : folder_(programFolder), options_(options), diaryDate_(today())
{}

QDate DiaryStorage::today() const
{
    return platform::today(options_.clock());
}

QString DiaryStorage::tablePath() const
{
    return QDir(folder_).filePath(QString::fromLatin1(kTableName));
}

bool DiaryStorage::tableExists() const
{
    const std::filesystem::path table = tablePath().toStdString();
    return options_.files().exists(engine::TableFileNames::find(options_.files(), table).table);
}

bool DiaryStorage::CreateDiaryTable()
{
    try {
        engine::Table::create(tablePath().toStdString(), {{kDateField, 'C', 8, 0}, {kEntryField, 'M', 10, 0}},
                              options_.files(), options_.clock());
    } catch (const std::exception& error) {
        lastError_ = QString::fromStdString(error.what());
        return false;
    }
    return tableExists();
}

void DiaryStorage::CreateDiaryIndex()
{
    DiaryTable().createIndexTag({}, kDateTag, "date");
}

bool DiaryStorage::OpenDiaryFile()
{
    lastError_.clear();
    table_.reset();
    if (!tableExists() && !CreateDiaryTable())
        return false;
    try {
        table_ = std::make_unique<engine::Table>(tablePath().toStdString(), options_);
        table_->setPassword(password_.view());
        // A missing or unreadable index opens without the tag: build it anew.
        if (table_->tagOrder(kDateTag) == 0)
            CreateDiaryIndex();
        if (!table_->isReadOnly())
            retireDatelessRecords();
        selectDateOrder();
        table_->setDeletedHidden(true);
    } catch (const std::exception& error) {
        table_.reset();
        lastError_ = QString::fromStdString(error.what());
        return false;
    }
    return true;
}

QString DiaryStorage::readOnlyReason() const
{
    QStringList lines;
    if (table_) {
        for (const std::string& line : table_->damage())
            lines << QString::fromStdString(line);
    }
    return lines.join(QLatin1Char('\n'));
}

// A live record with neither date nor entry is what an older version left
// when it was stopped between blanking and deleting an entry: it is deleted.
void DiaryStorage::retireDatelessRecords()
{
    engine::Table& table = *table_;
    table.setOrder(0);
    for (table.first(); !table.atEnd(); table.next()) {
        if (table.isDeleted() || !table.fieldText(kDateField).empty())
            continue;
        try {
            if (!table.memoText(kEntryField).empty())
                continue;
        } catch (const platform::FileError&) {
            continue;  // An unreadable entry is kept for whoever can mend it.
        }
        try {
            table.edit();
            table.setDeletedMark(true);
            table.post();
        } catch (const platform::FileError&) {
            // An encrypted diary opened without its password: left for the next open.
        }
    }
}

engine::Table& DiaryStorage::DiaryTable()
{
    if (!table_)
        throw engine::EngineError(toBytes(tablePath()) + ": the diary table is not open");
    return *table_;
}

int DiaryStorage::selectDateOrder()
{
    engine::Table& table = DiaryTable();
    const int order = table.tagOrder(kDateTag);
    if (order == 0)
        throw engine::EngineError(toBytes(tablePath()) + ": the index tag DATE is not open");
    return table.setOrder(order);
}

engine::Secret DiaryStorage::passwordBytes(const QString& password)
{
    QByteArray utf8 = password.toUtf8();
    engine::Secret bytes(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    sodium_memzero(utf8.data(), static_cast<std::size_t>(utf8.size()));
    return bytes;
}

void DiaryStorage::setPassword(const QString& password)
{
    setPassword(passwordBytes(password));
}

void DiaryStorage::setPassword(engine::Secret password)
{
    password_ = std::move(password);
    if (table_)
        table_->setPassword(password_.view());
}

bool DiaryStorage::isEncrypted() const
{
    return table_ && table_->isEncrypted();
}

bool DiaryStorage::checkPassword(const QString& candidate) const
{
    return table_ && table_->checkPassword(passwordBytes(candidate).view());
}

void DiaryStorage::FindDateRecord()
{
    selectDateOrder();
    entryFound_ = DiaryTable().seek(toBytes(DateKey(diaryDate_)));
}

QByteArray DiaryStorage::LoadRichText()
{
    if (!entryFound_)
        return {};
    return QByteArray::fromStdString(storedEntryText("cannot be shown"));
}

// The current record's entry; an entry that cannot be read raises an error
// that names its date and what `failure` it causes.
std::string DiaryStorage::storedEntryText(const char* failure) const
{
    const std::string date = diaryDate_.toString(QStringLiteral("MM/dd/yyyy")).toStdString();
    try {
        return table_->memoText(kEntryField);
    } catch (const platform::FileError& error) {
        throw engine::EngineError("The entry of " + date + " " + failure + ": " + error.what());
    }
}

void DiaryStorage::SaveRichText(const QByteArray& rtf, bool documentIsEmpty)
{
    saveCurrentDate(rtf, documentIsEmpty, true);
}

std::optional<QByteArray> DiaryStorage::entryOf(const QDate& date)
{
    std::optional<QByteArray> entry;
    onDate(date, [&] {
        FindDateRecord();
        if (entryFound_)
            entry = QByteArray::fromStdString(storedEntryText("cannot be read"));
    });
    return entry;
}

void DiaryStorage::storeEntry(const QDate& date, const std::optional<QByteArray>& rtf)
{
    onDate(date, [&] { saveCurrentDate(rtf.value_or(QByteArray()), !rtf.has_value() || rtf->isEmpty(), false); });
}

void DiaryStorage::onDate(const QDate& date, const std::function<void()>& work)
{
    const QDate current = diaryDate_;
    diaryDate_ = date;
    try {
        work();
    } catch (...) {
        diaryDate_ = current;
        FindDateRecord();
        throw;
    }
    diaryDate_ = current;
    FindDateRecord();
}

void DiaryStorage::storeEntries(const std::vector<std::pair<QDate, std::optional<QByteArray>>>& entries)
{
    if (entries.size() < kBatchedFrom) {
        for (const auto& [date, rtf] : entries)
            storeEntry(date, rtf);
        return;
    }
    engine::Table& table = DiaryTable();
    selectDateOrder();
    std::vector<engine::Table::BatchChange> changes;
    for (const auto& [date, rtf] : entries) {
        const std::string key = toBytes(DateKey(date));
        const bool found = table.seek(key);
        const bool empty = !rtf || rtf->isEmpty();
        if (!found && empty)
            continue;
        engine::Table::BatchChange change;
        change.recno = found ? table.recordNumber() : 0;
        // A delete blanks the record as a save does, so that no live record is left without a date.
        change.fields[kDateField] = empty ? std::string() : key;
        change.memos[kEntryField] = empty ? std::string() : rtf->toStdString();
        change.deleted = empty;
        changes.push_back(std::move(change));
    }
    try {
        table.applyBatch(changes);
    } catch (...) {
        FindDateRecord();
        throw;
    }
    FindDateRecord();
}

QList<QDate> DiaryStorage::entryDates()
{
    selectDateOrder();
    QList<QDate> dates;
    for (table_->first(); !table_->atEnd(); table_->next()) {
        if (const QDate date =
                QDate::fromString(QString::fromStdString(table_->fieldText(kDateField)), QStringLiteral("yyyyMMdd"));
            date.isValid())
            dates << date;
    }
    FindDateRecord();
    return dates;
}

void DiaryStorage::saveCurrentDate(const QByteArray& rtf, bool documentIsEmpty, bool recorded)
{
    engine::Table& table = DiaryTable();
    const std::string key = toBytes(DateKey(diaryDate_));
    // Other commands move the table between a lookup and a save; finding the
    // record again makes sure the save lands on the record of this date and
    // never appends a second live record for it.
    FindDateRecord();
    // An entry that cannot be read must not be lost to a save that replaces
    // or deletes it, for instance when the date is left after a failed load.
    const std::string stored = entryFound_ ? storedEntryText("was not saved, so that the stored entry is kept") : "";
    // Every move to another date saves the page: an entry stored as it stands
    // is not written again, so paging costs no space. The texts compare as
    // read, so a sealed entry compares by its text, not by its bytes, which a
    // fresh nonce makes differ on every write.
    const std::string text = rtf.toStdString();
    if (entryFound_ && !documentIsEmpty && stored == text)
        return;
    if (recorded && recorder_ && !table.isReadOnly() && (entryFound_ || !documentIsEmpty)) {
        const QString dateKey = DateKey(diaryDate_);
        recorder_(dateKey, documentIsEmpty ? std::nullopt : std::optional<QByteArray>(rtf));
    }
    try {
        if (entryFound_ && documentIsEmpty) {
            // Blanked and marked deleted in one write, so that no crash leaves a
            // live record without a date.
            table.edit();
            table.setFieldText(kDateField, "");
            table.setMemoText(kEntryField, "");
            table.setDeletedMark(true);
            table.post();
            entryFound_ = false;
        } else if (entryFound_) {
            table.edit();
            table.setFieldText(kDateField, key);
            table.setMemoText(kEntryField, text);
            table.post();
        } else if (!documentIsEmpty) {
            table.append();
            table.setFieldText(kDateField, key);
            table.setMemoText(kEntryField, text);
            table.post();
            entryFound_ = true;
        }
    } catch (...) {
        // A save that failed part way leaves the table usable, as it was.
        table.cancel();
        throw;
    }
}

QDate DiaryStorage::entryDateAtCurrentRecord() const
{
    return STOD(QString::fromStdString(table_->fieldText(kDateField)));
}

QDate DiaryStorage::FirstEntryDate()
{
    selectDateOrder();
    table_->first();
    return entryDateAtCurrentRecord();
}

QDate DiaryStorage::LastEntryDate()
{
    selectDateOrder();
    table_->last();
    return entryDateAtCurrentRecord();
}

QList<QDate> DiaryStorage::EntryDatesOfMonth(int year, int month)
{
    const QString monthKey = DateKey(QDate(year, month, 1)).left(6);
    selectDateOrder();
    QList<QDate> dates;
    if (table_->seek(toBytes(monthKey))) {
        for (; !table_->atEnd(); table_->next()) {
            const QString key = QString::fromStdString(table_->fieldText(kDateField));
            if (!key.startsWith(monthKey))
                break;
            if (const QDate date = QDate::fromString(key, QStringLiteral("yyyyMMdd")); date.isValid())
                dates << date;
        }
    }
    FindDateRecord();
    return dates;
}

QString DiaryStorage::DateKey(const QDate& date)
{
    return date.toString(QStringLiteral("yyyyMMdd"));
}

QDate DiaryStorage::STOD(const QString& key) const
{
    if (key.size() < 8)
        return today();
    for (int i = 0; i < 8; ++i) {
        if (key[i] < QLatin1Char('0') || key[i] > QLatin1Char('9'))
            return today();
    }
    const QDate date(key.left(4).toInt(), key.mid(4, 2).toInt(), key.mid(6, 2).toInt());
    return date.isValid() ? date : today();
}

}  // namespace dayvell
