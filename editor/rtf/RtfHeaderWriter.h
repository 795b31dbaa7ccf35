#pragma once

namespace dayvell::rtf {

class RtfOutput;
class RtfWriterTables;

// The start of an RTF file, before its text: the opening group with the character set, then the font,
// colour and list tables. The group stays open for the text.
void writeHeader(RtfOutput& out, const RtfWriterTables& tables);

}  // namespace dayvell::rtf
