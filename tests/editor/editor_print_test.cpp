/*
 * Tests printing an editor entry to a PDF file, checking the result through the header and footer
 * signals and through the PDF text. The fixture points a high-resolution 600 dpi printer at a
 * temporary file. It records each printHeader and printFooter emission as a BandCall, and its
 * header handler draws the title that the text checks expect to find first on each page. Page
 * counts come from counting page objects in the raw PDF, and page text comes from the pdf support
 * helper.
 */
#include "support/PdfFile.h"

#include "editor/EditorError.h"
#include "editor/RichTextEditor.h"

#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextCharFormat>
#include <QTextCursor>

#include <gtest/gtest.h>

using dayvell::editor::EditorError;
using dayvell::editor::RichTextEditor;

namespace {

// One header or footer signal as it arrived: the band rectangle in printer pixels, the page
// number, and the line number the signal carries, which the tests compare against the page's first
// and last lines.
struct BandCall {
    int x, y, w, h, page, line;
};

// Prints an editor to a PDF file, recording every header and footer call.
class EditorPrintToPdf : public ::testing::Test {
protected:
    // Connections are made before any test prints, so every band drawn during print() is recorded
    // in order, one header and one footer per page.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(folder.filePath(QStringLiteral("entry.pdf")));
        printer.setResolution(600);
        QObject::connect(&editor, &RichTextEditor::printHeader,
                         [this](QPainter* canvas, int x, int y, int w, int h, int page, int line) {
                             ASSERT_NE(canvas, nullptr);
                             // The title is drawn so the text layer of each page starts with
                             // "Diary Entries", which the ligature test relies on.
                             canvas->drawText(x, y + h / 2, QStringLiteral("Diary Entries"));
                             // Rule a quarter of the band height above its bottom edge; with a
                             // 600-pixel band it sits 450 pixels below the band top.
                             canvas->drawLine(x, y + h - h / 4, x + w, y + h - h / 4);
                             headers.push_back({x, y, w, h, page, line});
                         });
        QObject::connect(&editor, &RichTextEditor::printFooter,
                         [this](QPainter* canvas, int x, int y, int w, int h, int page, int line) {
                             canvas->drawLine(x, y, x + w, y);
                             footers.push_back({x, y, w, h, page, line});
                         });
    }

