/*
 * Turns an entry's stored RTF into plain text, Markdown, HTML or RTF through four ExportFormat
 * classes, and makeExportFormat picks one by name. Markdown and HTML read the RTF into a
 * QTextDocument. Markdown names pictures after the entry and hands them to the PictureSink as
 * separate PNG files, while HTML embeds them as base64 data addresses. For one file, HTML wraps
 * the entries in a single page opened by writeOneFileStart and closed by oneFileEnd. RTF keeps one
 * RtfJoinedWriter across calls: the entries are added first, the header is asked for after them,
 * and oneFileEnd closes the file.
 */
#include "tools/ExportFormat.h"

#include "editor/DocumentAppender.h"
#include "editor/rtf/RtfReader.h"
#include "editor/rtf/RtfWriter.h"
#include "tools/EntryDocument.h"
#include "tools/LabelledPlainText.h"

#include <QLocale>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace dayvell::tools {
namespace {

// The base name B and picture number 2 give "B-2.png".
QString pictureName(const QString& baseName, int number)
{
    return baseName + QLatin1Char('-') + QString::number(number) + QLatin1String(".png");
}

class TextFormat final : public ExportFormat {
public:
    QString extension() const override { return QStringLiteral("txt"); }
    QByteArray entryFile(const QByteArray& rtf, const QString&, const PictureSink&) const override { return text(rtf); }
    QByteArray oneFileEntry(const QDate& date, const QByteArray& rtf, const PictureSink&) override
    {
        return longDate(date).toUtf8() + "\n\n" + text(rtf) + "\n";
    }

private:
    static QByteArray text(const QByteArray& rtf)
    {
        // The text always ends with a newline. In one file, oneFileEntry then adds another, which
        // leaves an empty line before the next date.
        QByteArray bytes = labelledPlainText(rtf).toUtf8();
        if (!bytes.endsWith('\n'))
            bytes += '\n';
        return bytes;
    }
};

class MarkdownFormat final : public ExportFormat {
public:
    QString extension() const override { return QStringLiteral("md"); }
    QByteArray entryFile(const QByteArray& rtf, const QString& baseName, const PictureSink& pictures) const override
    {
        return markdown(rtf, baseName, pictures);
    }
    QByteArray oneFileEntry(const QDate& date, const QByteArray& rtf, const PictureSink& pictures) override
    {
        // Pictures are named after the entry's ISO date, so pictures of different entries in one
        // file do not share names.
        return "# " + longDate(date).toUtf8() + "\n\n" + markdown(rtf, date.toString(Qt::ISODate), pictures) + "\n";
    }

private:
    static QByteArray markdown(const QByteArray& rtf, const QString& baseName, const PictureSink& pictures)
    {
        QTextDocument document;
        rtf::readRtf(rtf, document);
        // The callback writes the picture through the sink and also returns the same name, which
        // the Markdown then links to.
        renamePictures(document, [&](const QByteArray& png, int number) {
            const QString name = pictureName(baseName, number);
            pictures(name, png);
            return name;
        });
        // Link escaping and cell marking must change the document before toMarkdown.
        // markdownCellBreaks works afterwards, on the text, turning the marks into <br>.
        escapeLinkTargets(document);
        markCellParagraphs(document);
        return markdownCellBreaks(document.toMarkdown()).toUtf8();
    }
};

class HtmlFormat final : public ExportFormat {
public:
    QString extension() const override { return QStringLiteral("html"); }
    QByteArray entryFile(const QByteArray& rtf, const QString& baseName, const PictureSink&) const override
    {
        // The page title is the base name, which is the entry's ISO date.
        return page(baseName, body(rtf)).toUtf8();
    }
    void writeOneFileStart(const Sink& sink) override
    {
        sink("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Diary</title></head>\n<body>\n");
    }
    QByteArray oneFileEntry(const QDate& date, const QByteArray& rtf, const PictureSink&) override
    {
        // Each entry becomes a section whose h1 is the HTML-escaped long date, followed by the
        // entry's body.
        return (QStringLiteral("<section>\n<h1>") + longDate(date).toHtmlEscaped() + QStringLiteral("</h1>\n") +
                body(rtf) + QStringLiteral("\n</section>\n"))
            .toUtf8();
    }
    QByteArray oneFileEnd() override { return "</body></html>\n"; }

private:
    static QString page(const QString& title, const QString& content)
    {
        return QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>") + title.toHtmlEscaped() +
               QStringLiteral("</title></head>\n<body>\n") + content + QStringLiteral("\n</body></html>\n");
    }
    // Pictures are embedded as data addresses, so that the page stands alone.
    static QString body(const QByteArray& rtf)
    {
        QTextDocument document;
        rtf::readRtf(rtf, document);
        // The picture number is not used and no picture file is written: the whole PNG goes into
        // the name.
        renamePictures(document, [](const QByteArray& png, int) {
            return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
        });
        // Only the body is kept, so the same content fits both a page of its own and a section of
        // the combined page.
        return htmlBody(document.toHtml());
    }
};

class RtfFormat final : public ExportFormat {
public:
    QString extension() const override { return QStringLiteral("rtf"); }
    // A single RTF file is the stored bytes, unchanged.
    QByteArray entryFile(const QByteArray& rtf, const QString&, const PictureSink&) const override { return rtf; }
    // Each entry is written as it comes, under its long date and followed by an empty paragraph; only the
    // tables that the file's start needs are kept until the end. The date, the empty paragraph before it
    // and the entry go into the file as documents of their own, which costs less than joining them.
    QByteArray oneFileEntry(const QDate& date, const QByteArray& rtf, const PictureSink&) override
    {
        QTextDocument heading;
        QTextCursor cursor(&heading);
        // Every heading after the first opens with an empty paragraph, which separates it from the
        // previous entry.
        if (!first_)
            cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        first_ = false;
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        bold.setFontPointSize(14);
        // Setting the block's character format as well makes the paragraph itself, not just its
        // text, bold at 14 points.
        cursor.setBlockCharFormat(bold);
        cursor.insertText(longDate(date), bold);
        QTextDocument entry;
        rtf::readRtf(rtf, entry);
        // The heading must be added before the entry because the joined writer emits its output in
        // the order of the add calls.
        QByteArray bytes = joined_.add(heading);
        return bytes + joined_.add(entry);
    }
    // RTF's font, colour and list tables are complete only once every entry has been added, so the
    // start must wait.
    bool startFollowsTheEntries() const override { return true; }
    void writeOneFileStart(const Sink& sink) override { joined_.writeHeader(sink); }
    QByteArray oneFileEnd() override
    {
        // When at least one entry was written, an empty document adds the last paragraph after it;
        // with no entries, only the end is written.
        const QByteArray lastParagraph = first_ ? QByteArray() : joined_.add(QTextDocument());
        return lastParagraph + rtf::RtfJoinedWriter::end();
    }

private:
    // The joined writer is given the default font family of a fresh QTextDocument.
    rtf::RtfJoinedWriter joined_{QTextDocument().defaultFont().family()};
    // first_ stays true until the first heading. It decides both whether a heading gets its
    // leading empty paragraph and whether oneFileEnd adds a last paragraph.
    bool first_ = true;
};

}  // namespace

std::unique_ptr<ExportFormat> makeExportFormat(const std::string& name)
{
    if (name == "txt")
        return std::make_unique<TextFormat>();
    if (name == "md")
        return std::make_unique<MarkdownFormat>();
    if (name == "html")
        return std::make_unique<HtmlFormat>();
    if (name == "rtf")
        return std::make_unique<RtfFormat>();
    // Any other name gives null, including "pdf", which the export command handles separately.
    return nullptr;
}

QString longDate(const QDate& date)
{
    // The heading follows the system locale, so the same diary exported under different locales
    // gets different headings.
    return QLocale::system().toString(date, QLocale::LongFormat);
}

}  // namespace dayvell::tools
