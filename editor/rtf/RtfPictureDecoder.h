#pragma once

#include "editor/rtf/RtfSink.h"

#include <QImage>

namespace dayvell::rtf {

// The image of an RTF picture: PNG, JPEG, a device-independent bitmap, or a metafile that draws one.
// Null for other formats and for data that is broken or declares more than kMaxPixels pixels: a small
// picture may declare a huge image, and decoders reserve what PNG chunks claim before reading them.
// Null too for an image with a side longer than kMaxSide: pictures are written back as PNG, whose
// writer refuses such an image, so it would be shown but lost at the next save.
class RtfPictureDecoder {
public:
    static constexpr qint64 kMaxPixels = 40'000'000;
    static constexpr int kMaxSide = 1'000'000;

    static QImage decode(const RtfPicture& picture);
};

}  // namespace dayvell::rtf
