#include "store/DiarySearch.h"

#include "editor/rtf/RtfParagraphs.h"
#include "store/DiaryStorage.h"

namespace dayvell {

DiarySearch::DiarySearch(engine::Table& table, const QString& text)
    : m_table(table)
    , m_pattern(text)
{
}

std::optional<std::uint32_t> DiarySearch::find(SearchStart start)
{
    if (start == SearchStart::FirstRecord)
        m_table.first();
    else if (!m_table.atEnd())
        m_table.next();
    for (; !m_table.atEnd(); m_table.next()) {
        if (m_table.fieldText(DiaryStorage::kDateField).empty())
            continue;
        const std::string entry = m_table.memoText(DiaryStorage::kEntryField);
        if (EntryHoldsText(m_pattern, QByteArrayView(entry.data(), qsizetype(entry.size()))))
            return m_table.recordNumber();
    }
    return std::nullopt;
}

bool EntryHoldsText(const editor::TextPattern& pattern, QByteArrayView rtf)
{
    if (pattern.isEmpty())
        return false;
    return rtf::anyParagraph(rtf, [&pattern](QStringView paragraph) { return pattern.matches(paragraph); });
}

}  // namespace dayvell
