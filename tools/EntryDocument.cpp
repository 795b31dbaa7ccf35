/*
 * Rewrites parts of a QTextDocument for output: picture names, link targets with spaces, and
 * paragraph breaks inside table cells. It also cuts the body out of an HTML string. renamePictures
 * and escapeLinkTargets first collect the fragments to change and only then set formats through
 * cursors, so the fragment walk never sees a document it has changed. markCellParagraphs puts
 * kCellBreakMark in place of breaks inside cells. markdownCellBreaks later turns each mark into
 * <br>.
 */
#include "tools/EntryDocument.h"

#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextTable>
#include <QUrl>

#include <map>
#include <vector>

namespace dayvell::tools {
namespace {

QByteArray pngOf(const QTextDocument& document, const QString& name)
{
    const QImage image = document.resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>();
    // A resource that is not an image gives an empty array, which is passed to the rename callback
    // as is.
    if (image.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

struct PicturePlace {
    int position;
    int length;
    QTextImageFormat format;
};

}  // namespace

// rename is called once for each distinct picture name, numbered from 1 in order of first
// appearance. Example: pictures a, b, a give rename(a's PNG, 1) and rename(b's PNG, 2), and the
// third picture reuses a's new name.
void renamePictures(QTextDocument& document, const std::function<QString(const QByteArray& png, int number)>& rename)
{
    std::vector<PicturePlace> places;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment piece = fragment.fragment();
            if (piece.isValid() && piece.charFormat().isImageFormat())
                places.push_back({piece.position(), piece.length(), piece.charFormat().toImageFormat()});
        }
    }
    std::map<QString, QString> renamed;
    for (PicturePlace& place : places) {
        const QString oldName = place.format.name();
        auto known = renamed.find(oldName);
        if (known == renamed.end()) {
            const QByteArray png = pngOf(document, oldName);
            known = renamed.emplace(oldName, rename(png, int(renamed.size()) + 1)).first;
            // The image is registered under the new name too, so the renamed format still finds
            // its picture.
            document.addResource(QTextDocument::ImageResource, QUrl(known->second),
                                 document.resource(QTextDocument::ImageResource, QUrl(oldName)));
        }
        QTextCursor cursor(&document);
        cursor.setPosition(place.position);
        cursor.setPosition(place.position + place.length, QTextCursor::KeepAnchor);
        place.format.setName(known->second);
        // Setting a format inserts no text, so the positions collected earlier stay valid for the
        // later places.
        cursor.setCharFormat(place.format);
    }
}

void escapeLinkTargets(QTextDocument& document)
{
    struct Link {
        int position;
        int length;
        QTextCharFormat format;
    };
    std::vector<Link> links;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment piece = fragment.fragment();
            // Only targets containing a space are touched.
            if (piece.isValid() && piece.charFormat().isAnchor() &&
                piece.charFormat().anchorHref().contains(QLatin1Char(' ')))
                links.push_back({piece.position(), piece.length(), piece.charFormat()});
        }
    }
    for (Link& link : links) {
        // Each space becomes %20, e.g. "my notes.txt" becomes "my%20notes.txt"; other characters
        // are left as they are.
        link.format.setAnchorHref(link.format.anchorHref().replace(QLatin1Char(' '), QLatin1String("%20")));
        QTextCursor cursor(&document);
        cursor.setPosition(link.position);
        cursor.setPosition(link.position + link.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(link.format);
    }
}

namespace {

void markCellParagraphs(QTextFrame& frame)
{
    for (QTextFrame* child : frame.childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(child)) {
            for (int row = 0; row < table->rows(); ++row) {
                for (int column = 0; column < table->columns(); ++column) {
                    const QTextTableCell cell = table->cellAt(row, column);
                    // A merged cell is met at every place it covers; it is handled only at its own
                    // top-left place.
                    if (cell.row() != row || cell.column() != column)
                        continue;  // a spanned cell, met at its first place
                    // From the last paragraph back, so that the positions ahead stay put.
                    QTextCursor cursor = cell.lastCursorPosition();
                    // Each pass deletes the break before the current paragraph and inserts one
                    // mark in its place, then steps back over the mark into the previous
                    // paragraph. Example: a cell with paragraphs "a", "b", "c" becomes one
                    // paragraph, "a", mark, "b", mark, "c".
                    for (QTextBlock block = cursor.block(); block.position() > cell.firstPosition();
                         block = cursor.block()) {
                        cursor.setPosition(block.position());
                        cursor.deletePreviousChar();
                        cursor.insertText(QString(kCellBreakMark));
                        cursor.setPosition(cursor.position() - 1);
                    }
                }
            }
        }
        // Every child frame is entered, tables included, so tables nested in cells are marked as
        // well.
        markCellParagraphs(*child);
    }
}

}  // namespace

void markCellParagraphs(QTextDocument& document)
{
    markCellParagraphs(*document.rootFrame());
}

QString markdownCellBreaks(QString markdown)
{
    return markdown.replace(kCellBreakMark, QLatin1String("<br>"));
}

QString htmlBody(const QString& html)
{
    const qsizetype bodyTag = html.indexOf(QLatin1String("<body"));
    // The '>' that closes the body tag is searched for, so attributes on the tag are skipped.
    const qsizetype start = bodyTag < 0 ? -1 : html.indexOf(QLatin1Char('>'), bodyTag);
    const qsizetype end = html.lastIndexOf(QLatin1String("</body>"));
    // Without a body tag, or with a closing tag before it, the whole string is returned.
    if (start < 0 || end < start)
        return html;
    // Example: "<body x>hi</body>" gives "hi", the text between '>' and "</body>".
    return html.mid(start + 1, end - start - 1);
}

}  // namespace dayvell::tools
