#include "store/DiaryIndexRebuild.h"

#include "store/DiaryStorage.h"

#include <filesystem>

namespace dayvell {

void DiaryIndexRebuild::prepare()
{
    m_deletedHidden = m_table.deletedHidden();
    m_table.setDeletedHidden(false);
    m_filter = m_table.filter();
    m_table.setFilter({});
    const std::filesystem::path indexFile = m_table.indexFile(1);
    if (!indexFile.empty()) {
        m_table.closeIndexes();
        m_table.files().remove(indexFile);
    }
}

void DiaryIndexRebuild::pack(const engine::ProgressReceiver& progress)
{
    m_table.setProgressReceiver(progress);
    m_table.pack();
    m_table.setProgressReceiver({});
}

void DiaryIndexRebuild::buildIndex(const engine::ProgressReceiver& progress)
{
    m_table.setProgressReceiver(progress);
    m_table.createIndexTag({}, DiaryStorage::kDateTag, "date");
    m_table.setOrder(m_table.tagOrder(DiaryStorage::kDateTag));
}

void DiaryIndexRebuild::restore()
{
    m_table.setProgressReceiver({});
    m_table.setDeletedHidden(m_deletedHidden);
    m_table.setFilter(m_filter);
    if (m_table.tagOrder(DiaryStorage::kDateTag) == 0) {
        try {
            buildIndex({});
        } catch (const std::exception&) {
            // The table opened next time builds the missing index; the first error is the one to report.
        }
        m_table.setProgressReceiver({});
    }
}

}  // namespace dayvell
