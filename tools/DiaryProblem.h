#pragma once

#include <string>

namespace dayvell::tools {

// One fault found in a diary: the file, the entry's date when it concerns one
// ("yyyy-mm-dd"), and what is wrong.
struct DiaryProblem {
    std::string file;
    std::string date;
    std::string what;

    std::string describe() const { return file + (date.empty() ? "" : ", " + date) + ": " + what; }
};

}  // namespace dayvell::tools
