#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

namespace dayvell::editor {

// The rule by which a search text matches one paragraph. Letters compare by full Unicode case
// folding (É = é, Σ = σ = ς, ß = SS); a '*' matches any run of characters within the paragraph.
// A match is never empty: an empty pattern, or an empty paragraph, never matches. The first match
// is the one that starts earliest, each piece between stars taking its earliest place.
class TextPattern {
public:
    explicit TextPattern(const QString& pattern);

    // A pattern in which '*' is a character like any other: the text as typed, compared by the same
    // case folding.
    static TextPattern literal(const QString& text);

    bool isEmpty() const { return isEmpty_; }

    // Start and length of the first match in the paragraph, in its own characters; start -1 when
    // there is none.
    struct Span {
        int start = -1;
        int length = 0;
    };
    Span find(QStringView paragraph) const;

    // Whether the paragraph holds a match; quicker than find, as it maps no position back.
    bool matches(QStringView paragraph) const;

private:
    TextPattern() = default;

    enum class AsciiAnswer { Yes, No, NotAscii };
    AsciiAnswer matchAscii(QStringView paragraph) const;
    // Where the pieces lie in a folded paragraph: start of the first, end of the last; -1 for none.
    std::pair<qsizetype, qsizetype> placePieces(QStringView folded) const;

    QStringList pieces_;  // folded texts between stars, empty ones left out
    bool leadingStar_ = false;
    bool trailingStar_ = false;
    bool isEmpty_ = true;
    bool asciiPieces_ = false;  // every piece is ASCII once folded
    mutable QString folded_;  // reused for every paragraph
};

// The full case folding of a text (ICU's default folding).
QString foldCase(QStringView text);

}  // namespace dayvell::editor
