#pragma once

#include <QByteArray>
#include <QDate>

#include <functional>
#include <string>
#include <vector>

namespace dayvell::tools {

// One entry brought in from elsewhere, already as the RTF the diary stores.
struct ImportedEntry {
    QDate date;
    QByteArray rtf;
    std::string origin;  // the file (and place in it) it came from, for messages
    // What of the source was not brought in, and why; one line each.
    std::vector<std::string> leftOut;
};

using ImportedEntrySink = std::function<void(ImportedEntry entry)>;

// Where entries come from. `read` hands every entry to the sink in turn and
// raises ToolError, naming the file, when the source cannot be read.
class ImportSource {
public:
    virtual ~ImportSource() = default;
    virtual void read(const ImportedEntrySink& sink) const = 0;
};

}  // namespace dayvell::tools
