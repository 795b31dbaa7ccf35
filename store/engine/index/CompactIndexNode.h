/*
 * Reads and writes the 12-byte prefix every node page starts with: attribute bits, key count, and
 * the left and right node links, all little-endian at the offsets CompactIndexFormat defines.
 */
#pragma once

// The fields every node of a compact index tree starts with.

#include "store/engine/index/CompactIndexFormat.h"

#include <cstdint>

namespace dayvell::engine::cdx {

struct NodeLinks {
    std::uint16_t attributes = 0;
    std::uint16_t keyCount = 0;
    // kNoNode marks a missing link and is the default for new links.
    std::uint32_t left = kNoNode;
    std::uint32_t right = kNoNode;

    // A node can carry both bits at once, as a root that is also a leaf.
    bool isLeaf() const { return (attributes & kAttributeLeaf) != 0; }
    bool isRoot() const { return (attributes & kAttributeRoot) != 0; }
};

inline NodeLinks readNodeLinks(ConstPage page)
{
    return {readLittle16(page, kNodeAttributes), readLittle16(page, kNodeKeyCount), readLittle32(page, kNodeLeft),
            readLittle32(page, kNodeRight)};
}

inline void writeNodeLinks(const NodeLinks& links, Page page)
{
    putLittle16(page, kNodeAttributes, links.attributes);
    putLittle16(page, kNodeKeyCount, links.keyCount);
    putLittle32(page, kNodeLeft, links.left);
    putLittle32(page, kNodeRight, links.right);
}

}  // namespace dayvell::engine::cdx
