/*
 * Turns an image resource of a document into an RTF \pict group. encodePicture keeps PNG or JPEG
 * bytes unchanged and encodes any other image as PNG. writePicture then works out the displayed
 * size and writes the group's size control words and hex data.
 */
#include "editor/rtf/RtfPictureWriter.h"

#include "editor/rtf/RtfOutput.h"
#include "editor/rtf/RtfUnits.h"

#include <QBuffer>
#include <QImage>
#include <QPixmap>
#include <QTextDocument>
#include <QTextFormat>
#include <QUrl>

namespace dayvell::rtf {

namespace {

struct EncodedPicture {
    QByteArray data;
    bool jpeg = false;
    QSize size;
};

bool isPng(const QByteArray& data)
{
    return data.startsWith("\x89PNG\r\n\x1a\n");
}

bool isJpeg(const QByteArray& data)
{
    return data.startsWith("\xff\xd8\xff");
}

EncodedPicture encodePicture(const QVariant& resource)
{
    EncodedPicture picture;
    QImage image;
    // Bytes are kept as stored only if Qt decodes them and they carry a PNG or JPEG signature;
    // other decodable bytes, such as a BMP, fall through to PNG encoding.
    if (resource.typeId() == QMetaType::QByteArray) {
        const QByteArray data = resource.toByteArray();
        image = QImage::fromData(data);
        if (!image.isNull() && (isPng(data) || isJpeg(data))) {
            picture.data = data;
            picture.jpeg = isJpeg(data);
            picture.size = image.size();
            return picture;
        }
    } else if (resource.typeId() == QMetaType::QImage) {
        image = resource.value<QImage>();
    } else if (resource.typeId() == QMetaType::QPixmap) {
        image = resource.value<QPixmap>().toImage();
    }
    // An undecodable image or any other variant type leaves data empty, which writePicture treats
    // as nothing to write.
    if (image.isNull())
        return picture;
    QBuffer buffer(&picture.data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    picture.size = image.size();
    return picture;
}

}  // namespace

void writePicture(RtfOutput& out, const QTextDocument& document, const QTextImageFormat& format)
{
    const EncodedPicture picture = encodePicture(document.resource(QTextDocument::ImageResource, QUrl(format.name())));
    if (picture.data.isEmpty())
        return;
    // A size the format does not set falls back to the image's pixel size.
    double width = format.width() > 0 ? format.width() : picture.size.width();
    double height = format.height() > 0 ? format.height() : picture.size.height();
    // When only one side is given, the aspect ratio is kept: a 400x200 image with width 100 gets
    // height 200*100/400 = 50. The positive-size checks guard the division.
    if (format.width() > 0 && format.height() <= 0 && picture.size.width() > 0)
        height = picture.size.height() * width / picture.size.width();
    else if (format.height() > 0 && format.width() <= 0 && picture.size.height() > 0)
        width = picture.size.width() * height / picture.size.height();

    out.openGroup();
    out.controlWord("pict");
    out.controlWord(picture.jpeg ? "jpegblip" : "pngblip");
    // picw and pich give the image's pixel size, while picwgoal and pichgoal give the displayed
    // size converted by twips().
    out.controlWord("picw", picture.size.width());
    out.controlWord("pich", picture.size.height());
    out.controlWord("picwgoal", twips(width));
    out.controlWord("pichgoal", twips(height));
    out.hexData(picture.data);
    out.closeGroup();
}

}  // namespace dayvell::rtf
