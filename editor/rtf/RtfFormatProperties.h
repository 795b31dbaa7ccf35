#pragma once

#include <QTextFormat>

namespace dayvell::rtf {

// Properties of our own in Qt's text formats, for what RTF says and Qt's formats have no property for.
// The reader sets them and the writer writes them back; the editor keeps them like any other property.
enum RtfFormatProperty : int {
    ListStartProperty = QTextFormat::UserProperty + 0x5200,  // list format: the number of the first item
    // Character formats: an underline Qt draws as a single line, but that RTF tells apart.
    DoubleUnderlineProperty,
    ThickUnderlineProperty,
    OutlineProperty,  // \\outl, drawn as usual
    RightToLeftRunProperty,  // \\rtlch: a complex-script run, shown bold and italic by \\ab and \\ai
    AssociatedBoldProperty,
    AssociatedItalicProperty,
    HiddenTextProperty,  // the text of a hidden-text object
    // Character formats of a footnote's or endnote's mark: the note as the RTF of its group, written back
    // after the mark, and the note's number in the document, which keeps two notes' marks apart.
    NoteRtfProperty,
    NoteNumberProperty,
    NoteMarkProperty,  // the mark as read; text typed after it takes its format but is no mark
    // The document's root frame: its headers and footers, each the RTF of its group (a QByteArrayList).
    KeptGroupsProperty,
};

// Hidden text (\\v) is one object replacement character of this type, with no size and no drawing, that
// holds the text as a property: the text stays with the document but is neither shown, printed nor found.
enum RtfObjectType : int {
    HiddenTextObject = QTextFormat::UserObject + 0x52,
    // A note whose mark the document gives as text of its own: the note sits after that text, unseen.
    NoteObject,
};

}  // namespace dayvell::rtf
