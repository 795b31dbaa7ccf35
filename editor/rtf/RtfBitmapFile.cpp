/*
 * Turns bitmap bytes taken from RTF pictures into complete BMP files. bmpFileFromDib reads the
 * bitmap header to find where the pixels begin and puts a 14-byte file header in front;
 * bmpFileFromMetafile walks a metafile's records and passes the bitmap of the first drawing record
 * to bmpFileFromDib.
 */
#include "editor/rtf/RtfBitmapFile.h"

#include <QtEndian>

namespace dayvell::rtf {

namespace {

constexpr qsizetype kFileHeaderSize = 14;
constexpr quint32 kCoreHeaderSize = 12;
constexpr quint32 kInfoHeaderSize = 40;
constexpr quint32 kBitFieldsCompression = 3;

constexpr qsizetype kMetafileHeaderSize = 18;
constexpr quint16 kStretchDibRecord = 0x0F43;
constexpr quint16 kDibStretchBltRecord = 0x0B41;
constexpr quint16 kDibBitBltRecord = 0x0940;

quint16 word(QByteArrayView bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.data() + at);
}

quint32 doubleWord(QByteArrayView bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.data() + at);
}

// Where the pixels start, counted from the start of the DIB; 0 when the header is not sound.
qsizetype pixelOffset(QByteArrayView dib)
{
    if (dib.size() < 4)
        return 0;
    const quint32 headerSize = doubleWord(dib, 0);
    if (headerSize == kCoreHeaderSize) {
        if (dib.size() < kCoreHeaderSize)
            return 0;
        const quint16 bitCount = word(dib, 10);
        // A 12-byte core header has three-byte palette entries: 4 bits per pixel gives 12 + 16 × 3
        // = 60.
        const qsizetype colours = bitCount <= 8 ? (qsizetype(1) << bitCount) : 0;
        return kCoreHeaderSize + colours * 3;
    }
    if (headerSize < kInfoHeaderSize || headerSize > quint32(dib.size()))
        return 0;
    const quint16 bitCount = word(dib, 14);
    const quint32 compression = doubleWord(dib, 16);
    const quint32 coloursUsed = doubleWord(dib, 32);
    if (bitCount > 32 || coloursUsed > 256)
        return 0;
    // A colours-used count of 0 means the full palette at 8 bits or fewer and no palette above
    // that, so an 8-bit bitmap with a 40-byte header has its pixels at 40 + 256 × 4 = 1064.
    qsizetype colours = coloursUsed != 0 ? coloursUsed : (bitCount <= 8 ? (qsizetype(1) << bitCount) : 0);
    qsizetype offset = headerSize + colours * 4;
    // Three 4-byte colour masks follow a plain 40-byte header when bit-field compression is used.
    if (compression == kBitFieldsCompression && headerSize == kInfoHeaderSize)
        offset += 12;
    return offset;
}

}  // namespace

QByteArray bmpFileFromDib(QByteArrayView dib)
{
    const qsizetype offset = pixelOffset(dib);
    if (offset == 0 || offset > dib.size())
        return {};
    QByteArray file(kFileHeaderSize, '\0');
    file[0] = 'B';
    file[1] = 'M';
    qToLittleEndian<quint32>(quint32(kFileHeaderSize + dib.size()), file.data() + 2);
    // The offset counts from the start of the file, so 1064 becomes 1078.
    qToLittleEndian<quint32>(quint32(kFileHeaderSize + offset), file.data() + 10);
    file.append(dib);
    return file;
}

QByteArray bmpFileFromMetafile(QByteArrayView metafile)
{
    // A placeable metafile starts with its own 22-byte header before the standard one.
    qsizetype pos = metafile.size() >= 4 && doubleWord(metafile, 0) == 0x9AC6CDD7 ? 22 : 0;
    pos += kMetafileHeaderSize;
    while (pos + 6 <= metafile.size()) {
        // Sizes are in 16-bit words. Each record begins with its 4-byte size and 2-byte function
        // number, which is the 6 added to each bitmap offset below.
        const quint64 recordSize = quint64(doubleWord(metafile, pos)) * 2;
        const quint16 function = word(metafile, pos + 4);
        if (recordSize < 6 || recordSize > quint64(metafile.size() - pos))
            return {};
        const QByteArrayView record = metafile.sliced(pos, qsizetype(recordSize));
        qsizetype dibStart = 0;
        if (function == kStretchDibRecord)
            dibStart = 6 + 22;
        else if (function == kDibStretchBltRecord)
            dibStart = 6 + 20;
        else if (function == kDibBitBltRecord)
            dibStart = 6 + 16;
        // A drawing record too short to hold a bitmap is passed over; the first one that does hold
        // bytes decides the result, even when its header proves unsound.
        if (dibStart != 0 && dibStart < record.size())
            return bmpFileFromDib(record.sliced(dibStart));
        pos += qsizetype(recordSize);
    }
    return {};
}

}  // namespace dayvell::rtf
