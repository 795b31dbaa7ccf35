#include "editor/rtf/RtfPictureDecoder.h"

#include "editor/rtf/RtfBitmapFile.h"

#include <QBuffer>
#include <QImageReader>

namespace dayvell::rtf {

namespace {

constexpr qsizetype kPngSignatureLength = 8;
constexpr qsizetype kPngChunkOverhead = 12;  // length, type and CRC

quint32 bigEndian32(const char* bytes)
{
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return (quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | quint32(b[3]);
}

bool isWellFormedPng(const QByteArray& data)
{
    if (!data.startsWith("\x89PNG\r\n\x1a\n"))
        return false;
    qsizetype pos = kPngSignatureLength;
    while (pos + kPngChunkOverhead <= data.size()) {
        const quint32 length = bigEndian32(data.constData() + pos);
        if (length > quint32(data.size() - pos - kPngChunkOverhead))
            return false;
        if (QByteArrayView(data.constData() + pos + 4, 4) == "IEND")
            return true;
        pos += kPngChunkOverhead + qsizetype(length);
    }
    return false;
}

QImage read(const QByteArray& data, const char* format)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > RtfPictureDecoder::kMaxPixels ||
        size.width() > RtfPictureDecoder::kMaxSide || size.height() > RtfPictureDecoder::kMaxSide)
        return {};
    // A decoder stopped by broken data still hands back its image, with the rows it did not reach as
    // they were in memory; and a bitmap decoder given too few pixels reports success. So the image is
    // made and filled first (decoders fill an image of the size and format they need), and one whose
    // decoding failed is dropped: nothing left over in memory is ever shown or written back.
    QImage image;
    if (const QImage::Format format = reader.imageFormat(); format != QImage::Format_Invalid) {
        image = QImage(size, format);
        image.fill(Qt::white);
    }
    if (!reader.read(&image))
        return {};
    return image;
}

}  // namespace

QImage RtfPictureDecoder::decode(const RtfPicture& picture)
{
    switch (picture.format) {
    case RtfPictureFormat::Png:
        return isWellFormedPng(picture.data) ? read(picture.data, "png") : QImage();
    case RtfPictureFormat::Jpeg:
        return picture.data.startsWith("\xff\xd8\xff") ? read(picture.data, "jpeg") : QImage();
    case RtfPictureFormat::Bitmap: {
        const QByteArray file = bmpFileFromDib(picture.data);
        return file.isEmpty() ? QImage() : read(file, "bmp");
    }
    case RtfPictureFormat::Metafile: {
        const QByteArray file = bmpFileFromMetafile(picture.data);
        return file.isEmpty() ? QImage() : read(file, "bmp");
    }
    case RtfPictureFormat::Unsupported:
        break;
    }
    return {};
}

}  // namespace dayvell::rtf
