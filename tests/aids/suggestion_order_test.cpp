#include "support/SpellingFolder.h"

#include "aids/SpellingChecker.h"
#include "aids/SuggestionOrder.h"

#include <gtest/gtest.h>

using dayvell::orderedByLikelySlip;
using dayvell::SpellingChecker;
using dayvell::testing::SpellingFolder;

namespace {

struct OrderCase {
    const char* word;
    QStringList suggestions;  // the checker's own order
    QStringList ordered;
};

TEST(SuggestionOrder, PutsTheLikeliestSlipFirst)
{
    const OrderCase cases[] = {
        // Hunspell's own answers for three typing slips.
        {"Thsi", {"Thai", "Th si", "Th-si", "This"}, {"This", "Th si", "Th-si", "Thai"}},
        {"tset", {"stet", "test"}, {"test", "stet"}},
        {"helo", {"hole", "help", "helot", "hello"}, {"hello", "helot", "help", "hole"}},
        // A case slip before all; a swap before a missing letter before a changed one.
        {"paris", {"pairs", "Paris"}, {"Paris", "pairs"}},
        {"cta", {"act", "cha", "ca", "cat"}, {"cat", "ca", "cha", "act"}},
        // A doubled letter typed once or twice too often.
        {"leter", {"lever", "later", "letter"}, {"letter", "lever", "later"}},
        {"catt", {"cart", "cat"}, {"cat", "cart"}},
        // Nothing alike: the checker's order stays.
        {"xyz", {"abc", "def"}, {"abc", "def"}},
        {"word", {}, {}},
    };
    for (const OrderCase& c : cases)
        EXPECT_EQ(orderedByLikelySlip(QString::fromUtf8(c.word), c.suggestions), c.ordered) << c.word;
}

// Over the English dictionary the program installs, Replace pressed at once takes the first.
TEST(SuggestionOrder, TheIntendedWordComesFirstFromTheEnglishDictionary)
{
    SpellingFolder folder{QStringLiteral(DAYVELL_ENGLISH_WORDS), QStringLiteral(DAYVELL_ENGLISH_AFFIXES)};
    SpellingChecker checker;
    ASSERT_TRUE(checker.openMainDictionary(folder.mainDictionary()));
    const std::pair<const char*, const char*> cases[] = {
        {"Thsi", "This"}, {"tset", "test"}, {"helo", "hello"}, {"teh", "the"}, {"recieve", "receive"},
    };
    for (const auto& [typed, intended] : cases) {
        const QStringList suggestions = checker.suggestions(QString::fromLatin1(typed));
        ASSERT_FALSE(suggestions.isEmpty()) << typed;
        EXPECT_EQ(suggestions.first(), QString::fromLatin1(intended)) << suggestions.join(", ").toStdString();
    }
    checker.setMaxSuggestions(1);
    EXPECT_EQ(checker.suggestions(QStringLiteral("helo")), QStringList{"hello"}) << "ordered before cut short";
}

}  // namespace
