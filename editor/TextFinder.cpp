#include "editor/TextFinder.h"

#include "editor/EditorError.h"
#include "editor/rtf/RtfFormatProperties.h"

#include <QTextBlock>
#include <QTextDocument>

namespace dayvell::editor {

namespace {

const QString& checkedLength(const QString& pattern)
{
    if (pattern.size() > TextFinder::kMaxPatternLength)
        throw EditorError(QStringLiteral("The search text is %1 characters long; at most %2 are allowed")
                              .arg(pattern.size())
                              .arg(TextFinder::kMaxPatternLength));
    return pattern;
}

// A paragraph's text as it is shown: hidden text and unseen notes, held as object characters, are left out, so that a
// word with hidden text inside is found whole, as the search across the diary finds it. `positions`
// gets the document position of each character kept and, last, of the paragraph's end.
QString shownText(const QTextBlock& block, QList<int>& positions)
{
    positions.clear();
    QString text = block.text();
    if (!text.contains(QChar(QChar::ObjectReplacementCharacter)))
        return text;
    text.clear();
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const int objectType = fragment.charFormat().objectType();
        if (objectType == rtf::HiddenTextObject || objectType == rtf::NoteObject)
            continue;
        text += fragment.text();
        for (int i = 0; i < fragment.length(); ++i)
            positions.append(fragment.position() + i);
    }
    positions.append(block.position() + block.length() - 1);
    return text;
}

}  // namespace

TextFinder::TextFinder(const QString& pattern) : m_pattern(checkedLength(pattern))
{
}

QTextCursor TextFinder::findFirst(const QTextDocument& document) const
{
    QList<int> positions;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const Span span = findIn(shownText(block, positions));
        if (span.start < 0)
            continue;
        QTextCursor cursor(block);
        if (positions.isEmpty()) {
            cursor.setPosition(block.position() + span.start);
            cursor.setPosition(block.position() + span.start + span.length, QTextCursor::KeepAnchor);
        } else {
            const int end = span.length > 0 ? positions[span.start + span.length - 1] + 1 : positions[span.start];
            cursor.setPosition(positions[span.start]);
            cursor.setPosition(end, QTextCursor::KeepAnchor);
        }
        return cursor;
    }
    return {};
}

}  // namespace dayvell::editor
