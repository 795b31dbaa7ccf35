/*
 * Searches a document forward, paragraph by paragraph, in the text ShownText leaves visible, and
 * maps each match back to document positions. Matching is case-sensitive through QString::indexOf
 * with matchCase, otherwise folded through the literal TextPattern; with wholeWords, each
 * candidate must also pass isWholeWord.
 */
#include "editor/LiteralFinder.h"

#include "editor/ShownText.h"

#include <QTextBlock>
#include <QTextDocument>

namespace dayvell::editor {

LiteralFinder::LiteralFinder(const QString& text, Options options)
    : text_(text), options_(options), pattern_(TextPattern::literal(text))
{}

QTextCursor LiteralFinder::findFrom(const QTextDocument& document, int position) const
{
    if (text_.isEmpty())
        return {};
    // Only the first paragraph starts at `position`; for later ones `position` lies before them,
    // so indexAt gives 0.
    for (QTextBlock block = document.findBlock(position); block.isValid(); block = block.next()) {
        const ShownText shown(block);
        // A no-break space is found by a space, as it looks like one.
        QString paragraph = shown.text();
        // Replacing one character with one keeps every index valid for shown.position.
        paragraph.replace(QChar::Nbsp, u' ');
        for (TextPattern::Span match = findIn(paragraph, shown.indexAt(position)); match.start >= 0;
             match = findIn(paragraph, match.start + 1)) {
            // A rejected match lets the search go on from the next character: "cat" in "concat
            // cat" is refused at 3, after 'n', and found at 7.
            if (options_.wholeWords && !isWholeWord(paragraph, match))
                continue;
            QTextCursor cursor(block);
            cursor.setPosition(shown.position(match.start));
            // The end is one past the last matched character, so hidden text right after the match
            // stays out of the selection.
            cursor.setPosition(shown.position(match.start + match.length - 1) + 1, QTextCursor::KeepAnchor);
            return cursor;
        }
    }
    return {};
}

TextPattern::Span LiteralFinder::findIn(const QString& paragraph, qsizetype from) const
{
    if (options_.matchCase) {
        const qsizetype start = paragraph.indexOf(text_, from, Qt::CaseSensitive);
        return start < 0 ? TextPattern::Span{} : TextPattern::Span{int(start), int(text_.size())};
    }
    // `from` is at most the paragraph size, so the slice may be empty and then finds nothing; the
    // start found is shifted back into paragraph indices.
    TextPattern::Span match = pattern_.find(QStringView(paragraph).sliced(from));
    if (match.start >= 0)
        match.start += int(from);
    return match;
}

bool LiteralFinder::isWholeWord(const QString& paragraph, TextPattern::Span match)
{
    const qsizetype start = match.start;
    const qsizetype end = start + match.length;
    // A paragraph edge counts as a word boundary, and only shown characters are checked.
    return (start == 0 || !paragraph.at(start - 1).isLetterOrNumber()) &&
           (end == paragraph.size() || !paragraph.at(end).isLetterOrNumber());
}

}  // namespace dayvell::editor
