/*
 * Runs a pack and date-index rebuild of the diary table in separate steps. prepare saves and
 * relaxes the deleted-record and filter settings and drops the index file. pack and buildIndex
 * report progress, and restore puts the saved settings back.
 */
#include "store/DiaryIndexRebuild.h"

#include "store/DiaryStorage.h"

#include <filesystem>

namespace dayvell {

void DiaryIndexRebuild::prepare()
{
    deletedHidden_ = table_.deletedHidden();
    table_.setDeletedHidden(false);
    filter_ = table_.filter();
    table_.setFilter({});
    const std::filesystem::path indexFile = table_.indexFile(1);
    if (!indexFile.empty()) {
        table_.closeIndexes();
        table_.files().remove(indexFile);
    }
}

void DiaryIndexRebuild::pack(const engine::ProgressReceiver& progress)
{
    table_.setProgressReceiver(progress);
    table_.pack();
    // The receiver is dropped after a successful pack; after a failure, restore drops it.
    table_.setProgressReceiver({});
}

void DiaryIndexRebuild::buildIndex(const engine::ProgressReceiver& progress)
{
    table_.setProgressReceiver(progress);
    table_.createIndexTag({}, DiaryStorage::kDateTag, "date");
    table_.setOrder(table_.tagOrder(DiaryStorage::kDateTag));
}

void DiaryIndexRebuild::restore()
{
    table_.setProgressReceiver({});
    table_.setDeletedHidden(deletedHidden_);
    table_.setFilter(filter_);
    // A tag order of 0 means the DATE tag is missing.
    if (table_.tagOrder(DiaryStorage::kDateTag) == 0) {
        try {
            buildIndex({});
        } catch (const std::exception&) {
            // The table opened next time builds the missing index; the first error is the one to report.
        }
        table_.setProgressReceiver({});
    }
}

}  // namespace dayvell
