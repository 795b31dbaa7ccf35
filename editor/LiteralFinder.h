#pragma once

#include <QString>
#include <QTextCursor>

class QTextDocument;

namespace dayvell::editor {

// Finds a text as it is typed (no wildcards), forward from a position, in the text as shown: hidden text
// and unseen notes are passed over as the editor's find and the diary search pass over them. A match never
// spans two paragraphs or table cells. Without matchCase letters compare by Qt's simple case folding;
// with wholeWords a match has no letter or digit right before or after it.
class LiteralFinder {
public:
    struct Options {
        bool matchCase = false;
        bool wholeWords = false;
    };

    LiteralFinder(const QString& text, Options options);

    // The first match starting at or after `position`, as a cursor selecting it; a null cursor when
    // there is none or the text is empty.
    QTextCursor findFrom(const QTextDocument& document, int position) const;

private:
    bool isWholeWord(const QString& paragraph, qsizetype start) const;

    QString m_text;
    Options m_options;
};

}  // namespace dayvell::editor
