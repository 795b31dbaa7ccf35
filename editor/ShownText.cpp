/*
 * Builds a paragraph's visible text together with a map from its indices to document positions.
 * The map is built only when the paragraph holds an object character; otherwise indices are plain
 * offsets from the paragraph start.
 */
#include "editor/ShownText.h"

#include "editor/rtf/RtfFormatProperties.h"

#include <QTextBlock>

#include <algorithm>

namespace dayvell::editor {

ShownText::ShownText(const QTextBlock& block) : text_(block.text()), blockPosition_(block.position())
{
    if (!text_.contains(QChar(QChar::ObjectReplacementCharacter)))
        return;
    text_.clear();
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const int objectType = fragment.charFormat().objectType();
        if (objectType == rtf::HiddenTextObject || objectType == rtf::NoteObject)
            continue;
        text_ += fragment.text();
        for (int i = 0; i < fragment.length(); ++i)
            positions_.append(fragment.position() + i);
    }
    // The end entry is the separator's position, which keeps index text().size() valid.
    positions_.append(block.position() + block.length() - 1);
}

int ShownText::position(qsizetype index) const
{
    return positions_.isEmpty() ? blockPosition_ + static_cast<int>(index) : positions_[index];
}

qsizetype ShownText::indexAt(int position) const
{
    if (positions_.isEmpty())
        return std::clamp<qsizetype>(position - blockPosition_, 0, text_.size());
    // A position inside a skipped fragment gives the next shown character; a position past all of
    // them gives text().size().
    return std::lower_bound(positions_.cbegin(), positions_.cend(), position) - positions_.cbegin();
}

}  // namespace dayvell::editor
