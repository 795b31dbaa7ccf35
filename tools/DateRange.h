#pragma once

#include <QDate>

#include <optional>
#include <string>

namespace dayvell::tools {

// A date given as "yyyy-mm-dd" on the command line; raises ToolError naming
// the option when it is not a date.
QDate parseDateOption(const std::string& option, const std::string& text);

// Dates from --from to --until, both included; an open end takes every date.
struct DateRange {
    std::optional<QDate> from;
    std::optional<QDate> until;

    bool contains(const QDate& date) const { return (!from || date >= *from) && (!until || date <= *until); }
};

class CommandLine;

// The range of a command's --from and --until; raises ToolError when either is
// not a date or --from is later than --until.
DateRange dateRangeOf(const CommandLine& line);

}  // namespace dayvell::tools
