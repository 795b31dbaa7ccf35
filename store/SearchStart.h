#pragma once

namespace dayvell {

// Where a search across the diary begins.
enum class SearchStart {
    FirstRecord,  // a new search
    AfterCurrentRecord  // Find Next: after the record the table stands on
};

}  // namespace dayvell
