/*
 * Sizes an editor's pages to a printer's paper and draws the header and footer bands used by
 * printing and preview. Both page dimensions pass through twips.
 */
#include "print/PrintedPage.h"

#include "editor/RichTextEditor.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>

namespace dayvell::print {

namespace {

constexpr int kTwipsPerInch = 1440;

int twips(int pixels, int pixelsPerInch)
{
    // Example: 5100 pixels at 600 per inch is 8.5 inches, or 12240 twips; fractions are cut off.
    return int(double(pixels) / double(pixelsPerInch) * kTwipsPerInch);
}

}  // namespace

int TruePrinterPageWidth(const QPrinter& printer)
{
    return printer.pageLayout().fullRectPixels(printer.resolution()).width();
}

int TruePrinterPageHeight(const QPrinter& printer)
{
    return printer.pageLayout().fullRectPixels(printer.resolution()).height();
}

void SetWPPageSize(editor::RichTextEditor& editor, const QPrinter& printer)
{
    editor.setPageLayout(kTwipsPerInch, kTwipsPerInch, kTwipsPerInch, kTwipsPerInch,
                         twips(TruePrinterPageWidth(printer), printer.logicalDpiX()),
                         twips(TruePrinterPageHeight(printer), printer.logicalDpiY()));
}

void PrintOnPaper(editor::RichTextEditor& editor, QPrinter& printer, const QString& documentName)
{
    // The size is set and the text reformatted before printing, so lines and page breaks follow
    // this printer's paper.
    SetWPPageSize(editor, printer);
    editor.reformat();
    printer.setDocName(documentName);
    editor.print(printer);
}

void DrawPageHeader(QPainter& canvas, const QString& text, int x, int y, int w, int h)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(12);
    font.setBold(true);
    font.setItalic(true);
    font.setStyleStrategy(QFont::PreferNoShaping);  // letters, not ligatures, in a PDF's text
    canvas.setFont(font);
    // The text's top left corner sits at half the band; the painter places text by its baseline.
    canvas.drawText(x, y + int(h * 0.5) + QFontMetrics(font, canvas.device()).ascent(), text);
    // Example: with y 100 and h 80, the text's top is at 140 and the rule at 160; h / 4 rounds
    // down.
    const int rule = y + h - h / 4;
    canvas.drawLine(x, rule, x + w, rule);
}

void DrawPageFooter(QPainter& canvas, int x, int y, int w)
{
    canvas.drawLine(x, y, x + w, y);
}

}  // namespace dayvell::print
