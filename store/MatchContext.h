#pragma once

#include <QString>
#include <QStringView>

namespace dayvell {

// Whether a character of a paragraph shows as blank space on one line: white space, a line break,
// a control character, or the object character that stands for a picture.
bool isBlankOnOneLine(QChar c);

// A paragraph shown on one line around a match: line breaks, tabs, pictures and runs of white
// space become single spaces, and a long paragraph is cut to about `width` characters, with "…"
// where it was cut, keeping some words before the match. `markStart` and `markLength` say where
// the match lies in `text`.
struct ContextLine {
    static constexpr int kWidth = 90;
    // Words kept before the match, in characters, when the paragraph is cut.
    static constexpr int kLead = 28;

    QString text;
    int markStart = 0;
    int markLength = 0;

    // `start` and `length` give the match in the paragraph's own characters.
    static ContextLine around(QStringView paragraph, int start, int length, int width = kWidth);
};

}  // namespace dayvell
