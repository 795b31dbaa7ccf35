/*
 * Builds a YamlNode tree from libyaml's event stream. EventReader owns the parser and the one
 * event it last handed out. readNode walks the events recursively, turning scalars into Scalar
 * nodes and start/end pairs into Mapping and Sequence nodes. parseYaml skips the stream and
 * document starts and reads only the first node. Text with no node in its first document, or no
 * document at all, gives an Empty node.
 */
#include "tools/YamlDocument.h"

#include <yaml.h>

#include <memory>
#include <stdexcept>

namespace dayvell::tools {
namespace {

class EventReader {
public:
    explicit EventReader(const std::string& text)
    {
        if (!yaml_parser_initialize(&parser_))
            throw std::runtime_error("cannot start the YAML reader");
        yaml_parser_set_input_string(&parser_, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    }
    ~EventReader()
    {
        release();
        yaml_parser_delete(&parser_);
    }
    EventReader(const EventReader&) = delete;
    EventReader& operator=(const EventReader&) = delete;

    // Each call frees the held event and parses the next one into the same storage. A returned
    // event is therefore valid only until the next call, and callers copy what they need at once.
    yaml_event_t& next()
    {
        release();
        // problem_mark.line counts from 0, hence the +1 in the message.
        if (!yaml_parser_parse(&parser_, &event_))
            throw std::runtime_error(std::string("malformed YAML at line ") +
                                     std::to_string(parser_.problem_mark.line + 1) + ": " +
                                     (parser_.problem ? parser_.problem : "unknown problem"));
        held_ = true;
        return event_;
    }

private:
    void release()
    {
        if (held_)
            yaml_event_delete(&event_);
        held_ = false;
    }

    yaml_parser_t parser_{};
    yaml_event_t event_{};
    bool held_ = false;
};

YamlNode readNode(EventReader& reader, yaml_event_t& event, int depth)
{
    // Each mapping or sequence level adds one to depth, so input nested deeper than 64 levels
    // throws instead of recursing without bound.
    if (depth > 64)
        throw std::runtime_error("YAML nested too deeply");
    YamlNode node;
    switch (event.type) {
    case YAML_SCALAR_EVENT:
        node.kind = YamlNode::Kind::Scalar;
        node.scalar.assign(reinterpret_cast<const char*>(event.data.scalar.value), event.data.scalar.length);
        return node;
    // An alias gives an Empty node; the anchored value is not looked up.
    case YAML_ALIAS_EVENT:
        return node;
    case YAML_SEQUENCE_START_EVENT:
        node.kind = YamlNode::Kind::Sequence;
        for (yaml_event_t* item = &reader.next(); item->type != YAML_SEQUENCE_END_EVENT; item = &reader.next())
            node.sequence.push_back(readNode(reader, *item, depth + 1));
        return node;
    case YAML_MAPPING_START_EVENT:
        node.kind = YamlNode::Kind::Mapping;
        // Keys and values alternate in the event stream. The key's scalar is copied by readNode
        // before next() reuses the event for the value.
        for (yaml_event_t* key = &reader.next(); key->type != YAML_MAPPING_END_EVENT; key = &reader.next()) {
            YamlNode keyNode = readNode(reader, *key, depth + 1);
            YamlNode value = readNode(reader, reader.next(), depth + 1);
            node.mapping.emplace_back(std::move(keyNode), std::move(value));
        }
        return node;
    default:
        throw std::runtime_error("unexpected YAML structure");
    }
}

}  // namespace

const YamlNode* YamlNode::find(const std::string& key) const
{
    for (const auto& [name, value] : mapping) {
        if (name.kind == Kind::Scalar && name.scalar == key)
            return &value;
    }
    return nullptr;
}

YamlNode parseYaml(const std::string& text)
{
    EventReader reader(text);
    for (yaml_event_t* event = &reader.next(); event->type != YAML_STREAM_END_EVENT; event = &reader.next()) {
        if (event->type == YAML_STREAM_START_EVENT || event->type == YAML_DOCUMENT_START_EVENT)
            continue;
        if (event->type == YAML_DOCUMENT_END_EVENT)
            return {};
        return readNode(reader, *event, 0);
    }
    return {};
}

}  // namespace dayvell::tools
