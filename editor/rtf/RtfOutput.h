#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>

#include <functional>

namespace dayvell::rtf {

// Writes RTF syntax: control words, groups, escaped text and hex data, in lines of about
// kPreferredLineLength characters ended by CR LF. Lines are broken only where readers ignore the break:
// before a control word or a brace, before a space of text, or inside a long run of text.
class RtfOutput {
public:
    static constexpr int kPreferredLineLength = 200;
    static constexpr int kMaxLineLength = 250;
    static constexpr qsizetype kSpillSize = 64 * 1024;

    // Hands what is written so far to `spill` at the end of each line once there are at least kSpillSize
    // bytes, so that a long output is never held whole; without it, everything waits for take().
    using Spill = std::function<void(QByteArrayView rtf)>;
    explicit RtfOutput(Spill spill = {}) : spill_(std::move(spill)) {}

    void controlWord(const char* word);
    void controlWord(const char* word, int parameter);
    // A control symbol such as \* takes no delimiter.
    void controlSymbol(char symbol);
    void openGroup();
    void closeGroup();
    // Text with \, { and } escaped, tabs as \tab, line separators as \line, no-break spaces as \~ and
    // every other character outside ASCII as \uN with a one-character fallback.
    void text(QStringView text);
    void hexData(QByteArrayView data);
    // One byte as a \\'hh escape.
    void escapedByte(unsigned char byte);
    // A whole group as read from other RTF, written as it is.
    void group(QByteArrayView rtf);
    // Ends the current line.
    void newLine();

    // What is written and not yet spilled; the output goes on from there.
    QByteArray take();

private:
    void startToken(qsizetype length);
    void writePlainRun(QStringView run);
    void writeTextCharacter(char16_t character);
    void writeUnicode(char16_t character);
    void ensureDelimited();

    Spill spill_;
    QByteArray rtf_;
    qsizetype lineStart_ = 0;  // may be before rtf_'s start once a part of the line was taken
    bool needsDelimiter_ = false;
};

}  // namespace dayvell::rtf
