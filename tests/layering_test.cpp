// Every include of the product code follows an edge that docs/ARCHITECTURE.md
// lists under "Which may use which"; a new edge is added to the guide first.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Every path from the guide and every include is resolved against this folder, which the build
// defines as DAYVELL_SOURCE_DIR.
const fs::path kRoot = DAYVELL_SOURCE_DIR;
constexpr char kGuide[] = "docs/ARCHITECTURE.md";
constexpr char kSection[] = "## Which may use which";

// Reads a whole file as bytes; a file that cannot be opened gives an empty string, which fromGuide
// turns into an empty table that both tests reject.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The names in backticks of one table cell: `store/`, `editor/TextPattern.h`.
std::vector<std::string> quotedNames(const std::string& cell)
{
    std::vector<std::string> names;
    static const std::regex quoted("`([^`]+)`");
    for (auto it = std::sregex_iterator(cell.begin(), cell.end(), quoted); it != std::sregex_iterator(); ++it)
        names.push_back((*it)[1].str());
    return names;
}

// Drops one trailing slash so that "store/" in the table and "store" as a unit name are the same
// key.
std::string withoutSlash(std::string name)
{
    if (!name.empty() && name.back() == '/')
        name.pop_back();
    return name;
}

// The guide's table: each folder with the folders, or single headers, its
// files may include. A folder listed inside another is a unit of its own.
struct Layering {
    std::map<std::string, std::set<std::string>> allowed;

    // Reads only the first table after the section heading: lines before it are skipped, and the
    // table ends at the first line not starting with a pipe or at the next "## " heading. A row |
    // `store/` | `platform/`, `editor/TextPattern.h` | records allowed["store"] = {"platform",
    // "editor/TextPattern.h"}; a repeated folder adds to the same set.
    static Layering fromGuide(const std::string& guide)
    {
        Layering layering;
        const std::size_t start = guide.find(kSection);
        if (start == std::string::npos)
            return layering;
        // sizeof counts the terminating null, hence the minus one, so reading starts just after
        // the heading text.
        std::istringstream lines(guide.substr(start + sizeof(kSection) - 1));
        std::string line;
        bool inTable = false;
        while (std::getline(lines, line)) {
            if (line.rfind("## ", 0) == 0)
                break;
            if (line.rfind("|", 0) != 0) {
                if (inTable)
                    break;
                continue;
            }
            inTable = true;
            std::vector<std::string> cells;
            std::string cell;
            // Dropping the leading pipe makes cells[0] the first column; a trailing pipe adds no
            // empty cell.
            std::istringstream row(line.substr(1));
            while (std::getline(row, cell, '|'))
                cells.push_back(cell);
            if (cells.size() < 2)
                continue;
            const std::vector<std::string> from = quotedNames(cells[0]);
            if (from.size() != 1)
                continue;  // the heading and its rule
            auto& to = layering.allowed[withoutSlash(from[0])];
            for (const std::string& name : quotedNames(cells[1]))
                to.insert(withoutSlash(name));
        }
        return layering;
    }

    // The deepest listed folder holding a file; empty when none does.
    std::string unitOf(const std::string& path) const
    {
        std::string best;
        for (const auto& [unit, to] : allowed) {
            // The slash after the unit keeps store from claiming storeroom/x.h; with store and
            // store/engine both listed, store/engine/x.h goes to store/engine, the longer match.
            if (path.rfind(unit + "/", 0) == 0 && unit.size() > best.size())
                best = unit;
        }
        return best;
    }

    // An edge may name the target's whole unit or the one header itself; a unit absent from the
    // table allows nothing.
    bool allows(const std::string& from, const std::string& toUnit, const std::string& toFile) const
    {
        const auto it = allowed.find(from);
        return it != allowed.end() && (it->second.count(toUnit) || it->second.count(toFile));
    }
};

bool isSource(const fs::path& path)
{
    return path.extension() == ".h" || path.extension() == ".cpp";
}

TEST(Layering, TheGuideListsTheProductFolders)
{
    const Layering layering = Layering::fromGuide(readFile(kRoot / kGuide));
    ASSERT_FALSE(layering.allowed.empty()) << kGuide << " has no table under \"" << kSection << "\"";
    for (const auto& [unit, to] : layering.allowed)
        EXPECT_TRUE(fs::exists(kRoot / unit)) << kGuide << " lists " << unit << ", which the tree does not hold";
}

TEST(Layering, EveryIncludeFollowsAnEdgeOfTheGuide)
{
    const Layering layering = Layering::fromGuide(readFile(kRoot / kGuide));
    ASSERT_FALSE(layering.allowed.empty());
    // Only quoted includes are checked; angle-bracket includes never match, nor does an include
    // behind a line comment.
    static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<std::string> faults;
    std::set<std::string> topFolders;
    // The scan covers the top folder of each listed unit, so store/engine adds store; folders
    // outside these are never read.
    for (const auto& [unit, to] : layering.allowed)
        topFolders.insert(unit.substr(0, unit.find('/')));
    for (const std::string& top : topFolders) {
        for (const auto& entry : fs::recursive_directory_iterator(kRoot / top)) {
            if (!entry.is_regular_file() || !isSource(entry.path()))
                continue;
            const std::string file = fs::relative(entry.path(), kRoot).generic_string();
            const std::string from = layering.unitOf(file);
            // A file matched by no unit, such as one directly under store when only store/engine
            // is listed, is a fault.
            if (from.empty()) {
                faults.push_back(file + ": its folder is not in the guide");
                continue;
            }
            std::istringstream lines(readFile(entry.path()));
            std::string line;
            std::smatch match;
            while (std::getline(lines, line)) {
                if (!std::regex_search(line, match, include))
                    continue;
                const std::string target = match[1].str();
                if (!fs::exists(kRoot / target)) {
                    // Files the build generates beside the sources (moc output).
                    if (target.find('/') == std::string::npos && target.rfind("moc_", 0) == 0)
                        continue;
                    faults.push_back(file + " includes \"" + target +
                                     "\", which is not written from the repository root");
                    continue;
                }
                const std::string to = layering.unitOf(target);
                // Includes inside one unit need no edge; a target in no unit passes only when its
                // own path is listed.
                if (to == from || layering.allows(from, to, target))
                    continue;
                faults.push_back(file + " includes " + target + ": " + from + " -> " + (to.empty() ? target : to) +
                                 " is not an edge of " + kGuide);
            }
        }
    }
    // All faults are gathered and reported together, so one run lists every bad include.
    std::ostringstream report;
    for (const std::string& fault : faults)
        report << "\n  " << fault;
    EXPECT_TRUE(faults.empty()) << report.str();
}

}  // namespace
