/*
 * Appends paragraphs to the end of a target QTextDocument, either one plain paragraph in a single
 * character format or every paragraph of another document. appendDocument first copies the
 * source's picture resources into the target, choosing a free name for each. It then inserts the
 * source as a fragment and restores the first paragraph's formats when Qt merged it into the
 * current one. Finally it renames the picture references inside the inserted range to the names
 * chosen. When the target holds one empty paragraph, both methods fill that paragraph instead of
 * adding a new one.
 */
#include "editor/DocumentAppender.h"

#include "editor/DocumentFragments.h"

#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QUrl>

#include <map>
#include <vector>

namespace dayvell::editor {

bool DocumentAppender::targetIsEmpty() const
{
    // characterCount counts the closing paragraph separator too, so a document with one block and
    // at most one character holds no text.
    return target_.blockCount() == 1 && target_.characterCount() <= 1;
}

void DocumentAppender::appendParagraph(const QString& text, const QTextCharFormat& format)
{
    QTextCursor cursor(&target_);
    cursor.movePosition(QTextCursor::End);
    // An empty target reuses its only block and just resets its formats; inserting a block here
    // would leave a blank first line.
    if (targetIsEmpty()) {
        cursor.setBlockFormat(QTextBlockFormat());
        cursor.setBlockCharFormat(format);
    } else {
        cursor.insertBlock(QTextBlockFormat(), format);
    }
    cursor.insertText(text, format);
}

void DocumentAppender::appendDocument(const QTextDocument& source)
{
    std::map<QString, QString> pictureNames;  // name in the source -> name in the target
    // Skips fragments that are not pictures, pictures with no resource in the source, and names
    // already mapped, so each name is copied once.
    forEachFragment(source, 0, source.characterCount(), [&](const QTextFragment& fragment) {
        if (!fragment.charFormat().isImageFormat())
            return;
        const QString name = fragment.charFormat().toImageFormat().name();
        const QVariant picture = source.resource(QTextDocument::ImageResource, QUrl(name));
        if (!picture.isValid() || pictureNames.count(name))
            return;
        QString target = name;
        // Tries the name itself, then "name-2", "name-3" and so on until the target has no
        // resource under it; if "pic" and "pic-2" are taken, the picture is stored as "pic-3".
        for (int n = 2; target_.resource(QTextDocument::ImageResource, QUrl(target)).isValid(); ++n)
            target = QStringLiteral("%1-%2").arg(name).arg(n);
        target_.addResource(QTextDocument::ImageResource, QUrl(target), picture);
        pictureNames[name] = target;
    });

    // Qt inserts a fragment that starts with a list item as a paragraph of its own, so that the item keeps
    // its list; any other fragment's first paragraph merges into the current one.
    const bool bringsItsOwnBreak = source.begin().textList() != nullptr;
    QTextCursor cursor(&target_);
    cursor.movePosition(QTextCursor::End);
    // A source that starts with a list item gets its own paragraph from Qt; any other source needs
    // a fresh block here unless the target is empty.
    if (!targetIsEmpty() && !bringsItsOwnBreak)
        cursor.insertBlock();
    // start and end bound the inserted text, and renamePictures searches only within them.
    const int start = cursor.position();
    cursor.insertFragment(QTextDocumentFragment(&source));
    const int end = cursor.position();

    if (!bringsItsOwnBreak) {
        // The merged paragraph takes back the first appended paragraph's own format.
        QTextCursor first(target_.findBlock(start));
        // Uses the source's first block, which is the one inserted at start.
        first.setBlockFormat(source.begin().blockFormat());
        first.setBlockCharFormat(source.begin().charFormat());
    }

    // Pictures that kept their name need no change.
    for (const auto& [oldName, newName] : pictureNames)
        if (oldName != newName)
            renamePictures(start, end, oldName, newName);
}

void DocumentAppender::renamePictures(int from, int to, const QString& oldName, const QString& newName)
{
    struct Picture {
        int position;
        int length;
        QTextImageFormat format;
    };
    std::vector<Picture> found;  // collected first: changing formats while walking would split the walk
    forEachFragment(target_, from, to, [&](const QTextFragment& fragment) {
        if (!fragment.charFormat().isImageFormat())
            return;
        QTextImageFormat picture = fragment.charFormat().toImageFormat();
        if (picture.name() != oldName)
            return;
        picture.setName(newName);
        found.push_back({fragment.position(), fragment.length(), picture});
    });
    // Each run is reselected by position and length and given the renamed format; changing a
    // character format moves no text, so the collected positions stay valid.
    for (const Picture& picture : found) {
        QTextCursor selection(&target_);
        selection.setPosition(picture.position);
        selection.setPosition(picture.position + picture.length, QTextCursor::KeepAnchor);
        selection.setCharFormat(picture.format);
    }
}

}  // namespace dayvell::editor
