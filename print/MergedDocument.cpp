#include "print/MergedDocument.h"

#include "editor/RichTextEditor.h"

namespace dayvell::print {

using editor::RichTextEditor;

MergedDocument::MergedDocument(RichTextEditor& target, const RichTextEditor& defaults, DateWriting dates)
    : m_target(target), m_dates(std::move(dates))
{
    m_target.clear();
    m_headingFont = m_target.fontNumber(QStringLiteral("arial"));
    m_target.takeOver(defaults);
}

void MergedDocument::append(const QDate& day, const RichTextEditor& entry)
{
    const QString spacer = QStringLiteral(" ");
    m_target.appendParagraph(spacer, kSpacerFont, 0, kPointSize);
    m_target.appendParagraph(m_dates.longDate(day), m_headingFont, RichTextEditor::Bold | RichTextEditor::Italic,
                             kPointSize);
    m_target.appendParagraph(spacer, kSpacerFont, 0, kPointSize);
    m_target.fastAppend(entry);
}

}  // namespace dayvell::print
