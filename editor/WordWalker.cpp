/*
 * Walks a QTextDocument's characters a word at a time with one cursor, position_, which next()
 * advances and restart() or continueFrom() moves; after each call the last start and length
 * describe the word just returned.
 */
#include "editor/WordWalker.h"

#include <QTextDocument>

namespace dayvell::editor {

bool WordWalker::isLetter(QChar c)
{
    const char16_t u = c.unicode();
    if ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z'))
        return true;
    return u >= 0x00C0 && u <= 0x00FF && u != 0x00D7 && u != 0x00F7;  // accented Latin-1, not × and ÷
}

bool WordWalker::isApostrophe(QChar c)
{
    return c == QLatin1Char('\'') || c.unicode() == 0x2019;  // typed and typographic apostrophe
}

void WordWalker::continueFrom(int position)
{
    position_ = position;
    lastStart_ = position;
    lastLength_ = 0;
}

QString WordWalker::next()
{
    const int end = document_.characterCount();
    // Skipping non-letters first is what keeps an apostrophe from starting a word; at the end of
    // the document the returned word is empty and starts at the end.
    while (position_ < end && !isLetter(document_.characterAt(position_)))
        ++position_;
    const int start = position_;
    QString word;
    while (position_ < end) {
        const QChar c = document_.characterAt(position_);
        if (!isLetter(c) && !isApostrophe(c))
            break;
        word.append(c);
        ++position_;
    }
    lastStart_ = start;
    lastLength_ = int(word.size());
    return word;
}

}  // namespace dayvell::editor
