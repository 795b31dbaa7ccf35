#include "print/EntriesToPdf.h"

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
    : m_dates(std::move(dates)), m_printer(PrintOutput::newPdfPrinter()),
      m_defaults(std::make_unique<RichTextEditor>()), m_entry(std::make_unique<RichTextEditor>())
{
    drawBandsOf(*m_entry);
}

void EntriesToPdf::drawBandsOf(RichTextEditor& editor)
{
    QObject::connect(&editor, &RichTextEditor::printHeader,
                     [this](QPainter* canvas, int x, int y, int w, int h, int, int) {
                         DrawPageHeader(*canvas, m_headerText, x, y, w, h);
                     });
    QObject::connect(&editor, &RichTextEditor::printFooter,
                     [](QPainter* canvas, int x, int y, int w, int, int, int) { DrawPageFooter(*canvas, x, y, w); });
}

EntriesToPdf::~EntriesToPdf() = default;

bool EntriesToPdf::load(const QDate& day, const QByteArray& rtf, RichTextEditor& target)
{
    const EntryOfDay entryOf = [&](const QDate&) -> std::optional<QByteArray> { return rtf; };
    return FetchDayEntry(entryOf, day, target) == DayEntry::Loaded;
}

void EntriesToPdf::print(RichTextEditor& document, const QString& headerText, const QString& file)
{
    m_headerText = headerText;
    m_printer->setOutputFileName(file);
    PrintOnPaper(document, *m_printer, headerText);
    if (!QFileInfo(file).isFile())
        throw std::runtime_error(file.toStdString() + ": the PDF file could not be written");
}

bool EntriesToPdf::writeEntry(const QDate& day, const QByteArray& rtf, const QString& file)
{
    if (!load(day, rtf, *m_entry))
        return false;
    print(*m_entry, m_dates.longDate(day), file);
    return true;
}

MergedDocument& EntriesToPdf::mergedDocument()
{
    if (!m_mergedDocument) {
        m_merged = std::make_unique<RichTextEditor>();
        drawBandsOf(*m_merged);
        m_mergedDocument = std::make_unique<MergedDocument>(*m_merged, *m_defaults, m_dates);
    }
    return *m_mergedDocument;
}

void EntriesToPdf::addToMerged(const QDate& day, const QByteArray& rtf)
{
    MergedDocument& merged = mergedDocument();
    if (load(day, rtf, *m_entry))
        merged.append(day, *m_entry);
}

void EntriesToPdf::writeMerged(const QString& file)
{
    mergedDocument();
    print(*m_merged, QStringLiteral("Diary Entries"), file);
}

}  // namespace dayvell::print
