/*
 * Deflates entry RTF with zlib for journal records and inflates it back. Unpacking grows its
 * output in steps and stops one byte past kMaxUnpackedEntry, so a damaged record cannot ask for
 * unbounded memory.
 */
#include "store/sync/EntryPacking.h"

#include "store/sync/JournalFormat.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace dayvell::sync {

std::string packEntry(std::string_view rtf)
{
    if (rtf.size() > std::numeric_limits<uLong>::max())
        throw SyncError("an entry too large to record in the sync folder");
    // compressBound gives the worst-case packed size, so compress2 cannot run out of room.
    // Afterwards `size` holds the length actually written.
    uLongf size = compressBound(static_cast<uLong>(rtf.size()));
    std::string packed(size, '\0');
    const int result =
        compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(rtf.data()),
                  static_cast<uLong>(rtf.size()), Z_DEFAULT_COMPRESSION);
    if (result != Z_OK)
        throw SyncError("an entry could not be packed for the sync folder (zlib error " + std::to_string(result) + ")");
    packed.resize(size);
    return packed;
}

std::string unpackEntry(std::string_view packed, const std::string& where)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        throw SyncError(where + ": no memory to unpack the entry");
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = static_cast<uInt>(packed.size());
    std::string rtf;
    int result = Z_OK;
    bool tooLarge = false;
    while (result == Z_OK) {
        const std::size_t done = rtf.size();
        // RTF packs to a third or so: room for that first, then twice as much each time.
        const std::size_t room =
            std::min(std::max<std::size_t>({packed.size() * 4, done, 256}), kMaxUnpackedEntry + 1 - done);
        // Room reaches zero only when done is kMaxUnpackedEntry + 1, that is, when the output has
        // already passed the limit.
        if (room == 0) {
            tooLarge = true;
            break;
        }
        rtf.resize(done + room);
        stream.next_out = reinterpret_cast<Bytef*>(rtf.data() + done);
        stream.avail_out = static_cast<uInt>(room);
        result = inflate(&stream, Z_NO_FLUSH);
        // Shrinks the string to what inflate actually wrote, dropping the unused part of the step.
        rtf.resize(done + room - stream.avail_out);
    }
    // The stream must have ended and every input byte must be used; bytes left after the end count
    // as damage.
    const bool whole = result == Z_STREAM_END && stream.avail_in == 0;
    inflateEnd(&stream);
    if (tooLarge)
        throw SyncError(where + ": the entry unpacks to more than an entry can hold; the record is damaged");
    if (!whole)
        throw SyncError(where + ": the packed entry is damaged");
    return rtf;
}

}  // namespace dayvell::sync
