#include "editor/ShownText.h"

#include "editor/rtf/RtfFormatProperties.h"

#include <QTextBlock>

#include <algorithm>

namespace dayvell::editor {

ShownText::ShownText(const QTextBlock& block) : m_text(block.text()), m_blockPosition(block.position())
{
    if (!m_text.contains(QChar(QChar::ObjectReplacementCharacter)))
        return;
    m_text.clear();
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const int objectType = fragment.charFormat().objectType();
        if (objectType == rtf::HiddenTextObject || objectType == rtf::NoteObject)
            continue;
        m_text += fragment.text();
        for (int i = 0; i < fragment.length(); ++i)
            m_positions.append(fragment.position() + i);
    }
    m_positions.append(block.position() + block.length() - 1);
}

int ShownText::position(qsizetype index) const
{
    return m_positions.isEmpty() ? m_blockPosition + static_cast<int>(index) : m_positions[index];
}

qsizetype ShownText::indexAt(int position) const
{
    if (m_positions.isEmpty())
        return std::clamp<qsizetype>(position - m_blockPosition, 0, m_text.size());
    return std::lower_bound(m_positions.cbegin(), m_positions.cend(), position) - m_positions.cbegin();
}

}  // namespace dayvell::editor
