#pragma once

class QTextDocument;
class QTextImageFormat;

namespace dayvell::rtf {

class RtfOutput;

// Writes a picture of the document as a \\pict group: its bytes as stored when they already are PNG or
// JPEG, otherwise the image encoded as PNG; nothing for a picture the document cannot give.
void writePicture(RtfOutput& out, const QTextDocument& document, const QTextImageFormat& format);

}  // namespace dayvell::rtf
