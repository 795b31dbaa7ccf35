/*
 * Builds synthetic RTF entries for the benchmarks. Each generator starts from the same header,
 * appends body text until it reaches a byte size or a row count, and then closes the outer group
 * that the header opened.
 */
#include "rtf_bench_entries.h"

namespace {

const char* const paragraphs[] = {
    "Woke up early and walked the dog along the river before breakfast. The fog was still lying over the "
    "water and the \\b heron\\b0  was back on its post by the bridge.",
    "Work was busy: two meetings about the \\i spring schedule\\i0 , then most of the afternoon on the budget "
    "figures. Left a little after six.",
    "Called Mum in the evening; she is feeling better and wants to visit in May. Need to remember to book the "
    "caf\\'e9 for her birthday \\endash  the one with the garden.",
    "\\cf1 Reminder:\\cf0  pay the electricity bill, return the library books, buy batteries for the smoke "
    "alarm.",
    "Read another two chapters before bed. The story is slow but the writing is lovely, full of small "
    "observations about the \\ul weather\\ulnone  and the town.",
};

}

namespace {

QByteArray entryHeader()
{
    // Leaves the outer group open and ends inside a paragraph, so each caller appends its body and
    // then the final "}".
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}"
           "{\\f1\\fnil\\fcharset0 Times New Roman;}}\r\n"
           "{\\colortbl ;\\red192\\green0\\blue0;}\r\n"
           "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n"
           "\\pard\\sa200\\sl276\\slmult1\\f0\\fs20\\lang9 ";
}

}  // namespace

QByteArray typicalRtfEntry(int approximateBytes)
{
    QByteArray rtf = entryHeader();
    int index = 0;
    // The loop checks the size only before each append, so the result overshoots by up to one
    // paragraph plus the closing bytes. A size no larger than the header gives just the header and
    // "}".
    while (rtf.size() < approximateBytes) {
        // Cycles through the five paragraphs; for example, index 7 takes paragraphs[2].
        rtf += paragraphs[index % std::size(paragraphs)];
        rtf += "\\par\r\n";
        ++index;
    }
    rtf += "}\r\n";
    return rtf;
}

QByteArray shortRunsRtfEntry(int approximateBytes)
{
    const char* const runs[] = {"{\\b bold words}",         "{\\i slanted}", " plain text ", "{\\cf1 red}",
                                "{\\f1\\fs28 large serif}", "{\\ul under}",  " and "};
    QByteArray rtf = entryHeader();
    int index = 0;
    while (rtf.size() < approximateBytes) {
        rtf += runs[index % std::size(runs)];
        // A paragraph break comes after every 40th run, once index reaches 40, 80 and so on.
        if (++index % 40 == 0)
            rtf += "\\par\r\n";
    }
    rtf += "}\r\n";
    return rtf;
}

QByteArray tableRtfEntry(int rows)
{
    QByteArray rtf = entryHeader();
    for (int row = 0; row < rows; ++row) {
        rtf += "\\trowd\\trgaph108\\cellx3000\\cellx6000\\cellx9000\r\n";
        // Three cells, one for each of the three \cellx boundaries declared in the row definition.
        for (const char* cell : {"Monday", "walked to the river", "\\b 12\\b0"}) {
            rtf += "\\pard\\intbl ";
            rtf += cell;
            rtf += "\\cell ";
        }
        rtf += "\\row\r\n";
    }
    // Ends with a paragraph outside the table before closing the outer group.
    rtf += "\\pard\\par}\r\n";
    return rtf;
}
