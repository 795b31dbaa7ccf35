#pragma once

#include <QTextFormat>

namespace dayvell::rtf {

// Properties of our own in Qt's text formats, for what RTF says and Qt's formats have no property for.
// The reader sets them and the writer writes them back; the editor keeps them like any other property.
enum RtfFormatProperty : int {
    ListStartProperty = QTextFormat::UserProperty + 0x5200,   // list format: the number of the first item
};

}
