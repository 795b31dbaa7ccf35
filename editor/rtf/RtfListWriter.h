#pragma once

#include <QString>

class QTextBlock;

namespace dayvell::rtf {

class RtfOutput;
class RtfWriterTables;

// The list table and list override table of the header: each list a list of its own, with nine levels
// of its format; nothing when the document has no lists.
void writeListTables(RtfOutput& out, const RtfWriterTables& tables);

// A list item's \\ls (the number of its list in the tables), \\ilvl and indents.
void writeListMembership(RtfOutput& out, int listNumber, const QTextBlock& block);

// A list item's label as \\listtext, for readers without lists.
void writeListMarker(RtfOutput& out, const QTextBlock& block);

// The label a list item shows ("3.", "b)", a bullet), with the number a list read with another start
// number keeps; empty for a paragraph outside lists.
QString listItemLabel(const QTextBlock& block);

}  // namespace dayvell::rtf
