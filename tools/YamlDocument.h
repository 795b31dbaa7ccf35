#pragma once

#include <string>
#include <utility>
#include <vector>

namespace dayvell::tools {

// A YAML document as a tree of scalars, mappings and sequences (anchors and
// tags are not kept). Enough to read the month files of RedNotebook.
struct YamlNode {
    enum class Kind { Empty, Scalar, Mapping, Sequence };
    Kind kind = Kind::Empty;
    std::string scalar;
    std::vector<std::pair<YamlNode, YamlNode>> mapping;
    std::vector<YamlNode> sequence;

    // The value of a mapping's scalar key; null when there is none.
    const YamlNode* find(const std::string& key) const;
};

// Parses the first document of `text` (UTF-8); throws std::runtime_error
// saying where the YAML is malformed.
YamlNode parseYaml(const std::string& text);

}  // namespace dayvell::tools
