/*
 * Makes entry RTF with the editor's RTF reader and writer. Each function builds a QTextDocument,
 * changes it, and writes it back with writeRtf. useDiaryFont is applied before plain text is set,
 * so that text carries the diary's default font.
 */
#include "tools/EntryConversion.h"

#include "editor/DocumentAppender.h"
#include "editor/rtf/RtfPlainText.h"
#include "editor/rtf/RtfReader.h"
#include "editor/rtf/RtfTextFormats.h"
#include "editor/rtf/RtfWriter.h"

#include <QFont>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>

namespace dayvell::tools {

void useDiaryFont(QTextDocument& document)
{
    QFont font(rtf::kDefaultFontFamily);
    font.setPointSizeF(rtf::kDefaultPointSize);
    document.setDefaultFont(font);
}

QByteArray documentToRtf(const QTextDocument& document)
{
    return rtf::writeRtf(document);
}

QByteArray plainTextToRtf(const QString& text)
{
    // A text file's final line break ends its last line; it opens no paragraph.
    QString lines = text;
    // Line ends are made LF before the trailing ones are cut. Example: "a\r\n\r\n" becomes "a",
    // one paragraph.
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    while (lines.endsWith(QLatin1Char('\n')))
        lines.chop(1);
    QTextDocument document;
    useDiaryFont(document);
    document.setPlainText(lines);
    return documentToRtf(document);
}

QByteArray appendEntry(const QByteArray& storedRtf, const QByteArray& addedRtf)
{
    QTextDocument stored;
    rtf::readRtf(storedRtf, stored);
    QTextDocument added;
    rtf::readRtf(addedRtf, added);
    editor::DocumentAppender appender(stored);
    // One empty line between the old text and the new.
    if (!stored.lastBlock().text().isEmpty())
        appender.appendParagraph(QString(), QTextCharFormat());
    appender.appendDocument(added);
    return documentToRtf(stored);
}

bool isEmptyEntry(const QByteArray& rtf)
{
    // The raw RTF is searched for \pict, so an entry holding only a picture does not count as
    // empty.
    return rtf::rtfToPlainText(rtf).trimmed().isEmpty() && !rtf.contains("\\pict");
}

}  // namespace dayvell::tools
