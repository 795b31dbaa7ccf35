#pragma once

#include "store/engine/dbf/TableFile.h"
#include "store/engine/memo/MemoFile.h"

#include <string>
#include <vector>

namespace dayvell::engine {

// Writes trust the header counters: an append goes to the record the table's
// count names and to the memo file's next free block. When a counter
// disagrees with what the files hold, a write would land on live data (or
// grow the file by gigabytes), so the table must not be written at all.
//
// Compares the header length with the field list (records read from the
// wrong place would be written back there), the counters with the file sizes and with the memos every live
// record points to: the table must count the whole records its file holds (a
// single record past the count is what an interrupted append leaves, and is
// cut off at open); the memo file's next free block must lie past every memo
// a live record points to and not past the end of the file; and every such
// memo must lie in the file, whole and not empty (an empty block is a zeroed
// one: this engine never writes an empty memo). Only the memos' heads are
// read, in block order, in large runs of the file. Returns one line per kind
// of disagreement, naming the file and the first record concerned; empty when
// the counters can be trusted.
std::vector<std::string> findCounterDisagreements(const TableFile& table, const MemoFile* memo);

}  // namespace dayvell::engine
