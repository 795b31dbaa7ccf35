/*
 * Builds a changeable copy of a locked diary in a temporary folder inside the diary folder. The
 * copy is either the live files copied durably or an empty table whose memo header carries given
 * key settings, and it is opened as a DiaryStorage. commit flushes the table, closes the storage
 * and hands the folder to DiaryLock::replaceDiary. The destructor closes the storage and removes
 * the folder whether commit ran or not.
 */
#include "tools/DiaryWorkCopy.h"

#include "platform/FileSystem.h"
#include "store/backup/FileCopy.h"
#include "store/engine/Table.h"
#include "store/engine/memo/MemoFileHeader.h"
#include "tools/ToolError.h"

namespace dayvell::tools {
namespace {

// Errors are swallowed so that cleanup neither throws from the destructor nor hides the error that
// caused it.
void removeQuietly(const std::filesystem::path& folder)
{
    try {
        platform::removeTree(platform::FileSystem::posix(), folder);
    } catch (const std::exception&) {
    }
}

// A new empty diary whose memo file carries `settings`: what is stored in it
// is sealed under the key they describe.
void createSealedDiary(const DiaryFiles& copy, const engine::EncryptionSettings& settings,
                       const engine::TableOptions& options)
{
    platform::FileSystem& files = platform::FileSystem::posix();
    // A table of an 8-character DATE field and a memo ENTRY field. The memo file it creates is
    // then opened below to receive the key settings.
    engine::Table::create(copy.table, {{"DATE", 'C', 8, 0}, {"ENTRY", 'M', 10, 0}}, files, options.clock());
    const DiaryFiles created(copy.folder);
    const std::unique_ptr<platform::File> memo = files.open(created.memo, platform::OpenMode::ReadWrite);
    std::string head(engine::MemoFileHeader::kSize, '\0');
    memo->readAt(0, head.data(), head.size());
    // The fresh header is decoded, the settings are written into it, and it is encoded back over
    // the first kSize bytes.
    engine::MemoFileHeader header = engine::MemoFileHeader::decode(created.memo, head, memo->size());
    settings.writeTo(header);
    memo->writeAt(0, header.encode());
    memo->sync();
}

}  // namespace

DiaryWorkCopy::DiaryWorkCopy(DiaryLock& lock, const engine::TableOptions& options, Start start,
                             const std::optional<engine::EncryptionSettings>& sealedUnder)
    : lock_(lock)
{
    const DiaryFiles& live = lock.files();
    platform::FileSystem& files = platform::FileSystem::posix();
    try {
        folder_ = files.createTemporaryFolder(live.folder / ".dayvell-work");
    } catch (const std::exception& error) {
        throw ToolError(std::string("cannot create a work folder: ") + error.what());
    }
    const DiaryFiles copy(folder_);
    try {
        // Start::Empty without settings copies nothing and leaves the folder empty for
        // DiaryStorage to open.
        if (start == Start::Empty && sealedUnder) {
            createSealedDiary(copy, *sealedUnder, options);
        } else if (start != Start::Empty) {
            backup::copyFileDurably(live.table, copy.table);
            if (files.exists(live.memo))
                backup::copyFileDurably(live.memo, copy.memo);
            // CopyWithoutIndex skips the index, so the storage has no index file to start from.
            if (start == Start::Copy && files.exists(live.structuralIndex))
                backup::copyFileDurably(live.structuralIndex, copy.structuralIndex);
        }
    } catch (const std::exception& error) {
        // The half-made folder is removed before the error is passed on as a ToolError.
        removeQuietly(folder_);
        throw ToolError(error.what());
    }
    engine::TableOptions copyOptions = options;
    // The copy is flushed once, when it is committed.
    copyOptions.syncWrites = false;
    storage_ = std::make_unique<DiaryStorage>(QString::fromStdString(folder_.string()), copyOptions);
    if (!storage_->OpenDiaryFile()) {
        const std::string why = storage_->lastError().toStdString();
        // The storage is reset before the folder is removed, so its files are closed first.
        storage_.reset();
        removeQuietly(folder_);
        throw ToolError("cannot open a copy of the diary: " + why);
    }
}

DiaryWorkCopy::~DiaryWorkCopy()
{
    storage_.reset();
    removeQuietly(folder_);
}

void DiaryWorkCopy::commit()
{
    // Flushed, then the storage is closed, so the copy's files are complete and no longer held
    // open when replaceDiary renames them.
    storage_->DiaryTable().flush();
    storage_.reset();
    lock_.replaceDiary(DiaryFiles(folder_));
}

}  // namespace dayvell::tools
