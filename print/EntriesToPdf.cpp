/*
 * Writes entries to PDF through one reused printer. Each entry's RTF is loaded into entry_ and is
 * either printed alone under its long date or appended to a merged document built on first use.
 * print stores the header text in headerText_ before printing, because the header handler wired to
 * the editors reads it at draw time.
 */
#include "print/EntriesToPdf.h"

#include "print/PrivateFile.h"

#include "editor/RichTextEditor.h"
#include "print/DayEntry.h"
#include "print/MergedDocument.h"
#include "print/PrintOutput.h"
#include "print/PrintedPage.h"

#include <QFileInfo>
#include <QPainter>
#include <QPrinter>

#include <stdexcept>

namespace dayvell::print {

using editor::RichTextEditor;

EntriesToPdf::EntriesToPdf(DateWriting dates)
    : dates_(std::move(dates)), printer_(PrintOutput::newPdfPrinter()), defaults_(std::make_unique<RichTextEditor>()),
      entry_(std::make_unique<RichTextEditor>())
{
    // Only entry_ is wired here; merged_ is wired when mergedDocument creates it, and defaults_
    // only supplies defaults.
    drawBandsOf(*entry_);
}

void EntriesToPdf::drawBandsOf(RichTextEditor& editor)
{
    QObject::connect(&editor, &RichTextEditor::printHeader,
                     [this](QPainter* canvas, int x, int y, int w, int h, int, int) {
                         DrawPageHeader(*canvas, headerText_, x, y, w, h);
                     });
    QObject::connect(&editor, &RichTextEditor::printFooter,
                     [](QPainter* canvas, int x, int y, int w, int, int, int) { DrawPageFooter(*canvas, x, y, w); });
}

EntriesToPdf::~EntriesToPdf() = default;

bool EntriesToPdf::load(const QDate& day, const QByteArray& rtf, RichTextEditor& target)
{
    // The lookup ignores its date and always returns the given bytes, so empty RTF still counts as
    // an entry and loads as DayEntry::Empty.
    const EntryOfDay entryOf = [&](const QDate&) -> std::optional<QByteArray> { return rtf; };
    return FetchDayEntry(entryOf, day, target) == DayEntry::Loaded;
}

void EntriesToPdf::print(RichTextEditor& document, const QString& headerText, const QString& file)
{
    headerText_ = headerText;
    makePrivateFile(file);
    printer_->setOutputFileName(file);
    PrintOnPaper(document, *printer_, headerText);
    // Success is judged afterwards by a regular file existing at `file`.
    if (!QFileInfo(file).isFile())
        throw std::runtime_error(file.toStdString() + ": the PDF file could not be written");
}

bool EntriesToPdf::writeEntry(const QDate& day, const QByteArray& rtf, const QString& file)
{
    if (!load(day, rtf, *entry_))
        return false;
    print(*entry_, dates_.longDate(day), file);
    return true;
}

MergedDocument& EntriesToPdf::mergedDocument()
{
    if (!mergedDocument_) {
        merged_ = std::make_unique<RichTextEditor>();
        drawBandsOf(*merged_);
        mergedDocument_ = std::make_unique<MergedDocument>(*merged_, *defaults_, dates_);
    }
    return *mergedDocument_;
}

void EntriesToPdf::addToMerged(const QDate& day, const QByteArray& rtf)
{
    MergedDocument& merged = mergedDocument();
    if (load(day, rtf, *entry_))
        merged.append(day, *entry_);
}

void EntriesToPdf::writeMerged(const QString& file)
{
    // Building the document here as well means that writing with no entries added still prints an
    // empty merged document carrying the defaults.
    mergedDocument();
    print(*merged_, QStringLiteral("Diary Entries"), file);
}

}  // namespace dayvell::print
