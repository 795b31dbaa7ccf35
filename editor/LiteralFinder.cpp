#include "editor/LiteralFinder.h"

#include "editor/ShownText.h"

#include <QTextBlock>
#include <QTextDocument>

namespace dayvell::editor {

LiteralFinder::LiteralFinder(const QString& text, Options options) : m_text(text), m_options(options)
{
}

QTextCursor LiteralFinder::findFrom(const QTextDocument& document, int position) const
{
    if (m_text.isEmpty())
        return {};
    const Qt::CaseSensitivity sensitivity = m_options.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (QTextBlock block = document.findBlock(position); block.isValid(); block = block.next()) {
        const ShownText shown(block);
        // A no-break space is found by a space, as it looks like one.
        QString paragraph = shown.text();
        paragraph.replace(QChar::Nbsp, u' ');
        for (qsizetype start = paragraph.indexOf(m_text, shown.indexAt(position), sensitivity); start >= 0;
             start = paragraph.indexOf(m_text, start + 1, sensitivity)) {
            if (m_options.wholeWords && !isWholeWord(paragraph, start))
                continue;
            QTextCursor cursor(block);
            cursor.setPosition(shown.position(start));
            cursor.setPosition(shown.position(start + m_text.size() - 1) + 1, QTextCursor::KeepAnchor);
            return cursor;
        }
    }
    return {};
}

bool LiteralFinder::isWholeWord(const QString& paragraph, qsizetype start) const
{
    const qsizetype end = start + m_text.size();
    return (start == 0 || !paragraph.at(start - 1).isLetterOrNumber())
           && (end == paragraph.size() || !paragraph.at(end).isLetterOrNumber());
}

}  // namespace dayvell::editor