    // Returns -1 when the file cannot be opened or lacks the PDF signature, so a failed print
    // never passes as a zero-page document.
    int pdfPageCount() const
    {
        QFile pdf(printer.outputFileName());
        if (!pdf.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray content = pdf.readAll();
        if (!content.startsWith("%PDF"))
            return -1;
        // Counts page objects; the lookahead keeps the "/Pages" tree node out of the count.
        return int(QString::fromLatin1(content).count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b(?!s)"))));
    }

    QTemporaryDir folder;
    QPrinter printer{QPrinter::HighResolution};
    RichTextEditor editor;
    std::vector<BandCall> headers;
    std::vector<BandCall> footers;
};

TEST_F(EditorPrintToPdf, LongEntryBreaksIntoPagesWithHeaderAndFooterOnEach)
{
    QStringList lines;
    for (int i = 1; i <= 150; ++i)
        lines << QStringLiteral("Line %1 of a long entry").arg(i);
    editor.insertText(lines.join(QLatin1Char('\n')));
    editor.print(printer);

    const int pages = pdfPageCount();
    ASSERT_GE(pages, 2);
    // Both bands fire once per page, so each list length must equal the page count read back from
    // the file.
    ASSERT_EQ(int(headers.size()), pages);
    ASSERT_EQ(int(footers.size()), pages);

    // One inch margins on a letter page at 600 dpi.
    for (int i = 0; i < pages; ++i) {
        const BandCall& header = headers[std::size_t(i)];
        const BandCall& footer = footers[std::size_t(i)];
        EXPECT_EQ(header.page, i + 1);
        EXPECT_EQ(footer.page, i + 1);
        // Letter is 8.5 by 11 inches: the band starts at the one-inch left margin (600 pixels) and
        // spans 8.5 - 2 = 6.5 inches (3900 pixels).
        EXPECT_EQ(header.x, 600);
        EXPECT_EQ(header.w, 6.5 * 600);
        // The header band fills the top margin, from y 0 down to 600.
        EXPECT_EQ(header.y, 0);
        EXPECT_EQ(header.h, 600);
        EXPECT_EQ(footer.x, 600);
        EXPECT_EQ(footer.w, 6.5 * 600);
        // The body runs 11 - 2 = 9 inches below the top margin, so the footer starts at 600 + 5400
        // = 6000 and fills the bottom inch to 6600.
        EXPECT_EQ(footer.y, 600 + 9 * 600);
        EXPECT_EQ(footer.h, 600);
        // A header carries the page's first line and a footer its last, so the page after ends one
        // line later than it starts.
        EXPECT_LE(header.line, footer.line);
        if (i > 0) {
            // No line is skipped or repeated between pages: each page starts right after the
            // previous page's last line.
            EXPECT_EQ(header.line, footers[std::size_t(i - 1)].line + 1);
        }
    }
    EXPECT_EQ(headers.front().line, 1);
    EXPECT_EQ(footers.back().line, 150);
}

// A PDF viewer copies and searches the letters typed, not ligatures standing for them.
TEST_F(EditorPrintToPdf, TextLayerHoldsTheLettersTyped)
{
    // The sentence is full of ff, fi, fl, ffi and ffl pairs that fonts may set as single ligature
    // glyphs.
    const QString text = QStringLiteral("The office staff find the waffle fluffy and affluent");
    for (const char* family : {"Arial", "Times New Roman", "Courier New"}) {
        editor.clear();
        QTextCharFormat font;
        font.setFontFamilies(QStringList{QString::fromLatin1(family)});
        font.setFontPointSize(12);
        editor.textCursor().insertText(text, font);
        editor.print(printer);
        // value(0) yields an empty string when no page text was read, failing the comparison
        // instead of crashing; simplified() folds the layout whitespace between header and body
        // into single spaces.
        EXPECT_EQ(pdf::pages(printer.outputFileName()).value(0).simplified(), "Diary Entries " + text) << family;
    }
}

// Even with no text, printing produces one page with its bands.
TEST_F(EditorPrintToPdf, EmptyEntryPrintsOnePage)
{
    editor.print(printer);
    EXPECT_EQ(pdfPageCount(), 1);
    ASSERT_EQ(headers.size(), 1u);
    ASSERT_EQ(footers.size(), 1u);
    EXPECT_EQ(headers[0].page, 1);
}

TEST_F(EditorPrintToPdf, PageLayoutSetsTheBands)
{
    editor.insertText(QStringLiteral("short"));
    // A4 with half-inch left and right and quarter-inch top and bottom margins.
    editor.setPageLayout(720, 720, 360, 360, 11906, 16838);
    editor.print(printer);
    ASSERT_EQ(headers.size(), 1u);
    // 720 twips at 600 dpi is 720 * 600 / 1440 = 300 pixels, and the 360-twip top margin gives a
    // 150-pixel band.
    EXPECT_EQ(headers[0].x, 300);
    EXPECT_EQ(headers[0].h, 150);
    // (11906 - 1440) * 600 / 1440 = 4360.8, rounded to 4361.
    EXPECT_EQ(headers[0].w, qRound((11906 - 1440) * 600 / 1440.0));
    // Footer starts below the top margin plus the body: 150 + round(16118 * 600 / 1440) = 150 +
    // 6716 = 6866.
    EXPECT_EQ(footers[0].y, 150 + qRound((16838 - 720) * 600 / 1440.0));
}

TEST_F(EditorPrintToPdf, PrinterKeepsThePaperChosenForIt)
{
    // The editor's own page layout must not overwrite the paper size or orientation already set on
    // the printer.
    printer.setPageSize(QPageSize(QPageSize::A5));
    printer.setPageOrientation(QPageLayout::Landscape);
    editor.print(printer);
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A5);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
}

TEST_F(EditorPrintToPdf, OutputThatCannotBeWrittenIsAnError)
{
    printer.setOutputFileName(folder.filePath(QStringLiteral("no/such/folder/entry.pdf")));
    editor.insertText(QStringLiteral("text"));
    // The throw comes before any page is started, so no header is emitted.
    EXPECT_THROW(editor.print(printer), EditorError);
    EXPECT_TRUE(headers.empty());
}

}  // namespace

// A month of entries whose layout leaves a line across the end of the second A4 page: printed, the
// line moves to the next page whole. Every paragraph is one line, so each shows on one page only.
TEST(EditorPrintPages, NoLineIsCutByTheEndOfAPage)
{
    // A fixture entry set in the editor's RTF, read from the test data directory.
    QFile source(QStringLiteral(DAYVELL_TEST_DATA "/rtf/merged-month.rtf"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    RichTextEditor editor;
    editor.loadRtf(source.readAll());
    editor.setPageLayout(1440, 1440, 1440, 1440, 11905, 16837);  // A4
    QTemporaryDir folder;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.filePath(QStringLiteral("month.pdf")));
    editor.print(printer);

    const QStringList pages = pdf::pages(printer.outputFileName());
    ASSERT_GE(pages.size(), 3);
    // Each paragraph carries a unique label, so counting the pages on which a label appears shows
    // whether a line was split across two pages.
    const QRegularExpression paragraph(QStringLiteral("Paragraph \\d+ of day \\d+"));
    std::map<QString, int> pagesShowing;
    int paragraphs = 0;
    for (const QString& page : pages)
        for (auto match = paragraph.globalMatch(page); match.hasNext();) {
            ++pagesShowing[match.next().captured()];
            ++paragraphs;
        }
    // More than 100 labels seen proves the text layer was actually read, so an empty extraction
    // cannot pass the per-label check vacuously.
    EXPECT_GT(paragraphs, 100);
    for (const auto& [text, count] : pagesShowing)
        EXPECT_EQ(count, 1) << text.toStdString();
}
