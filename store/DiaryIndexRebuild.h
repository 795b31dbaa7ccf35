#pragma once

#include "store/engine/Table.h"

#include <string>

namespace dayvell {

// The maintenance work on the diary table: records marked deleted are removed for good and the
// date index is built anew. Its steps run one at a time, so that a form can name each while it
// runs; `restore` puts back what `prepare` changed, and must follow whatever happened between.
class DiaryIndexRebuild {
public:
    explicit DiaryIndexRebuild(engine::Table& table) : table_(table) {}

    // Makes deleted records visible, remembers and clears the filter, and closes and removes the
    // index file the table names for its first order (none when it names none).
    void prepare();
    // Removes the deleted records; `progress` receives 0 to 100.
    void pack(const engine::ProgressReceiver& progress);
    // Creates the tag DATE on "date" in the table's own compound index and selects it.
    void buildIndex(const engine::ProgressReceiver& progress);
    // Hides deleted records again, puts the filter back and unregisters the progress receiver.
    // After a failure it also builds the date index when it is missing, so the entries can be
    // looked up again; a failure of that is left for the next start, which builds a missing index.
    void restore();

private:
    engine::Table& table_;
    std::string filter_;
    bool deletedHidden_ = true;
};

}  // namespace dayvell
