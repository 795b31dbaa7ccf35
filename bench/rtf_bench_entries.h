#pragma once

#include <QByteArray>

// Diary entries as word processors write them: a WordPad-style header with font and colour tables,
// then paragraphs of ordinary prose with some bold, italic, coloured and accented words.
QByteArray typicalRtfEntry(int approximateBytes);

// Short runs: every few words change font, size, colour or style, as in text pasted from a web page.
QByteArray shortRunsRtfEntry(int approximateBytes);

// One table of three columns with a short text in every cell.
QByteArray tableRtfEntry(int rows);
