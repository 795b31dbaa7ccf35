/*
 * Sends bytes to the RTF interpreter when they start like RTF, with any UTF-8 byte-order mark
 * removed first. Otherwise they go down a plain-text path that decodes them, splits them into
 * lines and feeds the sink one paragraph per line with default states, ending with documentEnd.
 */
#include "editor/rtf/RtfSource.h"

#include "editor/rtf/RtfCodePage.h"
#include "editor/rtf/RtfInterpreter.h"
#include "editor/rtf/RtfTextCleanup.h"

#include <QStringDecoder>

namespace dayvell::rtf {

namespace {

QString decodePlainText(QByteArrayView bytes)
{
    // The decoder is stateless, so hasError reports any invalid sequence in the whole input. On
    // error, all of the text is decoded again as code page 1252, not just the bad part.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    text.clear();
    RtfTextDecoder decoder;
    decoder.decode(bytes, 1252, text);
    return text;
}

void feedPlainText(QByteArrayView bytes, RtfSink& sink)
{
    QString text = decodePlainText(bytes);
    // CRLF is replaced before a lone CR; in the other order "\r\n" would become two line ends and
    // leave an empty paragraph between them.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    const RtfCharacterState character;
    const RtfParagraphState paragraph;
    const QList<QStringView> lines = QStringView(text).split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i].toString();
        cleanUpText(line);
        if (!line.isEmpty())
            sink.text(line, character, paragraph);
        // paragraphEnd goes only between lines. "a\nb" gives text a, paragraphEnd, text b,
        // documentEnd. A trailing newline leaves an empty last line that only documentEnd ends.
        if (i + 1 < lines.size())
            sink.paragraphEnd(character, paragraph);
    }
    sink.documentEnd(character, paragraph);
}

}  // namespace

namespace {

// Some programs save RTF as UTF-8 text and put a byte-order mark before it.
QByteArrayView withoutByteOrderMark(QByteArrayView bytes)
{
    return bytes.startsWith("\xEF\xBB\xBF") ? bytes.sliced(3) : bytes;
}

}  // namespace

bool looksLikeRtf(QByteArrayView bytes)
{
    bytes = withoutByteOrderMark(bytes);
    qsizetype pos = 0;
    while (pos < bytes.size() && (bytes[pos] == ' ' || bytes[pos] == '\t' || bytes[pos] == '\r' || bytes[pos] == '\n'))
        ++pos;
    // With pos equal to the size, sliced gives an empty view, so empty or all-blank input is not
    // RTF.
    return bytes.sliced(pos).startsWith("{\\rtf");
}

void readRtfInto(QByteArrayView rtf, RtfTables& tables, RtfSink& sink)
{
    if (looksLikeRtf(rtf))
        RtfInterpreter(tables, sink).run(withoutByteOrderMark(rtf));
    else
        feedPlainText(rtf, sink);
}

}  // namespace dayvell::rtf
