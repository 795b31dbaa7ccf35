#include "editor/rtf/RtfHeaderWriter.h"

#include "editor/rtf/RtfListWriter.h"
#include "editor/rtf/RtfOutput.h"
#include "editor/rtf/RtfWriterTables.h"

namespace dayvell::rtf {

namespace {

void writeFontTable(RtfOutput& out, const QStringList& fonts)
{
    out.openGroup();
    out.controlWord("fonttbl");
    for (qsizetype i = 0; i < fonts.size(); ++i) {
        out.openGroup();
        // A font's number is its position in the list. Each font is declared with \fnil and
        // character set 0.
        out.controlWord("f", static_cast<int>(i));
        out.controlWord("fnil");
        out.controlWord("fcharset", 0);
        out.text(fonts[i]);
        out.text(u";");
        out.closeGroup();
    }
    out.closeGroup();
    out.newLine();
}

void writeColourTable(RtfOutput& out, const QList<QColor>& colours)
{
    out.openGroup();
    out.controlWord("colortbl");
    // The lone ';' makes entry 0 empty, so colour i of the list is numbered i + 1.
    out.text(u";");
    for (const QColor& colour : colours) {
        out.controlWord("red", colour.red());
        out.controlWord("green", colour.green());
        out.controlWord("blue", colour.blue());
        out.text(u";");
    }
    out.closeGroup();
    out.newLine();
}

}  // namespace

void writeHeader(RtfOutput& out, const RtfWriterTables& tables)
{
    out.openGroup();
    out.controlWord("rtf", 1);
    out.controlWord("ansi");
    out.controlWord("ansicpg", 1252);
    out.controlWord("deff", 0);
    out.controlWord("uc", 1);
    out.newLine();
    writeFontTable(out, tables.fonts());
    writeColourTable(out, tables.colours());
    writeListTables(out, tables);
}

}  // namespace dayvell::rtf
