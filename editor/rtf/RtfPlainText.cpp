#include "editor/rtf/RtfPlainText.h"

#include "editor/rtf/RtfPlainTextSink.h"
#include "editor/rtf/RtfSource.h"
#include "editor/rtf/RtfTables.h"

namespace dayvell::rtf {

QString rtfToPlainText(QByteArrayView rtf)
{
    RtfTables tables;
    RtfPlainTextSink sink;
    sink.reserve(rtf.size());  // the text never has more characters than the RTF has bytes
    readRtfInto(rtf, tables, sink);
    return sink.takeText();
}

}  // namespace dayvell::rtf
