/*
 * Checks the pattern's length, then finds the first paragraph whose shown text holds a match and
 * maps that match back to document positions through ShownText.
 */
#include "editor/TextFinder.h"

#include "editor/EditorError.h"
#include "editor/ShownText.h"

#include <QTextBlock>
#include <QTextDocument>

namespace dayvell::editor {

namespace {

const QString& checkedLength(const QString& pattern)
{
    // Run in the initializer, so the throw comes before any TextPattern is built.
    if (pattern.size() > TextFinder::kMaxPatternLength)
        throw EditorError(QStringLiteral("The search text is %1 characters long; at most %2 are allowed")
                              .arg(pattern.size())
                              .arg(TextFinder::kMaxPatternLength));
    return pattern;
}

}  // namespace

TextFinder::TextFinder(const QString& pattern) : pattern_(checkedLength(pattern)) {}

QTextCursor TextFinder::findFirst(const QTextDocument& document) const
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const ShownText shown(block);
        const Span span = findIn(shown.text());
        if (span.start < 0)
            continue;
        QTextCursor cursor(block);
        cursor.setPosition(shown.position(span.start));
        // The end is one past the last matched character, so hidden text after it stays out; a
        // zero-length span gives an empty selection at its start.
        cursor.setPosition(span.length > 0 ? shown.position(span.start + span.length - 1) + 1
                                           : shown.position(span.start),
                           QTextCursor::KeepAnchor);
        return cursor;
    }
    return {};
}

}  // namespace dayvell::editor
