#include "print/MergedDocument.h"

#include "app/DateTexts.h"
#include "print/RichTextEditor.h"

namespace dayvell::print {

using editor::RichTextEditor;

MergedDocument::MergedDocument(RichTextEditor& target, const RichTextEditor& defaults)
    : m_target(target)
{
    m_target.clear();
    m_headingFont = m_target.fontNumber(QStringLiteral("arial"));
    m_target.takeOver(defaults);
}

void MergedDocument::append(const QDate& day, const RichTextEditor& entry)
{
    const QString spacer = QStringLiteral(" ");
    m_target.appendParagraph(spacer, kSpacerFont, 0, kPointSize);
    m_target.appendParagraph(LongDateText(day), m_headingFont, RichTextEditor::Bold | RichTextEditor::Italic,
                             kPointSize);
    m_target.appendParagraph(spacer, kSpacerFont, 0, kPointSize);
    m_target.fastAppend(entry);
}

}  // namespace dayvell::print
