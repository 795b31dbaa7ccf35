#pragma once

#include "editor/TextPattern.h"

#include <QString>
#include <QTextCursor>

class QTextDocument;

namespace dayvell::editor {

// Finds a pattern in a document paragraph by paragraph, by the rule of TextPattern (case folded, '*'
// for any run within the paragraph); a match never spans two paragraphs or table cells.
class TextFinder {
public:
    static constexpr int kMaxPatternLength = 256;

    // Throws EditorError for a pattern longer than kMaxPatternLength.
    explicit TextFinder(const QString& pattern);

    // The first match at or after the start of the document, as a cursor selecting it; a null
    // cursor when there is none.
    QTextCursor findFirst(const QTextDocument& document) const;

    // The first match inside one paragraph's text: start and length, or start -1.
    using Span = TextPattern::Span;
    Span findIn(const QString& paragraph) const { return pattern_.find(paragraph); }

private:
    TextPattern pattern_;
};

}  // namespace dayvell::editor
