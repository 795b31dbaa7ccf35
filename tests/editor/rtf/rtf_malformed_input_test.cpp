/*
 * Feeds broken RTF to both read paths, rtfToPlainText and readRtf into a document, and checks that
 * both recover the same text, or, for random input, merely return.
 */
#include "editor/rtf/RtfPlainText.h"
#include "editor/rtf/RtfReader.h"

#include <QRandomGenerator>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <ostream>

using namespace dayvell::rtf;

namespace {

// Object replacement characters are removed, so hidden text and notes kept as objects do not count
// as text.
QString documentText(const QByteArray& rtf)
{
    QTextDocument document;
    readRtf(rtf, document);
    return document.toPlainText().remove(QChar::ObjectReplacementCharacter);
}

struct MalformedCase {
    const char* name;
    QByteArray rtf;
    QString text;
};

void PrintTo(const MalformedCase& malformedCase, std::ostream* out)
{
    *out << malformedCase.name;
}

QByteArray deeplyNested(int depth)
{
    // For depth 2 this gives {\rtf1 a{{\b deep}} end}, whose text is "adeep end" whatever the
    // depth.
    return "{\\rtf1 a" + QByteArray(depth, '{') + "\\b deep" + QByteArray(depth, '}') + " end}";
}

class RtfMalformedInput : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(RtfMalformedInput, BothPathsReadWhatTheyCan)
{
    EXPECT_EQ(rtfToPlainText(GetParam().rtf), GetParam().text);
    EXPECT_EQ(documentText(GetParam().rtf), GetParam().text);
}

// Cases too large to write out; the corpus (tests/data/rtf-reader/malformed.txt) holds the others.
INSTANTIATE_TEST_SUITE_P(
    Cases, RtfMalformedInput,
    ::testing::Values(MalformedCase{"nested a hundred thousand deep", deeplyNested(100000), "adeep end"},
                      MalformedCase{"unclosed nesting", "{\\rtf1 x" + QByteArray(100000, '{') + "y", "xy"}));

TEST(RtfMalformedInput, RandomBytesNeverStopTheReader)
{
    // A fixed seed gives the same 200 inputs on every run, so a failure repeats.
    QRandomGenerator generator(20240611);
    for (int round = 0; round < 200; ++round) {
        QByteArray bytes = "{\\rtf1 ";
        const int length = generator.bounded(4096);
        static const char alphabet[] = "{}\\'abuc0123456789-; \r\n\x80\xff";
        for (int i = 0; i < length; ++i) {
            // One byte in four is any byte; the rest come from braces, backslash, escape letters
            // and digits, so control words and \' escapes form often; sizeof - 1 leaves out the
            // string's closing NUL.
            bytes.append(generator.bounded(4) == 0 ? char(generator.bounded(256))
                                                   : alphabet[generator.bounded(int(sizeof alphabet) - 1)]);
        }
        rtfToPlainText(bytes);
        QTextDocument document;
        readRtf(bytes, document);
    }
}

}  // namespace
