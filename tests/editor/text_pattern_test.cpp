#include "editor/TextPattern.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

using dayvell::editor::TextPattern;

namespace {

// Paragraphs longer than the eight characters the ASCII search takes in one step, with matches and
// near-misses before, across and after such steps, at the very end, in capitals, and after ASCII
// with other characters that may or may not fold into ASCII.
const QStringList kParagraphs = {
    QStringLiteral("abcdefghijklmnopqrstuvwxyz"),
    QStringLiteral("aab aab aab aab aab aabx"),
    QStringLiteral("0123456Xy 0123456xY"),
    QStringLiteral("Lighthouse keeper's LOG, page 7"),
    QStringLiteral("a-b c-d e-f g-h i-j k-l"),
    QStringLiteral("ab"),
    QStringLiteral("bold caf\u00e9 and more words after it"),
    QStringLiteral("over the Me\u017f and Stra\u00dfe"),
    QStringLiteral("\u212aelvin scale, then plain kelvin"),
};

const QStringList kPatterns = {
    QStringLiteral("xyz"),
    QStringLiteral("XYZ"),
    QStringLiteral("z"),
    QStringLiteral("za"),
    QStringLiteral("a*z"),
    QStringLiteral("h*i"),
    QStringLiteral("i*h"),
    QStringLiteral("pq*uv*yz"),
    QStringLiteral("aabx"),
    QStringLiteral("AAB*X"),
    QStringLiteral("aabb"),
    QStringLiteral("xy"),
    QStringLiteral("xy*xy"),
    QStringLiteral("xy*xy*xy"),
    QStringLiteral("lighthouse"),
    QStringLiteral("LOG, page 7"),
    QStringLiteral("-D"),
    QStringLiteral("k-l"),
    QStringLiteral("abc"),
    QStringLiteral("b"),
    QStringLiteral("after it"),
    QStringLiteral("bold*after"),
    QStringLiteral("mess"),
    QStringLiteral("strasse"),
    QStringLiteral("kelvin*kelvin"),
    QStringLiteral("elvin"),
};

// find() always folds the whole paragraph; matches() takes the ASCII search where it can. Both must
// give the same answer for every paragraph and pattern.
TEST(TextPattern, MatchesAgreesWithTheFullFoldingFind)
{
    for (const QString& pattern : kPatterns) {
        const TextPattern rule(pattern);
        for (const QString& paragraph : kParagraphs) {
            EXPECT_EQ(rule.matches(paragraph), rule.find(paragraph).start >= 0)
                << pattern.toStdString() << " in " << paragraph.toStdString();
        }
    }
}

TEST(TextPattern, AnswersOfTheAsciiSearch)
{
    struct Case {
        const char* paragraph;
        const char* pattern;
        bool found;
    };
    const Case cases[] = {
        {"abcdefghijklmnopqrstuvwxyz", "XYZ", true},
        {"abcdefghijklmnopqrstuvwxyz", "za", false},
        {"aab aab aab aab aab aabx", "AABX", true},
        {"aab aab aab aab aab aab", "aabx", false},
        {"0123456Xy 0123456xY", "xy*xy", true},
        {"0123456Xy 0123456xY", "xy*xy*xy", false},
        {"ab", "abc", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextPattern(QString::fromLatin1(c.pattern)).matches(QString::fromLatin1(c.paragraph)), c.found)
            << c.pattern << " in " << c.paragraph;
    }
}

}  // namespace
