#pragma once

#include "print/DateWriting.h"

#include <QDate>

namespace dayvell::editor {
class RichTextEditor;
}

namespace dayvell::print {

// Builds the document of several entries in one editor: each entry follows its long date as a
// bold italic Arial heading between two spacer paragraphs, with all its own formats and pictures.
class MergedDocument {
public:
    // Clears the target, which takes over the fonts, colours, page layout and defaults of `defaults`.
    MergedDocument(editor::RichTextEditor& target, const editor::RichTextEditor& defaults, DateWriting dates);

    void append(const QDate& day, const editor::RichTextEditor& entry);

    static constexpr int kSpacerFont = 0;
    static constexpr int kPointSize = 10;

private:
    editor::RichTextEditor& target_;
    DateWriting dates_;
    int headingFont_ = 0;
};

}  // namespace dayvell::print
