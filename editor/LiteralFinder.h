#pragma once

#include "editor/TextPattern.h"

#include <QString>
#include <QTextCursor>

class QTextDocument;

namespace dayvell::editor {

// Finds a text as it is typed (no wildcards), forward from a position, in the text as shown: hidden text
// and unseen notes are passed over as the editor's find and the diary search pass over them. A match never
// spans two paragraphs or table cells. Without matchCase letters compare by the full case folding of the
// search across the diary (ß = SS); with wholeWords a match has no letter or digit right before or after it.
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
    // The first match in `paragraph` starting at or after `from`: start and length in the paragraph's
    // characters (a folded match may differ in length from the text), or start -1.
    TextPattern::Span findIn(const QString& paragraph, qsizetype from) const;
    static bool isWholeWord(const QString& paragraph, TextPattern::Span match);

    QString text_;
    Options options_;
    TextPattern pattern_;  // the text under case folding, used without matchCase
};

}  // namespace dayvell::editor
