#pragma once

#include "editor/rtf/RtfState.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>

namespace dayvell::rtf {

// Bitmap: a device-independent bitmap (\dibitmap); Metafile: a Windows metafile (\wmetafile).
enum class RtfPictureFormat { Unsupported, Png, Jpeg, Bitmap, Metafile };

struct RtfPicture {
    RtfPictureFormat format = RtfPictureFormat::Unsupported;
    QByteArray data;
    int goalWidthTwips = 0;
    int goalHeightTwips = 0;
    int scaleXPercent = 100;
    int scaleYPercent = 100;
};

// Receives what the interpreter reads, in document order. Formatting comes as the states in force;
// their numbers refer to the RtfTables the interpreter fills.
class RtfSink {
public:
    virtual ~RtfSink() = default;

    virtual void text(QStringView text, const RtfCharacterState& character, const RtfParagraphState& paragraph) = 0;
    // Text marked hidden (\\v): kept with the document, but neither shown nor part of its plain text.
    virtual void hiddenText(QStringView text, const RtfCharacterState& character,
                            const RtfParagraphState& paragraph) = 0;
    // A footnote or endnote: its mark as shown (its number, or empty where the writer gave a mark of
    // its own as text before it) and the note's whole group as RTF, to be written back in place.
    virtual void note(QStringView mark, QByteArrayView rtf, const RtfCharacterState& character,
                      const RtfParagraphState& paragraph) = 0;
    // A header or footer as the RTF of its whole group: the document keeps it without showing it.
    virtual void keptGroup(QByteArrayView rtf) = 0;
    virtual void picture(const RtfPicture& picture, const RtfCharacterState& character,
                         const RtfParagraphState& paragraph) = 0;
    virtual void paragraphEnd(const RtfCharacterState& character, const RtfParagraphState& paragraph) = 0;
    virtual void pageBreak(const RtfCharacterState& character, const RtfParagraphState& paragraph) = 0;
    virtual void cellEnd(const RtfCharacterState& character, const RtfParagraphState& paragraph) = 0;
    virtual void rowEnd() = 0;
    // The end of a cell and of a row of a table inside a table's cell (\\nestcell, \\nestrow).
    virtual void nestedCellEnd(const RtfCharacterState& character, const RtfParagraphState& paragraph) = 0;
    virtual void nestedRowEnd() = 0;
    // The last paragraph, which no \par ends.
    virtual void documentEnd(const RtfCharacterState& character, const RtfParagraphState& paragraph) = 0;
};

}  // namespace dayvell::rtf
