#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dayvell::sync {

// An entry's RTF deflated for a journal record (zlib's format): RTF is
// mostly control words and repeated text, and packs to a third or less, so
// a journal holding each date's latest text stays smaller than the memo file.
std::string packEntry(std::string_view rtf);

// The RTF of a packed entry. Throws SyncError naming `where` when the bytes
// are not a whole packed entry, or unpack to more than kMaxUnpackedEntry.
std::string unpackEntry(std::string_view packed, const std::string& where);

inline constexpr std::size_t kMaxUnpackedEntry = std::size_t{1} << 30;

}  // namespace dayvell::sync
