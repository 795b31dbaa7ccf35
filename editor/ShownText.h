#pragma once

#include <QList>
#include <QString>

class QTextBlock;

namespace dayvell::editor {

// A paragraph's text as it is shown: hidden text and unseen notes, held as object characters, are left
// out, so that a word with hidden text inside is found whole, as the search across the diary finds it.
class ShownText {
public:
    explicit ShownText(const QTextBlock& block);

    const QString& text() const { return text_; }
    // The document position of the shown character at `index`; `index` == text().size() gives the
    // position of the paragraph's end.
    int position(qsizetype index) const;
    // The index of the first shown character at or after a document position inside the paragraph.
    qsizetype indexAt(int position) const;

private:
    QString text_;
    int blockPosition_;
    // Each shown character's position and, last, the paragraph end's; empty when every character shows.
    QList<int> positions_;
};

}  // namespace dayvell::editor
