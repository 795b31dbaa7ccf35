#pragma once

#include <QString>

class QPainter;
class QPrinter;

namespace dayvell::editor {
class RichTextEditor;
}

namespace dayvell::print {

// The whole sheet of the printer's paper in device pixels, unprintable edges included.
int TruePrinterPageWidth(const QPrinter& printer);
int TruePrinterPageHeight(const QPrinter& printer);

// Gives the editor the printer's paper in twips (truncated) with a one-inch margin on every side.
void SetWPPageSize(editor::RichTextEditor& editor, const QPrinter& printer);

// Prints the editor's whole document as one job on the printer's paper (SetWPPageSize), the job
// named `documentName`. The editor's printHeader and printFooter draw the bands.
void PrintOnPaper(editor::RichTextEditor& editor, QPrinter& printer, const QString& documentName);

// The band above the text: the header text in Arial 12 pt bold italic from half the band's height
// down, and a rule across the band at three quarters of its height.
void DrawPageHeader(QPainter& canvas, const QString& text, int x, int y, int w, int h);
// The band below the text: a rule along its top edge, that is along the bottom of the text.
void DrawPageFooter(QPainter& canvas, int x, int y, int w);

}  // namespace dayvell::print
