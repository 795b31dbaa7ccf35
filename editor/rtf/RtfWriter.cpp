/*
 * Writes Qt documents as RTF. Each body is written before the header, so the shared tables already
 * hold every font, colour and list the body used. The header is then written from those tables and
 * placed in front. RtfJoinedWriter keeps its tables across add calls, so a header written after
 * the last document covers all of them.
 */
#include "editor/rtf/RtfWriter.h"

#include "editor/rtf/RtfDocumentWriter.h"
#include "editor/rtf/RtfHeaderWriter.h"
#include "editor/rtf/RtfOutput.h"

#include <QTextDocument>

namespace dayvell::rtf {

QByteArray writeRtf(const QTextDocument& document)
{
    RtfWriterTables tables(document.defaultFont().family());
    RtfOutput text;
    RtfDocumentWriter writer(document, tables, text);
    writer.writeKeptGroups();
    writer.write();
    text.closeGroup();
    text.newLine();
    RtfOutput header;
    writeHeader(header, tables);
    return header.take() + text.take();
}

QByteArray RtfJoinedWriter::add(const QTextDocument& document)
{
    RtfOutput out;
    // Every document but the first opens with \par, so it starts a new paragraph after the one
    // before.
    if (started_)
        out.controlWord("par");
    started_ = true;
    RtfDocumentWriter(document, tables_, out).write();
    out.newLine();
    return out.take();
}

void RtfJoinedWriter::writeHeader(const Sink& sink) const
{
    RtfOutput out(sink);
    rtf::writeHeader(out, tables_);
    sink(out.take());
}

QByteArray RtfJoinedWriter::end()
{
    return "}\r\n";
}

}  // namespace dayvell::rtf
