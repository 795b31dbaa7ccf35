/*
 * Builds a throwaway editor document from one day's entry or from a range of days, and shows it in
 * Qt's print preview dialog on the printer PrintOutput picks for previews. show wires the editor's
 * header and footer signals to the shared page drawing. It repaints the document on the dialog's
 * printer whenever the dialog asks. Errors raised while painting are held and rethrown after the
 * dialog closes.
 */
#include "print/PrintPreview.h"

#include "editor/RichTextEditor.h"
#include "print/MergedDocument.h"
#include "print/PrintOutput.h"
#include "print/PrintedPage.h"

#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <stdexcept>

namespace dayvell::print {

using editor::RichTextEditor;

PrintPreview::PrintPreview(EntryOfDay entryOf, PrintOutput& output, const RichTextEditor& documentDefaults,
                           DateWriting dates, QWidget* parent)
    : entryOf_(std::move(entryOf)), output_(output), documentDefaults_(documentDefaults), dates_(std::move(dates)),
      parent_(parent)
{}

bool PrintPreview::showEntry(const QDate& day)
{
    RichTextEditor document;
    // Any status other than Loaded shows nothing; errors from reading are not caught here.
    if (FetchDayEntry(entryOf_, day, document) != DayEntry::Loaded)
        return false;
    show(document, dates_.longDate(day));
    return true;
}

void PrintPreview::showMerged(const QDate& first, const platform::Clock& clock)
{
    RichTextEditor document;
    // Each day is loaded into loader and appended from there, so document only ever holds the
    // merged result.
    RichTextEditor loader;
    MergedDocument merged(document, documentDefaults_, dates_);
    // Today is read again at each day, so the range follows the clock while the loop runs.
    for (QDate day = first; day <= platform::today(clock); day = day.addDays(1)) {
        try {
            if (FetchDayEntry(entryOf_, day, loader) == DayEntry::Loaded)
                merged.append(day, loader);
        } catch (const std::exception& error) {
            // An unreadable day is recorded and the loop goes on to the next.
            unreadable_.push_back({day, QString::fromStdString(error.what())});
        }
    }
    show(document, QStringLiteral("Diary Entries"));
}

void PrintPreview::show(RichTextEditor& document, const QString& headerText)
{
    QObject::connect(&document, &RichTextEditor::printHeader,
                     [&headerText](QPainter* canvas, int x, int y, int w, int h, int, int) {
                         DrawPageHeader(*canvas, headerText, x, y, w, h);
                     });
    QObject::connect(&document, &RichTextEditor::printFooter,
                     [](QPainter* canvas, int x, int y, int w, int, int, int) { DrawPageFooter(*canvas, x, y, w); });

    QPrintPreviewDialog dialog(&output_.previewPrinter(), parent_);
    dialog.setWindowTitle(QStringLiteral("Print Preview"));
    QString failure;
    // Painted again whenever the paper or its orientation changes in the dialog. No error may pass
    // through the dialog's own code: the first one is raised once it is closed.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, [&](QPrinter* printer) {
        try {
            // The document is sized to the dialog's printer at each request, as the user may
            // change the paper there.
            SetWPPageSize(document, *printer);
            document.reformat();
            document.print(*printer);
        } catch (const std::exception& error) {
            if (failure.isEmpty())
                failure = QString::fromStdString(error.what());
        }
    });
    dialog.exec();
    if (!failure.isEmpty())
        throw std::runtime_error(QStringLiteral("Print preview: %1").arg(failure).toStdString());
}

}  // namespace dayvell::print
