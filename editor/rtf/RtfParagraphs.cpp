/*
 * Runs the RTF reader into a paragraph sink, using fresh tables, and reports whether any paragraph
 * was accepted.
 */
#include "editor/rtf/RtfParagraphs.h"

#include "editor/rtf/RtfParagraphSink.h"
#include "editor/rtf/RtfSource.h"
#include "editor/rtf/RtfTables.h"

namespace dayvell::rtf {

bool anyParagraph(QByteArrayView rtf, const std::function<bool(QStringView paragraph)>& accept)
{
    RtfTables tables;
    RtfParagraphSink sink(accept);
    readRtfInto(rtf, tables, sink);
    return sink.accepted();
}

}  // namespace dayvell::rtf
