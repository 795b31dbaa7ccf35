#include "editor/DocumentPrinter.h"

#include "editor/EditorError.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <memory>
#include <vector>

namespace dayvell::editor {

namespace {

QString printerDescription(const QPrinter& printer)
{
    if (!printer.outputFileName().isEmpty())
        return QStringLiteral("the file \"%1\"").arg(printer.outputFileName());
    if (printer.printerName().isEmpty())
        return QStringLiteral("the default printer (none is set up)");
    return QStringLiteral("the printer \"%1\"").arg(printer.printerName());
}

QPageLayout paperOf(const PageLayout& layout)
{
    const bool landscape = layout.pageWidth > layout.pageHeight;
    const double shortSide = std::min(layout.pageWidth, layout.pageHeight) / 1440.0;
    const double longSide = std::max(layout.pageWidth, layout.pageHeight) / 1440.0;
    const QPageSize size(QSizeF(shortSide, longSide), QPageSize::Inch, QString(), QPageSize::FuzzyMatch);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

// A laid-out line in document coordinates and its number, counted from 1 through the document.
struct LineBox {
    double top = 0;
    double bottom = 0;
    int number = 0;
};

std::vector<LineBox> linesOf(const QTextDocument& document)
{
    std::vector<LineBox> lines;
    const auto* layout = document.documentLayout();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* textLayout = block.layout();
        const double blockTop = layout->blockBoundingRect(block).top();
        for (int i = 0; i < textLayout->lineCount(); ++i) {
            const QTextLine line = textLayout->lineAt(i);
            lines.push_back({blockTop + line.y(), blockTop + line.y() + line.height(), int(lines.size()) + 1});
        }
    }
    std::stable_sort(lines.begin(), lines.end(), [](const LineBox& a, const LineBox& b) { return a.top < b.top; });
    return lines;
}

// One printed page: the strip of the document it shows, and its first and last line.
struct PageStrip {
    double top = 0;
    double bottom = 0;
    int firstLine = 0;
    int lastLine = 0;
};

// Cuts the document into pages of the text height. The layout's own page breaks are kept, but a
// line that would still be cut by the bottom of a page (the layout misses some after tables and
// pictures) starts the next page instead. A line taller than a page is cut where it must.
std::vector<PageStrip> pageStrips(const std::vector<LineBox>& lines, double pageHeight)
{
    std::vector<PageStrip> pages{PageStrip{0, pageHeight, 0, 0}};
    for (const LineBox& line : lines) {
        while (line.top >= pages.back().bottom || (line.bottom > pages.back().bottom && line.top > pages.back().top)) {
            const double next = std::min(line.top, pages.back().bottom);
            pages.back().bottom = next;
            pages.push_back({next, next + pageHeight, 0, 0});
        }
        PageStrip& page = pages.back();
        if (page.firstLine == 0)
            page.firstLine = line.number;
        page.firstLine = std::min(page.firstLine, line.number);
        page.lastLine = std::max(page.lastLine, line.number);
    }
    // A page without a line of its own (a tall picture going on) carries the numbers of the line before.
    int previous = 0;
    for (auto& page : pages) {
        if (page.firstLine == 0)
            page.firstLine = page.lastLine = previous;
        previous = page.lastLine;
    }
    return pages;
}

// The printer belongs to the caller, who may have chosen its paper: the job's page lasts for the job only.
class PrinterPageRestorer {
public:
    explicit PrinterPageRestorer(QPrinter& printer)
        : printer_(printer), layout_(printer.pageLayout()), fullPage_(printer.fullPage())
    {}
    ~PrinterPageRestorer()
    {
        printer_.setFullPage(fullPage_);
        printer_.setPageLayout(layout_);
    }
    PrinterPageRestorer(const PrinterPageRestorer&) = delete;
    PrinterPageRestorer& operator=(const PrinterPageRestorer&) = delete;

private:
    QPrinter& printer_;
    QPageLayout layout_;
    bool fullPage_;
};

}  // namespace

DocumentPrinter::DocumentPrinter(const QTextDocument& document, const PageLayout& layout)
    : document_(document), layout_(layout)
{}

void DocumentPrinter::print(QPrinter& printer, const BandPainter& header, const BandPainter& footer) const
{
    const PrinterPageRestorer restorer(printer);
    printer.setFullPage(true);
    if (!printer.setPageLayout(paperOf(layout_)))
        throw EditorError(QStringLiteral("Cannot set a page of %1 x %2 twips on %3")
                              .arg(layout_.pageWidth)
                              .arg(layout_.pageHeight)
                              .arg(printerDescription(printer)));

    const int dpiX = printer.logicalDpiX();
    const int dpiY = printer.logicalDpiY();
    const int left = qRound(PageLayout::twipsToPixels(layout_.leftMargin, dpiX));
    const int top = qRound(PageLayout::twipsToPixels(layout_.topMargin, dpiY));
    const int bottom = qRound(PageLayout::twipsToPixels(layout_.bottomMargin, dpiY));
    const int textWidth = std::max(1, qRound(PageLayout::twipsToPixels(layout_.textWidth(), dpiX)));
    const int textHeight = std::max(1, qRound(PageLayout::twipsToPixels(layout_.textHeight(), dpiY)));

    const std::unique_ptr<QTextDocument> pages(document_.clone());
    pages->setDocumentMargin(0);
    // Shaping would draw "fi", "ff" and "fl" as ligature glyphs, which a PDF's text layer reads as
    // U+FB00-U+FB04, so that copying or searching the printout fails; scripts that need shaping
    // keep it.
    QFont letters = pages->defaultFont();
    letters.setStyleStrategy(QFont::StyleStrategy(letters.styleStrategy() | QFont::PreferNoShaping));
    pages->setDefaultFont(letters);
    pages->documentLayout()->setPaintDevice(&printer);
    pages->setPageSize(QSizeF(textWidth, textHeight));
    pages->documentLayout()->documentSize();  // the whole layout, not the part laid out so far
    const std::vector<PageStrip> strips = pageStrips(linesOf(*pages), textHeight);

    QPainter painter;
    if (!painter.begin(&printer))
        throw EditorError(QStringLiteral("Cannot start printing on %1").arg(printerDescription(printer)));

    for (std::size_t page = 0; page < strips.size(); ++page) {
        if (page > 0 && !printer.newPage())
            throw EditorError(
                QStringLiteral("Printing on %1 failed at page %2").arg(printerDescription(printer)).arg(page + 1));
        const PageStrip& strip = strips[page];
        const QRectF visible(0, strip.top, textWidth, strip.bottom - strip.top);
        painter.save();
        painter.translate(left, top - visible.top());
        painter.setClipRect(visible);
        QAbstractTextDocumentLayout::PaintContext context;
        // Half a pixel in from both edges, so that a paragraph merely touching the strip (ending
        // where it starts, or starting where it ends) is left to the page it belongs to.
        context.clip = visible.adjusted(0, 0.5, 0, -0.5);
        context.palette.setColor(QPalette::Text, Qt::black);
        pages->documentLayout()->draw(&painter, context);
        painter.restore();

        const int pageNumber = int(page) + 1;
        painter.save();
        header(painter, QRect(left, 0, textWidth, top), pageNumber, strip.firstLine);
        painter.restore();
        painter.save();
        footer(painter, QRect(left, top + textHeight, textWidth, bottom), pageNumber, strip.lastLine);
        painter.restore();
    }
    if (!painter.end())
        throw EditorError(QStringLiteral("Printing on %1 failed").arg(printerDescription(printer)));
}

}  // namespace dayvell::editor
