#pragma once

#include "store/engine/TableIndexes.h"
#include "store/engine/dbf/TableFile.h"

#include <cstdint>
#include <string>

namespace dayvell::engine {

// A position in a table: on one record, or at the end. Movement follows the
// active order (0 is record order, n the n-th open tag) and, when asked,
// skips records marked deleted.
class TableCursor {
public:
    explicit TableCursor(const TableIndexes& indexes) : indexes_(indexes) {}

    // The table to move over; again after the table file was replaced.
    void attach(const TableFile& table) { table_ = &table; }

    int order() const { return order_; }
    // The caller checks that the order exists.
    void setOrder(int order) { order_ = order; }
    void setDeletedHidden(bool hidden) { hideDeleted_ = hidden; }
    bool deletedHidden() const { return hideDeleted_; }

    // Compares the key with the start of the keys of the active order, which
    // must be a tag; not found leaves the cursor at the end.
    bool seek(const std::string& key);
    void first();
    void next();
    void last();
    void goTo(std::uint32_t recno);
    void goToEnd();

    bool atEnd() const { return atEnd_; }
    // 1-based; recordCount() + 1 at the end.
    std::uint32_t recno() const { return recno_; }

private:
    bool isVisible(std::uint32_t recno) const;
    bool stopAt(std::uint32_t recno);

    const TableIndexes& indexes_;
    const TableFile* table_ = nullptr;
    int order_ = 0;
    std::uint32_t recno_ = 1;
    bool atEnd_ = false;
    bool hideDeleted_ = false;
};

}  // namespace dayvell::engine
