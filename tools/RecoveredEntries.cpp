/*
 * Builds a new diary from bare memo texts. Each text goes into a fresh memo file, and each table
 * record pairs a placeholder date key with that text's memo reference. The memo file is finished
 * before the table image is written, and the folder is synced last.
 */
#include "tools/RecoveredEntries.h"

#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "store/engine/dbf/TableFile.h"
#include "store/engine/memo/MemoFileWriter.h"
#include "store/engine/memo/MemoReference.h"
#include "tools/DiaryFiles.h"

#include <QDate>

namespace dayvell::tools {

std::vector<std::string> writeRecoveredEntries(const std::filesystem::path& folder,
                                               const std::vector<engine::Memo>& texts,
                                               const std::optional<engine::EncryptionSettings>& encryption)
{
    platform::FileSystem& disk = platform::FileSystem::posix();
    platform::createFolders(disk, folder);
    const DiaryFiles files(folder);
    engine::MemoFileHeader memoHeader = engine::MemoFileHeader::forNewFile();
    if (encryption)
        encryption->writeTo(memoHeader);
    engine::MemoFileWriter memo(disk, files.memo, memoHeader);
    engine::TableHeader header =
        engine::TableHeader::forNewTable(files.table, {{"DATE", 'C', 8, 0}, {"ENTRY", 'M', 10, 0}});
    const QDate first = QDate::fromString(QString::fromLatin1(kFirstPlaceholderDate), Qt::ISODate);
    std::vector<std::string> keys;
    std::string records;
    for (const engine::Memo& text : texts) {
        // Keys follow the order of the texts: the third text (keys.size() 2) gets 1900-01-03, kept
        // as "19000103" to fill the 8-character DATE field.
        const std::string key =
            first.addDays(static_cast<qint64>(keys.size())).toString(QStringLiteral("yyyyMMdd")).toStdString();
        // Each record is the live mark, the 8-byte key and the reference padded to the 10-wide
        // ENTRY field.
        records +=
            engine::TableHeader::kLiveMark + key + engine::formatMemoReference(memo.add(text.type, text.data), 10);
        keys.push_back(key);
    }
    memo.finish();
    header.recordCount = static_cast<std::uint32_t>(keys.size());
    header.lastUpdate = platform::systemClock().today();
    header.statedRecordCount = header.recordCount;
    engine::TableFile::writeImage(disk, files.table, header, records);
    // The sync makes the new names of both files durable.
    disk.syncFolder(folder);
    return keys;
}

}  // namespace dayvell::tools
