/*
 * Fills a target editor with a run of entries. Each entry is preceded by a spacer paragraph, its
 * long date as a bold italic heading and another spacer, all at kPointSize points.
 */
#include "print/MergedDocument.h"

#include "editor/RichTextEditor.h"

namespace dayvell::print {

using editor::RichTextEditor;

MergedDocument::MergedDocument(RichTextEditor& target, const RichTextEditor& defaults, DateWriting dates)
    : target_(target), dates_(std::move(dates))
{
    target_.clear();
    // The Arial font number is taken from the cleared target before takeOver brings in the
    // defaults.
    headingFont_ = target_.fontNumber(QStringLiteral("arial"));
    target_.takeOver(defaults);
}

void MergedDocument::append(const QDate& day, const RichTextEditor& entry)
{
    const QString spacer = QStringLiteral(" ");
    target_.appendParagraph(spacer, kSpacerFont, 0, kPointSize);
    target_.appendParagraph(dates_.longDate(day), headingFont_, RichTextEditor::Bold | RichTextEditor::Italic,
                            kPointSize);
    target_.appendParagraph(spacer, kSpacerFont, 0, kPointSize);
    // The entry's own content follows its heading, keeping its formats and pictures.
    target_.fastAppend(entry);
}

}  // namespace dayvell::print
